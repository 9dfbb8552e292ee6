/*
 * Edits a text item's rich text in a QTextEdit. Each change to the document is written straight to
 * the item's own file as RTF and the item is re-rendered (TextChanged), so Save only writes once
 * more. Toolbar controls merge character or block formats at the cursor, and moving the cursor
 * reads those formats back into the controls. m_reading is the shared guard: while it is raised,
 * format merges, vertical-alignment edits and TextChanged do nothing, so filling controls or the
 * document from code never writes anything. Single-line items have wrapping off and lose every
 * paragraph and line break after each change. The vertical alignment is not part of the text but a
 * field of the item, set through the document.
 */
#include "shell/texteditor.h"

#include "items/colourtable.h"
#include "items/rtf/richtextformat.h"
#include "items/rtf/rtfreader.h"
#include "items/rtf/rtfwriter.h"
#include "items/textitem.h"
#include "model/projectdocument.h"
#include "persistence/mediafiles.h"
#include "persistence/messenger.h"
#include "persistence/safefile.h"
#include "shell/formatcontrols.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString TextSection = QStringLiteral("MyBottomView/TextDlg");
const QString CommonSection = QStringLiteral("MyBottomView/Common");

QToolButton *MakeToggle(const QString &text, const QString &tip, QWidget *parent)
{
    QToolButton *button = FormatControls::MakeToggle(text, parent);
    button->setToolTip(tip);
    return button;
}

// The `n`-th text of a key that the section repeats (the panel reads the first
// "Multi-lineText", the editor the second), else the first.
QString NthText(const Messenger &messenger, const QString &key, int n)
{
    // An index beyond the repeated texts falls back to the first one; a key with no texts gives an
    // empty string.
    const QStringList texts = messenger.document().Texts(TextSection, key);
    return texts.value(n, texts.value(0));
}

} // namespace

TextEditor::TextEditor(ProjectDocument *document, Messenger *messenger, const TextItem *text, const RenderContext &context,
                       QWidget *parent)
    : QDialog(parent), m_document(document), m_messenger(messenger), m_item(text),
      m_singleLine(text->singleLine())
{
    Q_ASSERT(document && text);
    // m_singleLine is taken once from the item and decides the layout; it is not read again later.
    setWindowTitle(m_singleLine ? QStringLiteral("单行文本编辑窗口") : QStringLiteral("多行文本编辑窗口"));
    resize(720, 400);

    m_new = new QPushButton(QStringLiteral("新建"), this);
    m_open = new QPushButton(QStringLiteral("打开"), this);
    m_save = new QPushButton(QStringLiteral("保存"), this);
    // Return commits a typed size or line spacing, never New, Open or Save.
    for (QPushButton *b : {m_new, m_open, m_save})
        b->setAutoDefault(false);
    m_face = new QComboBox(this);
    m_face->addItems(FormatControls::FaceNames());
    m_size = FormatControls::MakeSizeBox(MinFontSize, MaxFontSize, this);
    m_colour = new QComboBox(this);
    FillColourList(m_colour, context.colors, 0);
    m_bold = MakeToggle(QStringLiteral("B"), QStringLiteral("粗体"), this);
    m_italic = MakeToggle(QStringLiteral("I"), QStringLiteral("斜体"), this);
    m_underline = MakeToggle(QStringLiteral("U"), QStringLiteral("下划线"), this);
    m_strikeOut = MakeToggle(QStringLiteral("S"), QStringLiteral("删除线"), this);
    m_horizontal = new QButtonGroup(this);
    m_vertical = new QButtonGroup(this);
    const char *const horizontalTexts[] = {"居左", "居中", "居右"};
    const char *const verticalTexts[] = {"居上", "垂直居中", "居下"};
    // The ids 0, 1 and 2 mean left, centre, right and top, centre, bottom; the handlers and
    // horizontalButton and verticalButton rely on that numbering.
    for (int i = 0; i < 3; ++i) {
        m_horizontal->addButton(MakeToggle(QString::fromUtf8(horizontalTexts[i]), QString(), this), i);
        m_vertical->addButton(MakeToggle(QString::fromUtf8(verticalTexts[i]), QString(), this), i);
    }
    // Only multi-line items get line spacing; otherwise m_lineSpacing and its label stay null, and
    // every use tests them first.
    if (!m_singleLine) {
        m_lineSpacingLabel = new QLabel(QStringLiteral("行间距"), this);
        m_lineSpacing = new QDoubleSpinBox(this);
        m_lineSpacing->setRange(MinLineSpacing, MaxLineSpacing);
        m_lineSpacing->setSingleStep(0.1);
        m_lineSpacing->setDecimals(1);
        m_lineSpacing->setValue(1.0);
    }
    m_text = new QTextEdit(this);
    m_text->setAcceptRichText(true);
    if (m_singleLine)
        m_text->setLineWrapMode(QTextEdit::NoWrap);

    auto *tools = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{m_new, m_open, m_save, m_face, m_size, m_colour, m_bold,
                                                       m_italic, m_underline, m_strikeOut})
        tools->addWidget(w);
    for (QAbstractButton *button : m_horizontal->buttons())
        tools->addWidget(button);
    for (QAbstractButton *button : m_vertical->buttons())
        tools->addWidget(button);
    if (m_lineSpacing) {
        tools->addWidget(m_lineSpacingLabel);
        tools->addWidget(m_lineSpacing);
    }
    tools->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(m_text, 1);

    // The text is loaded before the signals are connected, so filling the document and the
    // controls here triggers no writes or renders.
    LoadText();
    Retitle();

    connect(m_new, &QPushButton::clicked, this, &TextEditor::NewDocument);
    connect(m_open, &QPushButton::clicked, this, &TextEditor::OpenDocument);
    connect(m_save, &QPushButton::clicked, this, &TextEditor::Save);
    connect(m_face, &QComboBox::currentTextChanged, this, [this](const QString &face) {
        QTextCharFormat format;
        RichText::SetFace(format, face);
        MergeCharFormat(format);
    });
    connect(m_size, &QSpinBox::valueChanged, this, [this](int sizeDots) {
        QTextCharFormat format;
        RichText::SetSizeDots(format, sizeDots);
        MergeCharFormat(format);
    });
    connect(m_colour, &QComboBox::currentIndexChanged, this, [this](int index) {
        QTextCharFormat format;
        // The combo row is used as the colour index; the colour goes into the character format.
        format.setForeground(QColor::fromRgb(ColourOf(index, 0)));
        MergeCharFormat(format);
    });
    connect(m_bold, &QToolButton::toggled, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
        MergeCharFormat(format);
    });
    connect(m_italic, &QToolButton::toggled, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontItalic(on);
        MergeCharFormat(format);
    });
    connect(m_underline, &QToolButton::toggled, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontUnderline(on);
        MergeCharFormat(format);
    });
    connect(m_strikeOut, &QToolButton::toggled, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontStrikeOut(on);
        MergeCharFormat(format);
    });
    connect(m_horizontal, &QButtonGroup::idClicked, this, [this](int id) {
        static const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        QTextBlockFormat format;
        // qBound keeps the array index in range for any id.
        format.setAlignment(alignments[qBound(0, id, 2)]);
        MergeBlockFormat(format);
    });
    // Vertical alignment is stored on the item, not in the RTF, so it bypasses TextChanged and
    // only edits the item and renders it.
    connect(m_vertical, &QButtonGroup::idClicked, this, [this](int id) {
        if (m_reading)
            return;
        m_document->EditItem(m_item, [id](Item &item) { static_cast<TextItem &>(item).verticalAlignment = id; });
        RenderItem();
    });
    if (m_lineSpacing) {
        connect(m_lineSpacing, &QDoubleSpinBox::valueChanged, this, [this](double spacing) {
            QTextBlockFormat format;
            // The spacing is rounded to a tenth and stored as a percentage. Example: 1.5 gives
            // qRound(15) × 10 = 150, and 1.26 gives 13 × 10 = 130.
            format.setLineHeight(qRound(spacing * 10) * 10, QTextBlockFormat::ProportionalHeight);
            MergeBlockFormat(format);
        });
    }
    connect(m_text, &QTextEdit::currentCharFormatChanged, this, &TextEditor::ShowCharFormat);
    connect(m_text, &QTextEdit::cursorPositionChanged, this,
            [this] { ShowBlockFormat(m_text->textCursor().blockFormat()); });
    // Every content change, typed or caused by a format merge, leads to a file write and a render.
    connect(m_text->document(), &QTextDocument::contentsChanged, this, &TextEditor::TextChanged);
    if (m_messenger)
        connect(m_messenger, &Messenger::languageChanged, this, &TextEditor::Retitle);
}

QToolButton *TextEditor::horizontalButton(int index) const
{
    // Every button in the groups is a QToolButton, so the cast does not fail for ids 0–2; other
    // ids give nullptr.
    return qobject_cast<QToolButton *>(m_horizontal->button(index));
}

QToolButton *TextEditor::verticalButton(int index) const
{
    return qobject_cast<QToolButton *>(m_vertical->button(index));
}

// The format for an empty document: the RichText default face and size and colour index 0.
QTextCharFormat TextEditor::DefaultFormat() const
{
    QTextCharFormat format;
    RichText::SetFace(format, RichText::DefaultFace());
    RichText::SetSizeDots(format, RichText::DefaultSizeDots);
    format.setForeground(QColor::fromRgb(ColourOf(0, 0)));
    return format;
}

void TextEditor::LoadText()
{
    m_reading = true;
    QTextDocument *document = m_text->document();
    // A failed load leaves an empty document rather than partial text.
    if (!m_item->LoadDocument(*document))
        document->clear();
    // An empty document gets the default format both on its block and as the current format, so
    // the first typed characters use it.
    if (document->isEmpty()) {
        QTextCursor cursor(document);
        cursor.setBlockCharFormat(DefaultFormat());
        m_text->setCurrentCharFormat(DefaultFormat());
    }
    if (m_singleLine)
        RemoveLineBreaks();
    // The cursor goes to the end, so the controls show the format there.
    m_text->moveCursor(QTextCursor::End);
    ShowCharFormat(m_text->currentCharFormat());
    ShowBlockFormat(m_text->textCursor().blockFormat());
    // The item's value is clamped to 0–2 before picking the button.
    if (QAbstractButton *button = m_vertical->button(qBound(0, m_item->verticalAlignment, 2)))
        button->setChecked(true);
    m_reading = false;
}

void TextEditor::Retitle()
{
    if (!m_messenger || !m_messenger->document().IsLoaded())
        return;   // without a language file the built-in Chinese texts stay
    const Messenger &messenger = *m_messenger;
    // The second repeat of the key is used; NthText falls back to the first one.
    setWindowTitle(NthText(messenger, m_singleLine ? QStringLiteral("Single-lineText") : QStringLiteral("Multi-lineText"), 1));
    const auto own = [&messenger](const char *key) { return messenger.Text(TextSection, QLatin1String(key)); };
    m_new->setText(own("New"));
    m_open->setText(own("Open"));
    m_save->setText(own("Save"));
    const char *const horizontalKeys[] = {"HorLeft", "HorCenter", "HorRight"};
    const char *const verticalKeys[] = {"VerTop", "VerCenter", "VerBottom"};
    for (int i = 0; i < 3; ++i) {
        horizontalButton(i)->setText(own(horizontalKeys[i]));
        verticalButton(i)->setText(own(verticalKeys[i]));
    }
    if (m_lineSpacingLabel)
        m_lineSpacingLabel->setText(own("LineSpacing"));
    m_bold->setToolTip(messenger.Text(CommonSection, QStringLiteral("Bold")));
    m_italic->setToolTip(messenger.Text(CommonSection, QStringLiteral("Italic")));
    m_underline->setToolTip(messenger.Text(CommonSection, QStringLiteral("Underline")));
    m_strikeOut->setToolTip(messenger.Text(CommonSection, QStringLiteral("Strikeout")));
}

void TextEditor::ShowCharFormat(const QTextCharFormat &format)
{
    // std::exchange keeps the previous guard state, so a call made while the guard is already up
    // (LoadText, NewDocument) does not lower it early. Setting the controls emits their signals,
    // and MergeCharFormat ignores them meanwhile.
    const bool reading = std::exchange(m_reading, true);
    const QString face = RichText::FaceOf(format);
    int faceRow = m_face->findText(face);
    // A face missing from the list is added at the top, so the combo can show it.
    if (faceRow < 0) {
        m_face->insertItem(0, face);
        faceRow = 0;
    }
    m_face->setCurrentIndex(faceRow);
    m_size->setValue(qBound(MinFontSize, RichText::SizeDotsOf(format), MaxFontSize));
    const QColor colour = RichText::ColourOf(format);
    // An invalid colour, or a nearest index outside the list, shows colour 0.
    const int index = colour.isValid() ? ColourIndexNearest(colour.rgb()) : 0;
    m_colour->setCurrentIndex(index >= 0 && index < m_colour->count() ? index : 0);
    // DemiBold or heavier is shown as bold, while the bold button writes Bold or Normal.
    m_bold->setChecked(format.fontWeight() >= QFont::DemiBold);
    m_italic->setChecked(format.fontItalic());
    m_underline->setChecked(format.fontUnderline());
    m_strikeOut->setChecked(format.fontStrikeOut());
    m_reading = reading;
}

void TextEditor::ShowBlockFormat(const QTextBlockFormat &format)
{
    const bool reading = std::exchange(m_reading, true);
    const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
    // HCenter gives 1, right or trailing gives 2, and anything else (left, justify, none) gives 0.
    const int id = horizontal & Qt::AlignHCenter ? 1 : horizontal & (Qt::AlignRight | Qt::AlignTrailing) ? 2 : 0;
    if (QAbstractButton *button = m_horizontal->button(id))
        button->setChecked(true);
    if (m_lineSpacing)
        m_lineSpacing->setValue(format.lineHeightType() == QTextBlockFormat::ProportionalHeight
                                    ? format.lineHeight() / 100.0
                                    : 1.0);
    m_reading = reading;
}

void TextEditor::MergeCharFormat(const QTextCharFormat &format)
{
    if (m_reading)
        return;
    // Focus returns to the text so typing continues with the new format.
    m_text->mergeCurrentCharFormat(format);
    m_text->setFocus();
}

void TextEditor::MergeBlockFormat(const QTextBlockFormat &format)
{
    if (m_reading)
        return;
    // Applies to every block the cursor's selection touches, or to the cursor's block when nothing
    // is selected.
    QTextCursor cursor = m_text->textCursor();
    cursor.mergeBlockFormat(format);
    m_text->setFocus();
}

// Joins all paragraphs by deleting the break before the second block until one block is left, then
// deletes each LineSeparator. The edit block makes this a single undo step. It returns early when
// there is nothing to remove, so a clean text is not modified.
void TextEditor::RemoveLineBreaks()
{
    QTextDocument *document = m_text->document();
    const bool breaks = document->blockCount() > 1 || document->toRawText().contains(QChar::LineSeparator);
    if (!breaks)
        return;
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    while (document->blockCount() > 1) {
        QTextCursor joint(document->firstBlock().next());
        joint.deletePreviousChar();
    }
    for (QTextCursor found = document->find(QString(QChar::LineSeparator)); !found.isNull();
         found = document->find(QString(QChar::LineSeparator), found))
        found.removeSelectedText();
    cursor.endEditBlock();
}

void TextEditor::TextChanged()
{
    if (m_reading)
        return;
    // Removing breaks changes the contents and emits contentsChanged again; raising m_reading
    // stops that re-entry.
    if (m_singleLine) {
        m_reading = true;
        RemoveLineBreaks();
        m_reading = false;
    }
    WriteFile();
    RenderItem();
}

bool TextEditor::WriteFile()
{
    const QByteArray rtf = WriteRtf(*m_text->document());
    // The RTF goes to the item's own file.
    const bool written = WriteFileAtomically(MediaFiles::Resolve(m_item->text), rtf) == FileError::None;
    // m_saveFailed holds the last result, so a run of failed writes prompts once, and a success
    // re-arms the prompt.
    if (!written && !m_saveFailed)
        ShowPrompt(QStringLiteral("FailedToSaveTheTextFile"));
    m_saveFailed = !written;
    return written;
}

void TextEditor::ShowPrompt(const QString &key) const
{
    if (m_messenger)
        m_messenger->Message(key);
}

void TextEditor::RenderItem()
{
    // Rendering goes through the document, which hands over the mutable item.
    m_document->EditItem(m_item, [](Item &item) { item.Render(); });
    // The text stays as typed; the screen data builder refuses such an item.
    if (m_item->IsTooLong() && m_messenger)
        m_messenger->Message(QStringLiteral("TheInfoIsTooLongPleaseLowerTheTypeSizeOrReduceTheNumberOfWords"),
                             InformationBox, QStringLiteral("Prompt"));
}

void TextEditor::NewDocument()
{
    // The guard keeps the clear and the format resets from writing; the single TextChanged
    // afterwards writes and renders the empty text.
    m_reading = true;
    m_text->clear();
    QTextCursor cursor(m_text->document());
    cursor.setBlockCharFormat(DefaultFormat());
    m_text->setCurrentCharFormat(DefaultFormat());
    ShowCharFormat(DefaultFormat());
    ShowBlockFormat(QTextBlockFormat());
    m_reading = false;
    TextChanged();
}

bool TextEditor::OpenDocument()
{
    // m_chooseFile, when set, replaces the file dialog.
    const QString path = m_chooseFile ? m_chooseFile()
                                      : QFileDialog::getOpenFileName(this, QString(), QString(),
                                                                     QStringLiteral("Rtf Files(*.rtf)"));
    if (path.isEmpty())
        return false;
    // Any read failure, including a size above FileLimits::MediaBytes, shows the "FileNotExist"
    // prompt and leaves the text unchanged.
    const FileReadResult file = ReadRegularFile(path, FileLimits::MediaBytes);
    if (!file.ok()) {
        ShowPrompt(QStringLiteral("FileNotExist"));
        return false;
    }
    const QByteArray &bytes = file.bytes;
    m_reading = true;
    // Only NotRtf falls back to reading the bytes as UTF-8 plain text; other ReadRtf results keep
    // whatever it loaded.
    if (ReadRtf(bytes, *m_text->document()) == RtfReadError::NotRtf)
        m_text->setPlainText(QString::fromUtf8(bytes));
    m_text->moveCursor(QTextCursor::End);
    ShowCharFormat(m_text->currentCharFormat());
    ShowBlockFormat(m_text->textCursor().blockFormat());
    m_reading = false;
    // The opened text replaces the item's own file and is rendered, after line breaks are removed
    // for single-line items.
    TextChanged();
    return true;
}

bool TextEditor::Save()
{
    // Changes are already written as they happen, so this only writes once more, for example after
    // an earlier write failed.
    return WriteFile();
}
