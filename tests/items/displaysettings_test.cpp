/*
 * Checks the display-setting helpers: a fifteen-entry speed list whose positions map to speeds 1
 * to 15 with clamping both ways, typed hold times clamped to 0 to 255 seconds, and preview timing
 * of speed × 40 ms per effect frame and seconds × 1000 for the hold.
 */
#include "items/displaysettings.h"

#include <gtest/gtest.h>

TEST(SpeedList, RunsFromFastestToSlowest)
{
    const QStringList names = SpeedNames();
    ASSERT_EQ(names.size(), 15);
    EXPECT_EQ(names[0], QStringLiteral("1(最快)"));
    EXPECT_EQ(names[1], QStringLiteral("2"));
    EXPECT_EQ(names[13], QStringLiteral("14"));
    EXPECT_EQ(names[14], QStringLiteral("15(最慢)"));
}

TEST(SpeedList, PositionAndSpeedMapBothWaysWithinOneToFifteen)
{
    struct Case { int listIndex; int speed; };
    // Out-of-range positions saturate instead of wrapping: 15 gives speed 15 and -3 gives speed 1.
    const Case cases[] = {{0, 1}, {2, 3}, {14, 15}, {15, 15}, {-3, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.listIndex);
        EXPECT_EQ(SpeedFromListIndex(c.listIndex), c.speed);
    }
    // The reverse mapping subtracts one and clamps, so speed 0 lands on position 0 and 99 on
    // position 14.
    EXPECT_EQ(SpeedListIndex(3), 2);
    EXPECT_EQ(SpeedListIndex(0), 0);
    EXPECT_EQ(SpeedListIndex(99), 14);
}

TEST(HoldTime, TypedValuesOutsideTheRangeAreCorrected)
{
    struct Case { qint64 typed; int seconds; };
    // 5000000000 does not fit in 32 bits; taken as qint64 it still clamps to 255.
    const Case cases[] = {{300, 255}, {-1, 0}, {0, 0}, {3, 3}, {255, 255}, {256, 255}, {5000000000LL, 255}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(CorrectHoldTimeSeconds(c.typed), c.seconds);
    }
}

TEST(PreviewTiming, OneEffectFramePerSpeedTimesFortyMilliseconds)
{
    struct Case { int speed; int intervalMs; };
    // Speeds outside 1 to 15 clamp first, so 0 times like 1 (40 ms) and 16 like 15 (600 ms).
    const Case cases[] = {{1, 40}, {3, 120}, {15, 600}, {0, 40}, {16, 600}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.speed);
        EXPECT_EQ(EffectFrameIntervalMs(c.speed), c.intervalMs);
    }
    EXPECT_EQ(HoldTimeMs(3), 3000);
    EXPECT_EQ(HoldTimeMs(255), 255000);
}
