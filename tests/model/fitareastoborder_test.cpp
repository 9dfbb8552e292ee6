/*
 * Checks that FitAreasToBorder changes nothing while the program's border is hidden. Once the
 * border is shown, it clamps only the area reaching outside the window or the border bands,
 * returns 1 and emits areaChanged once.
 */
#include "model/fitareastoborder.h"

#include "model/area.h"
#include "model/program.h"
#include "model/screen.h"

#include "modelfixture.h"

#include <gtest/gtest.h>

namespace {

TEST(FitAreasToBorder, ClampsOnlyTheEdgesOutsideTheBorder)
{
    ModelHost host;
    host.createItem = [](int type) { return std::make_unique<FakeInfo>(type); };
    ProjectDocument document(std::move(host));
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
    // Gives the outside area an item, built by createItem, so the test can check that its item
    // rectangle follows the clamp.
    document.AddInfo(outsideArea, KindSubtitle);

    const Rect client{0, 0, 640, 128};
    EXPECT_EQ(FitAreasToBorder(document, programNode, client), 0) << "no border shown";

    document.EditProgram(programNode, [](Program &program) {
        program.Show = 1;
        program.Height = 3;   // 6 display units at zoom 2
    });
    int changes = 0;
    QObject::connect(&document, &ProjectDocument::areaChanged, [&](const Area *) { ++changes; });
    EXPECT_EQ(FitAreasToBorder(document, programNode, client), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(insideArea->rect, (Rect{10, 20, 100, 60}));
    // Left -4 and right 700 stop at the window's 0 and 640, while top and bottom move in by the
    // 6-unit band to 6 and 128 - 6 = 122.
    EXPECT_EQ(outsideArea->rect, (Rect{0, 6, 640, 122}));
    // The item follows at half scale: 640 / 2 = 320 wide and (122 - 6) / 2 = 58 high.
    EXPECT_EQ(outsideArea->Infos.front()->itemRect, (Rect{0, 0, 320, 58}));
}

} // namespace
