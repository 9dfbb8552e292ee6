/*
 * Builds the timing panel's controls in two group boxes and wires each one to a ChangeItem edit of
 * the selected TimingItem. ReadItem fills the controls back from an item. Every edit passes true
 * as ChangeItem's second argument, except the two colour indexes, which pass false. ToggleUnit
 * keeps the enabled units a leading run and ToggleCaption stores or clears the caption. TakePrompt
 * turns the item's targetMoved flag into a message key that is returned once. RetitleControls
 * relabels everything from the TimingDlg messenger section.
 */
#include "shell/timingpanel.h"

#include "items/timingitem.h"
#include "model/projectdocument.h"
#include "persistence/messenger.h"
#include "shell/fontcontrols.h"
#include "shell/formatcontrols.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Messenger section that every key in RetitleControls is looked up in.
const QString TimingSection = QStringLiteral("MyBottomView/TimingDlg");
// Indexed by unit number 0-3 (days to seconds). The texts are the labels set at construction,
// which RetitleControls replaces with the messenger's text for the matching key.
const char *const UnitKeys[] = {"Day", "Hour", "Minute", "Second"};
const char *const UnitTexts[] = {"天", "时", "分", "秒"};
// Indexed by alignment 0-2, which is also each button's QButtonGroup id and the value stored in
// TimingItem::alignment. Only the tooltips are retitled later; the button texts stay as set here.
const char *const AlignKeys[] = {"HorLeft", "HorCenter", "HorRight"};
const char *const AlignTexts[] = {"居左", "居中", "居右"};

} // namespace

TimingPanel::TimingPanel(ProjectDocument *document, Messenger *messenger, QWidget *parent)
    : ClockPanel(KindTiming, document, messenger, parent)
    , m_group(new QGroupBox(QStringLiteral("计时属性"), this))
    , m_singleLine(new QRadioButton(QStringLiteral("单行显示"), m_group))
    , m_twoLines(new QRadioButton(QStringLiteral("多行显示"), m_group))
    , m_font(new FontControls(m_group))
    , m_captionBox(new QCheckBox(QStringLiteral("标题"), m_group))
    , m_caption(new QLineEdit(m_group))
    , m_captionColour(new QComboBox(m_group))
    , m_targetLabel(new QLabel(QStringLiteral("目标时间"), m_group))
    , m_target(new QDateTimeEdit(m_group))
    , m_timeColour(new QComboBox(m_group))
    , m_formatGroup(new QGroupBox(QStringLiteral("时间格式"), m_group))
    , m_hideUnits(new QCheckBox(QStringLiteral("不显示单位"), m_formatGroup))
{
    m_target->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    auto *alignments = new QButtonGroup(this);
    auto *top = new QHBoxLayout;
    top->addWidget(m_singleLine);
    top->addWidget(m_twoLines);
    // Each button gets its index as id, so idClicked hands the alignment straight to the item
    // without a lookup.
    for (int i = 0; i < 3; ++i) {
        m_align[size_t(i)] = new QToolButton(m_group);
        m_align[size_t(i)]->setText(QString::fromUtf8(AlignTexts[i]));
        m_align[size_t(i)]->setCheckable(true);
        alignments->addButton(m_align[size_t(i)], i);
        top->addWidget(m_align[size_t(i)]);
    }
    top->addStretch();
    auto *caption = new QHBoxLayout;
    caption->addWidget(m_captionBox);
    caption->addWidget(m_caption, 1);
    caption->addWidget(m_captionColour);
    auto *target = new QHBoxLayout;
    target->addWidget(m_targetLabel);
    target->addWidget(m_target, 1);
    target->addWidget(m_timeColour);
    auto *units = new QGridLayout(m_formatGroup);
    // Two units per grid row: row unit/2, checkbox column (unit%2)*2, label one column to its
    // right. For example, seconds (unit 3) sits in row 1 with its box in column 2 and its label in
    // column 3. The hide-units box then spans all four columns of row 2.
    for (int unit = 0; unit < TimingItem::UnitCount; ++unit) {
        UnitControls &c = m_units[size_t(unit)];
        c.box = new QCheckBox(QString::fromUtf8(UnitTexts[unit]), m_formatGroup);
        c.label = new QLineEdit(m_formatGroup);
        units->addWidget(c.box, unit / 2, (unit % 2) * 2);
        units->addWidget(c.label, unit / 2, (unit % 2) * 2 + 1);
    }
    units->addWidget(m_hideUnits, 2, 0, 1, 4);
    // The day count is always shown.
    m_units[TimingItem::DayUnit].box->setEnabled(false);

    auto *groupLayout = new QVBoxLayout(m_group);
    groupLayout->addLayout(top);
    groupLayout->addWidget(m_font);
    groupLayout->addLayout(caption);
    groupLayout->addLayout(target);
    groupLayout->addStretch();
    body()->addWidget(m_group, 1);
    body()->addWidget(m_formatGroup);

    // Shared by both radios. Each radio acts only on toggled(true), so switching layout makes one
    // change and the radio that unchecks is ignored.
    const auto layout = [this](int value) {
        ChangeItem<TimingItem>([value](TimingItem &t) { t.layout = value; }, true);
    };
    connect(m_singleLine, &QRadioButton::toggled, this, [layout](bool on) {
        if (on)
            layout(TimingItem::SingleLine);
    });
    connect(m_twoLines, &QRadioButton::toggled, this, [layout](bool on) {
        if (on)
            layout(TimingItem::TwoLines);
    });
    // idClicked comes only from clicks, not from the setChecked calls in ReadItem.
    connect(alignments, &QButtonGroup::idClicked, this, [this](int alignment) {
        ChangeItem<TimingItem>([alignment](TimingItem &t) { t.alignment = alignment; }, true);
    });
    connect(m_font, &FontControls::fontChanged, this, [this](const FontRecord &font) {
        ChangeItem<TimingItem>([&font](TimingItem &t) { t.font = font; }, true);
    });
    connect(m_captionBox, &QCheckBox::toggled, this, &TimingPanel::ToggleCaption);
    // textEdited fires only for user typing, not for setText in ReadItem. While the box is
    // unticked the typed text stays in the field only and the item's caption is left alone.
    connect(m_caption, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_captionBox->isChecked())
            ChangeItem<TimingItem>([&text](TimingItem &t) { t.caption = text; }, true);
    });
    // currentIndexChanged reports -1 when the list becomes empty; that index is not stored.
    connect(m_captionColour, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            ChangeItem<TimingItem>([index](TimingItem &t) { t.captionColorIndex = index; }, false);
    });
    connect(m_target, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &moment) {
        ChangeItem<TimingItem>([&moment](TimingItem &t) { t.target = moment; }, true);
    });
    connect(m_timeColour, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            ChangeItem<TimingItem>([index](TimingItem &t) { t.timeColorIndex = index; }, false);
    });
    // Each connection captures its unit index by value, so every box and label field edits only
    // its own unit.
    for (int unit = 0; unit < TimingItem::UnitCount; ++unit) {
        const UnitControls &c = m_units[size_t(unit)];
        connect(c.box, &QCheckBox::toggled, this, [this, unit](bool on) { ToggleUnit(unit, on); });
        connect(c.label, &QLineEdit::textEdited, this, [this, unit](const QString &text) {
            ChangeItem<TimingItem>([&](TimingItem &t) { t.units[size_t(unit)].label = text; }, true);
        });
    }
    connect(m_hideUnits, &QCheckBox::toggled, this, [this](bool hide) {
        // The stored flag is the inverse of the box: hiding stores 0, showing stores 1.
        ChangeItem<TimingItem>([hide](TimingItem &t) { t.unitsShown = hide ? 0 : 1; }, true);
    });
    Retitle();
    FollowSelection();
}

void TimingPanel::ToggleUnit(int unit, bool on)
{
    // The day box is disabled, so this guard only matters for a toggle that does not come from the
    // user.
    if (unit == TimingItem::DayUnit)
        return;
    // Ticking a unit ticks those before it; unticking it unticks those after it.
    // A ticked unit takes its field's label.
    QStringList labels;
    // The labels are read from the fields before the edit, so a newly ticked unit takes whatever
    // its field shows now, even if the item holds a different label.
    for (const UnitControls &c : m_units)
        labels << c.label->text();
    ChangeItem<TimingItem>(
        [&](TimingItem &t) {
            // Days are never touched. Ticking minutes (unit 2) enables hours and minutes and
            // leaves seconds alone. Unticking hours (unit 1) disables hours, minutes and seconds.
            // Disabling keeps the item's stored label.
            for (int u = TimingItem::HourUnit; u < TimingItem::UnitCount; ++u) {
                TimingItem::UnitSettings &settings = t.units[size_t(u)];
                if (on && u <= unit) {
                    settings.enabled = 1;
                    settings.label = labels[u];
                } else if (!on && u >= unit) {
                    settings.enabled = 0;
                }
            }
        },
        true);
}

void TimingPanel::ToggleCaption(bool on)
{
    const QString text = m_caption->text();
    // currentIndex is -1 on an empty list; that is clamped to colour 0.
    const int colour = qMax(0, m_captionColour->currentIndex());
    ChangeItem<TimingItem>(
        [&](TimingItem &t) {
            // Unticking clears the item's caption but not the field, so ticking again stores the
            // field's text and the list's current colour. The colour is only written on ticking.
            t.caption = on ? text : QString();
            if (on)
                t.captionColorIndex = colour;
        },
        true);
}

QString TimingPanel::TakePrompt(Item &item)
{
    // The cast requires the item to be a TimingItem.
    auto &timing = static_cast<TimingItem &>(item);
    if (!timing.targetMoved)
        return QString();
    // Clearing the flag makes the key come back only once per moved target; the next call returns
    // an empty string.
    timing.targetMoved = false;
    return QStringLiteral("TimeIntervalOver999");
}

void TimingPanel::ReadItem(const Item *item)
{
    const auto *timing = dynamic_cast<const TimingItem *>(item);
    // With no item, or an item that is not a timing item, both groups are disabled and the
    // controls keep showing their previous values.
    m_group->setEnabled(timing != nullptr);
    m_formatGroup->setEnabled(timing != nullptr);
    if (!timing)
        return;
    const int colors = ScreenContext().colors;
    (timing->layout == TimingItem::TwoLines ? m_twoLines : m_singleLine)->setChecked(true);
    // An out-of-range stored alignment is clamped: 5 selects right and -1 selects left.
    m_align[size_t(qBound(0, timing->alignment, 2))]->setChecked(true);
    m_font->ShowFont(timing->font);
    // The item holds no tick of its own: a caption means ticked. The field keeps its
    // text while unticked, to be taken again when the box is ticked.
    const bool captioned = !timing->caption.isEmpty();
    // A non-empty caption ticks the box. With an empty caption, the box stays ticked only if it
    // already was ticked and its field is empty, which is the case right after the user ticks with
    // nothing typed. A field holding text against an empty caption unticks the box.
    m_captionBox->setChecked(captioned || (m_captionBox->isChecked() && m_caption->text().isEmpty()));
    // The field is only overwritten by a real caption, so text typed while unticked survives
    // reading the item.
    if (captioned)
        m_caption->setText(timing->caption);
    m_caption->setEnabled(m_captionBox->isChecked());
    // The colour count comes from the current screen's context and sizes both colour lists.
    FillColourList(m_captionColour, colors, timing->captionColorIndex);
    m_captionColour->setEnabled(m_captionBox->isChecked());
    m_target->setDateTime(timing->target);
    FillColourList(m_timeColour, colors, timing->timeColorIndex);
    for (int unit = 0; unit < TimingItem::UnitCount; ++unit) {
        const UnitControls &c = m_units[size_t(unit)];
        const TimingItem::UnitSettings &settings = timing->units[size_t(unit)];
        // Each label field is enabled exactly when its unit's stored flag is non-zero.
        c.box->setChecked(settings.enabled != 0);
        c.label->setEnabled(settings.enabled != 0);
        c.label->setText(settings.label);
    }
    m_hideUnits->setChecked(timing->unitsShown == 0);
}

void TimingPanel::RetitleControls(const Messenger &messenger)
{
    // Looks the key up in TimingSection; every text below goes through this helper.
    const auto own = [&](const char *key) { return messenger.Text(TimingSection, QLatin1String(key)); };
    m_group->setTitle(own("TimeAttributes"));
    m_singleLine->setText(own("Single-line"));
    m_twoLines->setText(own("Multi-line"));
    for (int i = 0; i < 3; ++i)
        m_align[size_t(i)]->setToolTip(own(AlignKeys[i]));
    m_captionBox->setText(own("Caption"));
    m_targetLabel->setText(own("ObjectTime"));
    m_formatGroup->setTitle(own("TimeFormat"));
    for (int unit = 0; unit < TimingItem::UnitCount; ++unit)
        m_units[size_t(unit)].box->setText(own(UnitKeys[unit]));
    m_hideUnits->setText(own("HideUnits"));
    m_font->Retitle(messenger);
}
