#include "items/verticaladjust.h"

#include "model/item.h"

#include "asciiimage.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::string>;

Rows Stretched(const Rows &content, int stretchDots, int bandHeightDots)
{
    QImage image = ImageFromRows(content);
    ApplyVerticalStretch(image, stretchDots, bandHeightDots);
    return RowsFromImage(image);
}

Rows Offset(const Rows &content, int offsetDots, int bandHeightDots)
{
    QImage image = ImageFromRows(content);
    ApplyVerticalOffset(image, offsetDots, bandHeightDots);
    return RowsFromImage(image);
}

class StubItem : public Item
{
public:
    void Draw() override {}
    int EncodeData(std::vector<quint8> &) const override { return 0; }
    void ExchangeProperties(QStringList &, bool) override {}
};

} // namespace

TEST(VerticalStretch, PositiveStretchGrowsTheBandAboutItsMiddle)
{
    // 4 rows stretched by 4 become 8 (every row twice), placed from row -2: the first
    // and the last doubled row fall outside.
    EXPECT_EQ(Stretched({"R...",
                         ".G..",
                         "..Y.",
                         "...B"}, 4, 4),
              (Rows{".G..",
                    ".G..",
                    "..Y.",
                    "..Y."}));
}

TEST(VerticalStretch, NegativeStretchShrinksAndClearsTheFreedBands)
{
    EXPECT_EQ(Stretched({"R...",
                         "R...",
                         "..Y.",
                         "..Y."}, -2, 4),
              (Rows{"....",
                    "R...",
                    "..Y.",
                    "...."}));
}

TEST(VerticalStretch, EveryPageIsStretchedOnItsOwn)
{
    EXPECT_EQ(Stretched({"R...",
                         "R...",
                         "..Y.",
                         "..Y.",
                         ".G..",
                         ".G..",
                         "...B",
                         "...B"}, -2, 4),
              (Rows{"....",
                    "R...",
                    "..Y.",
                    "....",
                    "....",
                    ".G..",
                    "...B",
                    "...."}));
}

TEST(VerticalStretch, ZeroStretchLeavesTheContent)
{
    const Rows content{"R.G.", ".Y.B"};
    EXPECT_EQ(Stretched(content, 0, 2), content);
}

TEST(VerticalOffset, ShiftsEachPageAndClearsTheRowsItLeaves)
{
    const Rows content{"RRRR",
                       "G..G",
                       "Y..Y",
                       "BBBB",
                       "WWWW",
                       "C..C"};
    EXPECT_EQ(Offset(content, 1, 3), (Rows{"....",
                                           "RRRR",
                                           "G..G",
                                           "....",
                                           "BBBB",
                                           "WWWW"}));
    EXPECT_EQ(Offset(content, -2, 3), (Rows{"Y..Y",
                                            "....",
                                            "....",
                                            "C..C",
                                            "....",
                                            "...."}));
    EXPECT_EQ(Offset(content, 3, 3), Rows(6, "...."));
}

TEST(VerticalStretchAndOffset, ItemAppliesStretchThenOffset)
{
    StubItem item;
    item.contentBitmap = ImageFromRows({"R...",
                                        "R...",
                                        "..Y.",
                                        "..Y."});
    item.verticalStretchDots = -2;
    item.verticalOffsetDots = 1;
    ApplyVerticalStretchAndOffset(item, 4);
    EXPECT_EQ(RowsFromImage(item.contentBitmap), (Rows{"....",
                                                       "....",
                                                       "R...",
                                                       "..Y."}));
}

// Values from a damaged file: beyond eight band heights a stretch counts as eight,
// below minus one as minus one, and an offset of a band height or more clears the
// band; nothing overflows and no giant bitmap is drawn.
TEST(VerticalAdjust, ExtremeValuesAreBounded)
{
    const Rows content{"R...",
                       ".G..",
                       "..Y.",
                       "...B"};
    EXPECT_EQ(Stretched(content, 2147483647, 4), Stretched(content, 32, 4));
    EXPECT_EQ(Stretched(content, 60000, 4), Stretched(content, 32, 4));
    const Rows black{"....", "....", "....", "...."};
    EXPECT_EQ(Stretched(content, -2147483647 - 1, 4), black);
    EXPECT_EQ(Offset(content, 2147483647, 4), black);
    EXPECT_EQ(Offset(content, -2147483647 - 1, 4), black);
}

// A content whose every row has its own colour, adjusted the way items are, against
// the row numbers AdjustedRowSources gives: the rows it shows from the unadjusted
// content, and black where it names none. Bands of several pages, a short last page,
// shrinking, stretching past the band and offsets both ways.
TEST(VerticalAdjust, RowSourcesTellWhichUnadjustedRowEachAdjustedRowShows)
{
    struct Case
    {
        int height, band, stretch, offset;
    };
    const Case cases[] = {{16, 16, 0, 3},  {16, 16, 5, 0},  {16, 16, -5, 0}, {16, 16, 7, -2}, {30, 8, 3, 1},
                          {30, 8, -3, -1}, {30, 8, 20, 2},  {30, 8, -8, 0},  {40, 40, 79, 5}, {7, 7, -6, 0},
                          {64, 16, 11, 16}, {64, 16, 1, -1}, {33, 10, 4, 4}, {16, 4, 40, 1}};
    const auto rowColour = [](int row) { return qRgb(row + 1, 255 - row, 3 * row % 256); };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.height << " band " << c.band << " stretch " << c.stretch
                                        << " offset " << c.offset);
        QImage content(5, c.height, QImage::Format_RGB32);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < content.width(); ++x)
                content.setPixel(x, y, rowColour(y));
        ApplyVerticalStretch(content, c.stretch, c.band);
        ApplyVerticalOffset(content, c.offset, c.band);
        // Asked for the whole content, and for a window of rows inside and around it.
        for (const auto &[first, count] : {std::pair{0, c.height}, std::pair{3, 5}, std::pair{-2, c.height + 4}}) {
            const std::vector<int> sources = AdjustedRowSources(c.height, c.band, c.stretch, c.offset, first, count);
            ASSERT_EQ(sources.size(), size_t(count));
            for (int i = 0; i < count; ++i) {
                const int row = first + i;
                if (row < 0 || row >= c.height) {
                    EXPECT_EQ(sources[size_t(i)], -1);
                    continue;
                }
                const QRgb expected = sources[size_t(i)] < 0 ? qRgb(0, 0, 0) : rowColour(sources[size_t(i)]);
                EXPECT_EQ(content.pixel(2, row), expected) << "row " << row;
            }
        }
    }
}
