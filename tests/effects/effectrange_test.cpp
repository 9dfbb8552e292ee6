#include "effects/effectengine.h"
#include "effects/effectrange.h"

#include <gtest/gtest.h>


namespace {

struct Size
{
    int w, h, cw, ch;
};

// The range of every code written out from the effect table, as start, end, step for
// frame W × H and content CW × CH.
EffectRange Expected(int code, const Size &z)
{
    const int w = z.w, h = z.h;
    const bool hOdd = h % 2 == 1;
    switch (code) {
    case 1: return {0, w, 3};
    case 2: case 5: case 6: case 15: case 16: case 23: case 24: return {0, w, 2};
    case 3: case 4: case 31: case 37: return {0, h, 2};
    case 7: case 56: return {0, h / 2, 1};
    case 8: return {0, h / 2, 2};
    case 9: case 10: return {0, w / 2, 1};
    case 11: case 12: case 28: return {0, 16, 1};
    case 17: case 18: return {0, z.ch % 2 == 1 ? z.ch + 1 : z.ch, 2};
    case 19: case 20: return {0, z.cw, 2};
    case 25: return {0, w, 8};
    case 27: return {0, 10, 1};
    case 29: return {0, (h + w) / 32 + 1, 1};
    case 30: case 52: return {h / 2, -(h / 2), -2};
    case 32: return {0, 360, 15};
    case 33: return {0, -360, -15};
    case 40: return {w, -w, -8};
    case 41: return {2 * w, 0, -8};
    case 42: return {0, 2 * w, 8};
    case 43: return {-w, w, 8};
    case 45: case 47: return {hOdd ? -h - 1 : -h, 0, 2};
    case 46: return {0, hOdd ? h : h - 1, 2};
    case 48: return {-(h / 2), h / 2, 2};
    case 49: return {0, h / 2 + 1, 1};
    case 50: return {0, w / 2, 4};
    case 51: return {0, w / 2 + 1, 4};
    case 53: return {h / 2, 0, -1};
    case 54: return {0, w / 2 + 60, 4};
    case 55: return {w / 2, 0, -4};
    case 57: return {w / 2, w, 4};
    case 58: return {w / 2, h + w, 4};
    case 59: return {0, 59, 1};
    default: return {0, hOdd ? h + 1 : h, 2};
    }
}

TEST(EffectRange, EveryCodeHasItsRangeAndFrameCountForEvenAndOddSizes)
{
    const Size sizes[] = {{64, 16, 128, 32}, {31, 9, 31, 9}, {32, 15, 97, 45}, {7, 8, 21, 16}};
    for (const Size &z : sizes) {
        for (int code = 1; code <= 59; ++code) {
            SCOPED_TRACE(testing::Message() << "code " << code << " size " << z.w << "x" << z.h);
            const EffectRange expected = Expected(code, z);
            const EffectRange range = EffectRange::Of(code, z.w, z.h, z.cw, z.ch);
            EXPECT_EQ(range, expected);
            const std::vector<int> sequence = EffectEngine::FrameSequenceOf(code, z.w, z.h, z.cw, z.ch);
            const int count = std::abs((expected.end - expected.start) / expected.step) + 1;
            ASSERT_EQ(int(sequence.size()), count);
            EXPECT_EQ(sequence.front(), expected.start);
            EXPECT_EQ(sequence.back(), expected.start + (count - 1) * expected.step);
            for (size_t i = 1; i < sequence.size(); ++i)
                EXPECT_EQ(sequence[i] - sequence[i - 1], expected.step);
        }
    }
}

TEST(EffectRange, FrameCountsOfTheNamedCases)
{
    struct Case { int code, w, h, cw, ch, frames; };
    const Case cases[] = {
        {25, 64, 16, 64, 16, 9},   // 0, 8, … 64
        {32, 64, 16, 64, 16, 25},  // 0 … 360 by 15
        {33, 64, 16, 64, 16, 25},  // 0 … −360 by −15
        {59, 64, 16, 64, 16, 60},  // 0 … 59
        {27, 64, 16, 64, 16, 11},  // 0 … 10
        {1, 63, 16, 63, 16, 22},   // W ÷ 3 + 1
        {53, 64, 1, 64, 1, 1},     // H/2 = 0: start equals end
        {7, 64, 1, 64, 1, 1},
        {30, 64, 15, 64, 15, 8},   // 7, 5, … −7
        {45, 64, 15, 64, 15, 9},   // −16, −14, … 0
        {46, 64, 16, 64, 16, 8},   // 0, 2, … 14 (end 15)
        {21, 64, 15, 64, 15, 9},   // 0, 2, … 16
        {17, 64, 16, 64, 15, 9},   // 0, 2, … 16: odd content height rounds up
        {19, 64, 16, 300, 16, 151} // 0, 2, … 300 over the content width
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        EXPECT_EQ(int(EffectEngine::FrameSequenceOf(c.code, c.w, c.h, c.cw, c.ch).size()), c.frames);
    }
}

TEST(EffectRange, CodesOutsideTheListRunOverTheHeightAndAlwaysMoveOn)
{
    EXPECT_EQ(EffectRange::Of(0, 64, 16, 64, 16, 3), (EffectRange{0, 16, 3}));
    EXPECT_EQ(EffectRange::Of(60, 64, 16, 64, 16, 1), (EffectRange{0, 16, 1}));
    // After a falling range the kept step would never reach the end.
    EXPECT_EQ(EffectRange::Of(200, 64, 16, 64, 16, -8), (EffectRange{0, 16, 2}));
}

TEST(EffectRange, ReachingTheEndFollowsTheDirectionOfTheRange)
{
    const EffectRange rising{0, 10, 3}, falling{10, -10, -8}, still{5, 5, 1};
    EXPECT_TRUE(rising.NotYetAtEnd(9));
    EXPECT_FALSE(rising.NotYetAtEnd(10));
    EXPECT_FALSE(rising.NotYetAtEnd(12));
    EXPECT_TRUE(falling.NotYetAtEnd(-6));
    EXPECT_FALSE(falling.NotYetAtEnd(-10));
    EXPECT_FALSE(still.NotYetAtEnd(5));
}

} // namespace
