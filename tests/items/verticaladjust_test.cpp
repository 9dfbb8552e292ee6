#include "items/verticaladjust.h"

#include "model/info.h"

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

class StubItem : public CInfo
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
