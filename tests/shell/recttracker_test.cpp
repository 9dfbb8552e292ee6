#include "shell/recttracker.h"

#include "model/nodekind.h"

#include <gtest/gtest.h>

namespace {

const Rect Window{0, 0, 400, 200};

RectTracker TrackerAt(int zoom, Rect rect)
{
    RectTracker tracker;
    tracker.SetZoom(zoom);
    tracker.rect = rect;
    return tracker;
}

TEST(RectTracker, SizesFollowTheZoom)
{
    const RectTracker tracker = TrackerAt(2, {});
    EXPECT_EQ(tracker.minimumSizePixels(), 16);
    EXPECT_EQ(tracker.handleSizePixels(), 8);
}

TEST(RectTracker, HitTestsHandlesInsideTheRectangle)
{
    const RectTracker tracker = TrackerAt(1, {10, 10, 50, 30});   // handles of 4 pixels
    struct Case { int x, y, handle; };
    const Case cases[] = {
        {10, 10, RectTracker::TopLeft},   {49, 10, RectTracker::TopRight},
        {49, 29, RectTracker::BottomRight}, {10, 29, RectTracker::BottomLeft},
        {28, 10, RectTracker::Top},       {49, 18, RectTracker::Right},
        {28, 29, RectTracker::Bottom},    {10, 18, RectTracker::Left},
        {20, 20, RectTracker::Inside},    {34, 10, RectTracker::Inside},
        {50, 20, RectTracker::Outside},   {9, 20, RectTracker::Outside},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tracker.HitTest({c.x, c.y}), c.handle) << c.x << "," << c.y;
}

TEST(RectTracker, SideEdgesStepBy8DotsOnceTheDragAddsUpToAStep)
{
    // Zoom 2: a step is 16 pixels.
    RectTracker tracker = TrackerAt(2, {0, 0, 64, 32});
    tracker.BeginDrag(RectTracker::Right, KindSubtitle, Window, {63, 16});
    EXPECT_FALSE(tracker.DragTo({68, 16}));   // 5 pixels
    EXPECT_EQ(tracker.rect, (Rect{0, 0, 64, 32}));
    EXPECT_EQ(tracker.stepAccumulator, 5);
    EXPECT_FALSE(tracker.DragTo({73, 16}));   // now 10 pixels from the edge: 15 in all
    EXPECT_EQ(tracker.stepAccumulator, 15);
    EXPECT_TRUE(tracker.DragTo({74, 16}));    // 11 more: 26, one step
    EXPECT_EQ(tracker.rect, (Rect{0, 0, 80, 32}));
    EXPECT_EQ(tracker.stepAccumulator, 0);
}

TEST(RectTracker, AFastDragEndsWithinAStepOfThePointer)
{
    // Zoom 2: a step is 16 pixels; the mouse reports one event 320 pixels away.
    struct Case { int handle; QPoint press; QPoint to; Rect expected; };
    const Case cases[] = {
        {RectTracker::Right, {63, 16}, {383, 16}, {0, 0, 384, 32}},
        {RectTracker::Right, {63, 16}, {393, 16}, {0, 0, 384, 32}},   // 10 pixels short of a step
        {RectTracker::Inside, {30, 16}, {350, 16}, {320, 0, 384, 32}},
    };
    for (const Case &c : cases) {
        RectTracker tracker = TrackerAt(2, {0, 0, 64, 32});
        tracker.BeginDrag(c.handle, KindSubtitle, Window, c.press);
        EXPECT_TRUE(tracker.DragTo(c.to));
        EXPECT_EQ(tracker.rect, c.expected) << c.handle << " to " << c.to.x();
    }
}

TEST(RectTracker, AFivePixelDragLeavesTheAreaAlone)
{
    RectTracker tracker = TrackerAt(2, {32, 0, 96, 32});
    tracker.BeginDrag(RectTracker::Left, KindSubtitle, Window, {32, 16});
    EXPECT_FALSE(tracker.DragTo({27, 16}));
    EXPECT_EQ(tracker.rect, (Rect{32, 0, 96, 32}));
}

TEST(RectTracker, TopAndBottomFollowTheMouseFreely)
{
    RectTracker tracker = TrackerAt(2, {0, 0, 64, 32});
    tracker.BeginDrag(RectTracker::Bottom, KindSubtitle, Window, {30, 31});
    EXPECT_TRUE(tracker.DragTo({30, 34}));
    EXPECT_EQ(tracker.rect, (Rect{0, 0, 64, 35}));
    EXPECT_EQ(tracker.stepAccumulator, 0);
}

TEST(RectTracker, KindRestrictionsOnResizing)
{
    struct Case { int kind; int handle; QPoint press; QPoint to; Rect expected; };
    const Rect start{0, 0, 64, 32};
    const Case cases[] = {
        // A date area keeps its width: corners and side handles do nothing …
        {KindDate, RectTracker::BottomRight, {63, 31}, {90, 40}, start},
        {KindDate, RectTracker::Right, {63, 16}, {90, 16}, start},
        // … but its top and bottom follow the mouse.
        {KindDate, RectTracker::Bottom, {30, 31}, {30, 40}, {0, 0, 64, 41}},
        // Timing and lunar areas cannot be resized at all, only moved.
        {KindTiming, RectTracker::Bottom, {30, 31}, {30, 40}, start},
        {KindLunar, RectTracker::Top, {30, 0}, {30, 5}, start},
        {KindLunar, RectTracker::Inside, {30, 16}, {30, 21}, {0, 5, 64, 37}},
    };
    for (const Case &c : cases) {
        RectTracker tracker = TrackerAt(1, start);
        tracker.BeginDrag(c.handle, c.kind, Window, c.press);
        tracker.DragTo(c.to);
        EXPECT_EQ(tracker.rect, c.expected) << "kind " << c.kind << " handle " << c.handle;
    }
}

TEST(RectTracker, MovingStaysInsideTheLimitAndKeepsTheSize)
{
    const Rect limit{0, 4, 400, 196};   // border bands of 4 at the top and the bottom
    RectTracker tracker = TrackerAt(1, {8, 10, 72, 42});
    tracker.BeginDrag(RectTracker::Inside, KindSubtitle, limit, {20, 20});
    tracker.DragTo({20, 0});
    EXPECT_EQ(tracker.rect, (Rect{8, 4, 72, 36}));
    tracker.DragTo({20, 300});
    EXPECT_EQ(tracker.rect, (Rect{8, 164, 72, 196}));
    // Horizontally in steps: a 30-pixel jump takes the three whole steps up to the pointer.
    tracker.DragTo({50, 300});
    EXPECT_EQ(tracker.rect, (Rect{32, 164, 96, 196}));
}

TEST(RectTracker, NeverInvertsOrShrinksBelowTheMinimum)
{
    RectTracker tracker = TrackerAt(1, {0, 0, 64, 32});
    tracker.BeginDrag(RectTracker::Bottom, KindSubtitle, Window, {30, 31});
    tracker.DragTo({30, -20});
    EXPECT_EQ(tracker.rect, (Rect{0, 0, 64, 32}));
    tracker.DragTo({30, 5});   // 6 high: below the minimum of 8
    EXPECT_EQ(tracker.rect, (Rect{0, 0, 64, 32}));
}

} // namespace
