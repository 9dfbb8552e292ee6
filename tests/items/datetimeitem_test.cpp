/*
 * Exercises DateTimeItem, which turns a date, a weekday and a time part into display texts, format
 * codes, bitmaps and an encoded byte block of offsets, colours, positions, codes and glyph sets.
 * Each test builds an item with MakeDate, whose clock always tells Sunday 10 March 2024 08:05:09,
 * switches parts on with Enable or by assigning PartSettings, calls Render where bitmaps or
 * positions matter, and reads the block from Encoded by byte offset. Expected glyphs are measured
 * with MeasureText and drawn with TextRasteriser in the item's own font, so they follow whatever
 * fonts InstallFontSubstitutions sets up once for the suite.
 */
#include "items/datetimeitem.h"

#include "items/clockglyphs.h"
#include "items/colourtable.h"
#include "items/fontsubstitution.h"
#include "items/itemfactory.h"
#include "items/textrasteriser.h"

#include "asciiimage.h"
#include "clockitemsupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class DateTimeItemTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InstallFontSubstitutions(); }
};

// Sunday 10 March 2024, 08:05:09.
const QDateTime Sunday = At(2024, 3, 10, 8, 5, 9);

// Every date and time the tests expect comes from this fixed clock; the size is in dots and sets
// the height that layouts centre in.
DateTimeItem MakeDate(int widthDots, int heightDots)
{
    DateTimeItem date(FixedClock(Sunday));
    date.SetItemSize(widthDots, heightDots);
    return date;
}

// Only enabled and format change; the part's colour index keeps its value.
void Enable(DateTimeItem &date, int part, const char *format)
{
    date.parts[size_t(part)].enabled = 1;
    date.parts[size_t(part)].format = U(format);
}

// The rows of `text` drawn in red at the top left of a glyph of `size`.
std::vector<std::string> DrawnGlyph(const FontRecord &font, const QString &text, QSize size)
{
    // Drawing on black keeps unlit dots as '.', and red lit dots read as 'R', the same letters
    // GlyphRows gives for the packed glyphs.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    TextRasteriser(font).Draw(image, QPoint(0, 0), text, qRgb(255, 0, 0));
    return RowsFromImage(image);
}

QSize RoundedSize(const FontRecord &font, const char *text)
{
    // The width goes up to the next multiple of 8 while the height stays, the size the item's
    // digit, unit and weekday glyphs are encoded at.
    const QSize measured = MeasureText(font, U(text));
    return QSize(RoundUpTo8(measured.width()), measured.height());
}

} // namespace

TEST_F(DateTimeItemTest, NewItemShowsTheTimeOnly)
{
    const std::unique_ptr<Item> made = CreateItem(KindDate);
    const auto *date = dynamic_cast<const DateTimeItem *>(made.get());
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->type, KindDate);
    EXPECT_EQ(date->effect, 1);
    EXPECT_EQ(date->layout, DateTimeItem::SingleLine);
    // Each PartSettings is enabled, format, colour index; only the time part starts enabled.
    const DateTimeItem::PartSettings expected[] = {{0, U("YYYY-MM-DD"), 0}, {0, U("星期"), 0}, {1, U("HH:mm"), 0}};
    for (int part = 0; part < DateTimeItem::PartCount; ++part)
        EXPECT_EQ(date->parts[size_t(part)], expected[part]) << part;
}

TEST_F(DateTimeItemTest, DisplayTextsFillTheFormats)
{
    struct Case { const char *date; const char *weekday; const char *time; const char *texts[3]; };
    // From 2024-03-10 08:05:09: YYYY gives 2024, YY 24, MM 03, DD 10, HH 08, mm 05, ss 09; "星期"
    // gains the Sunday sign 日 and "Mon" becomes "Sun".
    const Case cases[] = {
        {"YYYY年MM月DD日", "星期", "HH时mm分ss秒", {"2024年03月10日", "星期日", "08时05分09秒"}},
        {"YY年MM月DD日", "Mon", "HH时mm分", {"24年03月10日", "Sun", "08时05分"}},
        {"MM/DD/YYYY", "星期", "HH:mm:ss", {"03/10/2024", "星期日", "08:05:09"}},
        {"MM/DD/YY", "星期", "HH:mm", {"03/10/24", "星期日", "08:05"}},
        {"YY.MM.DD", "Mon", "HH:mm", {"24.03.10", "Sun", "08:05"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date);
        DateTimeItem date = MakeDate(64, 16);
        Enable(date, DateTimeItem::DatePart, c.date);
        Enable(date, DateTimeItem::WeekdayPart, c.weekday);
        Enable(date, DateTimeItem::TimePart, c.time);
        const auto texts = date.DisplayTexts(Sunday);
        for (int part = 0; part < DateTimeItem::PartCount; ++part)
            EXPECT_EQ(texts[size_t(part)], U(c.texts[part])) << part;
    }
    // Parts left disabled give empty texts, not formatted ones.
    DateTimeItem timeOnly = MakeDate(64, 16);
    const auto texts = timeOnly.DisplayTexts(Sunday);
    EXPECT_EQ(texts[DateTimeItem::DatePart], QString());
    EXPECT_EQ(texts[DateTimeItem::WeekdayPart], QString());
    EXPECT_EQ(texts[DateTimeItem::TimePart], U("08:05"));
}

TEST_F(DateTimeItemTest, FlagsAndCodes)
{
    struct Case { const char *what; int date; const char *dateFormat; int weekday; const char *weekdayFormat; int time;
                  const char *timeFormat; quint8 flags; const char *dateCode; const char *timeCode; };
    // The flags fit one bit per switch: date 0x01, time 0x02, weekday 0x04, English weekday 0x08,
    // so the second case is 0x01 + 0x04 + 0x08 = 0x0D. In the codes 年, 月, 日, 时 or 時, 分 and 秒
    // become nn, yy, rr, zz, ff and SS, other characters stay, and a disabled part gives an empty
    // code.
    const Case cases[] = {
        {"default", 0, "YYYY-MM-DD", 0, "星期", 1, "HH:mm", 0x02, "", "HH:mm"},
        {"date and English weekday", 1, "YY年MM月DD日", 1, "Mon", 0, "HH:mm", 0x0D, "YYnnMMyyDDrr", ""},
        {"all three, Chinese", 1, "YYYY年MM月DD日", 1, "星期", 1, "HH时mm分ss秒", 0x07, "YYYYnnMMyyDDrr", "HHzzmmffssSS"},
        {"traditional hour sign", 0, "", 0, "星期", 1, "HH時mm分", 0x02, "", "HHzzmmff"},
        {"slashes stay", 1, "MM/DD/YYYY", 0, "星期", 1, "HH:mm:ss", 0x03, "MM/DD/YYYY", "HH:mm:ss"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DateTimeItem date = MakeDate(64, 16);
        date.parts[DateTimeItem::DatePart] = {c.date, U(c.dateFormat), 0};
        date.parts[DateTimeItem::WeekdayPart] = {c.weekday, U(c.weekdayFormat), 0};
        date.parts[DateTimeItem::TimePart] = {c.time, U(c.timeFormat), 0};
        EXPECT_EQ(date.Flags(), c.flags);
        EXPECT_EQ(date.DateCode(), U(c.dateCode));
        EXPECT_EQ(date.TimeCode(), U(c.timeCode));
    }
}

TEST_F(DateTimeItemTest, DefaultBlockHasNoDateCodeAndNoWeekdayGlyphs)
{
    DateTimeItem date = MakeDate(64, 16);
    date.Render();
    const std::vector<quint8> block = Encoded(date);
    const QSize digit = RoundedSize(date.font, "1");
    const QSize unit = RoundedSize(date.font, "年");
    const QSize letterA = MeasureText(date.font, QStringLiteral("A"));
    const QSize year = MeasureText(date.font, U("年"));
    ASSERT_GE(block.size(), 44u);
    EXPECT_EQ(block[0], 0x02);
    // Bytes 1 to 8 hold two sizes as 16-bit values: the glyph of "A", then that of "年".
    EXPECT_EQ(ReadU16(block, 1), letterA.width());
    EXPECT_EQ(ReadU16(block, 3), letterA.height());
    EXPECT_EQ(ReadU16(block, 5), year.width());
    EXPECT_EQ(ReadU16(block, 7), year.height());
    // The codes start at 37, and the digit glyphs start at 44, the offset stored at 13.
    EXPECT_EQ(HexOf(block, 9, 4), "00 00 00 25");
    // Date code length 0 at 37, time code "HH:mm" at 38: the digits follow at 44.
    EXPECT_EQ(HexOf(block, 13, 4), "00 00 00 2C");
    // The last three of these bytes are each part's colour index plus one, so default index 0
    // sends 01.
    EXPECT_EQ(HexOf(block, 21, 4), "01 01 01 01");
    EXPECT_EQ(HexOf(block, 37, 7), "00 05 48 48 3A 6D 6D");
    const size_t digitBytes = size_t(GlyphBytes(digit)), unitBytes = size_t(GlyphBytes(unit));
    // Twelve digit-sized glyphs come first (0 to 9, the date separator, then the colon), and the
    // 15 unit glyphs close the block.
    const size_t units = 44 + 12 * digitBytes;
    EXPECT_EQ(ReadU32(block, 17), units);
    EXPECT_EQ(block.size(), units + 15 * unitBytes);
    // The time is the only part: drawn at (0, (16 - 16) / 2).
    EXPECT_EQ(HexOf(block, 25, 12), "00 00 00 00 00 00 00 00 00 00 00 00");
}

TEST_F(DateTimeItemTest, WeekdayGlyphsFollowTheCodes)
{
    struct Case { const char *format; const char *widest; bool english; };
    for (const Case &c : {Case{"星期", "星期一", false}, Case{"Mon", "AAAA", true}}) {
        SCOPED_TRACE(c.format);
        DateTimeItem date = MakeDate(64, 16);
        Enable(date, DateTimeItem::DatePart, "YY年MM月DD日");
        Enable(date, DateTimeItem::WeekdayPart, c.format);
        date.parts[DateTimeItem::TimePart].enabled = 0;
        date.Render();
        const std::vector<quint8> block = Encoded(date);
        // Date code of 12 bytes after its length, the time code's length 0.
        EXPECT_EQ(HexOf(block, 37, 13), "0C 59 59 6E 6E 4D 4D 79 79 44 44 72 72");
        // The time code's length is 0 as the time is off; bytes 51 and 52 then give the weekday
        // glyph's width and height, and its seven glyphs start at 53.
        EXPECT_EQ(block[50], 0x00);
        const QSize weekday = RoundedSize(date.font, c.widest);
        EXPECT_EQ(block[51], weekday.width());
        EXPECT_EQ(block[52], weekday.height());
        const size_t glyphBytes = size_t(GlyphBytes(weekday));
        EXPECT_EQ(ReadU32(block, 13), 53 + 7 * glyphBytes);
        // Names come in the same order as the encoded glyphs, starting from index 0, and each is
        // compared with a fresh drawing.
        const QStringList names = WeekdayNames(c.english);
        for (int day = 0; day < 7; ++day)
            EXPECT_EQ(GlyphRows(block, 53 + size_t(day) * glyphBytes, weekday.width(), weekday.height()),
                      DrawnGlyph(date.font, names[day], weekday))
                << day;
    }
}

TEST_F(DateTimeItemTest, GlyphTenIsTheDateSeparator)
{
    struct Case { const char *format; const char *separator; };
    // A format with only Chinese unit signs between fields has no separator character, so a space
    // stands in glyph 10.
    const Case cases[] = {{"MM/DD/YYYY", "/"}, {"YYYY-MM-DD", "-"}, {"YY.MM.DD", "."}, {"YYYY年MM月DD日", " "}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        DateTimeItem date = MakeDate(96, 16);
        Enable(date, DateTimeItem::DatePart, c.format);
        date.Render();
        EXPECT_EQ(date.DateSeparator(), U(c.separator));
        const std::vector<quint8> block = Encoded(date);
        const QSize digit = RoundedSize(date.font, "1");
        const size_t digits = ReadU32(block, 13);
        const size_t glyphBytes = size_t(GlyphBytes(digit));
        // Glyph i sits i digit-glyphs past the offset stored at 13.
        const auto glyph = [&](int i) { return GlyphRows(block, digits + size_t(i) * glyphBytes, digit.width(), digit.height()); };
        EXPECT_EQ(glyph(10), DrawnGlyph(date.font, U(c.separator), digit));
        EXPECT_EQ(glyph(11), DrawnGlyph(date.font, U(":"), digit));
        EXPECT_EQ(glyph(7), DrawnGlyph(date.font, U("7"), digit));
        // The unit glyphs: 年 first, 日 twice (day and Sunday).
        const QSize unit = RoundedSize(date.font, "年");
        const size_t units = ReadU32(block, 17);
        const size_t unitBytes = size_t(GlyphBytes(unit));
        EXPECT_EQ(GlyphRows(block, units, unit.width(), unit.height()), DrawnGlyph(date.font, U("年"), unit));
        // 14 is the last of the 15 unit glyphs.
        EXPECT_EQ(GlyphRows(block, units + 14 * unitBytes, unit.width(), unit.height()),
                  DrawnGlyph(date.font, U("日"), unit));
    }
    // A space draws nothing.
    DateTimeItem chinese = MakeDate(96, 16);
    Enable(chinese, DateTimeItem::DatePart, "YYYY年MM月DD日");
    const std::vector<quint8> block = Encoded(chinese);
    const QSize digit = RoundedSize(chinese.font, "1");
    const size_t glyphBytes = size_t(GlyphBytes(digit));
    // The separator glyph starts ten digit-glyphs past the digits' offset; the assert keeps the
    // range from being empty.
    const size_t tenth = ReadU32(block, 13) + 10 * glyphBytes;
    ASSERT_GT(glyphBytes, 0u);
    EXPECT_TRUE(std::all_of(block.begin() + qint64(tenth), block.begin() + qint64(tenth + glyphBytes),
                            [](quint8 b) { return b == 0; }));
}

TEST_F(DateTimeItemTest, ColoursOfDisabledPartsAreSentToo)
{
    DateTimeItem date = MakeDate(64, 16);
    // Only the time part is enabled here, yet each colour is encoded: indexes 1, 3 and 6 send 02,
    // 04 and 07.
    date.parts[DateTimeItem::DatePart].colorIndex = 1;
    date.parts[DateTimeItem::WeekdayPart].colorIndex = 3;
    date.parts[DateTimeItem::TimePart].colorIndex = 6;
    date.Render();
    const std::vector<quint8> block = Encoded(date);
    EXPECT_EQ(HexOf(block, 21, 4), "01 02 04 07");
}

TEST_F(DateTimeItemTest, LinePerPartGivesEachPartABand)
{
    DateTimeItem date = MakeDate(96, 48);
    date.layout = DateTimeItem::LinePerPart;
    Enable(date, DateTimeItem::DatePart, "YYYY-MM-DD");
    Enable(date, DateTimeItem::WeekdayPart, "星期");
    Enable(date, DateTimeItem::TimePart, "HH:mm:ss");
    date.Render();
    const TextRasteriser rasteriser(date.font);
    const int widths[] = {rasteriser.Extent(U("2024-03-10")).width(), rasteriser.Extent(U("星期日")).width(),
                          rasteriser.Extent(U("08:05:09")).width()};
    // The content is as wide as the widest part, each rounded to a multiple of 8, and as high as
    // the item.
    const int w = std::max({RoundUpTo8(widths[0]), RoundUpTo8(widths[1]), RoundUpTo8(widths[2])});
    EXPECT_EQ(date.contentSize, QSize(w, 48));
    for (int part = 0; part < 3; ++part) {
        SCOPED_TRACE(part);
        // Bands of 48 / 3 = 16 dots, each text 16 high, centred across.
        EXPECT_EQ(date.positions[size_t(part)], QPoint((w - widths[part]) / 2, 16 * part));
    }
    EXPECT_EQ(date.contentBitmap.size(), date.contentSize);
    EXPECT_EQ(date.frameBitmap, date.contentBitmap);
    EXPECT_EQ(date.pageCount, 1);

    // Two parts in a 16-dot item: the content is 32 high, one band each.
    DateTimeItem two = MakeDate(96, 16);
    two.layout = DateTimeItem::LinePerPart;
    Enable(two, DateTimeItem::DatePart, "YYYY-MM-DD");
    two.Render();
    EXPECT_EQ(two.contentSize.height(), 32);
    EXPECT_EQ(two.positions[DateTimeItem::DatePart].y(), 0);
    // A disabled part gets no band and stays at (0, 0); the two enabled parts split 32 dots into
    // bands at 0 and 16.
    EXPECT_EQ(two.positions[DateTimeItem::WeekdayPart], QPoint(0, 0));
    EXPECT_EQ(two.positions[DateTimeItem::TimePart].y(), 16);
}

TEST_F(DateTimeItemTest, SingleLineJoinsThePartsWithSpaces)
{
    DateTimeItem date = MakeDate(40, 24);
    Enable(date, DateTimeItem::DatePart, "YYYY-MM-DD");
    date.parts[DateTimeItem::TimePart].colorIndex = 1;
    date.Render();
    const TextRasteriser rasteriser(date.font);
    // Enabled parts join with one space, so the disabled weekday leaves no gap.
    const int line = rasteriser.Extent(U("2024-03-10 08:05")).width();
    // Never narrower than the text, never lower than the item.
    EXPECT_EQ(date.contentSize, QSize(RoundUpTo8(line), 24));
    // The 16-dot-high text is centred in the 24-dot item: (24 - 16) / 2 = 4.
    const int y = (24 - 16) / 2;
    EXPECT_EQ(date.positions[DateTimeItem::DatePart], QPoint(0, y));
    EXPECT_EQ(date.positions[DateTimeItem::TimePart], QPoint(rasteriser.Extent(U("2024-03-10 ")).width(), y));

    // The expected picture draws each part in its own colour, the date in index 0 and the time in
    // index 1.
    QImage expected(date.contentSize, QImage::Format_RGB32);
    expected.fill(Qt::black);
    rasteriser.Draw(expected, QPoint(0, y), U("2024-03-10"), ColourOf(0, 0));
    rasteriser.Draw(expected, date.positions[DateTimeItem::TimePart], U("08:05"), ColourOf(1, 0));
    EXPECT_EQ(RowsFromImage(date.contentBitmap), RowsFromImage(expected));
}

TEST_F(DateTimeItemTest, DataSizeCountsTheBlock)
{
    DateTimeItem date = MakeDate(96, 16);
    Enable(date, DateTimeItem::DatePart, "YYYY年MM月DD日");
    Enable(date, DateTimeItem::WeekdayPart, "星期");
    // DataSize is asked without Render or EncodeData, so it has to count the block from the
    // settings alone; with colors set to 1 the unit glyphs come twice.
    date.renderContext.colors = 1;
    const qint64 digit = GlyphBytes(RoundedSize(date.font, "1"));
    const qint64 unit = GlyphBytes(RoundedSize(date.font, "年"));
    const qint64 weekday = GlyphBytes(RoundedSize(date.font, "星期一"));
    // 38 + 14 + 5 + 1, the weekday names and their size, the digits, 2 colours x units.
    EXPECT_EQ(date.DataSize(1), 58 + 7 * weekday + 2 + 12 * digit + 2 * 15 * unit);
}

TEST_F(DateTimeItemTest, PropertiesRoundTripOnlyWithFifteenStrings)
{
    DateTimeItem date = MakeDate(64, 16);
    date.layout = DateTimeItem::LinePerPart;
    date.font.height = 24;
    date.font.faceName = U("黑体");
    date.font.weight = FontRecord::WeightBold;
    date.font.underline = 1;
    date.parts[DateTimeItem::DatePart] = {1, U("YY/MM/DD"), 2};
    date.parts[DateTimeItem::WeekdayPart] = {1, U("Mon"), 5};
    date.parts[DateTimeItem::TimePart] = {0, U("HH时mm分"), 6};
    const QString joined = date.PropertiesToString();
    // Fifteen strings: the layout, five font values starting with height and face, then each of
    // the three parts' enabled value, format and colour index.
    EXPECT_EQ(date.propertyStrings,
              (QStringList{U("1"), U("24"), U("黑体"), U("1"), U("0"), U("1"), U("1"), U("YY/MM/DD"), U("2"), U("1"),
                           U("Mon"), U("5"), U("0"), U("HH时mm分"), U("6")}));

    DateTimeItem restored = MakeDate(64, 16);
    restored.PropertiesFromString(joined);
    EXPECT_EQ(restored.layout, date.layout);
    EXPECT_EQ(restored.font, date.font);
    EXPECT_EQ(restored.parts, date.parts);

    // One string short, ExchangeProperties changes nothing: the parts keep MakeDate's defaults and
    // the font stays default.
    QStringList fourteen = date.propertyStrings;
    fourteen.removeLast();
    DateTimeItem unchanged = MakeDate(64, 16);
    unchanged.ExchangeProperties(fourteen, false);
    EXPECT_EQ(unchanged.parts, MakeDate(64, 16).parts);
    EXPECT_EQ(unchanged.font, FontRecord{});
}
