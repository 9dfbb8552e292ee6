/*
 * Checks AreaFrameDrawer, which builds one dotted strip per side of an area's frame and shifts the
 * strips' start offsets to animate the frame. It paints the strips onto an image clipped to a
 * limit rectangle. Prepare builds the strips from the area's size, zoom, colour and movement,
 * Reset and Move change the offsets, and Draw paints and, when previewing a framed area, moves
 * once. FrameLimit narrows a client rectangle by a shown program border. Images are compared as
 * rows of characters, one per pixel, with '.' for black.
 */
#include "effects/areaframedrawer.h"

#include "asciiimage.h"
#include "model/area.h"
#include "model/program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::string>;

// Builds an area with Border set to 1, so a frame is drawn, in the given colour index and
// movement.
Area FramedArea(const Rect &rect, int colour = 0, int moveWay = FrameClockwise)
{
    Area area(2);
    area.rect = rect;
    area.Border = 1;
    area.Color = quint8(colour);
    area.MoveWay = quint8(moveWay);
    return area;
}

TEST(AreaFrameDrawerPrepare, StripsAreSixDotsLongerThanTheEdgesAndDotted)
{
    // 24 × 8 display units at zoom 2: edges of 12 and 4 dots.
    const Area area = FramedArea({0, 0, 24, 8}, 1);
    AreaFrameDrawer drawer;
    ASSERT_TRUE(drawer.Prepare(area, 2));
    // The 12-dot top edge gets an 18-dot strip of four lit dots and three dark ones, repeating
    // from the strip's first dot.
    EXPECT_EQ(RowsFromImage(drawer.strip(BorderSide::Top)), (Rows{"GGGG...GGGG...GGGG"}));
    EXPECT_EQ(RowsFromImage(drawer.strip(BorderSide::Bottom)), (Rows{"GGGG...GGGG...GGGG"}));
    EXPECT_EQ(RowsFromImage(drawer.strip(BorderSide::Left)),
              (Rows{"G", "G", "G", "G", ".", ".", ".", "G", "G", "G"}));
    EXPECT_EQ(drawer.strip(BorderSide::Right).size(), QSize(1, 10));
}

TEST(AreaFrameDrawerPrepare, DrawsInTheColourOfTheIndex)
{
    struct Case { int colour; char expected; };
    // Indices 0 to 6 draw R, G, Y, B, M, C and W, and index 7 draws R, the same as 0.
    const Case cases[] = {{0, 'R'}, {1, 'G'}, {2, 'Y'}, {3, 'B'}, {4, 'M'}, {5, 'C'}, {6, 'W'}, {7, 'R'}};
    for (const Case &c : cases) {
        AreaFrameDrawer drawer;
        ASSERT_TRUE(drawer.Prepare(FramedArea({0, 0, 4, 4}, c.colour), 1));
        EXPECT_EQ(RowsFromImage(drawer.strip(BorderSide::Right)).front(), std::string(1, c.expected)) << c.colour;
    }
}

TEST(AreaFrameDrawerPrepare, StartOffsetsFollowTheMoveWay)
{
    struct Case { int moveWay; bool accepted; StripOffsets expected; };
    const Case cases[] = {
        {FrameStatic, true, {6, 0, 0, 6}},
        {FrameClockwise, true, {6, 0, 0, 6}},
        {FrameCounterClockwise, true, {0, 6, 6, 0}},
        {3, false, {1, 5, 5, 1}}, // an unknown movement keeps the offsets it had
    };
    for (const Case &c : cases) {
        AreaFrameDrawer drawer;
        // Each case starts from offsets moved away from every start value, so the check shows
        // whether Prepare resets them.
        ASSERT_TRUE(drawer.Reset(FrameCounterClockwise));
        drawer.Move(FrameCounterClockwise); // {1, 5, 5, 1}
        // An unknown movement makes Prepare return false, yet the strips are still built and
        // isPrepared is true.
        EXPECT_EQ(drawer.Prepare(FramedArea({0, 0, 8, 8}, 0, c.moveWay), 1), c.accepted) << c.moveWay;
        EXPECT_TRUE(drawer.isPrepared());
        EXPECT_EQ(drawer.offsets(), c.expected) << c.moveWay;
    }
}

TEST(AreaFrameDrawerPrepare, ABadZoomKeepsTheOldStrips)
{
    AreaFrameDrawer drawer;
    ASSERT_TRUE(drawer.Prepare(FramedArea({0, 0, 8, 4}, 2), 1));
    // Zoom 0 makes Prepare fail, so the yellow strips of the 8 × 4 area stay in place of strips
    // for the 30 × 30 area in colour 0.
    EXPECT_FALSE(drawer.Prepare(FramedArea({0, 0, 30, 30}, 0), 0));
    EXPECT_EQ(RowsFromImage(drawer.strip(BorderSide::Top)), (Rows{"YYYY...YYYY..."}));
}

TEST(AreaFrameDrawerMove, WrapsAroundZeroAndSix)
{
    struct Case { int resetWay; int moveWay; int moves; StripOffsets expected; };
    const Case cases[] = {
        {FrameClockwise, FrameClockwise, 1, {5, 1, 1, 5}},
        {FrameClockwise, FrameClockwise, 6, {0, 6, 6, 0}},
        {FrameClockwise, FrameClockwise, 7, {6, 0, 0, 6}},  // top 0 − 1 → 6, bottom 6 + 1 → 0
        {FrameClockwise, FrameCounterClockwise, 1, {0, 6, 6, 0}}, // top 6 + 1 → 0, bottom 0 − 1 → 6
        {FrameCounterClockwise, FrameCounterClockwise, 1, {1, 5, 5, 1}},
        {FrameCounterClockwise, FrameCounterClockwise, 7, {0, 6, 6, 0}},
        {FrameCounterClockwise, FrameClockwise, 1, {6, 0, 0, 6}},
        {FrameClockwise, FrameStatic, 5, {6, 0, 0, 6}},
        {FrameClockwise, 3, 5, {6, 0, 0, 6}},
    };
    // Clockwise moves lower top and right and raise bottom and left, and counter-clockwise does
    // the opposite. Static and unknown movements leave the offsets unchanged.
    for (const Case &c : cases) {
        AreaFrameDrawer drawer;
        ASSERT_TRUE(drawer.Reset(c.resetWay));
        for (int i = 0; i < c.moves; ++i)
            drawer.Move(c.moveWay);
        EXPECT_EQ(drawer.offsets(), c.expected) << c.resetWay << " " << c.moveWay << " " << c.moves;
    }
}

TEST(AreaFrameDrawerMove, OffsetsStayWithinZeroToSixInBothDirections)
{
    for (const int moveWay : {int(FrameClockwise), int(FrameCounterClockwise)}) {
        AreaFrameDrawer drawer;
        drawer.Stop();
        for (int tick = 0; tick < 30; ++tick) {
            // Thirty moves wrap around several times, so the bound is checked across many wraps in
            // both directions.
            drawer.Move(moveWay);
            const StripOffsets o = drawer.offsets();
            for (const int offset : {o.top, o.bottom, o.left, o.right})
                ASSERT_TRUE(offset >= 0 && offset <= AreaFrameDrawer::MoveCycleDots) << moveWay << " " << offset;
        }
        // Seven moves make one full cycle.
        const StripOffsets before = drawer.offsets();
        for (int tick = 0; tick < 7; ++tick)
            drawer.Move(moveWay);
        EXPECT_EQ(drawer.offsets(), before);
    }
}

TEST(AreaFrameDrawerPaint, AFramelessAreaGetsAWhiteDottedOutline)
{
    Area area(3);
    area.rect = {2, 1, 10, 6};
    AreaFrameDrawer drawer;
    QImage target(12, 8, QImage::Format_RGB32);
    target.fill(Qt::black);
    // With no Border set, Draw paints a white dotted outline on the area's edge pixels (x 2 and 9,
    // y 1 and 5) instead of a frame.
    drawer.Draw(target, area, 1, {0, 0, 12, 8}, true);
    const Rows expected = {
        "............",
        "..W.W.W.WW..",
        "............",
        "..W......W..",
        "............",
        "..W.W.W.WW..",
        "............",
        "............",
    };
    EXPECT_EQ(RowsFromImage(target), expected);
    EXPECT_EQ(drawer.offsets(), (StripOffsets{6, 0, 0, 6})); // no frame, no move
}

TEST(AreaFrameDrawerPaint, StretchesTheStripsOntoTheClippedEdges)
{
    // A 16 × 8 area at zoom 2 in a window whose program border (1 dot = 2 pixels)
    // clips it to x 2 … 13. Strips: top and bottom 8 + 6 dots, left and right
    // 4 + 6 dots, "RRRR..." repeating; offsets top 6, bottom 0, left 0, right 6.
    // Left, top, right and bottom are painted in this order.
    const Area area = FramedArea({0, 0, 16, 8});
    Program program(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    program.Show = 1;
    program.SetBorder(0);
    // A 1-dot border at zoom 2 is 2 pixels, so the 16 × 8 client shrinks by 2 on each side. The
    // Rect holds left, top, right and bottom, with right and bottom excluded.
    const Rect limit = AreaFrameDrawer::FrameLimit({0, 0, 16, 8}, &program, 2);
    EXPECT_EQ(limit, (Rect{2, 2, 14, 6}));

    AreaFrameDrawer drawer;
    ASSERT_TRUE(drawer.Prepare(area, 2));
    QImage target(16, 8, QImage::Format_RGB32);
    target.fill(Qt::black);
    // The bottom edge reads its strip from offset 0, four lit and two dark dots across x 2 to 13,
    // so x 2 to 9 are red. The top edge, read from offset 6, starts with a dark dot and lights x 4
    // to 11.
    drawer.Draw(target, area, 2, limit, false);
    const Rows expected = {
        "....RRRRRRRR....",
        "....RRRRRRRR....",
        "..RR........RR..",
        "..RR........RR..",
        "..RR........RR..",
        "..RR........RR..",
        "..RRRRRRRR......",
        "..RRRRRRRR......",
    };
    EXPECT_EQ(RowsFromImage(target), expected);
    EXPECT_EQ(drawer.offsets(), (StripOffsets{6, 0, 0, 6})); // not previewing: no move

    drawer.Draw(target, area, 2, limit, true);
    // Previewing advances the offsets by one clockwise step.
    EXPECT_EQ(drawer.offsets(), (StripOffsets{5, 1, 1, 5}));
}

TEST(AreaFrameDrawerPaint, AnAreaGrownSincePrepareDrawsOnlyWhatItsStripsHold)
{
    AreaFrameDrawer drawer;
    ASSERT_TRUE(drawer.Prepare(FramedArea({0, 0, 4, 4}), 1)); // strips 10 dots long
    // The area is now 20 pixels wide, while the strips still fit the 4 × 4 area, so only part of
    // the top edge can be drawn.
    const Area grown = FramedArea({0, 0, 20, 3});
    QImage target(20, 3, QImage::Format_RGB32);
    target.fill(Qt::black);
    drawer.Paint(target, grown, 1, {0, 0, 20, 3});
    // Top from offset 6 reads dots 6-9 of "RRRR...RRR" and stops at the strip's end.
    EXPECT_EQ(RowsFromImage(target).front(), ".RRR................");
}

TEST(AreaFrameDrawerLimit, OnlyAShownProgramBorderNarrowsTheLimit)
{
    Program program(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    program.SetBorder(19); // 7 dots thick
    const Rect client{0, 0, 100, 50};
    // Without a program, or with a program border that is not shown, the client rectangle comes
    // back unchanged.
    EXPECT_EQ(AreaFrameDrawer::FrameLimit(client, nullptr, 3), client);
    EXPECT_EQ(AreaFrameDrawer::FrameLimit(client, &program, 3), client);
    program.Show = 1;
    // Seven dots at zoom 3 are 21 pixels per side: 100 − 21 = 79 and 50 − 21 = 29.
    EXPECT_EQ(AreaFrameDrawer::FrameLimit(client, &program, 3), (Rect{21, 21, 79, 29}));
}

} // namespace
