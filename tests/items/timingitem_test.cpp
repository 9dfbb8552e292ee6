/*
 * Checks the countdown item: its default target and units, the text it shows for a target ahead or
 * behind, the move of far targets to 999 days, the bytes it encodes, where caption and time are
 * placed and drawn, and how its properties go to and from a list of strings. Every test builds the
 * item through MakeTiming with a fixed clock at Now, so the default target and every time
 * difference are fixed. Font substitutions are installed once for the suite, so text measured in
 * the tests matches the item's own measurements.
 */
#include "items/timingitem.h"

#include "items/clockglyphs.h"
#include "items/colourtable.h"
#include "items/fontsubstitution.h"
#include "items/itemfactory.h"
#include "items/textrasteriser.h"

#include "asciiimage.h"
#include "clockitemsupport.h"

#include <gtest/gtest.h>

namespace {

class TimingItemTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite; every size taken with MeasureText or
    // TextRasteriser below depends on the substituted fonts.
    static void SetUpTestSuite() { InstallFontSubstitutions(); }
};

// A Sunday, as the weekday byte 01 in TargetBytes shows; every test reads time differences
// relative to this instant.
const QDateTime Now = At(2024, 3, 10, 8, 5, 9);
// 86400 + 7200 + 180 + 4 = 93784 seconds, shown as 1 day, 2 hours, 3 minutes and 4 seconds when
// every unit is enabled.
constexpr qint64 OneDayTwoHoursThreeMinutesFourSeconds = 86400 + 2 * 3600 + 3 * 60 + 4;

// The fixed clock makes the default target exactly thirty days after Now; the 40 by 16 size is set
// before any test reads placement or renders.
TimingItem MakeTiming()
{
    TimingItem timing(FixedClock(Now));
    timing.SetItemSize(40, 16);
    return timing;
}

// Enables the first count units in index order (day, hour, minute, second) and disables the rest;
// count 0 disables all of them and 4 enables all of them.
void EnableUnits(TimingItem &timing, int count)
{
    for (int unit = 0; unit < TimingItem::UnitCount; ++unit)
        timing.units[size_t(unit)].enabled = unit < count ? 1 : 0;
}

} // namespace

TEST_F(TimingItemTest, NewItemCountsThirtyDaysInDays)
{
    // The factory must hand out a TimingItem for KindTiming, with effect 1 from the start.
    const std::unique_ptr<Item> made = CreateItem(KindTiming);
    ASSERT_NE(dynamic_cast<TimingItem *>(made.get()), nullptr);
    EXPECT_EQ(made->effect, 1);
    const TimingItem timing = MakeTiming();
    // Thirty days after Now, at the same time of day.
    EXPECT_EQ(timing.target, At(2024, 4, 9, 8, 5, 9));
    EXPECT_EQ(timing.units[TimingItem::DayUnit], (TimingItem::UnitSettings{1, U("天")}));
    EXPECT_EQ(timing.units[TimingItem::HourUnit], (TimingItem::UnitSettings{0, U("时")}));
    EXPECT_EQ(timing.units[TimingItem::MinuteUnit], (TimingItem::UnitSettings{0, U("分")}));
    EXPECT_EQ(timing.units[TimingItem::SecondUnit], (TimingItem::UnitSettings{0, U("秒")}));
    EXPECT_EQ(timing.unitsShown, 1);
    // Only the day is enabled and its label is shown; 30 is padded to three characters.
    EXPECT_EQ(timing.DisplayText(Now), U(" 30天"));
}

TEST_F(TimingItemTest, DisplayTextPadsEachNumberAndFollowsTheUnitChain)
{
    struct Case { const char *what; qint64 offsetSeconds; int units; int shown; const char *text; };
    // Days are padded to three characters and hours, minutes and seconds to two, so 1 day shows as
    // "  1" and 12 as " 12". With labels hidden, the numbers keep their padding and nothing else
    // separates them.
    const Case cases[] = {
        {"all units ahead", OneDayTwoHoursThreeMinutesFourSeconds, 4, 1, "  1天 2时 3分 4秒"},
        {"all units passed", -OneDayTwoHoursThreeMinutesFourSeconds, 4, 1, "  1天 2时 3分 4秒"},
        {"units hidden", OneDayTwoHoursThreeMinutesFourSeconds, 4, 0, "  1 2 3 4"},
        {"down to minutes", OneDayTwoHoursThreeMinutesFourSeconds, 3, 1, "  1天 2时 3分"},
        {"down to hours", OneDayTwoHoursThreeMinutesFourSeconds, 2, 1, "  1天 2时"},
        {"days only", OneDayTwoHoursThreeMinutesFourSeconds, 1, 1, "  1天"},
        // The day flag is not consulted: days are always shown.
        {"no unit at all", OneDayTwoHoursThreeMinutesFourSeconds, 0, 1, "  1天"},
        {"two digits", 12 * 86400 + 13 * 3600 + 59 * 60 + 58, 4, 1, " 12天13时59分58秒"},
        {"998 days", 998 * 86400 + 5, 4, 1, "998天 0时 0分 5秒"},
        {"target now", 0, 4, 1, "  0天 0时 0分 0秒"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TimingItem timing = MakeTiming();
        // A negative offset puts the target in the past; the "all units passed" case must show the
        // same text as "all units ahead".
        timing.target = Now.addSecs(c.offsetSeconds);
        EnableUnits(timing, c.units);
        timing.unitsShown = c.shown;
        EXPECT_EQ(timing.DisplayText(Now), U(c.text));
    }
}

TEST_F(TimingItemTest, FarTargetsAreMovedTo999Days)
{
    struct Case { const char *what; qint64 offsetSeconds; bool moved; };
    // 999 days is 86313600 seconds. A target that far ahead, or more than that far behind, is
    // moved; one second short of 999 days ahead is kept.
    const Case cases[] = {{"1000 days ahead", 1000 * 86400, true},
                          {"999 days ahead", 999 * 86400, true},
                          {"999 days passed", -999 * 86400 - 1, true},
                          {"998 days and a bit", 999 * 86400 - 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TimingItem timing = MakeTiming();
        EnableUnits(timing, 4);
        timing.target = Now.addSecs(c.offsetSeconds);
        // The move happens while rendering, not when the target is set, so RenderAt must run
        // before targetMoved and target are checked.
        timing.RenderAt(Now);
        EXPECT_EQ(timing.targetMoved, c.moved);
        if (c.moved) {
            // Even a passed target is moved to 999 days ahead of Now, which then shows as 999 days
            // and zero of everything else.
            EXPECT_EQ(timing.target, Now.addSecs(86313600));
            EXPECT_EQ(timing.DisplayText(Now), U("999天 0时 0分 0秒"));
        } else {
            EXPECT_EQ(timing.target, Now.addSecs(c.offsetSeconds));
        }
    }
}

TEST_F(TimingItemTest, TargetBytes)
{
    struct Case { QDateTime target; const char *bytes; };
    // Seven target bytes start at offset 29 of the encoded block, each field as a plain binary
    // number: 10 March gives 0A 03, and 2024 gives 18, which is 24.
    const Case cases[] = {
        // second, minute, hour, day, month, weekday (Sunday 1), year - 2000
        {At(2024, 3, 10, 8, 5, 9), "09 05 08 0A 03 01 18"},
        {At(2024, 12, 31, 23, 59, 58), "3A 3B 17 1F 0C 03 18"},   // a Tuesday
        {At(2030, 6, 1, 0, 0, 0), "00 00 00 01 06 07 1E"},        // a Saturday
        {QDateTime(), "FF FF FF 00 00 00 00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        TimingItem timing = MakeTiming();
        // A null QDateTime encodes as FF in the three time bytes and 00 in the four date bytes.
        timing.target = c.target;
        EXPECT_EQ(HexOf(Encoded(timing), 29, 7), c.bytes);
    }
}

TEST_F(TimingItemTest, FlagsFollowUnitsCaptionAndLayout)
{
    // The flag byte depends on the enabled units, on whether labels are shown, on whether there is
    // a caption and on the layout; each case pins one combination.
    struct Case { int units; int shown; const char *caption; int layout; quint8 flags; };
    const Case cases[] = {{1, 1, "", TimingItem::SingleLine, 0x18},   {4, 1, "", TimingItem::SingleLine, 0x1F},
                          {3, 0, "", TimingItem::SingleLine, 0x0E},   {2, 1, "距", TimingItem::SingleLine, 0x3C},
                          {1, 1, "距", TimingItem::TwoLines, 0x78},    {0, 0, "", TimingItem::TwoLines, 0x40}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.flags));
        TimingItem timing = MakeTiming();
        EnableUnits(timing, c.units);
        timing.unitsShown = c.shown;
        timing.caption = U(c.caption);
        timing.layout = c.layout;
        EXPECT_EQ(timing.Flags(), c.flags);
    }
}

TEST_F(TimingItemTest, BlockWithoutCaptionHasNoCaptionImage)
{
    TimingItem timing = MakeTiming();
    EnableUnits(timing, 4);
    timing.captionColorIndex = 2;
    timing.timeColorIndex = 1;
    timing.RenderAt(Now);
    const std::vector<quint8> block = Encoded(timing);
    const QSize letterA = MeasureText(timing.font, U("A"));
    // The block starts with the same flag byte that Flags gives for four units with labels and no
    // caption (0x1F in the flags test), then the width and height of the letter A in the item's
    // font.
    EXPECT_EQ(block[0], 0x1F);
    EXPECT_EQ(ReadU16(block, 1), letterA.width());
    EXPECT_EQ(ReadU16(block, 3), letterA.height());
    EXPECT_EQ(HexOf(block, 5, 2), "03 02");
    // Caption and time both at (0, 0); caption width 0.
    EXPECT_EQ(HexOf(block, 7, 10), "00 00 00 00 00 00 00 00 00 00");
    // Offsets 17 to 24 hold the measured width of each unit label, in unit order.
    const char *labels[] = {"天", "时", "分", "秒"};
    for (int unit = 0; unit < 4; ++unit)
        EXPECT_EQ(ReadU16(block, 17 + 2 * size_t(unit)), MeasureText(timing.font, U(labels[unit])).width()) << unit;
    // Bytes 25 to 28 hold 0x24, which is 36, the header size the expected total starts from; the
    // target bytes follow at 29.
    EXPECT_EQ(HexOf(block, 25, 4), "00 00 00 24");
    const QSize one = MeasureText(timing.font, U("1"));
    // After the 36-byte header come ten digit images, each the size of the glyph "1" with its
    // width rounded up to 8, then one image per unit label.
    qint64 expected = 36 + 10 * GlyphBytes(QSize(RoundUpTo8(one.width()), one.height()));
    for (const char *label : labels) {
        const QSize size = MeasureText(timing.font, U(label));
        expected += GlyphBytes(QSize(RoundUpTo8(size.width()), size.height()));
    }
    // The encoded size and DataSize(1) must agree, so a change to the block's layout has to reach
    // both.
    EXPECT_EQ(qint64(block.size()), expected);
    EXPECT_EQ(timing.DataSize(1), expected);
}

TEST_F(TimingItemTest, CaptionImageFollowsTheDigits)
{
    TimingItem timing = MakeTiming();
    timing.caption = U("距春节");
    timing.RenderAt(Now);
    const std::vector<quint8> block = Encoded(timing);
    const QSize caption = MeasureText(timing.font, timing.caption);
    // The caption width sits at offset 15, a field that stays zero when there is no caption.
    EXPECT_EQ(ReadU16(block, 15), caption.width());
    const QSize one = MeasureText(timing.font, U("1"));
    // The caption image starts right after the 36-byte header and the ten digit images.
    const size_t captionAt = 36 + 10 * size_t(GlyphBytes(QSize(RoundUpTo8(one.width()), one.height())));
    const int captionWidth = RoundUpTo8(caption.width());
    // The caption is expected as red text on black, drawn at the origin, in an image whose width
    // is padded to a multiple of 8.
    QImage drawn(captionWidth, caption.height(), QImage::Format_RGB32);
    drawn.fill(Qt::black);
    TextRasteriser(timing.font).Draw(drawn, QPoint(0, 0), timing.caption, qRgb(255, 0, 0));
    EXPECT_EQ(GlyphRows(block, captionAt, captionWidth, caption.height()), RowsFromImage(drawn));
    EXPECT_EQ(timing.DataSize(1), qint64(block.size()));
}

TEST_F(TimingItemTest, PlacementOfCaptionAndTime)
{
    const TextRasteriser rasteriser{FontRecord{}};
    const QString caption = U("距A");   // 24 dots or so: rarely a multiple of 8
    const QString time = U(" 30天");
    const int cw = rasteriser.Extent(caption).width();
    const int tw = rasteriser.Extent(time).width();

    TimingItem single = MakeTiming();
    single.caption = caption;
    const TimingItem::Placement line = single.PlacementOf(time);
    // Single line: the caption sits at the left edge, and the time starts after the caption's
    // width rounded up to 8, so a caption 20 dots wide puts the time at 24.
    EXPECT_EQ(line.captionAt, QPoint(0, 0));
    EXPECT_EQ(line.timeAt, QPoint(RoundUpTo8(cw), 0));
    EXPECT_EQ(line.contentSize.height(), 16);
    EXPECT_EQ(line.contentSize.width() % 8, 0);
    // The content width is a multiple of 8, wide enough both for the rounded caption plus the time
    // and for caption and time measured as one string.
    EXPECT_GE(line.contentSize.width(), RoundUpTo8(cw) + tw);
    EXPECT_GE(line.contentSize.width(), rasteriser.Extent(caption + time).width());

    struct Case { int alignment; int captionX; };
    // Two lines share the width of the wider text. The time is always right-aligned on the second
    // line at y 16, whatever the alignment, and only the caption moves: with a caption 24 wide and
    // a time 40 wide, centre puts the caption at 8 and right puts it at 16.
    const int width = std::max(cw, tw);
    for (const Case &c : {Case{TimingItem::AlignLeft, 0}, Case{TimingItem::AlignCentre, (width - cw) / 2},
                          Case{TimingItem::AlignRight, width - cw}}) {
        SCOPED_TRACE(c.alignment);
        TimingItem two = MakeTiming();
        two.layout = TimingItem::TwoLines;
        two.alignment = c.alignment;
        two.caption = caption;
        const TimingItem::Placement lines = two.PlacementOf(time);
        EXPECT_EQ(lines.contentSize, QSize(width, 32));
        EXPECT_EQ(lines.captionAt, QPoint(c.captionX, 0));
        EXPECT_EQ(lines.timeAt, QPoint(width - tw, 16));
    }
}

TEST_F(TimingItemTest, RenderDrawsCaptionAndTimeInTheirColours)
{
    TimingItem timing = MakeTiming();
    timing.caption = U("距");
    timing.captionColorIndex = 1;
    timing.timeColorIndex = 2;
    timing.RenderAt(Now);
    // The expected image repeats the item's drawing: black content of the placed size, with
    // caption and time drawn at the places the item computed, each in the palette colour of its
    // index.
    QImage expected(timing.contentSize, QImage::Format_RGB32);
    expected.fill(Qt::black);
    const TextRasteriser rasteriser(timing.font);
    rasteriser.Draw(expected, timing.captionAt, timing.caption, ColourOf(1, 0));
    rasteriser.Draw(expected, timing.timeAt, U(" 30天"), ColourOf(2, 0));
    EXPECT_EQ(RowsFromImage(timing.contentBitmap), RowsFromImage(expected));
    // The item is a single still page, so the frame bitmap equals the content bitmap and there is
    // one page.
    EXPECT_EQ(timing.frameBitmap, timing.contentBitmap);
    EXPECT_EQ(timing.pageCount, 1);
}

TEST_F(TimingItemTest, PropertiesRoundTripOnlyWithTwentyStrings)
{
    TimingItem timing = MakeTiming();
    timing.target = At(2025, 1, 29, 0, 0, 0);
    timing.timeColorIndex = 2;
    timing.caption = U("距春节");
    timing.captionColorIndex = 1;
    timing.font.height = 24;
    timing.font.italic = 1;
    timing.alignment = TimingItem::AlignRight;
    timing.unitsShown = 0;
    EnableUnits(timing, 3);
    timing.units[TimingItem::MinuteUnit].label = U("m");
    timing.layout = TimingItem::TwoLines;
    // PropertiesToString fills propertyStrings in a fixed order. The target comes first as
    // yyyy-MM-dd HH:mm:ss, then time colour, caption, caption colour, the font and alignment
    // strings, and whether labels are shown. Each unit's enabled flag and label follow in unit
    // order, and the layout comes last.
    timing.PropertiesToString();
    EXPECT_EQ(timing.propertyStrings,
              (QStringList{U("2025-01-29 00:00:00"), U("2"), U("距春节"), U("1"), U("宋体"), U("24"), U("0"), U("1"),
                           U("0"), U("2"), U("0"), U("1"), U("天"), U("1"), U("时"), U("1"), U("m"), U("0"), U("秒"),
                           U("1")}));
    TimingItem restored = MakeTiming();
    QStringList strings = timing.propertyStrings;
    // Reading the list back into a fresh item must restore every property compared below.
    restored.ExchangeProperties(strings, false);
    for (const auto &[name, same] : std::vector<std::pair<const char *, bool>>{
             {"target", restored.target == timing.target},
             {"colours", restored.timeColorIndex == 2 && restored.captionColorIndex == 1},
             {"caption", restored.caption == timing.caption},
             {"font", restored.font == timing.font},
             {"alignment", restored.alignment == timing.alignment},
             {"units shown", restored.unitsShown == 0},
             {"units", restored.units == timing.units},
             {"layout", restored.layout == timing.layout}})
        EXPECT_TRUE(same) << name;

    // A target string of other than 19 characters is not read; 19 strings change nothing.
    strings[0] = U("2025-1-29 00:00:00");
    // An 18-character target is skipped while the rest is still read, so the caption comes through
    // and the target stays the default thirty days ahead.
    TimingItem keeps = MakeTiming();
    keeps.ExchangeProperties(strings, false);
    EXPECT_EQ(keeps.target, MakeTiming().target);
    EXPECT_EQ(keeps.caption, timing.caption);
    // With one string fewer nothing at all is read, and caption and font stay as a new item has
    // them.
    strings.removeLast();
    TimingItem unchanged = MakeTiming();
    unchanged.ExchangeProperties(strings, false);
    EXPECT_EQ(unchanged.caption, QString());
    EXPECT_EQ(unchanged.font, FontRecord{});
}
