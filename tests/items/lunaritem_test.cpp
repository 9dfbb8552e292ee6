/*
 * Tests the lunar-date item on a fixed clock. Render draws the lunar date text into a content
 * bitmap whose width is rounded up to 8 dots, and encoding gives a 9-byte header followed by
 * thirteen glyph bitmaps. The data size grows with the number of colour planes, and properties
 * round-trip only through exactly six strings. Font substitutions are installed once for the suite
 * so the item and the expectations drawn here rasterise with the same fonts.
 */
#include "items/lunaritem.h"

#include "items/clockglyphs.h"
#include "items/colourtable.h"
#include "items/fontsubstitution.h"
#include "items/itemfactory.h"
#include "items/textrasteriser.h"

#include "asciiimage.h"
#include "clockitemsupport.h"

#include <gtest/gtest.h>

namespace {

class LunarItemTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InstallFontSubstitutions(); }
};

// Builds an item on a clock fixed at `now` and sized 40 x 16 dots, so the date drawn and the
// content height are predictable.
LunarItem MakeLunar(const QDateTime &now)
{
    LunarItem lunar(FixedClock(now));
    lunar.SetItemSize(40, 16);
    return lunar;
}

} // namespace

TEST_F(LunarItemTest, RenderDrawsTodaysLunarDate)
{
    LunarItem lunar = MakeLunar(At(2023, 1, 22, 12));
    lunar.colorIndex = 2;
    lunar.Render();
    const TextRasteriser rasteriser(lunar.font);
    const QString text = U("  正月初一");
    // Expected width is the text extent rounded up to a multiple of 8; the height stays the item's
    // 16 dots.
    const QSize size(RoundUpTo8(rasteriser.Extent(text).width()), 16);
    EXPECT_EQ(lunar.contentSize, size);
    QImage expected(size, QImage::Format_RGB32);
    expected.fill(Qt::black);
    // The reference is drawn on black in the colour ColourOf gives for index 2, and the item's
    // bitmap must match it row for row.
    rasteriser.Draw(expected, QPoint(0, 0), text, ColourOf(2, 0));
    EXPECT_EQ(RowsFromImage(lunar.contentBitmap), RowsFromImage(expected));
    // With a single page the frame bitmap equals the content bitmap.
    EXPECT_EQ(lunar.frameBitmap, lunar.contentBitmap);
    EXPECT_EQ(lunar.pageCount, 1);

    // A date outside the table draws nothing but keeps a sendable content.
    LunarItem outside = MakeLunar(At(2100, 5, 1));
    outside.Render();
    // 2100 lies past the table, so the text is empty, yet the content is still an 8 x 16 black
    // bitmap rather than null.
    EXPECT_EQ(outside.contentSize, QSize(8, 16));
    EXPECT_EQ(RowsFromImage(outside.contentBitmap), std::vector<std::string>(16, "........"));
}

TEST_F(LunarItemTest, BlockHoldsTheFontHeightColourAndThirteenGlyphs)
{
    LunarItem lunar = MakeLunar(At(2024, 2, 10));
    lunar.colorIndex = 1;
    lunar.Render();
    const std::vector<quint8> block = Encoded(lunar);
    // The nine header bytes are compared whole; the glyphs start right after them at offset 9.
    EXPECT_EQ(HexOf(block, 0, 9), "00 10 00 10 00 00 00 09 02");
    const QSize year = MeasureText(lunar.font, U("年"));
    // A glyph cell is the measured size of one character, with its width rounded up to 8.
    const QSize glyph(RoundUpTo8(year.width()), year.height());
    EXPECT_EQ(lunar.GlyphSize(), glyph);
    const size_t glyphBytes = size_t(GlyphBytes(glyph));
    ASSERT_EQ(block.size(), 9 + 13 * glyphBytes);
    const QStringList texts = LunarItem::GlyphTexts();
    EXPECT_EQ(texts.join(QString()), U("月初一二三四五六七八九十廿"));
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        QImage drawn(glyph, QImage::Format_RGB32);
        drawn.fill(Qt::black);
        // Each expected glyph is drawn in qRgb(255, 0, 0) at the cell's top left and compared with
        // its slice of the block.
        TextRasteriser(lunar.font).Draw(drawn, QPoint(0, 0), texts[i], qRgb(255, 0, 0));
        EXPECT_EQ(GlyphRows(block, 9 + size_t(i) * glyphBytes, glyph.width(), glyph.height()), RowsFromImage(drawn));
    }
}

TEST_F(LunarItemTest, DataSizeCountsGlyphsPerColour)
{
    LunarItem lunar = MakeLunar(At(2024, 2, 10));
    lunar.font.height = 24;
    const qint64 glyph = GlyphBytes(lunar.GlyphSize());
    for (int colors : {0, 1, 2}) {
        SCOPED_TRACE(colors);
        lunar.renderContext.colors = colors;
        // colors 0, 1 and 2 give one, two and three planes, so the size is planes × 13 glyphs plus
        // the 9-byte header; colors 1 gives 2 × 13 × glyph + 9.
        EXPECT_EQ(lunar.DataSize(1), (colors + 1) * 13 * glyph + 9);
    }
}

TEST_F(LunarItemTest, PropertiesRoundTripOnlyWithSixStrings)
{
    const std::unique_ptr<Item> made = CreateItem(KindLunar);
    ASSERT_NE(dynamic_cast<LunarItem *>(made.get()), nullptr);
    // A freshly created lunar item starts with effect 1.
    EXPECT_EQ(made->effect, 1);

    LunarItem lunar = MakeLunar(At(2024, 2, 10));
    lunar.colorIndex = 4;
    lunar.font.faceName = U("黑体");
    lunar.font.height = 20;
    lunar.font.weight = FontRecord::WeightBold;
    lunar.font.underline = 1;
    lunar.PropertiesToString();
    // The six strings are the colour index, the face name, the height and three further font
    // fields written as numbers.
    EXPECT_EQ(lunar.propertyStrings, (QStringList{U("4"), U("黑体"), U("20"), U("1"), U("0"), U("1")}));
    QStringList strings = lunar.propertyStrings;
    LunarItem restored = MakeLunar(At(2024, 2, 10));
    restored.ExchangeProperties(strings, false);
    EXPECT_EQ(restored.colorIndex, 4);
    EXPECT_EQ(restored.font, lunar.font);
    // With one string dropped, ExchangeProperties changes nothing: colour and font stay at their
    // defaults.
    strings.removeLast();
    LunarItem unchanged = MakeLunar(At(2024, 2, 10));
    unchanged.ExchangeProperties(strings, false);
    EXPECT_EQ(unchanged.colorIndex, 0);
    EXPECT_EQ(unchanged.font, FontRecord{});
}
