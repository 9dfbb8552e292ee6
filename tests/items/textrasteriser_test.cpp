/*
 * Checks how TextRasteriser turns a FontRecord's height into a cell in dots and draws text into
 * it. Text drawn at a point must start on the cell's first row, stay inside the cell, leave
 * outside pixels untouched, and light every dot either fully in the given colour or not at all.
 * Extent is checked as advance plus spacing per character, alongside CellHeightOf's clamping, bold
 * weight, colour planes, the vertical stretch and offset helpers, and ThresholdToDots. Most checks
 * read pictures through RowsFromImage, where '.' is a dark dot, and count lit rows or dots rather
 * than compare glyphs, since glyph shapes depend on the installed face.
 */
#include "items/textrasteriser.h"

#include "items/colourtable.h"
#include "items/fontsubstitution.h"
#include "items/verticaladjust.h"

#include "asciiimage.h"

#include <QFontInfo>

#include <climits>

#include <gtest/gtest.h>

namespace {

class TextRasteriserTest : public ::testing::Test
{
protected:
    // Installs the CJK face substitutions once before the suite, so every rasteriser resolves a
    // face.
    static void SetUpTestSuite() { InstallFontSubstitutions(); }
};

FontRecord FontOfHeight(int heightDots)
{
    // Other FontRecord fields keep their defaults, so only the height differs between cases.
    FontRecord record;
    record.height = heightDots;
    return record;
}

QImage DrawOnBlack(const TextRasteriser &rasteriser, const QString &text, QSize size, QPoint at, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    rasteriser.Draw(image, at, text, colour);
    return image;
}

// First and last row holding a lit dot; {-1, -1} for a dark picture.
std::pair<int, int> LitRows(const QImage &image)
{
    const std::vector<std::string> rows = RowsFromImage(image);
    int first = -1, last = -1;
    for (int y = 0; y < int(rows.size()); ++y) {
        // A row is lit when any character is not '.'; first is set once and last on each lit row,
        // so dark gaps between lit rows do not matter.
        if (rows[y].find_first_not_of('.') != std::string::npos) {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    return {first, last};
}

int LitDots(const QImage &image)
{
    int count = 0;
    // Counts every non-'.' character, whatever colour it stands for.
    for (const std::string &row : RowsFromImage(image))
        for (char c : row)
            count += c != '.';
    return count;
}

} // namespace

TEST_F(TextRasteriserTest, DefaultFaceResolvesToAnInstalledCjkFace)
{
    // InstallFontSubstitutions returns the faces it installed; with none there is nothing to
    // resolve to, so the test is skipped.
    const QStringList installed = InstallFontSubstitutions();
    if (installed.isEmpty())
        GTEST_SKIP() << "no CJK face installed";
    const TextRasteriser rasteriser(FontRecord{});
    EXPECT_TRUE(installed.contains(QFontInfo(rasteriser.font()).family()))
        << QFontInfo(rasteriser.font()).family().toStdString();
}

TEST_F(TextRasteriserTest, TextStaysInItsCellAndStartsOnItsFirstRow)
{
    // The cell is drawn 3 rows down in a picture 6 rows taller than the cell: every lit
    // dot must lie in the cell, starting on its first row. The face may have no pixel
    // size whose ink is exactly as high as the cell, so the last row may stay dark.
    for (int height : {8, 12, 16, 24, 32, 48}) {
        SCOPED_TRACE(height);
        const TextRasteriser rasteriser(FontOfHeight(height));
        EXPECT_EQ(rasteriser.cellHeightDots(), height);
        // For 16: drawn at row 3 of a 22-row picture, the first lit row must be 3 and the last 17
        // or 18, never below the cell.
        const QImage image = DrawOnBlack(rasteriser, QStringLiteral("国g"), QSize(4 * height, height + 6),
                                         QPoint(0, 3), qRgb(255, 0, 0));
        const auto [first, last] = LitRows(image);
        EXPECT_EQ(first, 3);
        EXPECT_GE(last, 3 + height - 2);
        EXPECT_LE(last, 3 + height - 1);
    }
}

TEST_F(TextRasteriserTest, LargeCellsAreFittedFromTheOutlines)
{
    for (int height : {97, 200, 640}) {
        SCOPED_TRACE(height);
        const TextRasteriser rasteriser(FontOfHeight(height));
        const QImage image = DrawOnBlack(rasteriser, QStringLiteral("国g"), QSize(3 * height, height + 20),
                                         QPoint(0, 10), qRgb(255, 0, 0));
        const auto [first, last] = LitRows(image);
        // Outlines and drawn dots may differ by a row at either edge; the drawing is
        // clipped to the cell in any case.
        EXPECT_GE(first, 10);
        EXPECT_LE(first, 11);
        // For 200 drawn at row 10, the last lit row must lie in 207 to 209, the cell ending at
        // 209.
        EXPECT_GE(last, 10 + height - 3);
        EXPECT_LE(last, 10 + height - 1);
    }
}

TEST(CellHeightOf, TakesZeroAsTheDefaultAndNegativeHeightsByMagnitude)
{
    struct Case { int height; int cell; };
    // 0 takes the default 16, negatives count by magnitude, and anything above 65535 is held
    // there, INT_MIN too, whose magnitude does not fit an int.
    const Case cases[] = {{16, 16}, {0, 16}, {-24, 24}, {1, 1}, {100000, 65535}, {INT_MIN, 65535}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.height);
        FontRecord record;
        record.height = c.height;
        EXPECT_EQ(CellHeightOf(record), c.cell);
    }
}

TEST_F(TextRasteriserTest, SixteenDotTextFillsSixteenRowsExactly)
{
    const TextRasteriser rasteriser(FontOfHeight(16));
    const QImage image =
        DrawOnBlack(rasteriser, QStringLiteral("国g"), QSize(40, 22), QPoint(0, 3), qRgb(255, 0, 0));
    // Rows 3 through 18 are exactly 16: 国 sets the top and g's descender the bottom.
    EXPECT_EQ(LitRows(image), std::make_pair(3, 18));
}

TEST_F(TextRasteriserTest, IdeographStartsOnTheFirstRowAndFillsTheCellBarTheDescender)
{
    const TextRasteriser rasteriser(FontOfHeight(16));
    const QImage image = DrawOnBlack(rasteriser, QStringLiteral("国"), QSize(20, 16), QPoint(0, 0), qRgb(255, 0, 0));
    const auto [first, last] = LitRows(image);
    // With no descender the bottom row may stay dark.
    EXPECT_EQ(first, 0);
    EXPECT_GE(last, 14);
    EXPECT_LE(last, 15);
}

TEST_F(TextRasteriserTest, EveryDrawnDotIsFullyOnOrOff)
{
    const TextRasteriser rasteriser(FontOfHeight(16));
    for (int index = 0; index < ColourIndexCountMax; ++index) {
        SCOPED_TRACE(index);
        // Each index of the colour table, with pixels 0.
        const QRgb colour = ColourOf(index, 0);
        const QImage image = DrawOnBlack(rasteriser, QStringLiteral("国Ag中"), QSize(80, 16), QPoint(1, 0), colour);
        int lit = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The mask drops the alpha byte; any value other than black or the exact colour
                // fails, so no blended edge dots are allowed.
                const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
                ASSERT_TRUE(pixel == 0 || pixel == (colour & 0xFFFFFF)) << x << "," << y << " " << std::hex << pixel;
                lit += pixel != 0;
            }
        }
        // More than 40 lit dots keeps a blank drawing from passing.
        EXPECT_GT(lit, 40);
    }
}

TEST_F(TextRasteriserTest, PixelsSwapPutsColourIndexZeroIntoTheGreenPlane)
{
    const TextRasteriser rasteriser(FontOfHeight(16));
    // With pixels 1, index 0 draws only 'G' dots, so only the green plane is lit.
    const QImage image = DrawOnBlack(rasteriser, QStringLiteral("国"), QSize(20, 16), QPoint(0, 0), ColourOf(0, 1));
    std::string used;
    for (const std::string &row : RowsFromImage(image))
        for (char c : row)
            if (used.find(c) == std::string::npos)
                used += c;
    std::sort(used.begin(), used.end());
    EXPECT_EQ(used, ".G");
}

TEST_F(TextRasteriserTest, DrawingKeepsTheBackgroundAndStaysInsideTheCell)
{
    const TextRasteriser rasteriser(FontOfHeight(12));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::black);
    // Blue markers in corners outside the cell must survive the drawing.
    image.setPixel(39, 0, qRgb(0, 0, 255));
    image.setPixel(39, 29, qRgb(0, 0, 255));
    // Glyphs taller than an ideograph ("|", "[") are cut at the cell's edges.
    rasteriser.Draw(image, QPoint(0, 9), QStringLiteral("|[国]j"), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(39, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(image.pixel(39, 29) & 0xFFFFFF, 0x0000FFu);
    // Markers cleared so LitRows sees only the text.
    image.setPixel(39, 0, qRgb(0, 0, 0));
    image.setPixel(39, 29, qRgb(0, 0, 0));
    const auto [first, last] = LitRows(image);
    // A 12-row cell starting at row 9 ends at row 20, so "|" and "[" must be cut there.
    EXPECT_GE(first, 9);
    EXPECT_LE(last, 20);
}

TEST_F(TextRasteriserTest, ExtentIsTheAdvanceWithSpacingAfterEveryCharacterAndTheCellHeight)
{
    const TextRasteriser plain(FontOfHeight(16));
    const TextRasteriser spaced(FontOfHeight(16), 3);
    const QSize one = plain.Extent(QStringLiteral("国"));
    EXPECT_EQ(one.height(), 16);
    EXPECT_GE(one.width(), 14);
    EXPECT_EQ(plain.Extent(QStringLiteral("国国国")).width(), 3 * one.width());
    // Spacing follows every character, the last one too: 3 x advance + 3 x 3.
    EXPECT_EQ(spaced.Extent(QStringLiteral("国国国")).width(), 3 * one.width() + 3 * 3);
    EXPECT_EQ(plain.Extent(QString()).width(), 0);
}

TEST_F(TextRasteriserTest, SpacingMovesTheSecondCharacterRight)
{
    const TextRasteriser plain(FontOfHeight(16));
    const TextRasteriser spaced(FontOfHeight(16), 5);
    const int advance = plain.Extent(QStringLiteral("国")).width();
    const QImage a = DrawOnBlack(plain, QStringLiteral("国国"), QSize(64, 16), QPoint(0, 0), qRgb(255, 0, 0));
    const QImage b = DrawOnBlack(spaced, QStringLiteral("国国"), QSize(64, 16), QPoint(0, 0), qRgb(255, 0, 0));
    // The second glyph is the first one again, `advance` (+ spacing) further right.
    EXPECT_EQ(RowsFromImage(a.copy(advance, 0, advance, 16)), RowsFromImage(a.copy(0, 0, advance, 16)));
    EXPECT_EQ(RowsFromImage(b.copy(advance + 5, 0, advance, 16)), RowsFromImage(b.copy(0, 0, advance, 16)));
}

TEST_F(TextRasteriserTest, BoldLightsMoreDotsThanNormal)
{
    FontRecord bold = FontOfHeight(16);
    bold.weight = FontRecord::WeightBold;
    const QImage normalImage =
        DrawOnBlack(TextRasteriser(FontOfHeight(16)), QStringLiteral("国中"), QSize(40, 16), QPoint(0, 0), qRgb(255, 0, 0));
    const QImage boldImage =
        DrawOnBlack(TextRasteriser(bold), QStringLiteral("国中"), QSize(40, 16), QPoint(0, 0), qRgb(255, 0, 0));
    // Bold must add dots while keeping the ink within rows 0 to 15 of the 16-dot cell.
    EXPECT_GT(LitDots(boldImage), LitDots(normalImage));
    EXPECT_EQ(LitRows(boldImage).first, 0);
    EXPECT_LE(LitRows(boldImage).second, 15);
}

TEST_F(TextRasteriserTest, StretchAndOffsetMoveTheLitRowsOfDrawnText)
{
    // "国g" fills rows 0-15 of a 16-dot line; a stretch of -4 squeezes it into rows
    // 2-13, an offset of 1 moves it one row down.
    const TextRasteriser rasteriser(FontOfHeight(16));
    struct Case { int stretch; int offset; int first; int last; };
    const Case cases[] = {
        {0, 0, 0, 15}, {0, 2, 2, 15}, {0, -3, 0, 12}, {-4, 0, 2, 13}, {-4, 1, 3, 14}, {-6, -1, 2, 11}, {4, 0, 0, 15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "stretch " << c.stretch << " offset " << c.offset);
        QImage content = DrawOnBlack(rasteriser, QStringLiteral("国g"), QSize(40, 16), QPoint(0, 0), qRgb(255, 0, 0));
        // Stretch runs before offset, both against a 16-row line: a stretch of 4 leaves rows 0 to
        // 15 as they were, and -6 then -1 gives rows 2 to 11.
        ApplyVerticalStretch(content, c.stretch, 16);
        ApplyVerticalOffset(content, c.offset, 16);
        EXPECT_EQ(LitRows(content), std::make_pair(c.first, c.last));
    }
}

TEST(ThresholdToDots, ComponentsFromTwoOnAreFullyLitInsideTheArea)
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(1, 1, 1));
    image.setPixel(1, 0, qRgb(2, 0, 0));
    image.setPixel(2, 0, qRgb(0, 128, 1));
    image.setPixel(3, 0, qRgb(200, 3, 255));
    for (int x = 0; x < 4; ++x)
        image.setPixel(x, 1, qRgb(9, 9, 9));
    // Only the top row is touched: components of 2 or more become 255 and lower ones 0, so (1,1,1)
    // turns black, (2,0,0) red, (0,128,1) green and (200,3,255) white, while row 1 keeps its
    // 9,9,9.
    ThresholdToDots(image, QRect(0, 0, 4, 1));
    const QRgb expected[4] = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(255, 255, 255)};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(image.pixel(x, 0), expected[x]) << x;
        EXPECT_EQ(image.pixel(x, 1), qRgb(9, 9, 9)) << x;
    }
    // Without a rect the whole picture is thresholded: row 1 turns white, and row 0, already full
    // dots, is unchanged.
    ThresholdToDots(image);
    EXPECT_EQ(RowsFromImage(image), (std::vector<std::string>{".RGW", "WWWW"}));
}
