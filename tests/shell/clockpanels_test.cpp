/*
 * Tests the date, timing, lunar and dial clock panels, and how clock areas size themselves.
 * ClockFixture builds a document with one screen, one program and one area holding one item whose
 * clock is pinned to Now, so rendered text and sizes repeat from run to run. Each test builds a
 * panel over that document, works its widgets, and checks the item's stored settings and the
 * area's rectangle. A text or font change fits the area to the content. A colour change only
 * renders. The last test drags an area in LedScreenWindow and adds one through ProjectTree.
 */
#include "shell/datepanel.h"
#include "shell/dialpanel.h"
#include "shell/lunarpanel.h"
#include "shell/timingpanel.h"

#include "items/datetimeitem.h"
#include "items/dialclockitem.h"
#include "items/fontsubstitution.h"
#include "items/itemfactory.h"
#include "items/lunaritem.h"
#include "items/textrasteriser.h"
#include "items/timingitem.h"
#include "model/area.h"
#include "model/projectdocument.h"
#include "persistence/messenger.h"
#include "shell/fontcontrols.h"
#include "shell/ledscreenwindow.h"
#include "shell/projecttree.h"

#include "spinboxinput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The expected texts hold Chinese characters, so literals are converted from UTF-8.
QString U(const char *text) { return QString::fromUtf8(text); }

// Sunday 10 March 2024, 08:05:09.
const QDateTime Now(QDate(2024, 3, 10), QTime(8, 5, 9));

// A one-colour 320 x 64 screen at zoom `zoom` with one program and one area of
// `kind` holding its item, pinned to Now; the shipped Chinese language and the
// texts of the messages it showed.
struct ClockFixture
{
    // Each text passed to the presenter is kept here. The presenter always answers Ok, so a
    // message never waits for a user.
    QStringList messages;
    std::unique_ptr<ProjectDocument> document;
    Messenger messenger;
    NodeId screenNode = NoNode;
    NodeId programNode = NoNode;
    NodeId areaNode = NoNode;

    // The screen is 320 x 64 dots times `zoom`. The document is rescaled only when zoom is not 1,
    // and the area is appended after the rescale, so `rect` is stored as given in the zoomed
    // units; AreaDots divides it back.
    ClockFixture(int kind, Rect rect, int zoom = 1)
    {
        InstallFontSubstitutions();
        ModelHost host;
        host.createItem = [](int type) { return CreateItem(type); };
        document = std::make_unique<ProjectDocument>(std::move(host));
        messenger.LoadLanguage(QStringLiteral(BRIVANE_SOURCE_DIR "/data/Language/Chinese.xml"));
        messenger.SetPresenter([this](const QString &text, const QString &, MessageStyle) {
            messages << text;
            return MessageAnswer::Ok;
        });
        auto screen = std::make_unique<Screen>();
        screen->Width = 320 * zoom;
        screen->Height = 64 * zoom;
        screenNode = document->AppendScreen(std::move(screen));
        programNode = document->AppendProgram(screenNode, std::make_unique<Program>());
        if (zoom != 1)
            document->Rescale(zoom, 1);
        auto record = std::make_unique<Area>(kind);
        record->rect = rect;
        areaNode = document->AppendArea(programNode, std::move(record));
        // AddInfo adds an item of the area's kind. Each dynamic_cast matches at most one item type
        // and pins that item's clock to Now. The item is rendered only after the pinning, so its
        // content size comes from Now.
        document->EditItem(document->AddInfo(area(), kind), [](Item &added) {
            const ItemClock clock = [] { return Now; };
            if (auto *date = dynamic_cast<DateTimeItem *>(&added))
                date->clock = clock;
            if (auto *timing = dynamic_cast<TimingItem *>(&added)) {
                timing->clock = clock;
                // The target is 30 × 86400 seconds after Now, which is 30 days. The timing tests
                // show this as " 30天 0时 0分…".
                timing->target = Now.addSecs(30 * 86400);
            }
            if (auto *lunar = dynamic_cast<LunarItem *>(&added))
                lunar->clock = clock;
            if (auto *dial = dynamic_cast<DialClockItem *>(&added))
                dial->clock = clock;
            added.Render();
        });
        // The panels are built for the selected node, which panel.areaNode() confirms.
        document->SelectNode(areaNode);
    }
    const Area *area() const { return document->area(areaNode); }
    template <typename ItemKind>
    const ItemKind &item() const
    {
        return *dynamic_cast<const ItemKind *>(area()->SelectedInfo());
    }
    // The area's size in LED dots.
    QSize AreaDots() const
    {
        // For example, a rect 80 wide at zoom 2 is 40 dots wide.
        const int z = document->zoom();
        return QSize(area()->rect.width() / z, area()->rect.height() / z);
    }
};

// The width of the rasterised extent of `text` in `font`. Tests use it to derive the expected
// content width.
int TextWidth(const FontRecord &font, const char *text) { return TextRasteriser(font).Extent(U(text)).width(); }

} // namespace

// A new date item shows only the time part, on one line, in HH:mm. The date part's format and
// colour lists stay disabled until its box is ticked.
TEST(DatePanel, ShowsTheSelectedItemAndKeepsOneBoxTicked)
{
    ClockFixture f(KindDate, {0, 0, 40, 16});
    DatePanel panel(f.document.get(), &f.messenger);
    EXPECT_EQ(panel.areaNode(), f.areaNode);
    EXPECT_TRUE(panel.singleLineButton()->isChecked());
    EXPECT_FALSE(panel.partBox(DateTimeItem::DatePart)->isChecked());
    EXPECT_FALSE(panel.formatList(DateTimeItem::DatePart)->isEnabled());
    EXPECT_FALSE(panel.colourList(DateTimeItem::DatePart)->isEnabled());
    EXPECT_TRUE(panel.partBox(DateTimeItem::TimePart)->isChecked());
    EXPECT_EQ(panel.formatList(DateTimeItem::TimePart)->currentText(), U("HH:mm"));

    // The time is the only ticked part: unticking it ticks it again.
    panel.partBox(DateTimeItem::TimePart)->setChecked(false);
    EXPECT_TRUE(panel.partBox(DateTimeItem::TimePart)->isChecked());
    EXPECT_EQ(f.item<DateTimeItem>().parts[DateTimeItem::TimePart].enabled, 1);

    panel.partBox(DateTimeItem::DatePart)->setChecked(true);
    EXPECT_EQ(f.item<DateTimeItem>().parts[DateTimeItem::DatePart].enabled, 1);
    EXPECT_TRUE(panel.formatList(DateTimeItem::DatePart)->isEnabled());
    EXPECT_TRUE(panel.colourList(DateTimeItem::DatePart)->isEnabled());
    // With two ticked, the time can go.
    panel.partBox(DateTimeItem::TimePart)->setChecked(false);
    EXPECT_EQ(f.item<DateTimeItem>().parts[DateTimeItem::TimePart].enabled, 0);
    EXPECT_FALSE(panel.formatList(DateTimeItem::TimePart)->isEnabled());
}

TEST(DatePanel, EveryChangeFitsTheAreaToTheText)
{
    // At zoom 2 the rect {16, 8, 56, 24} is 20 x 8 dots.
    ClockFixture f(KindDate, {16, 8, 56, 24}, 2);
    DatePanel panel(f.document.get(), &f.messenger);
    panel.partBox(DateTimeItem::DatePart)->setChecked(true);
    panel.formatList(DateTimeItem::DatePart)->setCurrentText(U("YYYY年MM月DD日"));
    const DateTimeItem &date = f.item<DateTimeItem>();
    EXPECT_EQ(date.parts[DateTimeItem::DatePart].format, U("YYYY年MM月DD日"));
    const int line = TextWidth(date.font, "2024年03月10日 08:05");
    // The content width is the line width rounded up to a multiple of 8. A 117-dot line, for
    // example, gives (117 + 7) / 8 * 8 = 120.
    EXPECT_EQ(date.contentSize.width(), (line + 7) / 8 * 8);
    // At zoom 2 the area keeps its left and top edge and takes twice the content.
    EXPECT_EQ(f.area()->rect, (Rect{16, 8, 16 + 2 * date.contentSize.width(), 8 + 2 * date.contentSize.height()}));

    panel.linePerPartButton()->setChecked(true);
    EXPECT_EQ(f.item<DateTimeItem>().layout, DateTimeItem::LinePerPart);
    // Two parts on separate lines give 32 dots here, and 48 after the font height becomes 24,
    // which is two lines of 24.
    EXPECT_EQ(f.AreaDots().height(), 32);

    TypeValue(panel.fontControls()->sizeBox(), 24);
    EXPECT_EQ(f.item<DateTimeItem>().font.height, 24);
    EXPECT_EQ(f.AreaDots().height(), 48);
}

// The enabled units always form a leading run. Ticking a unit ticks every unit before it, and
// unticking a unit unticks every unit after it. The first unit is always on, and its box is
// disabled.
TEST(TimingPanel, UnitsAreALeadingRun)
{
    ClockFixture f(KindTiming, {0, 0, 40, 16});
    TimingPanel panel(f.document.get(), &f.messenger);
    const TimingItem &timing = f.item<TimingItem>();
    // One character per unit in index order: "1100" means the first two units are on.
    const auto enabled = [&timing] {
        std::string flags;
        for (const TimingItem::UnitSettings &unit : timing.units)
            flags += unit.enabled ? '1' : '0';
        return flags;
    };
    EXPECT_TRUE(panel.unitBox(TimingItem::DayUnit)->isChecked());
    EXPECT_FALSE(panel.unitBox(TimingItem::DayUnit)->isEnabled());
    EXPECT_FALSE(panel.labelField(TimingItem::MinuteUnit)->isEnabled());

    struct Step { int unit; bool on; const char *after; };
    // Traced in order: Second on fills the run to 1111, Hour off cuts it to 1000, Minute on gives
    // 1110, Minute off gives 1100, Second on gives 1111, Second off gives 1110.
    const Step steps[] = {{TimingItem::SecondUnit, true, "1111"}, {TimingItem::HourUnit, false, "1000"},
                          {TimingItem::MinuteUnit, true, "1110"}, {TimingItem::MinuteUnit, false, "1100"},
                          {TimingItem::SecondUnit, true, "1111"}, {TimingItem::SecondUnit, false, "1110"}};
    for (const Step &s : steps) {
        SCOPED_TRACE(std::to_string(s.unit) + (s.on ? " on" : " off"));
        panel.unitBox(s.unit)->setChecked(s.on);
        EXPECT_EQ(enabled(), s.after);
        // Each unit's box and label field follow its flag, so a unit that is off cannot have its
        // label edited.
        for (int unit = 0; unit < TimingItem::UnitCount; ++unit) {
            EXPECT_EQ(panel.unitBox(unit)->isChecked(), s.after[unit] == '1') << unit;
            EXPECT_EQ(panel.labelField(unit)->isEnabled(), s.after[unit] == '1') << unit;
        }
    }
    // A label typed into a ticked unit's field is stored, and the text follows.
    QTest::keyClicks(panel.labelField(TimingItem::MinuteUnit), QStringLiteral("m"));
    EXPECT_EQ(timing.units[TimingItem::MinuteUnit].label, U("分m"));
    EXPECT_EQ(timing.DisplayText(Now), U(" 30天 0时 0分m"));

    // The hide box is the inverse of unitsShown: ticked stores 0, unticked stores 1.
    panel.hideUnitsBox()->setChecked(true);
    EXPECT_EQ(timing.unitsShown, 0);
    panel.hideUnitsBox()->setChecked(false);
    EXPECT_EQ(timing.unitsShown, 1);
}

TEST(TimingPanel, CaptionBoxTakesTheFieldAndColourListsOnlyRedraw)
{
    ClockFixture f(KindTiming, {0, 0, 40, 16});
    TimingPanel panel(f.document.get(), &f.messenger);
    const TimingItem &timing = f.item<TimingItem>();
    EXPECT_FALSE(panel.captionBox()->isChecked());
    EXPECT_FALSE(panel.captionField()->isEnabled());
    // Text typed while the caption box is unticked reaches the item only when the box is ticked.
    // Ticking it also fits the area to the content.
    panel.captionField()->setText(U("距"));
    panel.captionBox()->setChecked(true);
    EXPECT_EQ(timing.caption, U("距"));
    EXPECT_TRUE(panel.captionField()->isEnabled());
    EXPECT_TRUE(panel.captionColourList()->isEnabled());
    EXPECT_EQ(f.AreaDots(), timing.contentSize);
    const Rect fitted = f.area()->rect;

    // A colour change renders but does not fit: a narrowed area stays narrow.
    f.document->EditArea(f.area(), [](Area &a) { a.rect.right -= 8; });
    f.document->EditScreen(f.screenNode, [](Screen &s) { s.Colors = 1; });
    panel.timeColourList()->setCurrentIndex(2);
    EXPECT_EQ(timing.timeColorIndex, 2);
    EXPECT_EQ(f.area()->rect.right, fitted.right - 8);
    // A layout change is a text change, so the area is fitted to the content again.
    panel.twoLinesButton()->setChecked(true);
    EXPECT_EQ(f.AreaDots(), timing.contentSize);

    // Unticking the box clears the stored caption, but the disabled field keeps "距" for the next
    // time it is ticked.
    panel.captionBox()->setChecked(false);
    EXPECT_EQ(timing.caption, QString());
    EXPECT_FALSE(panel.captionField()->isEnabled());
    EXPECT_EQ(panel.captionField()->text(), U("距"));
}

// A target 500 days away is accepted silently. A target 1200 days away shows the
// TimeIntervalOver999 prompt once and is moved back to Now plus 999 days, both in the item and in
// the field. targetMoved stays false.
TEST(TimingPanel, AFarTargetIsReportedAndMoved)
{
    ClockFixture f(KindTiming, {0, 0, 40, 16});
    TimingPanel panel(f.document.get(), &f.messenger);
    const TimingItem &timing = f.item<TimingItem>();
    panel.targetField()->setDateTime(Now.addDays(500));
    EXPECT_EQ(timing.target, Now.addDays(500));
    EXPECT_TRUE(f.messages.isEmpty());
    panel.targetField()->setDateTime(Now.addDays(1200));
    EXPECT_EQ(f.messages, QStringList{f.messenger.Text(QStringLiteral("Prompt"), QStringLiteral("TimeIntervalOver999"))});
    EXPECT_EQ(timing.target, Now.addDays(999));
    EXPECT_EQ(panel.targetField()->dateTime(), Now.addDays(999));
    EXPECT_FALSE(timing.targetMoved);
}

// A font height of 24 fits the area to 24 dots high and to the content width, keeping its left
// edge at 8.
TEST(LunarPanel, FontFitsTheAreaColourOnlyRenders)
{
    ClockFixture f(KindLunar, {8, 0, 48, 16});
    LunarPanel panel(f.document.get(), &f.messenger);
    TypeValue(panel.fontControls()->sizeBox(), 24);
    const LunarItem &lunar = f.item<LunarItem>();
    EXPECT_EQ(lunar.font.height, 24);
    EXPECT_EQ(lunar.contentSize.height(), 24);
    EXPECT_EQ(f.area()->rect, (Rect{8, 0, 8 + lunar.contentSize.width(), 24}));

    panel.fontControls()->boldButton()->setChecked(true);
    EXPECT_EQ(lunar.font.weight, FontRecord::WeightBold);

    // The area is widened by 16 by hand. The lunar colour change below only renders, so the
    // widened rect stays.
    f.document->EditArea(f.area(), [](Area &a) { a.rect.right += 16; });
    const Rect widened = f.area()->rect;
    f.document->EditScreen(f.screenNode, [](Screen &s) { s.Colors = 2; });
    panel.colourList()->setCurrentIndex(5);
    EXPECT_EQ(lunar.colorIndex, 5);
    EXPECT_EQ(f.area()->rect, widened);
}

// Each press moves the chosen text unit by one dot, with up as negative y. Traced: up (0,-1), up
// (0,-2), right (1,-2), down (1,-1), left (0,-1), left (-1,-1), and Restore returns to (0,0).
TEST(DialPanel, PositionButtonsMoveTheChosenUnit)
{
    ClockFixture f(KindDial, {0, 0, 64, 64});
    DialPanel panel(f.document.get(), &f.messenger);
    const DialClockItem &dial = f.item<DialClockItem>();
    panel.unitList()->setCurrentIndex(DialClockItem::DateUnit);
    struct Press { DialPanel::Move move; int x; int y; };
    const Press presses[] = {{DialPanel::MoveUp, 0, -1},   {DialPanel::MoveUp, 0, -2},   {DialPanel::MoveRight, 1, -2},
                             {DialPanel::MoveDown, 1, -1}, {DialPanel::MoveLeft, 0, -1}, {DialPanel::MoveLeft, -1, -1},
                             {DialPanel::Restore, 0, 0}};
    for (const Press &p : presses) {
        SCOPED_TRACE(int(p.move));
        panel.moveButton(p.move)->click();
        EXPECT_EQ(dial.textUnits[DialClockItem::DateUnit].x, p.x);
        EXPECT_EQ(dial.textUnits[DialClockItem::DateUnit].y, p.y);
    }
    // Choosing another unit redirects the buttons to it: the weekday moves down to y 1 while the
    // date stays restored at 0.
    panel.unitList()->setCurrentIndex(DialClockItem::WeekdayUnit);
    panel.moveButton(DialPanel::MoveDown)->click();
    EXPECT_EQ(dial.textUnits[DialClockItem::WeekdayUnit].y, 1);
    EXPECT_EQ(dial.textUnits[DialClockItem::DateUnit].y, 0);

    // The font and colour controls act on the chosen unit too.
    TypeValue(panel.unitFontControls()->sizeBox(), 12);
    EXPECT_EQ(dial.textUnits[DialClockItem::WeekdayUnit].font.height, 12);
    EXPECT_EQ(dial.textUnits[DialClockItem::DateUnit].font.height, 16);
    panel.unitList()->setCurrentIndex(DialClockItem::DateUnit);
    EXPECT_EQ(panel.unitFontControls()->sizeBox()->value(), 16);
}

// The index passed to each list or field picks the mark or hand it edits: mark shape 1 is the
// quarter mark, mark size 0 the hour mark, hand width 2 the second hand. None of these edits
// changes the 64 x 64 area.
TEST(DialPanel, ControlsStoreTheirSettingsAndKeepTheArea)
{
    ClockFixture f(KindDial, {0, 0, 64, 64});
    DialPanel panel(f.document.get(), &f.messenger);
    const DialClockItem &dial = f.item<DialClockItem>();
    panel.ovalButton()->setChecked(true);
    panel.minuteScaleBox()->setChecked(true);
    panel.markShapeList(1)->setCurrentIndex(DialClockItem::LineMark);
    panel.markSizeField(0)->setValue(3);
    panel.handWidthField(2)->setValue(2);
    panel.unitBox(DialClockItem::FixedTextUnit)->setChecked(true);
    // The typed "X" is appended to the fixed text "北京" already in the field.
    QTest::keyClicks(panel.fixedTextField(), QStringLiteral("X"));
    panel.dateFormatList()->setCurrentText(U("YYYY-MM-DD"));
    EXPECT_EQ(dial.shape, DialClockItem::Oval);
    EXPECT_EQ(dial.minuteScale, 1);
    EXPECT_EQ(dial.quarterMark.shape, DialClockItem::LineMark);
    EXPECT_EQ(dial.hourMark.sizeDots, 3);
    EXPECT_EQ(dial.secondHand.width, 2);
    EXPECT_EQ(dial.textUnits[DialClockItem::FixedTextUnit].enabled, 1);
    EXPECT_EQ(dial.textUnits[DialClockItem::FixedTextUnit].text, U("北京X"));
    EXPECT_EQ(dial.textUnits[DialClockItem::DateUnit].text, U("YYYY-MM-DD"));
    EXPECT_FALSE(panel.dateFormatList()->isEnabled());
    EXPECT_EQ(f.area()->rect, (Rect{0, 0, 64, 64}));
}

TEST(ClockAreas, AddedAndDraggedAreasTakeTheirContentSize)
{
    ClockFixture f(KindLunar, {0, 0, 80, 32}, 2);
    LedScreenWindow window(f.document.get());
    window.resize(640, 128);
    window.show();
    const LunarItem &lunar = f.item<LunarItem>();
    // With the program selected, the press at (20, 6) falls inside the area and starts a drag.
    f.document->SelectNode(f.programNode);
    // Moved 16 pixels right (one 8-dot step at zoom 2) and 4 down.
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, {20, 6});
    QTest::mouseMove(&window, {30, 8});
    QTest::mouseMove(&window, {36, 10});
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, {36, 10});
    // A 16-pixel move at zoom 2 is one 8-dot step. Dropping the area also resizes it to twice the
    // lunar content.
    EXPECT_EQ(f.area()->rect, (Rect{16, 4, 16 + 2 * lunar.contentSize.width(), 4 + 2 * lunar.contentSize.height()}));

    ProjectTree tree(f.document.get(), &f.messenger);
    // The tree gets a 640 x 128 window rectangle to place new areas in.
    tree.SetWindowRectProvider([] { return Rect{0, 0, 640, 128}; });
    f.document->SelectNode(f.programNode);
    // AddArea selects the new area, and its size is twice the date item's content at zoom 2.
    ASSERT_TRUE(tree.AddArea(KindDate));
    const NodeId added = f.document->selectedNode();
    const Area *date = f.document->area(added);
    const auto *item = dynamic_cast<const DateTimeItem *>(date->SelectedInfo());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(date->rect.width(), 2 * item->contentSize.width());
    EXPECT_EQ(date->rect.height(), 2 * item->contentSize.height());
}
