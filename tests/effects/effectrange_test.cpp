/*
 * Checks, for every effect code from 1 to 59 and four frame and content sizes, that
 * EffectRange::Of gives the listed start, end and step. It also checks that
 * EffectEngine::FrameSequenceOf walks that range in equal steps from the start. Further cases pin
 * the frame counts of named sizes and the fallback range for codes outside the list. The last case
 * shows that NotYetAtEnd judges the end by the direction of the range, so a value past the end
 * also counts as reached.
 */
#include "effects/effectengine.h"
#include "effects/effectrange.h"

#include <gtest/gtest.h>

#include <iterator>


namespace {

// Frame width and height, then content width and height, passed to Of in that order.
struct Size
{
    int w, h, cw, ch;
};

// Frame W x H and content CW x CH: even sizes, odd sizes, and the content of other
// sizes than the frame.
constexpr Size Sizes[] = {{64, 16, 128, 32}, {31, 9, 31, 9}, {32, 15, 97, 45}, {7, 8, 21, 16}};

// Start, end and step of every code for each of Sizes, worked out from the table of
// ranges (W/2 and H/2 are integer halves).
struct CodeRanges
{
    int code;
    // ranges[s] belongs to Sizes[s]. For code 9 the end is the integer half width: 64/2 = 32 and
    // 31/2 = 15.
    EffectRange ranges[4];
};
// Codes 1 to 59 appear once each and in order, so a row's position matches its code.
const CodeRanges Expected[] = {
    { 1, {{0, 64, 3}, {0, 31, 3}, {0, 32, 3}, {0, 7, 3}}},
    { 2, {{0, 64, 2}, {0, 31, 2}, {0, 32, 2}, {0, 7, 2}}},
    { 3, {{0, 16, 2}, {0, 9, 2}, {0, 15, 2}, {0, 8, 2}}},
    { 4, {{0, 16, 2}, {0, 9, 2}, {0, 15, 2}, {0, 8, 2}}},
    { 5, {{0, 64, 2}, {0, 31, 2}, {0, 32, 2}, {0, 7, 2}}},
    { 6, {{0, 64, 2}, {0, 31, 2}, {0, 32, 2}, {0, 7, 2}}},
    { 7, {{0, 8, 1}, {0, 4, 1}, {0, 7, 1}, {0, 4, 1}}},
    { 8, {{0, 8, 2}, {0, 4, 2}, {0, 7, 2}, {0, 4, 2}}},
    { 9, {{0, 32, 1}, {0, 15, 1}, {0, 16, 1}, {0, 3, 1}}},
    {10, {{0, 32, 1}, {0, 15, 1}, {0, 16, 1}, {0, 3, 1}}},
    {11, {{0, 16, 1}, {0, 16, 1}, {0, 16, 1}, {0, 16, 1}}},
    {12, {{0, 16, 1}, {0, 16, 1}, {0, 16, 1}, {0, 16, 1}}},
    {13, {{0, 16, 2}, {0, 10, 2}, {0, 16, 2}, {0, 8, 2}}},
    {14, {{0, 16, 2}, {0, 10, 2}, {0, 16, 2}, {0, 8, 2}}},
    {15, {{0, 64, 2}, {0, 31, 2}, {0, 32, 2}, {0, 7, 2}}},
    {16, {{0, 64, 2}, {0, 31, 2}, {0, 32, 2}, {0, 7, 2}}},
    {17, {{0, 32, 2}, {0, 10, 2}, {0, 46, 2}, {0, 16, 2}}},
    {18, {{0, 32, 2}, {0, 10, 2}, {0, 46, 2}, {0, 16, 2}}},
    {19, {{0, 128, 2}, {0, 31, 2}, {0, 97, 2}, {0, 21, 2}}},
    {20, {{0, 128, 2}, {0, 31, 2}, {0, 97, 2}, {0, 21, 2}}},
    {21, {{0, 16, 2}, {0, 10, 2}, {0, 16, 2}, {0, 8, 2}}},
    {22, {{0, 16, 2}, {0, 10, 2}, {0, 16, 2}, {0, 8, 2}}},
    {23, {{0, 64, 2}, {0, 31, 2}, {0, 32, 2}, {0, 7, 2}}},
    {24, {{0, 64, 2}, {0, 31, 2}, {0, 32, 2}, {0, 7, 2}}},
    {25, {{0, 64, 8}, {0, 31, 8}, {0, 32, 8}, {0, 7, 8}}},
    {26, {{0, 16, 2}, {0, 10, 2}, {0, 16, 2}, {0, 8, 2}}},
    {27, {{0, 10, 1}, {0, 10, 1}, {0, 10, 1}, {0, 10, 1}}},
    {28, {{0, 16, 1}, {0, 16, 1}, {0, 16, 1}, {0, 16, 1}}},
    {29, {{0, 3, 1}, {0, 2, 1}, {0, 2, 1}, {0, 1, 1}}},
    {30, {{8, -8, -2}, {4, -4, -2}, {7, -7, -2}, {4, -4, -2}}},
    {31, {{0, 16, 2}, {0, 9, 2}, {0, 15, 2}, {0, 8, 2}}},
    {32, {{0, 360, 15}, {0, 360, 15}, {0, 360, 15}, {0, 360, 15}}},
    {33, {{0, -360, -15}, {0, -360, -15}, {0, -360, -15}, {0, -360, -15}}},
    {34, {{0, 16, 2}, {0, 10, 2}, {0, 16, 2}, {0, 8, 2}}},
    {35, {{0, 16, 2}, {0, 10, 2}, {0, 16, 2}, {0, 8, 2}}},
    {36, {{0, 16, 2}, {0, 10, 2}, {0, 16, 2}, {0, 8, 2}}},
    {37, {{0, 16, 2}, {0, 9, 2}, {0, 15, 2}, {0, 8, 2}}},
    {38, {{0, 16, 2}, {0, 10, 2}, {0, 16, 2}, {0, 8, 2}}},
    {39, {{0, 16, 2}, {0, 10, 2}, {0, 16, 2}, {0, 8, 2}}},
    {40, {{64, -64, -8}, {31, -31, -8}, {32, -32, -8}, {7, -7, -8}}},
    {41, {{128, 0, -8}, {62, 0, -8}, {64, 0, -8}, {14, 0, -8}}},
    {42, {{0, 128, 8}, {0, 62, 8}, {0, 64, 8}, {0, 14, 8}}},
    {43, {{-64, 64, 8}, {-31, 31, 8}, {-32, 32, 8}, {-7, 7, 8}}},
    {44, {{0, 16, 2}, {0, 10, 2}, {0, 16, 2}, {0, 8, 2}}},
    {45, {{-16, 0, 2}, {-10, 0, 2}, {-16, 0, 2}, {-8, 0, 2}}},
    {46, {{0, 15, 2}, {0, 9, 2}, {0, 15, 2}, {0, 7, 2}}},
    {47, {{-16, 0, 2}, {-10, 0, 2}, {-16, 0, 2}, {-8, 0, 2}}},
    {48, {{-8, 8, 2}, {-4, 4, 2}, {-7, 7, 2}, {-4, 4, 2}}},
    {49, {{0, 9, 1}, {0, 5, 1}, {0, 8, 1}, {0, 5, 1}}},
    {50, {{0, 32, 4}, {0, 15, 4}, {0, 16, 4}, {0, 3, 4}}},
    {51, {{0, 33, 4}, {0, 16, 4}, {0, 17, 4}, {0, 4, 4}}},
    {52, {{8, -8, -2}, {4, -4, -2}, {7, -7, -2}, {4, -4, -2}}},
    {53, {{8, 0, -1}, {4, 0, -1}, {7, 0, -1}, {4, 0, -1}}},
    {54, {{0, 92, 4}, {0, 75, 4}, {0, 76, 4}, {0, 63, 4}}},
    {55, {{32, 0, -4}, {15, 0, -4}, {16, 0, -4}, {3, 0, -4}}},
    {56, {{0, 8, 1}, {0, 4, 1}, {0, 7, 1}, {0, 4, 1}}},
    {57, {{32, 64, 4}, {15, 31, 4}, {16, 32, 4}, {3, 7, 4}}},
    {58, {{32, 80, 4}, {15, 40, 4}, {16, 47, 4}, {3, 15, 4}}},
    {59, {{0, 59, 1}, {0, 59, 1}, {0, 59, 1}, {0, 59, 1}}},
};

TEST(EffectRange, EveryCodeHasItsRangeAndFrameCountForEvenAndOddSizes)
{
    // The count catches a row added or dropped from the table.
    ASSERT_EQ(std::size(Expected), 59u);
    for (const CodeRanges &row : Expected) {
        for (size_t s = 0; s < std::size(Sizes); ++s) {
            const Size &z = Sizes[s];
            const EffectRange &expected = row.ranges[s];
            SCOPED_TRACE(testing::Message() << "code " << row.code << " size " << z.w << "x" << z.h);
            EXPECT_EQ(EffectRange::Of(row.code, z.w, z.h, z.cw, z.ch), expected);
            // The frame sequence: |(end - start) / step| + 1 values from start on.
            const std::vector<int> sequence = EffectEngine::FrameSequenceOf(row.code, z.w, z.h, z.cw, z.ch);
            // Integer division truncates, so the last frame may stop short of the end. For code 46
            // at 64 × 16 the end is 15 and the step 2, so 15/2 = 7 and there are 8 frames. For
            // code 30 at 64 × 16 the count is (−8 − 8)/−2 + 1 = 9.
            const int count = std::abs((expected.end - expected.start) / expected.step) + 1;
            ASSERT_EQ(int(sequence.size()), count);
            EXPECT_EQ(sequence.front(), expected.start);
            // The last value is computed from the count rather than compared with end, because the
            // two differ when the step does not divide the span (code 1 at width 31 ends on 30).
            EXPECT_EQ(sequence.back(), expected.start + (count - 1) * expected.step);
            for (size_t i = 1; i < sequence.size(); ++i)
                EXPECT_EQ(sequence[i] - sequence[i - 1], expected.step);
        }
    }
}

TEST(EffectRange, FrameCountsOfTheNamedCases)
{
    // frames is the length FrameSequenceOf must return.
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
    // Here a sixth argument is passed; for these codes the range is 0 to H with that argument kept
    // as the step when it rises.
    EXPECT_EQ(EffectRange::Of(0, 64, 16, 64, 16, 3), (EffectRange{0, 16, 3}));
    EXPECT_EQ(EffectRange::Of(60, 64, 16, 64, 16, 1), (EffectRange{0, 16, 1}));
    // After a falling range the kept step would never reach the end.
    EXPECT_EQ(EffectRange::Of(200, 64, 16, 64, 16, -8), (EffectRange{0, 16, 2}));
}

TEST(EffectRange, ReachingTheEndFollowsTheDirectionOfTheRange)
{
    // still starts at its end, so it counts as finished before any step. falling is finished at or
    // below −10, rising at or above 10.
    const EffectRange rising{0, 10, 3}, falling{10, -10, -8}, still{5, 5, 1};
    EXPECT_TRUE(rising.NotYetAtEnd(9));
    EXPECT_FALSE(rising.NotYetAtEnd(10));
    EXPECT_FALSE(rising.NotYetAtEnd(12));
    EXPECT_TRUE(falling.NotYetAtEnd(-6));
    EXPECT_FALSE(falling.NotYetAtEnd(-10));
    EXPECT_FALSE(still.NotYetAtEnd(5));
}

} // namespace
