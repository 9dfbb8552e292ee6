/*
 * Checks three layout helpers. LayOutShowView places the LED view inside its pane. FittingZoom
 * picks the zoom for a given dot size. FitAreasToBorder pulls the areas of one program inside its
 * border band and reports how many it moved.
 */
#include "model/fitareastoborder.h"
#include "shell/showviewlayout.h"

#include "shellfixture.h"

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
    // Each axis is handled alone. Where the screen fits, the scroll size is the pane's and the
    // offset is half the spare room, (800 - 320) / 2 = 240 and (300 - 64) / 2 = 118; odd sizes on
    // both sides give the same 240. Where it does not fit, the scroll size takes the screen's and
    // the offset is 0.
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
    // The zoom is the smaller whole quotient of pane by dots on the two axes, capped by the last
    // argument: 800 / 128 = 6 and 100 / 32 = 3 give 3. A screen larger than the pane, or one with
    // no dots, gives 1 rather than 0.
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

TEST(FitAreasToBorder, ClampsOnlyTheEdgesOutsideTheBorder)
{
    ModelHost host;
    host.createItem = [](int type) { return std::make_unique<PlainTestItem>(type); };
    ProjectDocument document(std::move(host));
    // Zoom 2, so the border thickness of 3 set below becomes a 6-pixel band at the top and bottom
    // of the 640 x 128 client.
    document.Rescale(2, 1);
    const NodeId screen = document.AppendScreen(std::make_unique<Screen>());
    const NodeId programNode = document.AppendProgram(screen, std::make_unique<Program>());
    auto inside = std::make_unique<Area>(KindSubtitle);
    inside->rect = {10, 20, 100, 60};
    auto outside = std::make_unique<Area>(KindSubtitle);
    outside->rect = {-4, 0, 700, 128};
    const Area *insideArea = inside.get();
    const Area *outsideArea = outside.get();
    document.AppendArea(programNode, std::move(inside));
    document.AppendArea(programNode, std::move(outside));
    // Only the outside area gets an item, so its item rect can be checked after the fit.
    document.AddInfo(outsideArea, KindSubtitle);

    const Rect client{0, 0, 640, 128};
    // Before Show is set no border is drawn, so nothing moves and 0 is returned.
    EXPECT_EQ(FitAreasToBorder(document, programNode, client), 0) << "no border shown";

    document.EditProgram(programNode, [](Program &program) {
        program.Show = 1;
        program.Height = 3;   // 6 display units at zoom 2
    });
    int changes = 0;
    QObject::connect(&document, &ProjectDocument::areaChanged, [&](const Area *) { ++changes; });
    // Only the outside area moves: left -4 and right 700 clamp to 0 and 640, top and bottom to the
    // band at 6 and 122, and the inside area gets no areaChanged. Its item follows at zoom 2: 640
    // / 2 = 320 wide and (122 - 6) / 2 = 58 high.
    EXPECT_EQ(FitAreasToBorder(document, programNode, client), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(insideArea->rect, (Rect{10, 20, 100, 60}));
    EXPECT_EQ(outsideArea->rect, (Rect{0, 6, 640, 122}));
    EXPECT_EQ(outsideArea->Infos.front()->itemRect, (Rect{0, 0, 320, 58}));
}

} // namespace
