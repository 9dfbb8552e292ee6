#include "shell/ledscreendlg.h"

#include "model/area.h"
#include "model/programinfo.h"
#include "model/projectdocument.h"
#include "model/screeninfo.h"

#include "shellfixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// The LED screen window at zoom 2 over one program.
struct EditingFixture
{
    std::unique_ptr<ProjectDocument> document;
    NodeId programNode = NoNode;
    std::unique_ptr<CLedScreenDlg> window;

    EditingFixture()
    {
        ModelHost host;
        host.createItem = [](int type) { return std::make_unique<PictureItem>(type); };
        document = std::make_unique<ProjectDocument>(std::move(host));
        const NodeId screen = document->AppendScreen(std::make_unique<CScreenInfo>());
        programNode = document->AppendProgram(screen, std::make_unique<CProgramInfo>());
        document->Rescale(2, 1);
        document->SelectNode(programNode);
        window = std::make_unique<CLedScreenDlg>(document.get());
        window->resize(256, 128);
        window->show();
    }
    NodeId Area(int kind, Rect rect)
    {
        auto area = std::make_unique<CArea>(kind);
        area->rect = rect;
        const NodeId node = document->AppendArea(programNode, std::move(area));
        document->AddInfo(document->area(node), kind);
        return node;
    }
    // Presses at `from`, moves through `path` and releases at the last point.
    void Drag(QPoint from, std::initializer_list<QPoint> path)
    {
        QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, from);
        QPoint last = from;
        for (QPoint p : path) {
            QTest::mouseMove(window.get(), p);
            last = p;
        }
        QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, last);
    }
};

TEST(LedScreenEditing, ARightEdgeDragAtZoom2StepsBy16OnlyOnceTheDragAddsUpTo16)
{
    EditingFixture f;
    const NodeId node = f.Area(KindSubtitle, {0, 0, 64, 32});
    CArea *area = f.document->area(node);
    f.Drag({63, 16}, {{68, 16}});   // 5 pixels: nothing
    EXPECT_EQ(area->rect, (Rect{0, 0, 64, 32}));
    EXPECT_EQ(area->Selected, 1);
    f.Drag({63, 16}, {{68, 16}, {73, 16}});   // 5, then 10: 15 in all
    EXPECT_EQ(area->rect, (Rect{0, 0, 64, 32}));
    f.Drag({63, 16}, {{68, 16}, {73, 16}, {74, 16}});
    EXPECT_EQ(area->rect, (Rect{0, 0, 80, 32}));
    EXPECT_EQ(area->Infos.front()->widthDots(), 40);
    EXPECT_EQ(area->Infos.front()->heightDots(), 16);
    EXPECT_EQ(f.window->tracker().stepAccumulator, 0);
}

TEST(LedScreenEditing, AClickSelectsTheAreaOnTopAndMovesItToTheEnd)
{
    EditingFixture f;
    const NodeId lower = f.Area(KindSubtitle, {0, 0, 64, 32});
    const NodeId upper = f.Area(KindSubtitle, {32, 16, 96, 48});
    QTest::mouseClick(f.window.get(), Qt::LeftButton, Qt::NoModifier, {40, 20});
    EXPECT_EQ(f.document->selectedNode(), upper);
    QTest::mouseClick(f.window.get(), Qt::LeftButton, Qt::NoModifier, {10, 10});
    EXPECT_EQ(f.document->selectedNode(), lower);
    EXPECT_EQ(f.document->areaList().back().hItem, lower);
    EXPECT_EQ(f.document->area(lower)->Selected, 1);
    EXPECT_EQ(f.document->area(upper)->Selected, 0);
    // Now the lower one is drawn on top and wins in the overlap.
    QTest::mouseClick(f.window.get(), Qt::LeftButton, Qt::NoModifier, {40, 20});
    EXPECT_EQ(f.document->selectedNode(), lower);
    QTest::mouseClick(f.window.get(), Qt::LeftButton, Qt::NoModifier, {200, 100});
    EXPECT_EQ(f.document->selectedNode(), f.programNode);
}

TEST(LedScreenEditing, DateAreasKeepTheirWidth)
{
    EditingFixture f;
    CArea *area = f.document->area(f.Area(KindDate, {0, 0, 64, 32}));
    f.Drag({63, 31}, {{100, 40}});   // bottom right corner
    EXPECT_EQ(area->rect, (Rect{0, 0, 64, 32}));
    f.Drag({30, 31}, {{30, 40}});    // bottom handle
    EXPECT_EQ(area->rect, (Rect{0, 0, 64, 41}));
}

TEST(LedScreenEditing, PreviewIgnoresTheMouse)
{
    EditingFixture f;
    CArea *area = f.document->area(f.Area(KindSubtitle, {0, 0, 64, 32}));
    f.window->StartPreview();
    f.Drag({20, 16}, {{20, 40}});
    EXPECT_EQ(area->rect, (Rect{0, 0, 64, 32}));
    f.window->StopPreview();
    f.Drag({20, 16}, {{20, 40}});
    EXPECT_EQ(area->rect, (Rect{0, 24, 64, 56}));
}

} // namespace
