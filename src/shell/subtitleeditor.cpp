/*
 * Edits one subtitle item live. The constructor builds the format bar and the text field, fills
 * them from the subtitle with ReadCaption, then connects each control to a lambda that hands a
 * small edit to Change. Change runs the edit through the document's EditItem, re-renders the
 * subtitle and warns when it is too long. m_reading is the shared flag that stops ReadCaption's
 * own setValue and setChecked calls from being written back as edits.
 */
#include "shell/subtitleeditor.h"

#include "items/subtitleitem.h"
#include "model/projectdocument.h"
#include "persistence/messenger.h"
#include "shell/formatcontrols.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Language-file sections: this dialog's own texts, and the Common texts used for the Bold, Italic,
// Underline and Strikeout tips.
const QString CaptionSection = QStringLiteral("MyBottomView/CaptionDlg");
const QString CommonSection = QStringLiteral("MyBottomView/Common");

} // namespace

SubtitleEditor::SubtitleEditor(ProjectDocument *document, Messenger *messenger, const SubtitleItem *caption,
                             const RenderContext &context, QWidget *parent)
    : QDialog(parent), m_document(document), m_messenger(messenger), m_caption(caption)
{
    Q_ASSERT(document && caption);
    setWindowTitle(QStringLiteral("字幕"));

    m_face = new QComboBox(this);
    m_face->addItems(FormatControls::FaceNames());
    m_size = FormatControls::MakeSizeBox(MinFontSize, MaxFontSize, this);
    m_colour = new QComboBox(this);
    // The list starts at colour 0; ReadCaption then selects the subtitle's own colour.
    FillColourList(m_colour, context.colors, 0);
    m_bold = FormatControls::MakeToggle(QStringLiteral("B"), this);
    m_italic = FormatControls::MakeToggle(QStringLiteral("I"), this);
    m_underline = FormatControls::MakeToggle(QStringLiteral("U"), this);
    m_strikeOut = FormatControls::MakeToggle(QStringLiteral("S"), this);
    m_spacingLabel = new QLabel(QStringLiteral("字间距:"), this);
    m_spacing = new QSpinBox(this);
    // The range comes from the item's limit, so ReadCaption's setValue clamps any larger stored
    // spacing.
    m_spacing->setRange(0, SubtitleItem::MaxCharacterSpacingDots);
    m_text = new QPlainTextEdit(this);

    auto *tools = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{m_face, m_size, m_colour, m_bold, m_italic, m_underline,
                                                       m_strikeOut, m_spacingLabel, m_spacing})
        tools->addWidget(w);
    tools->addStretch();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Return commits a typed size or spacing and leaves the editor open; Esc closes it.
    buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(m_text);
    layout->addWidget(buttons);

    // Filling the controls before the signals are connected means the initial values produce no
    // edits.
    ReadCaption();
    Retitle();

    // Each control changes one field. The lambdas copy the value, so the edit uses the value as it
    // was when the signal fired.
    connect(m_face, &QComboBox::currentTextChanged, this, [this](const QString &face) {
        Change([face](SubtitleItem &c) { c.font.faceName = face; });
    });
    connect(m_size, &QSpinBox::valueChanged, this, [this](int heightDots) {
        Change([heightDots](SubtitleItem &c) { c.font.height = heightDots; });
    });
    connect(m_colour, &QComboBox::currentIndexChanged, this, [this](int index) {
        Change([index](SubtitleItem &c) { c.colorIndex = index; });
    });
    connect(m_bold, &QToolButton::toggled, this, [this](bool on) {
        Change([on](SubtitleItem &c) { c.font.weight = on ? FontRecord::WeightBold : FontRecord::WeightNormal; });
    });
    connect(m_italic, &QToolButton::toggled, this,
            [this](bool on) { Change([on](SubtitleItem &c) { c.font.italic = on ? 1 : 0; }); });
    connect(m_underline, &QToolButton::toggled, this,
            [this](bool on) { Change([on](SubtitleItem &c) { c.font.underline = on ? 1 : 0; }); });
    connect(m_strikeOut, &QToolButton::toggled, this,
            [this](bool on) { Change([on](SubtitleItem &c) { c.font.strikeOut = on ? 1 : 0; }); });
    connect(m_spacing, &QSpinBox::valueChanged, this,
            [this](int dots) { Change([dots](SubtitleItem &c) { c.characterSpacingDots = dots; }); });
    // Every keystroke becomes one edit of the whole text.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        const QString typed = m_text->toPlainText();
        Change([typed](SubtitleItem &c) { c.text = typed; });
    });
    // m_messenger is a QPointer, so Retitle and Change test it before each use.
    if (m_messenger)
        connect(m_messenger, &Messenger::languageChanged, this, &SubtitleEditor::Retitle);
}

void SubtitleEditor::ReadCaption()
{
    m_reading = true;
    // A face missing from the list falls back to the first entry, and size and colour are clamped
    // into the controls' ranges. A stored height of 400, for example, shows as 300, while the item
    // keeps 400 until the user changes that control.
    const int face = m_face->findText(m_caption->font.faceName);
    m_face->setCurrentIndex(face >= 0 ? face : 0);
    m_size->setValue(qBound(MinFontSize, m_caption->font.height, MaxFontSize));
    m_colour->setCurrentIndex(qBound(0, m_caption->colorIndex, m_colour->count() - 1));
    m_bold->setChecked(m_caption->font.bold());
    m_italic->setChecked(m_caption->font.italic != 0);
    m_underline->setChecked(m_caption->font.underline != 0);
    m_strikeOut->setChecked(m_caption->font.strikeOut != 0);
    m_spacing->setValue(m_caption->characterSpacingDots);
    m_text->setPlainText(m_caption->text);
    m_reading = false;
}

void SubtitleEditor::Retitle()
{
    if (!m_messenger || !m_messenger->document().IsLoaded())
        return;   // without a language file the built-in Chinese texts stay
    setWindowTitle(m_messenger->Text(CaptionSection, QStringLiteral("Caption")));
    m_spacingLabel->setText(m_messenger->Text(CaptionSection, QStringLiteral("CharacterSpacing")));
    m_bold->setToolTip(m_messenger->Text(CommonSection, QStringLiteral("Bold")));
    m_italic->setToolTip(m_messenger->Text(CommonSection, QStringLiteral("Italic")));
    m_underline->setToolTip(m_messenger->Text(CommonSection, QStringLiteral("Underline")));
    m_strikeOut->setToolTip(m_messenger->Text(CommonSection, QStringLiteral("Strikeout")));
}

template <typename Edit>
void SubtitleEditor::Change(Edit edit)
{
    // Ignored while ReadCaption fills the controls, so loading never writes back.
    if (m_reading)
        return;
    // The cast to SubtitleItem relies on m_caption being a subtitle. Rendering inside the edit
    // makes the redraw part of the same document change.
    m_document->EditItem(m_caption, [&](Item &item) {
        auto &caption = static_cast<SubtitleItem &>(item);
        edit(caption);
        caption.Render();
    });
    // The text stays as typed; the screen data builder refuses such an item.
    if (m_caption->IsTooLong() && m_messenger)
        m_messenger->Message(QStringLiteral("TheInfoIsTooLongPleaseLowerTheTypeSizeOrReduceTheNumberOfWords"),
                             InformationBox, QStringLiteral("Prompt"));
}
