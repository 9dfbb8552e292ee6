/*
 * Tests DialGeometry, which places marks, minute dots, hand quadrilaterals, their bounding boxes
 * and second-hand lines on a round or oval dial inside a visible rectangle, and DialClockItem,
 * which renders a face and hands at a fixed clock time and encodes them. The block holds a header,
 * a table of hand-image offsets, second-hand line ends, the face image, hand images, then the date
 * and weekday codes and the glyph sets. Geometry cases check integer results worked out by hand
 * from sines and cosines; item tests build with MakeDial, call Render, read fields from Encoded by
 * offset, and check DataSize against the real block length.
 */
#include "items/dialclockitem.h"

#include "items/clockglyphs.h"
#include "items/dialgeometry.h"
#include "items/fontsubstitution.h"
#include "items/itemfactory.h"

#include "asciiimage.h"
#include "clockitemsupport.h"

#include <gtest/gtest.h>

namespace {

class DialClockItemTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InstallFontSubstitutions(); }
};

// The default moment 06:30:15 puts the hour and minute hands near 6 o'clock and the second hand at
// 3 o'clock.
DialClockItem MakeDial(int widthDots, int heightDots, const QDateTime &now = At(2024, 3, 10, 6, 30, 15))
{
    DialClockItem dial(FixedClock(now));
    dial.SetItemSize(widthDots, heightDots);
    return dial;
}

// A 64 x 64 round dial with mark size 2: centre (32, 32), radius 29.
DialGeometry Geometry64() { return DialGeometry(Rect{0, 0, 64, 64}, DialGeometry::Round, 2); }

char PixelAt(const QImage &image, int x, int y) { return RowsFromImage(image)[size_t(y)][size_t(x)]; }

} // namespace

TEST(DialGeometry, CentreAndRadii)
{
    // The fourth case's centre (40, 24) shows the Rect's last two values are right and bottom
    // edges. For round dials the radius is half the shorter side less the mark size less 1: 32 - 2
    // - 1 = 29 and 24 - 3 - 1 = 20.
    struct Case { Rect visible; int shape; int markSize; QPoint centre; int radius; int rx; int ry; };
    const Case cases[] = {
        {{0, 0, 64, 64}, DialGeometry::Round, 2, {32, 32}, 29, 29, 29},
        {{0, 0, 128, 64}, DialGeometry::Round, 2, {64, 32}, 29, 29, 29},
        {{0, 0, 128, 64}, DialGeometry::Oval, 2, {64, 32}, 29, 58, 27},
        {{8, 0, 72, 48}, DialGeometry::Round, 3, {40, 24}, 20, 20, 20},
    };
    for (const Case &c : cases) {
        // The key radius x 100 + rx tells the cases apart in failure output.
        SCOPED_TRACE(c.radius * 100 + c.rx);
        const DialGeometry geometry(c.visible, c.shape, c.markSize);
        EXPECT_EQ(geometry.centre(), c.centre);
        EXPECT_EQ(geometry.radius(), c.radius);
        EXPECT_EQ(geometry.markRadiusX(), c.rx);
        EXPECT_EQ(geometry.markRadiusY(), c.ry);
    }
}

TEST(DialGeometry, OvalMarksUseTwoRadii)
{
    const DialGeometry round(Rect{0, 0, 128, 64}, DialGeometry::Round, 2);
    const DialGeometry oval(Rect{0, 0, 128, 64}, DialGeometry::Oval, 2);
    struct Case { int hour; QPoint round; QPoint oval; };
    // At 3 o'clock the round mark is 64 + 29 = 93 and the oval one uses rx: 64 + 58 = 122; at 12
    // the oval uses ry: 32 - 27 = 5.
    const Case cases[] = {{3, {93, 32}, {122, 32}}, {6, {64, 61}, {64, 59}}, {9, {35, 32}, {6, 32}},
                          {12, {64, 3}, {64, 5}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hour);
        EXPECT_EQ(round.MarkPosition(c.hour), c.round);
        EXPECT_EQ(oval.MarkPosition(c.hour), c.oval);
    }
    // 66 x 66: R = 30; sin 30 deg x 30 is 15, cos 30 deg x 30 is 25.98.
    const DialGeometry r30(Rect{0, 0, 66, 66}, DialGeometry::Round, 2);
    // Centre (33, 33): 33 + 15 = 48 and 33 - 25.98 = 7.02 give (48, 7); at 2 o'clock 33 + 25.98
    // rounds to 59 and 33 - 15 = 18, so positions round to nearest.
    EXPECT_EQ(r30.MarkPosition(1), QPoint(48, 7));
    EXPECT_EQ(r30.MarkPosition(2), QPoint(59, 18));
    // Minute 1 on R = 29: sin 6 deg x 29 = 3.03, cos 6 deg x 29 = 28.84.
    EXPECT_EQ(Geometry64().MinutePosition(1), QPoint(35, 3));
    // A line mark ends 6 dots further in.
    EXPECT_EQ(Geometry64().MarkLineEnd(3, 6), QPoint(55, 32));
}

TEST(DialGeometry, SecondHandLines)
{
    // R = 29: the tail R / 3 = 9 dots behind the centre, the tip 4R / 5 = 23 ahead.
    struct Case { int second; QLine line; };
    const Case cases[] = {
        {0, QLine(32, 41, 32, 9)},
        {15, QLine(23, 32, 55, 32)},   // horizontal, from left of the centre to the right
        {30, QLine(32, 23, 32, 55)},
        {45, QLine(41, 32, 9, 32)},
        // sin 30 deg = 0.5 (a hair below in binary), cos 30 deg = 0.866: offsets 4 and 7
        // behind, 11 and 19 ahead, each truncated toward zero.
        {5, QLine(28, 39, 43, 13)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.second);
        EXPECT_EQ(Geometry64().SecondLine(c.second), c.line);
    }
}

TEST(DialGeometry, HandsAndTheirBoxes)
{
    // R = 29, width setting 2: sides R x 2 / 20 = 2 dots out.
    struct Case { const char *what; std::array<QPoint, 4> hand; std::array<QPoint, 4> corners; QRect box; };
    // Each hand is tip, side, tail, side: at 12 the tip is 14 dots above the centre and the tail 3
    // below. Boxes keep the exact rows but widen columns out to multiples of 8: x 30 to 34 becomes
    // 24 to 39, 16 wide; at 3 o'clock x 29 to 46 becomes 24 to 47, 24 wide.
    const Case cases[] = {
        {"hour hand at 12", Geometry64().HourHand(0, 0, 0, 2), {{{32, 18}, {34, 32}, {32, 35}, {30, 32}}},
         QRect(24, 18, 16, 18)},
        {"hour hand at 3", Geometry64().HourHand(3, 0, 0, 2), {{{46, 32}, {32, 34}, {29, 32}, {32, 30}}},
         QRect(24, 30, 24, 5)},
        {"hour hand at 12:12", Geometry64().HourHand(0, 12, 0, 2), {{{33, 19}, {33, 32}, {32, 34}, {31, 32}}},
         QRect(24, 19, 16, 16)},
        {"minute hand at 0", Geometry64().MinuteHand(0, 0, 2), {{{32, 13}, {34, 32}, {32, 34}, {30, 32}}},
         QRect(24, 13, 16, 22)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.hand, c.corners);
        EXPECT_EQ(DialGeometry::HandBox(c.hand), c.box);
    }
    // A box edge on a multiple of 8 still takes in the dot there.
    EXPECT_EQ(DialGeometry::HandBox({{{16, 2}, {24, 4}, {20, 6}, {18, 4}}}), QRect(16, 2, 16, 5));
}

TEST_F(DialClockItemTest, NewItemDefaults)
{
    // The factory gives a dial with effect 1, dot marks, and all three text units off.
    const std::unique_ptr<Item> made = CreateItem(KindDial);
    const auto *dial = dynamic_cast<const DialClockItem *>(made.get());
    ASSERT_NE(dial, nullptr);
    EXPECT_EQ(dial->effect, 1);
    EXPECT_EQ(dial->hourMark, (DialClockItem::Mark{2, 0, DialClockItem::DotMark}));
    EXPECT_EQ(dial->quarterMark, (DialClockItem::Mark{3, 0, DialClockItem::DotMark}));
    EXPECT_EQ(dial->hourHand, (DialClockItem::Hand{2, 0}));
    EXPECT_EQ(dial->minuteHand, (DialClockItem::Hand{2, 0}));
    EXPECT_EQ(dial->secondHand, (DialClockItem::Hand{1, 0}));
    EXPECT_EQ(dial->textUnits[DialClockItem::FixedTextUnit].text, U("北京"));
    EXPECT_EQ(dial->textUnits[DialClockItem::DateUnit].text, U("YYYY.MM.DD"));
    EXPECT_EQ(dial->textUnits[DialClockItem::WeekdayUnit].text, U("星期"));
    for (const DialClockItem::TextUnit &unit : dial->textUnits)
        EXPECT_EQ(unit.enabled, 0);
}

TEST_F(DialClockItemTest, BlockHeaderHandTableAndLines)
{
    DialClockItem dial = MakeDial(64, 64);
    dial.hourHand.colorIndex = 1;
    dial.secondHand.colorIndex = 2;
    dial.Render();
    const std::vector<quint8> block = Encoded(dial);
    ASSERT_GT(block.size(), 1400u);
    // Table offset 34, colours + 1, no flags, date font 16 / 2 and 16, fixed text 16 twice.
    EXPECT_EQ(HexOf(block, 0, 12), "00 00 00 22 02 01 03 00 08 10 10 10");
    // The face of a one-colour 64 x 64 item is 512 bytes: the first hand image
    // follows at 754 + 512 = 1266; its box is 16 x 18 dots, 36 bytes.
    EXPECT_EQ(ReadU32(block, 34), 1266u);
    // Each image is a 4-byte box header and the packed dots: 16 x 18 / 8 = 36 bytes.
    EXPECT_EQ(ReadU32(block, 38), 1266u + 4 + 36);
    // The header is box x, y, width and height in single bytes: 24, 18, 16, 18, HandBox of the
    // hour hand at 12.
    EXPECT_EQ(HexOf(block, 1266, 4), "18 12 10 12");
    // Entry 60 is the minute hand at 12 o'clock.
    EXPECT_EQ(HexOf(block, ReadU32(block, 34 + 4 * 60), 4), "18 0D 10 16");
    // Entry 15 the hour hand at 3 o'clock.
    EXPECT_EQ(HexOf(block, ReadU32(block, 34 + 4 * 15), 4), "18 1E 18 05");
    // Second-hand lines: second 0 and second 15.
    EXPECT_EQ(HexOf(block, 514, 4), "20 29 20 09");
    EXPECT_EQ(HexOf(block, 514 + 4 * 15, 4), "17 20 37 20");
    // Image offsets rise image by image.
    for (int t = 1; t < DialClockItem::HandImageCount; ++t)
        ASSERT_GT(ReadU32(block, 34 + 4 * size_t(t)), ReadU32(block, 34 + 4 * size_t(t - 1))) << t;
}

TEST_F(DialClockItemTest, HandImageHoldsTheHandInItsBox)
{
    DialClockItem dial = MakeDial(64, 64);
    dial.Render();
    const std::vector<quint8> block = Encoded(dial);
    const size_t at = ReadU32(block, 34);
    // The hour hand at 12 in a 16 x 18 box from (24, 18): a spike up the column of
    // x = 32 (box column 8), widest on the centre row (box row 14).
    const std::vector<std::string> rows = GlyphRows(block, at + 4, 16, 18);
    EXPECT_EQ(rows.front(), "........R.......");
    EXPECT_EQ(rows[14], "......RRRRR.....");
    EXPECT_EQ(rows.back(), "........R.......");
}

TEST_F(DialClockItemTest, WithoutDateAndWeekdayTheGlyphSetsStillFollow)
{
    DialClockItem dial = MakeDial(64, 64);
    dial.Render();
    const std::vector<quint8> block = Encoded(dial);
    // The date code offset is stored at 12; with date and weekday off three zero bytes sit there
    // and the digit glyphs come straight after.
    const size_t dateCode = ReadU32(block, 12);
    EXPECT_EQ(HexOf(block, dateCode, 3), "00 00 00");
    EXPECT_EQ(ReadU32(block, 16), dateCode + 3);
    const FontRecord &dateFont = dial.textUnits[DialClockItem::DateUnit].font;
    const qint64 digit = GlyphBytes(MeasureText(dateFont, U("1")));
    const qint64 unit = GlyphBytes(MeasureText(dateFont, U("年")));
    // The unit glyph offset at 20 is 12 digit glyphs on, and the block ends after 15 unit glyphs.
    EXPECT_EQ(ReadU32(block, 20), dateCode + 3 + 12 * digit);
    EXPECT_EQ(qint64(block.size()), qint64(dateCode) + 3 + 12 * digit + 15 * unit);
    EXPECT_EQ(dial.DataSize(1), qint64(block.size()));
}

TEST_F(DialClockItemTest, DateAndWeekdayUnitsAreSentAsCodeAndGlyphs)
{
    DialClockItem dial = MakeDial(128, 128);
    dial.textUnits[DialClockItem::DateUnit].enabled = 1;
    dial.textUnits[DialClockItem::DateUnit].text = U("MM/DD/YYYY");
    dial.textUnits[DialClockItem::DateUnit].colorIndex = 2;
    dial.textUnits[DialClockItem::WeekdayUnit].enabled = 1;
    dial.textUnits[DialClockItem::WeekdayUnit].text = U("Mon");
    dial.textUnits[DialClockItem::WeekdayUnit].font.height = 12;
    dial.renderContext.colors = 1;
    dial.Render();
    const std::vector<quint8> block = Encoded(dial);
    // With date and weekday enabled, header byte 7 goes from 00 to 07.
    EXPECT_EQ(block[7], 0x07);
    // Each unit's position is two 16-bit values, date at 24 and 26, weekday at 29 and 31.
    EXPECT_EQ(ReadU16(block, 24), dial.datePosition.x());
    EXPECT_EQ(ReadU16(block, 26), dial.datePosition.y());
    EXPECT_EQ(block[28], 0x03);
    EXPECT_EQ(ReadU16(block, 29), dial.weekdayPosition.x());
    EXPECT_EQ(ReadU16(block, 31), dial.weekdayPosition.y());
    const size_t dateCode = ReadU32(block, 12);
    // "MM.DD.YYYY", then 0, then the weekday glyph size.
    EXPECT_EQ(HexOf(block, dateCode, 12), "0A 4D 4D 2E 44 44 2E 59 59 59 59 00");
    // The English weekday glyph is sized from "AAAA" in the weekday unit's own 12-dot font.
    const QSize weekday = MeasureText(dial.textUnits[DialClockItem::WeekdayUnit].font, U("AAAA"));
    EXPECT_EQ(block[dateCode + 12], weekday.width());
    EXPECT_EQ(block[dateCode + 13], weekday.height());
    EXPECT_EQ(ReadU32(block, 16), dateCode + 14 + 7 * size_t(GlyphBytes(weekday)));
    EXPECT_EQ(dial.DataSize(1), qint64(block.size()));

    // Moved past the left edge, the date starts at 0.
    dial.textUnits[DialClockItem::DateUnit].x = -200;
    dial.Render();
    EXPECT_LT(dial.datePosition.x(), 0);
    EXPECT_EQ(HexOf(Encoded(dial), 24, 2), "00 00");
}

TEST_F(DialClockItemTest, DateCodeAndSeparator)
{
    struct Case { const char *format; const char *code; const char *separator; };
    // In the code, / - and . all become '.', Chinese unit signs become letter pairs, and a
    // backslash is dropped; a format with none of / - . gets a space as separator.
    const Case cases[] = {{"YYYY年MM月DD日", "YYYYnnMMyyDDrr", " "}, {"YY年MM月DD日", "YYnnMMyyDDrr", " "},
                          {"MM/DD/YYYY", "MM.DD.YYYY", "/"},         {"YYYY/MM/DD", "YYYY.MM.DD", "/"},
                          {"YYYY-MM-DD", "YYYY.MM.DD", "-"},         {"YYYY.MM.DD", "YYYY.MM.DD", "."},
                          {"YY\\MM", "YYMM", " "}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        DialClockItem dial = MakeDial(64, 64);
        dial.textUnits[DialClockItem::DateUnit].enabled = 1;
        dial.textUnits[DialClockItem::DateUnit].text = U(c.format);
        EXPECT_EQ(dial.DateCode(), U(c.code));
        EXPECT_EQ(dial.DateSeparator(), U(c.separator));
    }
}

TEST_F(DialClockItemTest, TextUnitPositions)
{
    // On 64 x 64 a unit is centred across: x = (64 - 32) / 2 = 16. Fixed text centres in the upper
    // half, y = (32 - 16) / 2 = 8, and x and y shift it by 1 and -2 to (17, 6). The lower half
    // centres the date at 32 + (32 - 16) / 2 = 40, date and weekday together (16 + 12 high) at 32
    // + 2 = 34, and a 40-dot weekday at 32 + (32 - 40) / 2 = 28.
    struct Case { const char *what; int unit; QSize extent; int x; int y; bool date; bool weekday; QPoint at; };
    const Case cases[] = {
        {"fixed text centred in the upper half", DialClockItem::FixedTextUnit, {32, 16}, 0, 0, false, false, {16, 8}},
        {"fixed text moved", DialClockItem::FixedTextUnit, {32, 16}, 1, -2, false, false, {17, 6}},
        {"date alone", DialClockItem::DateUnit, {40, 16}, 0, 0, true, false, {12, 40}},
        {"date above the weekday", DialClockItem::DateUnit, {40, 16}, 0, 0, true, true, {12, 34}},
        {"weekday alone", DialClockItem::WeekdayUnit, {24, 12}, 0, 0, false, true, {20, 42}},
        {"weekday below the date", DialClockItem::WeekdayUnit, {24, 12}, 0, 3, true, true, {20, 54}},
        {"weekday taller than half", DialClockItem::WeekdayUnit, {24, 40}, 0, 0, false, true, {20, 28}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DialClockItem dial = MakeDial(64, 64);
        dial.textUnits[DialClockItem::DateUnit].enabled = c.date;
        dial.textUnits[DialClockItem::WeekdayUnit].enabled = c.weekday;
        dial.textUnits[DialClockItem::WeekdayUnit].font.height = 12;
        dial.textUnits[size_t(c.unit)].x = c.x;
        dial.textUnits[size_t(c.unit)].y = c.y;
        EXPECT_EQ(dial.UnitPosition(c.unit, c.extent), c.at);
    }
}

TEST_F(DialClockItemTest, RenderDrawsHandsAtTheClockTime)
{
    // 06:30:15: hour and minute hands point down, the second hand right.
    DialClockItem dial = MakeDial(64, 64);
    // Colour indexes 1, 2, 3 draw green, yellow and blue, the letters RowsFromImage gives.
    dial.hourHand.colorIndex = 1;
    dial.minuteHand.colorIndex = 2;
    dial.secondHand.colorIndex = 3;
    dial.Render();
    ASSERT_EQ(dial.pageCount, 1);
    const QImage &content = dial.contentBitmap;
    // The second hand at 15 s runs from x 23 to 55 on row 32, so x 26 and 50 are blue.
    EXPECT_EQ(PixelAt(content, 26, 32), 'B');
    EXPECT_EQ(PixelAt(content, 50, 32), 'B');
    EXPECT_EQ(PixelAt(content, 40, 20), '.');
    const std::vector<std::string> rows = RowsFromImage(content);
    // Hour (green) and minute (yellow) hands: none of their dots above the centre.
    int above = 0, below = 0;
    for (int y = 0; y < 64; ++y)
        for (char c : rows[size_t(y)])
            if (c == 'G' || c == 'Y') {
                // Rows 30 to 34 are skipped, so the hands' widest part around the centre counts
                // neither way.
                above += y < 30;
                below += y > 34;
            }
    EXPECT_EQ(above, 0);
    EXPECT_GT(below, 10);
    // The marks: 3 o'clock at (61, 32), red.
    EXPECT_EQ(PixelAt(content, 61, 32), 'R');
    EXPECT_EQ(dial.frameBitmap, dial.contentBitmap);
}

TEST_F(DialClockItemTest, FaceMarksAndMinuteScale)
{
    DialClockItem dial = MakeDial(64, 64);
    dial.quarterMark.shape = DialClockItem::LineMark;
    dial.minuteScale = 1;
    // FaceImage needs no Render call.
    const QImage face = dial.FaceImage();
    // The 3 o'clock line from the mark at (61, 32) in to radius 29 - 8.
    for (int x = 53; x <= 61; ++x)
        EXPECT_EQ(PixelAt(face, x, 32), 'R') << x;
    EXPECT_EQ(PixelAt(face, 52, 32), '.');
    // Minute 1 at (35, 3): a 2 x 2 dot up and left of it.
    EXPECT_EQ(PixelAt(face, 34, 2), 'R');
    EXPECT_EQ(PixelAt(face, 35, 3), 'R');
    // The face holds no hands, so the centre is dark.
    EXPECT_EQ(PixelAt(face, 32, 32), '.');
}

TEST_F(DialClockItemTest, OversizedDialIsRefused)
{
    // Hand boxes and line ends travel in single bytes.
    DialClockItem dial = MakeDial(320, 320);
    dial.Render();
    std::vector<quint8> block;
    EXPECT_EQ(dial.EncodeData(block), 0);
    EXPECT_TRUE(block.empty());
}

TEST_F(DialClockItemTest, PropertiesRoundTripOnlyWithFortySixStrings)
{
    DialClockItem dial = MakeDial(64, 64);
    dial.shape = DialClockItem::Oval;
    dial.minuteScale = 1;
    dial.hourMark = {3, 1, DialClockItem::DigitMark};
    dial.quarterMark = {4, 2, DialClockItem::LineMark};
    dial.hourHand = {3, 4};
    dial.minuteHand = {2, 5};
    dial.secondHand = {1, 6};
    DialClockItem::TextUnit &date = dial.textUnits[DialClockItem::DateUnit];
    date.enabled = 1;
    date.text = U("YYYY年MM月DD日");
    date.font.height = 12;
    date.font.weight = FontRecord::WeightBold;
    date.colorIndex = 2;
    date.x = -3;
    date.y = 4;
    dial.PropertiesToString();
    // The first fourteen strings are shape, minute scale, three values for each mark and two for
    // each hand: DigitMark writes 1 and LineMark 2.
    ASSERT_EQ(dial.propertyStrings.size(), 46);
    EXPECT_EQ(dial.propertyStrings.mid(0, 14),
              (QStringList{U("1"), U("1"), U("3"), U("1"), U("1"), U("4"), U("2"), U("2"), U("3"), U("4"), U("2"),
                           U("5"), U("1"), U("6")}));
    // The date unit's ten strings are enabled, text, face, font height, three further font values
    // with weight 700, then x and y.
    EXPECT_EQ(dial.propertyStrings.mid(24, 10),
              (QStringList{U("1"), U("YYYY年MM月DD日"), U("宋体"), U("12"), U("2"), U("700"), U("0"), U("0"), U("-3"),
                           U("4")}));
    EXPECT_EQ(dial.propertyStrings.mid(44), (QStringList{U("0"), QString()}));

    QStringList strings = dial.propertyStrings;
    DialClockItem restored = MakeDial(64, 64);
    restored.ExchangeProperties(strings, false);
    EXPECT_EQ(restored.shape, dial.shape);
    EXPECT_EQ(restored.minuteScale, 1);
    EXPECT_EQ(restored.hourMark, dial.hourMark);
    EXPECT_EQ(restored.quarterMark, dial.quarterMark);
    EXPECT_EQ(restored.secondHand, dial.secondHand);
    EXPECT_EQ(restored.textUnits, dial.textUnits);

    // A unit whose enabled value is negative keeps what it had.
    strings[24] = U("-1");
    DialClockItem keeps = MakeDial(64, 64);
    keeps.ExchangeProperties(strings, false);
    EXPECT_EQ(keeps.textUnits[DialClockItem::DateUnit], MakeDial(64, 64).textUnits[DialClockItem::DateUnit]);
    // Fields outside the skipped unit are still taken from the strings.
    EXPECT_EQ(keeps.hourHand, dial.hourHand);

    // With 45 strings nothing is taken, so shape and hour hand keep their defaults.
    strings.removeLast();
    DialClockItem unchanged = MakeDial(64, 64);
    unchanged.ExchangeProperties(strings, false);
    EXPECT_EQ(unchanged.shape, DialClockItem::Round);
    EXPECT_EQ(unchanged.hourHand, (DialClockItem::Hand{2, 0}));
}
