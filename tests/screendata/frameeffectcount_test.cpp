#include "screendata/frameeffectcount.h"

#include <gtest/gtest.h>

TEST(FrameEffectFrameCount, LengthOfTheFrameSequence)
{
    struct Case { int effect; int width; int height; int frames; };
    const Case cases[] = {
        {25, 64, 16, 9},   // 0, 8, ..., 64
        {32, 64, 16, 25},  // 0 to 360 by 15
        {33, 64, 16, 25},  // 0 to -360 by -15
        {59, 64, 16, 60},
        {27, 64, 16, 11},
        {26, 64, 15, 9},   // default row: 0 to 16 by 2
        {30, 64, 16, 9},   // 8 to -8 by -2
        {41, 64, 16, 17},  // 128 to 0 by -8
        {45, 64, 15, 9},   // -16 to 0 by 2
        {46, 64, 16, 8},   // 0 to 15 by 2, truncating
        {29, 64, 16, 4},   // 0 to 80 / 32 + 1 = 3
        {53, 64, 0, 1},    // start equals end: one frame
        {58, 64, 16, 13},  // 32 to 80 by 4
        {24, 64, 16, 0},   // not a frame effect
        {60, 64, 16, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.effect);
        EXPECT_EQ(FrameEffectFrameCount(c.effect, c.width, c.height), c.frames);
    }
}
