/*
 * Tests the rectangle tracker that moves and resizes areas. Pixel sizes grow with the zoom, and
 * HitTest names the handle under a point. A drag starts with BeginDrag and goes on with DragTo,
 * which changes rect by the area kind's rules and returns whether rect changed. Left and right
 * edges and horizontal moves go in whole steps, with small drags added up in stepAccumulator,
 * while top and bottom follow the pointer.
 */
#include "shell/myrecttracker.h"

#include "model/nodekind.h"

#include <gtest/gtest.h>

namespace {

const Rect Window{0, 0, 400, 200};

// Builds a tracker at a zoom with a rectangle; the sizes and steps in the tests below follow the
// zoom set here.
CMyRectTracker TrackerAt(int zoom, Rect rect)
{
    CMyRectTracker tracker;
    tracker.SetZoom(zoom);
    tracker.rect = rect;
    return tracker;
}

TEST(MyRectTracker, SizesFollowTheZoom)
{
    const CMyRectTracker tracker = TrackerAt(2, {});
    // At zoom 2 the minimum is 16 pixels and the handles are 8; at zoom 1, which later tests use,
    // they are 8 and 4.
    EXPECT_EQ(tracker.minimumSizePixels(), 16);
    EXPECT_EQ(tracker.handleSizePixels(), 8);
}

TEST(MyRectTracker, HitTestsHandlesInsideTheRectangle)
{
    // The right and bottom edges are exclusive: 49 and 29 are the last pixels inside and 50 is
    // outside. On the top edge, x 28 is the Top handle but x 34 is already Inside.
    const CMyRectTracker tracker = TrackerAt(1, {10, 10, 50, 30});   // handles of 4 pixels
    struct Case { int x, y, handle; };
    const Case cases[] = {
        {10, 10, CMyRectTracker::TopLeft},   {49, 10, CMyRectTracker::TopRight},
        {49, 29, CMyRectTracker::BottomRight}, {10, 29, CMyRectTracker::BottomLeft},
        {28, 10, CMyRectTracker::Top},       {49, 18, CMyRectTracker::Right},
        {28, 29, CMyRectTracker::Bottom},    {10, 18, CMyRectTracker::Left},
        {20, 20, CMyRectTracker::Inside},    {34, 10, CMyRectTracker::Inside},
        {50, 20, CMyRectTracker::Outside},   {9, 20, CMyRectTracker::Outside},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tracker.HitTest({c.x, c.y}), c.handle) << c.x << "," << c.y;
}

TEST(MyRectTracker, SideEdgesStepBy8DotsOnceTheDragAddsUpToAStep)
{
    // Zoom 2: a step is 16 pixels.
    CMyRectTracker tracker = TrackerAt(2, {0, 0, 64, 32});
    tracker.BeginDrag(CMyRectTracker::Right, KindSubtitle, Window, {63, 16});
    EXPECT_FALSE(tracker.DragTo({68, 16}));   // 5 pixels
    // Below one step nothing moves, but the 5 pixels are kept for the next event.
    EXPECT_EQ(tracker.rect, (Rect{0, 0, 64, 32}));
    EXPECT_EQ(tracker.stepAccumulator, 5);
    EXPECT_FALSE(tracker.DragTo({73, 16}));   // now 10 pixels from the edge: 15 in all
    EXPECT_EQ(tracker.stepAccumulator, 15);
    EXPECT_TRUE(tracker.DragTo({74, 16}));    // 11 more: 26, one step
    // 26 passes one 16-pixel step, so the right edge moves from 64 to 80. The 10 left over are
    // dropped, not carried.
    EXPECT_EQ(tracker.rect, (Rect{0, 0, 80, 32}));
    EXPECT_EQ(tracker.stepAccumulator, 0);
}

TEST(MyRectTracker, AFastDragEndsWithinAStepOfThePointer)
{
    // Zoom 2: a step is 16 pixels; the mouse reports one event 320 pixels away.
    struct Case { int handle; QPoint press; QPoint to; Rect expected; };
    const Case cases[] = {
        {CMyRectTracker::Right, {63, 16}, {383, 16}, {0, 0, 384, 32}},
        {CMyRectTracker::Right, {63, 16}, {393, 16}, {0, 0, 384, 32}},   // 10 pixels short of a step
        {CMyRectTracker::Inside, {30, 16}, {350, 16}, {320, 0, 384, 32}},
    };
    for (const Case &c : cases) {
        CMyRectTracker tracker = TrackerAt(2, {0, 0, 64, 32});
        tracker.BeginDrag(c.handle, KindSubtitle, Window, c.press);
        EXPECT_TRUE(tracker.DragTo(c.to));
        EXPECT_EQ(tracker.rect, c.expected) << c.handle << " to " << c.to.x();
    }
}

TEST(MyRectTracker, AFivePixelDragLeavesTheAreaAlone)
{
    CMyRectTracker tracker = TrackerAt(2, {32, 0, 96, 32});
    tracker.BeginDrag(CMyRectTracker::Left, KindSubtitle, Window, {32, 16});
    // 5 pixels is below the 16-pixel step, so nothing changes and DragTo returns false.
    EXPECT_FALSE(tracker.DragTo({27, 16}));
    EXPECT_EQ(tracker.rect, (Rect{32, 0, 96, 32}));
}

TEST(MyRectTracker, TopAndBottomFollowTheMouseFreely)
{
    CMyRectTracker tracker = TrackerAt(2, {0, 0, 64, 32});
    tracker.BeginDrag(CMyRectTracker::Bottom, KindSubtitle, Window, {30, 31});
    EXPECT_TRUE(tracker.DragTo({30, 34}));
    // The bottom lands one past the pointer row, so 34 gives 35, and no step is accumulated.
    EXPECT_EQ(tracker.rect, (Rect{0, 0, 64, 35}));
    EXPECT_EQ(tracker.stepAccumulator, 0);
}

TEST(MyRectTracker, KindRestrictionsOnResizing)
{
    struct Case { int kind; int handle; QPoint press; QPoint to; Rect expected; };
    const Rect start{0, 0, 64, 32};
    const Case cases[] = {
        // A date area keeps its width: corners and side handles do nothing …
        {KindDate, CMyRectTracker::BottomRight, {63, 31}, {90, 40}, start},
        {KindDate, CMyRectTracker::Right, {63, 16}, {90, 16}, start},
        // … but its top and bottom follow the mouse.
        {KindDate, CMyRectTracker::Bottom, {30, 31}, {30, 40}, {0, 0, 64, 41}},
        // Timing and lunar areas cannot be resized at all, only moved.
        {KindTiming, CMyRectTracker::Bottom, {30, 31}, {30, 40}, start},
        {KindLunar, CMyRectTracker::Top, {30, 0}, {30, 5}, start},
        {KindLunar, CMyRectTracker::Inside, {30, 16}, {30, 21}, {0, 5, 64, 37}},
    };
    for (const Case &c : cases) {
        CMyRectTracker tracker = TrackerAt(1, start);
        tracker.BeginDrag(c.handle, c.kind, Window, c.press);
        tracker.DragTo(c.to);
        EXPECT_EQ(tracker.rect, c.expected) << "kind " << c.kind << " handle " << c.handle;
    }
}

TEST(MyRectTracker, MovingStaysInsideTheLimitAndKeepsTheSize)
{
    const Rect limit{0, 4, 400, 196};   // border bands of 4 at the top and the bottom
    CMyRectTracker tracker = TrackerAt(1, {8, 10, 72, 42});
    tracker.BeginDrag(CMyRectTracker::Inside, KindSubtitle, limit, {20, 20});
    tracker.DragTo({20, 0});
    // Dragging 20 up would put the top at -10, so it is clamped to the limit's top of 4 and the
    // height of 32 is kept.
    EXPECT_EQ(tracker.rect, (Rect{8, 4, 72, 36}));
    tracker.DragTo({20, 300});
    // The bottom is clamped to 196, so the top becomes 164.
    EXPECT_EQ(tracker.rect, (Rect{8, 164, 72, 196}));
    // Horizontally in steps: a 30-pixel jump takes the three whole steps up to the pointer.
    tracker.DragTo({50, 300});
    // 30 pixels at zoom 1 with 8-pixel steps is three steps, or 24, so the left edge goes from 8
    // to 32.
    EXPECT_EQ(tracker.rect, (Rect{32, 164, 96, 196}));
}

TEST(MyRectTracker, NeverInvertsOrShrinksBelowTheMinimum)
{
    CMyRectTracker tracker = TrackerAt(1, {0, 0, 64, 32});
    tracker.BeginDrag(CMyRectTracker::Bottom, KindSubtitle, Window, {30, 31});
    tracker.DragTo({30, -20});
    // A bottom above the top is refused, and the rectangle stays as it was.
    EXPECT_EQ(tracker.rect, (Rect{0, 0, 64, 32}));
    tracker.DragTo({30, 5});   // 6 high: below the minimum of 8
    EXPECT_EQ(tracker.rect, (Rect{0, 0, 64, 32}));
}

} // namespace
