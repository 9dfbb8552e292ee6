/*
 * Builds the panel for the dial clock item on top of ClockPanel in three groups: the dial shape
 * with its minute scale, a grid of two mark rows and three hand rows, and the text units (fixed
 * text, date, weekday). A unit chooser decides which unit the shared font, the colour list and the
 * move buttons act on. Every control edits the selected DialClockItem through ChangeItem, always
 * with false as the second argument, and ReadItem copies the item's values back into the controls.
 * MarkOf and HandOf map a row number to the item's member, so the connections and ReadItem index
 * rows in the same way.
 */
#include "shell/dialpanel.h"

#include "items/dialclockitem.h"
#include "persistence/messenger.h"
#include "shell/fontcontrols.h"
#include "shell/formatcontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString DialSection = QStringLiteral("MyBottomView/DialDlg");
// The combo's index is stored as Mark::shape, which ReadItem clamps to these three entries.
const char *const MarkShapeKeys[] = {"Round", "Digital", "Linear"};
const char *const MarkShapeTexts[] = {"圆形", "数字", "线形"};
// Row 0 maps to hourMark and row 1 to quarterMark through MarkOf.
const char *const MarkTexts[] = {"整点", "3、6、9、12"};
const char *const HandKeys[] = {"HourHand", "MinuteHand", "SecondHand"};
const char *const HandTexts[] = {"时针", "分针", "秒针"};
// Unit order matches the textUnits indices, unitFields and the entries of the unit chooser.
const char *const UnitKeys[] = {"FixedText", "Date", "Week"};
const char *const UnitTexts[] = {"固定文字", "日期", "星期"};
// Indexed by Move; the loops count from MoveUp to Restore, so those values must be consecutive and
// start at zero to index m_moves.
const char *const MoveKeys[] = {"MoveUp", "MoveDown", "MoveLeft", "MoveRight", "Restore"};
const char *const MoveTexts[] = {"上移", "下移", "左移", "右移", "还原"};

QString Utf8(const char *text) { return QString::fromUtf8(text); }

// Any mark other than 0 maps to quarterMark.
DialClockItem::Mark &MarkOf(DialClockItem &dial, int mark) { return mark == 0 ? dial.hourMark : dial.quarterMark; }
const DialClockItem::Mark &MarkOf(const DialClockItem &dial, int mark) { return mark == 0 ? dial.hourMark : dial.quarterMark; }

DialClockItem::Hand &HandOf(DialClockItem &dial, int hand)
{
    // 0 is the hour hand, 1 the minute hand, and any other value the second hand.
    return hand == 0 ? dial.hourHand : hand == 1 ? dial.minuteHand : dial.secondHand;
}
const DialClockItem::Hand &HandOf(const DialClockItem &dial, int hand)
{
    return hand == 0 ? dial.hourHand : hand == 1 ? dial.minuteHand : dial.secondHand;
}

// Each spin box gets its range here, so every value it signals already lies within that range.
QSpinBox *MakeSpin(int minimum, int maximum, QWidget *parent)
{
    auto *spin = new QSpinBox(parent);
    spin->setRange(minimum, maximum);
    return spin;
}

} // namespace

DialPanel::DialPanel(ProjectDocument *document, Messenger *messenger, QWidget *parent)
    : ClockPanel(KindDial, document, messenger, parent)
    , m_shapeGroup(new QGroupBox(Utf8("表盘形状"), this))
    , m_round(new QRadioButton(Utf8("圆形"), m_shapeGroup))
    , m_oval(new QRadioButton(Utf8("椭圆形"), m_shapeGroup))
    , m_minuteScale(new QCheckBox(Utf8("显示分钟刻度"), m_shapeGroup))
    , m_markGroup(new QGroupBox(Utf8("整点属性"), this))
    , m_unitGroup(new QGroupBox(Utf8("选择单元"), this))
    , m_fixedText(new QLineEdit(m_unitGroup))
    , m_dateFormat(new QComboBox(m_unitGroup))
    , m_weekdayFormat(new QComboBox(m_unitGroup))
    , m_unitListLabel(new QLabel(Utf8("选择单元"), m_unitGroup))
    , m_unitList(new QComboBox(m_unitGroup))
    , m_unitFont(new FontControls(m_unitGroup))
    , m_unitColour(new QComboBox(m_unitGroup))
{
    auto *shapeLayout = new QVBoxLayout(m_shapeGroup);
    shapeLayout->addWidget(m_round);
    shapeLayout->addWidget(m_oval);
    shapeLayout->addWidget(m_minuteScale);
    shapeLayout->addStretch();

    auto *markLayout = new QGridLayout(m_markGroup);
    // The two mark rows take grid rows 0 and 1, with a label, shape list, size and colour.
    for (int mark = 0; mark < 2; ++mark) {
        MarkControls &c = m_marks[size_t(mark)];
        c.label = new QLabel(Utf8(MarkTexts[mark]), m_markGroup);
        c.shape = new QComboBox(m_markGroup);
        for (const char *text : MarkShapeTexts)
            c.shape->addItem(Utf8(text));
        c.size = MakeSpin(1, MaxMarkSizeDots, m_markGroup);
        c.colour = new QComboBox(m_markGroup);
        markLayout->addWidget(c.label, mark, 0);
        markLayout->addWidget(c.shape, mark, 1);
        markLayout->addWidget(c.size, mark, 2);
        markLayout->addWidget(c.colour, mark, 3);
    }
    // Hands take grid rows 2 to 4 and leave column 1 empty, since a hand has no shape.
    for (int hand = 0; hand < 3; ++hand) {
        HandControls &c = m_hands[size_t(hand)];
        c.label = new QLabel(Utf8(HandTexts[hand]), m_markGroup);
        c.width = MakeSpin(1, MaxHandWidth, m_markGroup);
        c.colour = new QComboBox(m_markGroup);
        markLayout->addWidget(c.label, 2 + hand, 0);
        markLayout->addWidget(c.width, 2 + hand, 2);
        markLayout->addWidget(c.colour, 2 + hand, 3);
    }

    m_dateFormat->addItems(DialClockItem::DateFormats());
    m_weekdayFormat->addItems(DialClockItem::WeekdayFormats());
    auto *unitLayout = new QGridLayout(m_unitGroup);
    // Fields are in unit order; each spans columns 1 and 2 next to its check box.
    QWidget *const unitFields[] = {m_fixedText, m_dateFormat, m_weekdayFormat};
    for (int unit = 0; unit < DialClockItem::TextUnitCount; ++unit) {
        m_unitBoxes[size_t(unit)] = new QCheckBox(Utf8(UnitTexts[unit]), m_unitGroup);
        unitLayout->addWidget(m_unitBoxes[size_t(unit)], unit, 0);
        unitLayout->addWidget(unitFields[unit], unit, 1, 1, 2);
        // The chooser gets one entry per unit in the same order, so its index is a textUnits
        // index.
        m_unitList->addItem(Utf8(UnitTexts[unit]));
    }
    // The chooser row follows the three unit rows, then the font row and the move buttons.
    unitLayout->addWidget(m_unitListLabel, 3, 0);
    unitLayout->addWidget(m_unitList, 3, 1);
    unitLayout->addWidget(m_unitColour, 3, 2);
    unitLayout->addWidget(m_unitFont, 4, 0, 1, 3);
    auto *moves = new QHBoxLayout;
    for (int move = MoveUp; move <= Restore; ++move) {
        m_moves[size_t(move)] = new QPushButton(Utf8(MoveTexts[move]), m_unitGroup);
        moves->addWidget(m_moves[size_t(move)]);
        // The loop counter is captured by value and turned back into a Move when the button is
        // clicked.
        connect(m_moves[size_t(move)], &QPushButton::clicked, this, [this, move] { MoveUnit(Move(move)); });
    }
    unitLayout->addLayout(moves, 5, 0, 1, 3);

    body()->addWidget(m_shapeGroup);
    body()->addWidget(m_markGroup);
    body()->addWidget(m_unitGroup, 1);

    // One helper passes false to ChangeItem for every dial edit; being generic, it accepts each
    // edit closure unchanged.
    const auto change = [this](auto edit) { ChangeItem<DialClockItem>(edit, false); };
    connect(m_round, &QRadioButton::toggled, this, [change](bool on) {
        // Only the radio button that turns on writes, so a switch stores the shape once.
        if (on)
            change([](DialClockItem &d) { d.shape = DialClockItem::Round; });
    });
    connect(m_oval, &QRadioButton::toggled, this, [change](bool on) {
        if (on)
            change([](DialClockItem &d) { d.shape = DialClockItem::Oval; });
    });
    connect(m_minuteScale, &QCheckBox::toggled, this,
            [change](bool on) { change([on](DialClockItem &d) { d.minuteScale = on ? 1 : 0; }); });
    for (int mark = 0; mark < 2; ++mark) {
        const MarkControls &c = m_marks[size_t(mark)];
        // An index of -1, which means an empty list, is ignored here and in the colour handlers
        // below.
        connect(c.shape, &QComboBox::currentIndexChanged, this, [change, mark](int index) {
            if (index >= 0)
                change([=](DialClockItem &d) { MarkOf(d, mark).shape = index; });
        });
        connect(c.size, &QSpinBox::valueChanged, this,
                [change, mark](int dots) { change([=](DialClockItem &d) { MarkOf(d, mark).sizeDots = dots; }); });
        connect(c.colour, &QComboBox::currentIndexChanged, this, [change, mark](int index) {
            if (index >= 0)
                change([=](DialClockItem &d) { MarkOf(d, mark).colorIndex = index; });
        });
    }
    for (int hand = 0; hand < 3; ++hand) {
        const HandControls &c = m_hands[size_t(hand)];
        connect(c.width, &QSpinBox::valueChanged, this,
                [change, hand](int width) { change([=](DialClockItem &d) { HandOf(d, hand).width = width; }); });
        connect(c.colour, &QComboBox::currentIndexChanged, this, [change, hand](int index) {
            if (index >= 0)
                change([=](DialClockItem &d) { HandOf(d, hand).colorIndex = index; });
        });
    }
    for (int unit = 0; unit < DialClockItem::TextUnitCount; ++unit) {
        connect(m_unitBoxes[size_t(unit)], &QCheckBox::toggled, this, [change, unit](bool on) {
            // Stored as 1 or 0; the item keeps no bool.
            change([=](DialClockItem &d) { d.textUnits[size_t(unit)].enabled = on ? 1 : 0; });
        });
    }
    connect(m_fixedText, &QLineEdit::textEdited, this, [change](const QString &text) {
        // textEdited fires only on typing, not on the setText in ReadItem, so reading an item does
        // not write back into it.
        change([&text](DialClockItem &d) { d.textUnits[DialClockItem::FixedTextUnit].text = text; });
    });
    // The chosen date and weekday formats are stored in the unit's text field, like the fixed
    // text.
    connect(m_dateFormat, &QComboBox::currentTextChanged, this, [change](const QString &format) {
        change([&format](DialClockItem &d) { d.textUnits[DialClockItem::DateUnit].text = format; });
    });
    connect(m_weekdayFormat, &QComboBox::currentTextChanged, this, [change](const QString &format) {
        change([&format](DialClockItem &d) { d.textUnits[DialClockItem::WeekdayUnit].text = format; });
    });
    // Choosing another unit shows its font and colour.
    connect(m_unitList, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_reading)
            Refresh();
    });
    connect(m_unitFont, &FontControls::fontChanged, this, [this, change](const FontRecord &font) {
        // The unit is read when the signal fires, so edits go to whichever unit the chooser shows.
        const int unit = ChosenUnit();
        change([&](DialClockItem &d) { d.textUnits[size_t(unit)].font = font; });
    });
    connect(m_unitColour, &QComboBox::currentIndexChanged, this, [this, change](int index) {
        const int unit = ChosenUnit();
        if (index >= 0)
            change([&](DialClockItem &d) { d.textUnits[size_t(unit)].colorIndex = index; });
    });
    Retitle();
    FollowSelection();
}

// Clamps the chooser's index to a valid unit, so an empty chooser (-1) acts on unit 0.
int DialPanel::ChosenUnit() const { return qBound(0, m_unitList->currentIndex(), DialClockItem::TextUnitCount - 1); }

// Moves the chosen unit's offset one step: x 2 becomes 1 on MoveLeft, and y decreases on MoveUp.
// Restore sets both to 0.
void DialPanel::MoveUnit(Move move)
{
    const int unit = ChosenUnit();
    ChangeItem<DialClockItem>(
        [&](DialClockItem &d) {
            DialClockItem::TextUnit &u = d.textUnits[size_t(unit)];
            switch (move) {
            case MoveUp: --u.y; break;
            case MoveDown: ++u.y; break;
            case MoveLeft: --u.x; break;
            case MoveRight: ++u.x; break;
            case Restore: u.x = u.y = 0; break;
            }
        },
        false);
}

void DialPanel::ReadItem(const Item *item)
{
    const auto *dial = dynamic_cast<const DialClockItem *>(item);
    // A selection that is not a dial disables all three groups and leaves their controls
    // unchanged.
    for (QWidget *group : std::initializer_list<QWidget *>{m_shapeGroup, m_markGroup, m_unitGroup})
        group->setEnabled(dial != nullptr);
    if (!dial)
        return;
    const int colors = ScreenContext().colors;
    (dial->shape == DialClockItem::Oval ? m_oval : m_round)->setChecked(true);
    m_minuteScale->setChecked(dial->minuteScale != 0);
    for (int mark = 0; mark < 2; ++mark) {
        const MarkControls &c = m_marks[size_t(mark)];
        const DialClockItem::Mark &settings = MarkOf(*dial, mark);
        // A stored shape outside 0 to 2 is shown clamped: 5 shows as entry 2 and -1 as entry 0.
        c.shape->setCurrentIndex(qBound(0, settings.shape, 2));
        c.size->setValue(settings.sizeDots);
        FillColourList(c.colour, colors, settings.colorIndex);
    }
    for (int hand = 0; hand < 3; ++hand) {
        const HandControls &c = m_hands[size_t(hand)];
        c.width->setValue(HandOf(*dial, hand).width);
        FillColourList(c.colour, colors, HandOf(*dial, hand).colorIndex);
    }
    for (int unit = 0; unit < DialClockItem::TextUnitCount; ++unit)
        m_unitBoxes[size_t(unit)]->setChecked(dial->textUnits[size_t(unit)].enabled != 0);
    // The fixed-text field is enabled only while its unit is ticked; the two format lists follow
    // the same rule in showFormat.
    m_fixedText->setText(dial->textUnits[DialClockItem::FixedTextUnit].text);
    m_fixedText->setEnabled(dial->textUnits[DialClockItem::FixedTextUnit].enabled != 0);
    const auto showFormat = [](QComboBox *list, const DialClockItem::TextUnit &unit) {
        // A format missing from the built-in list is appended so it can be shown, as in the date
        // panel.
        if (list->findText(unit.text) < 0)
            list->addItem(unit.text);
        list->setCurrentIndex(list->findText(unit.text));
        list->setEnabled(unit.enabled != 0);
    };
    showFormat(m_dateFormat, dial->textUnits[DialClockItem::DateUnit]);
    showFormat(m_weekdayFormat, dial->textUnits[DialClockItem::WeekdayUnit]);
    // The shared font and colour controls show the values of the unit the chooser currently
    // selects.
    const DialClockItem::TextUnit &chosen = dial->textUnits[size_t(ChosenUnit())];
    m_unitFont->ShowFont(chosen.font);
    FillColourList(m_unitColour, colors, chosen.colorIndex);
}

void DialPanel::RetitleControls(const Messenger &messenger)
{
    const auto own = [&](const char *key) { return messenger.Text(DialSection, QLatin1String(key)); };
    m_shapeGroup->setTitle(own("TheShapeOfDial"));
    m_round->setText(own("Round"));
    m_oval->setText(own("Oval"));
    m_minuteScale->setText(own("DisplayTheScaleOfMinuteHand"));
    m_markGroup->setTitle(own("AttributeOfIntegralPoint"));
    // Each mark row's three shape entries are retitled by index, so the stored shape indices keep
    // their meaning.
    for (const MarkControls &c : m_marks)
        for (int shape = 0; shape < 3; ++shape)
            c.shape->setItemText(shape, own(MarkShapeKeys[shape]));
    for (int hand = 0; hand < 3; ++hand)
        m_hands[size_t(hand)].label->setText(own(HandKeys[hand]));
    m_unitGroup->setTitle(own("SelectUnit"));
    m_unitListLabel->setText(own("SelectUnit"));
    for (int unit = 0; unit < DialClockItem::TextUnitCount; ++unit) {
        m_unitBoxes[size_t(unit)]->setText(own(UnitKeys[unit]));
        // The chooser's entries are retitled in place, so its indices still match the units.
        m_unitList->setItemText(unit, own(UnitKeys[unit]));
    }
    for (int move = MoveUp; move <= Restore; ++move)
        m_moves[size_t(move)]->setText(own(MoveKeys[move]));
    m_unitFont->Retitle(messenger);
}
