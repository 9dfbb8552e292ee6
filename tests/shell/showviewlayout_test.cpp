/*
 * Checks the LED screen view's two layout helpers against case tables. LayOutShowView centres the
 * screen in the pane on each axis where it fits and otherwise widens the scroll area to the
 * screen. FittingZoom picks the whole-number magnification that fits the pane.
 */
#include "shell/showviewlayout.h"

#include <gtest/gtest.h>

namespace {

TEST(ShowViewLayout, CentresWhatFitsAndScrollsWhatDoesNot)
{
    struct Case
    {
        const char *what;
        QSize screen;
        QSize pane;
        QSize scroll;
        QPoint topLeft;
    };
    // Each offset is half the spare room: (800 - 320) / 2 = 240 and (300 - 64) / 2 = 118. An axis
    // that overflows gets offset 0 and the screen's own extent as its scroll size.
    const Case cases[] = {
        {"both fit: centred", {320, 64}, {800, 300}, {800, 300}, {240, 118}},
        {"odd sizes halve each side", {321, 65}, {801, 301}, {801, 301}, {240, 118}},
        {"only the height fits", {960, 64}, {800, 300}, {960, 300}, {0, 118}},
        {"only the width fits", {320, 400}, {800, 300}, {800, 400}, {240, 0}},
        {"neither fits", {960, 400}, {800, 300}, {960, 400}, {0, 0}},
    };
    for (const Case &c : cases) {
        const ShowViewLayout layout = LayOutShowView(c.screen, c.pane);
        EXPECT_EQ(layout.scrollSize, c.scroll) << c.what;
        EXPECT_EQ(layout.windowTopLeft, c.topLeft) << c.what;
    }
}

TEST(ShowViewLayout, FittingZoomIsTheLargestThatFitsBothWays)
{
    struct Case
    {
        const char *what;
        QSize screenDots;
        QSize pane;
        int zoom;
    };
    // The expected zoom is the smaller of pane / dots on the two axes, held between 1 and the last
    // argument. For example, 100 / 32 gives 3, which beats 800 / 128 = 6, and 800 / 2048 = 0
    // becomes 1.
    const Case cases[] = {
        {"the height decides", {128, 32}, {800, 100}, 3},
        {"the width decides", {128, 32}, {300, 400}, 2},
        {"exactly fits", {100, 50}, {400, 200}, 4},
        {"never above six", {16, 8}, {1000, 1000}, 6},
        {"too large for the pane: one", {2048, 512}, {800, 300}, 1},
        {"no screen: one", {0, 0}, {800, 300}, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FittingZoom(c.screenDots, c.pane, 6), c.zoom) << c.what;
}

} // namespace
