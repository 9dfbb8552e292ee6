// One telling frame of every effect, painted by EffectEngine::Step on small pages and
// compared dot by dot. Pictures: '.' black, R G B Y M C W the colours (asciiimage.h).
#include "effecttestsupport.h"

#include "effects/effectpainters.h"

#include <gtest/gtest.h>

namespace {

// An 8 × 4 page in which every row and every column differs.
const std::vector<std::string> P = {
    "RGBYMCWR",
    "GBYMCWRG",
    "BYMCWRGB",
    "YMCWRGBY",
};

std::vector<std::string> White(int w, int h)
{
    return Rows(h, std::string(size_t(w), 'W'));
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct PainterCase
{
    int code;
    int s;
    std::vector<std::string> content;
    std::vector<std::string> expected; // the frame, whose size is the item size
    int page = 0;
    std::vector<std::string> before = {}; // the frame before the step (continuous moves)
};

std::vector<PainterCase> Cases()
{
    const auto PP = [](const std::string &extra) { // P with a second page to its right
        std::vector<std::string> rows;
        for (const std::string &r : P)
            rows.push_back(r + extra);
        return rows;
    };
    const std::vector<std::string> strip = {"RRRRRRRR", "GGGGGGGG", "BBBBBBBB",
                                            "YYYYYYYY", "MMMMMMMM", "CCCCCCCC"};
    return {
        {1, 5, P, P},
        {3, 2, P, {"........", "........", P[2], P[3]}},
        {4, 1, P, {P[0], "........", "........", "........"}},
        {5, 3, P, {".....CWR", ".....WRG", ".....RGB", ".....GBY"}},
        {6, 2, P, {"RG......", "GB......", "BY......", "YM......"}},
        {7, 1, P, {P[0], "........", "........", P[3]}},
        {8, 1, P, {"........", P[1], P[2], "........"}},
        {9, 1, P, {"R......R", "G......G", "B......B", "Y......Y"}},
        {10, 2, P, {"..BYMC..", "..YMCW..", "..MCWR..", "..CWRG.."}},
        {11, 2, White(20, 2), Rows(2, "WW..............WW..")},
        {12, 1, White(4, 8), {"WWWW", "....", "....", "....", "WWWW", "....", "....", "...."}},
        // Page 1 below page 0: the previous page moves up and page 1 rises in.
        {13, 1, Join(P, White(8, 4)), {P[1], P[2], P[3], "WWWWWWWW"}, 1},
        {14, 1, Join(P, White(8, 4)), {P[3], "WWWWWWWW", "WWWWWWWW", "WWWWWWWW"}},
        // Page 1 right of page 0.
        {15, 2, PP("WWWWWWWW"), {"BYMCWRWW", "YMCWRGWW", "MCWRGBWW", "CWRGBYWW"}, 1},
        {16, 2, PP("WWWWWWWW"), {"WRWWWWWW", "RGWWWWWW", "GBWWWWWW", "BYWWWWWW"}},
        {17, 0, strip, {P[2], P[3], strip[0], strip[1]}, 0, P},
        {17, 6, strip, P, 0, P}, // at the end the frame stays
        {18, 2, strip, {strip[2], strip[3], P[0], P[1]}, 0, P},
        {19, 0, Rows(4, "RGBYMCWRGB"), {"BYMCWRRG", "YMCWRGRG", "MCWRGBRG", "CWRGBYRG"}, 0, P},
        {20, 2, Rows(4, "RGBYMCWRGB"), {"WRRGBYMC", "WRGBYMCW", "WRBYMCWR", "WRYMCWRG"}, 0, P},
        // Lasers: beams in the red and green of the next dot, blue dropped.
        {21, 2, P, {".YRGYRG.", ".YRGYRG.", P[2], P[3]}},
        {22, 1, P, {P[0], "........", "G.YRGYRG", "G.YRGYRG"}},
        {23, 2, P, {"RG......", "GB.YYYYY", "BY.RRRRR", "YM.GGGGG"}},
        {24, 2, P, {"YYYYYYWR", "RRRRRRRG", "GGGGGGGB", "......BY"}},
        {25, 2, P, {"RGBBBBBY", "GBYYYYYM", "BYMMMMMC", "YMCCCCCW"}},
        {26, 1, {std::string(20, 'R'), std::string(20, 'G'), std::string(20, 'B'), std::string(20, 'Y')},
         {std::string(16, 'Y') + "....", std::string(20, '.'), std::string(20, '.'), std::string(16, '.') + "RRRR"}},
        // Flowers of radius 2 on the 16-dot grid: one at (8, 8).
        {28, 2, White(16, 16),
         Join(Join(Rows(6, std::string(16, '.')),
                   {"........W.......", ".......WWW......", "......WWWWW.....", ".......WWW......",
                    "........W......."}),
              Rows(5, std::string(16, '.')))},
        // Windmill at a = 0: the four blades are lines from the centre to the side midpoints.
        {29, 0, White(32, 8),
         Join(Rows(4, std::string(16, '.') + "W" + std::string(15, '.')),
              Join({std::string(32, 'W')}, Rows(3, std::string(16, '.') + "W" + std::string(15, '.'))))},
        {30, 2, White(8, 4), {"........", "........", "....W...", "........"}}, // grows from a dot
        {31, 0, P, {P[3], P[2], P[1], P[0]}}, // upside down
        {31, 1, P, {"........", P[3], P[1], "........"}},
        {32, 180, P, {"YBGRWCMY", "BGRWCMYB", "GRWCMYBG", "RWCMYBGR"}},
        {32, 90, {"RGBY", "GBYM", "BYMC", "YMCW"}, {"YBGR", "MYBG", "CMYB", "WCMY"}},
        {33, -90, {"RGBY", "GBYM", "BYMC", "YMCW"}, {"YMCW", "BYMC", "GBYM", "RGBY"}},
        // s × W ÷ H with the ratio 1.5: 3 × 1.5 = 4.5 gives 4 (an integer ratio would give 3).
        {36, 3, White(6, 4), {"......", "..WWWW", "..WWWW", "..WWWW"}},
        {37, 2, White(8, 4), {"........", "........", "WWWW....", "WWWW...."}},
        {38, 2, White(8, 4), {"....WWWW", "....WWWW", "........", "........"}},
        {39, 2, White(8, 4), {"WWWW....", "WWWW....", "........", "........"}},
        {40, 0, White(8, 4), {".......W", ".....WWW", "...WWWWW", ".WWWWWWW"}},
        {41, 8, White(8, 4), {"..WWWWWW", "....WWWW", "......WW", "........"}},
        {42, 8, White(8, 4), {"WW......", "WWWW....", "WWWWWW..", "WWWWWWWW"}},
        {43, 0, White(8, 4), {"WWWWWWW.", "WWWWW...", "WWW.....", "W......."}},
        {44, 2, P, {"........", "........", "....RGBY", "....GBYM"}},
        {45, -2, P, {"....BYMC", "....YMCW", "........", "........"}},
        {46, 2, P, {"........", "........", "MCWR....", "CWRG...."}},
        {47, -2, P, {"WRGB....", "RGBY....", "........", "........"}},
        {48, 0, White(16, 4), {"WWWWWWW....WWWWW", "WWW............W", "................", "WW............WW"}},
        {49, 1, White(8, 4), {"WWWWWWWW", "WW....WW", "WW....WW", "WWWWWWWW"}},
        {50, 0, White(8, 4), {"W......W", "........", "........", "W......W"}},
        {51, 2, White(8, 4), {"WW....WW", "........", "........", "WW....WW"}},
        {52, 2, White(8, 4), {"........", "........", "....W...", "........"}},
        {53, 1, White(8, 4), {"........", "..WWWW..", "..WWWW..", "........"}},
        {54, 4, White(8, 4), {".WWWWWW.", "WWWWWWWW", "WWWWWWWW", ".WWWWWW."}},
        {55, 2, White(8, 4), {"..WWWW..", "WWWWWWWW", "WWWWWWWW", "..WWWW.."}},
        {56, 1, Rows(4, "RRRRGGGG"), {"........", "..RRGG..", "..RRGG..", "........"}},
        // Columns 2 … 5 shown; the rollers at x = 6 and x = 2 are black.
        {57, 6, P, {"...YMC..", "...MCW..", "...CWR..", "...WRG.."}},
        // Odd width 9, s = 8: the band starts at column 1 and is 2 × 8 − 2 × 4 = 8 wide;
        // the rollers at x = 8 and x = 1 leave columns 2 … 7.
        {57, 8, {"RGBYMCWRG", "GBYMCWRGB", "BYMCWRGBY", "YMCWRGBYM"},
         {"..BYMCWR.", "..YMCWRG.", "..MCWRGB.", "..CWRGBY."}},
        {58, 8, White(8, 4), {"........", "..WWWWW.", "...WWW..", "....W..."}},
        {59, 5, P, Rows(4, "........")},
        {59, 7, P, P},
        // Codes without an effect of their own show the page unchanged.
        {0, 3, P, P},
        {60, 3, P, P},
        {255, 3, P, P},
    };
}

QImage Paint(const PainterCase &c, int colourIndex = 6)
{
    const QImage content = ImageFromRows(c.content);
    QImage frame;
    if (!c.before.empty()) {
        frame = ImageFromRows(c.before);
    } else {
        frame = QImage(int(c.expected.front().size()), int(c.expected.size()), QImage::Format_RGB32);
        frame.fill(Qt::black);
    }
    EffectEngine engine;
    engine.Setup(&content, &frame, c.code, colourIndex);
    engine.Step(c.page, c.s);
    return frame;
}

} // namespace

TEST(EffectPainters, EveryCodeHasATellingFrame)
{
    std::vector<bool> covered(60, false);
    for (const PainterCase &c : Cases()) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " s " << c.s);
        EXPECT_EQ(RowsFromImage(Paint(c)), c.expected);
        if (c.code >= 0 && c.code < 60)
            covered[c.code] = true;
    }
    // 2, 27, 34 and 35 depend on random numbers and have tests of their own.
    for (int code : {2, 27, 34, 35})
        covered[code] = true;
    for (int code = 1; code <= 59; ++code)
        EXPECT_TRUE(covered[code]) << "no picture for code " << code;
}

TEST(EffectPainters, TableGivesTheStaticPainterToCodesWithoutAnEffect)
{
    const auto &table = EffectPainterTable();
    EXPECT_EQ(table[0], &PagePainters::Static);
    EXPECT_EQ(table[2], &PagePainters::Static);
    EXPECT_EQ(table[60], &PagePainters::Static);
    EXPECT_EQ(table[255], &PagePainters::Static);
    for (int code = 3; code <= 59; ++code)
        EXPECT_NE(table[code], &PagePainters::Static) << code;
}

TEST(EffectPainters, GrowAveragesTheDotsItShrinks)
{
    // One red dot in the top left corner of an 8 × 4 page, shrunk to half size: the
    // target dot covers 2 × 2 page dots and gets a quarter of the red, still lit.
    std::vector<std::string> page = Rows(4, "........");
    page[0][0] = 'R';
    const QImage content = ImageFromRows(page);
    QImage frame(8, 4, QImage::Format_RGB32);
    EffectEngine engine;
    engine.Setup(&content, &frame, 56, 0);
    engine.Step(0, 1);
    EXPECT_EQ(frame.pixel(2, 1), qRgb(63, 0, 0));
    EXPECT_EQ(frame.pixel(3, 1), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(1, 1), qRgb(0, 0, 0));
}

TEST(EffectPainters, WindmillBladesTurnClockwise)
{
    // 32 × 8, a = 16: the top blade reaches the top right corner, the left blade runs
    // along the top edge to x = 12, the right and bottom blades fill the lower middle.
    const QImage content = ImageFromRows(White(32, 8));
    QImage frame(32, 8, QImage::Format_RGB32);
    EffectEngine engine;
    engine.Setup(&content, &frame, 29, 0);
    engine.Step(0, 1);
    const auto lit = [&](int x, int y) { return frame.pixel(x, y) == qRgb(255, 255, 255); };
    EXPECT_TRUE(lit(20, 1));  // top blade
    EXPECT_TRUE(lit(8, 1));   // left blade
    EXPECT_TRUE(lit(24, 6));  // right blade
    EXPECT_TRUE(lit(10, 6));  // bottom blade
    EXPECT_FALSE(lit(31, 2)); // not yet swept
    EXPECT_FALSE(lit(3, 6));
}
