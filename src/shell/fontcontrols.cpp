/*
 * A font row that shows one font record and reports each operator edit as the whole changed
 * record. ShowFont stores the record and sets the widgets while m_showing is true, so the widget
 * signals this fires reach Change and are dropped. After that, each widget's signal edits one
 * field of the kept record through Change, which emits fontChanged with the full record.
 */
#include "shell/fontcontrols.h"

#include "persistence/messenger.h"
#include "shell/formatcontrols.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QToolButton>

FontControls::FontControls(QWidget *parent)
    : QWidget(parent)
    , m_face(new QComboBox(this))
    , m_size(FormatControls::MakeSizeBox(MinFontSize, MaxFontSize, this))
    , m_bold(FormatControls::MakeToggle(QStringLiteral("B"), this))
    , m_italic(FormatControls::MakeToggle(QStringLiteral("I"), this))
    , m_underline(FormatControls::MakeToggle(QStringLiteral("U"), this))
{
    m_face->addItems(FormatControls::FaceNames());
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_face, 1);
    for (QWidget *w : std::initializer_list<QWidget *>{m_size, m_bold, m_italic, m_underline})
        layout->addWidget(w);

    connect(m_face, &QComboBox::currentTextChanged, this,
            [this](const QString &face) { Change([face](FontRecord &f) { f.faceName = face; }); });
    connect(m_size, &QSpinBox::valueChanged, this,
            [this](int heightDots) { Change([heightDots](FontRecord &f) { f.height = heightDots; }); });
    connect(m_bold, &QToolButton::toggled, this, [this](bool on) {
        Change([on](FontRecord &f) { f.weight = on ? FontRecord::WeightBold : FontRecord::WeightNormal; });
    });
    connect(m_italic, &QToolButton::toggled, this,
            [this](bool on) { Change([on](FontRecord &f) { f.italic = on ? 1 : 0; }); });
    connect(m_underline, &QToolButton::toggled, this,
            [this](bool on) { Change([on](FontRecord &f) { f.underline = on ? 1 : 0; }); });
}

template <typename Edit>
void FontControls::Change(Edit edit)
{
    if (m_showing)
        return;
    edit(m_font);
    emit fontChanged(m_font);
}

void FontControls::ShowFont(const FontRecord &font)
{
    m_showing = true;
    m_font = font;
    // A face missing from the list is inserted at the top, so findText then finds it instead of
    // giving -1 to setCurrentIndex.
    if (m_face->findText(font.faceName) < 0)
        m_face->insertItem(0, font.faceName);
    m_face->setCurrentIndex(m_face->findText(font.faceName));
    // The box holds only 5 to 300, so a stored height of 400 shows as 300. The kept record still
    // holds 400 until the operator edits the size.
    m_size->setValue(qBound(MinFontSize, font.height, MaxFontSize));
    m_bold->setChecked(font.bold());
    m_italic->setChecked(font.italic != 0);
    m_underline->setChecked(font.underline != 0);
    m_showing = false;
}

void FontControls::Retitle(const Messenger &messenger)
{
    // Before a language file is loaded, the tool tips keep whatever text they had.
    if (!messenger.document().IsLoaded())
        return;
    const QString common = QStringLiteral("MyBottomView/Common");
    m_bold->setToolTip(messenger.Text(common, QStringLiteral("Bold")));
    m_italic->setToolTip(messenger.Text(common, QStringLiteral("Italic")));
    m_underline->setToolTip(messenger.Text(common, QStringLiteral("Underline")));
}
