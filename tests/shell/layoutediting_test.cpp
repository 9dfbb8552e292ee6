/*
 * Checks the LayoutEditing helpers that area editing in the LED window builds on: hit testing,
 * rounding to 8, clamping position fields, page labels and stepping, zoom limits, and aligning an
 * area against its neighbours and the window. AlignFixture sets up one screen with one program, so
 * each alignment test only adds the areas it needs.
 */
#include "shell/layoutediting.h"

#include "model/area.h"
#include "model/programinfo.h"
#include "model/projectdocument.h"
#include "model/screeninfo.h"

#include "shellfixture.h"

#include <gtest/gtest.h>

namespace {

TEST(LayoutEditing, AClickInAnOverlapHitsTheAreaLaterInTheList)
{
    ProjectDocument document;
    const NodeId screen = document.AppendScreen(std::make_unique<CScreenInfo>());
    const NodeId program = document.AppendProgram(screen, std::make_unique<CProgramInfo>());
    const NodeId otherProgram = document.AppendProgram(screen, std::make_unique<CProgramInfo>());
    const auto add = [&](NodeId parent, Rect rect) {
        auto area = std::make_unique<CArea>(KindSubtitle);
        area->rect = rect;
        return document.AppendArea(parent, std::move(area));
    };
    const NodeId lower = add(program, {0, 0, 40, 20});
    const NodeId upper = add(program, {20, 10, 60, 30});
    add(otherProgram, {0, 0, 100, 100});   // another program's areas never count
    // (25, 15) lies in both areas and the one appended later wins; rects are half-open, so x = 40
    // falls outside the lower area.
    EXPECT_EQ(LayoutEditing::HitTestArea(document, program, {25, 15}), upper);
    EXPECT_EQ(LayoutEditing::HitTestArea(document, program, {5, 5}), lower);
    EXPECT_EQ(LayoutEditing::HitTestArea(document, program, {40, 5}), NoNode);   // right edge excluded
    EXPECT_EQ(LayoutEditing::HitTestArea(document, program, {70, 50}), NoNode);
    // With no program node there are no areas to search.
    EXPECT_EQ(LayoutEditing::HitTestArea(document, NoNode, {5, 5}), NoNode);
}

TEST(LayoutEditing, XAndWidthRoundToTheNearestMultipleOf8)
{
    // Pairs of input and result: a remainder of 4 or more rounds up (12 to 16, 4 to 8), and a
    // smaller one rounds down. Negatives go to the nearer step as well, -3 to 0 and -5 to -8.
    const int cases[][2] = {{13, 16}, {11, 8}, {12, 16}, {0, 0}, {3, 0}, {4, 8}, {16, 16}, {-3, 0}, {-5, -8}};
    for (const auto &c : cases)
        EXPECT_EQ(LayoutEditing::RoundToStep(c[0]), c[1]) << c[0];
}

TEST(LayoutEditing, PositionFieldsKeepTheAreaInTheWindow)
{
    // Window 256 wide at zoom 2, area 64 pixels wide.
    EXPECT_EQ(LayoutEditing::ClampedLeft(10, 2, 64, 256), 20);
    // The field value in dots is multiplied by the zoom and kept within 0 .. window width - area
    // width: 100 * 2 = 200 would end at 264, so it becomes 256 - 64 = 192, and -1 gives -2, which
    // becomes 0.
    EXPECT_EQ(LayoutEditing::ClampedLeft(100, 2, 64, 256), 192);
    EXPECT_EQ(LayoutEditing::ClampedLeft(-1, 2, 64, 256), 0);
    // ClampedTop keeps the area inside the limit rect instead: 50 * 2 + 32 = 132 passes 122, so
    // the top becomes 122 - 32 = 90, and 1 * 2 = 2 rises to the band's 6.
    const Rect limit{0, 6, 256, 122};   // border bands of 3 dots at zoom 2
    EXPECT_EQ(LayoutEditing::ClampedTop(10, 2, 32, limit), 20);
    EXPECT_EQ(LayoutEditing::ClampedTop(50, 2, 32, limit), 90);
    EXPECT_EQ(LayoutEditing::ClampedTop(1, 2, 32, limit), 6);
}

TEST(LayoutEditing, PageLabelShowsPageAndCount)
{
    PictureItem item(KindSubtitle);
    // No item and a negative page count both show 0/0; otherwise the current page is shown
    // counting from one.
    EXPECT_EQ(LayoutEditing::PageLabel(nullptr), QStringLiteral("0/0"));
    item.pageCount = 3;
    item.currentPage = 0;
    EXPECT_EQ(LayoutEditing::PageLabel(&item), QStringLiteral("1/3"));
    item.currentPage = 2;
    EXPECT_EQ(LayoutEditing::PageLabel(&item), QStringLiteral("3/3"));
    item.pageCount = -1;
    EXPECT_EQ(LayoutEditing::PageLabel(&item), QStringLiteral("0/0"));
}

} // namespace

namespace {

// Add appends a subtitle area with the given rect to the single program and returns its node.
struct AlignFixture
{
    ProjectDocument document;
    NodeId program = NoNode;
    AlignFixture()
    {
        const NodeId screen = document.AppendScreen(std::make_unique<CScreenInfo>());
        program = document.AppendProgram(screen, std::make_unique<CProgramInfo>());
    }
    NodeId Add(Rect rect)
    {
        auto area = std::make_unique<CArea>(KindSubtitle);
        area->rect = rect;
        return document.AppendArea(program, std::move(area));
    }
};

using LayoutEditing::Alignment;

TEST(LayoutEditing, LeftAlignmentStopsAtTheNearestAreaOnTheLeftEvenAboveIt)
{
    AlignFixture f;
    const Rect client{0, 0, 256, 64};
    // Left considers every area whose right edge is at or before this left edge, in any row, and
    // takes the nearest. Right edges 40 and 64 qualify and 64 wins, so the area moves to 64 and
    // keeps its width of 40; the area from 120 to 200 does not qualify.
    const NodeId self = f.Add({100, 40, 140, 60});
    f.Add({0, 0, 40, 20});     // entirely above, right edge 40
    f.Add({20, 40, 64, 60});   // same row, right edge 64: nearest
    f.Add({120, 0, 200, 20});  // not beyond the left edge
    EXPECT_EQ(LayoutEditing::AlignedRect(f.document, f.program, self, Alignment::Left, client, 0),
              (Rect{64, 40, 104, 60}));
    // Right finds no area starting at or after 140, so it goes to the window edge, 256 - 40 = 216.
    // Top takes the bottom edge 20 of the areas above. Bottom finds nothing below and stops at 64
    // minus the last argument, 2.
    EXPECT_EQ(LayoutEditing::AlignedRect(f.document, f.program, self, Alignment::Right, client, 0),
              (Rect{216, 40, 256, 60}));
    EXPECT_EQ(LayoutEditing::AlignedRect(f.document, f.program, self, Alignment::Top, client, 0),
              (Rect{100, 20, 140, 40}));
    EXPECT_EQ(LayoutEditing::AlignedRect(f.document, f.program, self, Alignment::Bottom, client, 2),
              (Rect{100, 42, 140, 62}));
}

TEST(LayoutEditing, TheOnlyAreaAlignsToTheWindowAndATouchingNeighbourHoldsIt)
{
    AlignFixture f;
    const Rect client{0, 0, 256, 64};
    const NodeId self = f.Add({100, 10, 140, 30});
    // The last argument insets only the top and bottom: Top stops at 6, while Left with the same 6
    // still goes to 0.
    EXPECT_EQ(LayoutEditing::AlignedRect(f.document, f.program, self, Alignment::Top, client, 6),
              (Rect{100, 6, 140, 26}));
    EXPECT_EQ(LayoutEditing::AlignedRect(f.document, f.program, self, Alignment::Left, client, 6),
              (Rect{0, 10, 40, 30}));
    // A neighbour whose right edge is exactly 100 already touches the area, so Left leaves it
    // where it is.
    f.Add({60, 10, 100, 30});
    EXPECT_EQ(LayoutEditing::AlignedRect(f.document, f.program, self, Alignment::Left, client, 0),
              (Rect{100, 10, 140, 30}));
}

} // namespace

namespace {

TEST(LayoutEditing, PagesStepWithinThePageCount)
{
    PictureItem item(KindSubtitle);
    item.SetItemSize(2, 1);
    ASSERT_TRUE(item.ResetBitmaps(6, 1));
    item.pageCount = 3;
    item.currentPage = 0;
    EXPECT_EQ(LayoutEditing::PageLabel(&item), QStringLiteral("1/3"));
    // A step back from the first page or forward from the last returns false and leaves the page
    // as it was; each successful step moves by one page.
    EXPECT_FALSE(LayoutEditing::StepPage(item, -1));
    EXPECT_TRUE(LayoutEditing::StepPage(item, +1));
    EXPECT_TRUE(LayoutEditing::StepPage(item, +1));
    EXPECT_EQ(LayoutEditing::PageLabel(&item), QStringLiteral("3/3"));
    EXPECT_FALSE(LayoutEditing::StepPage(item, +1));
    EXPECT_EQ(LayoutEditing::PageLabel(&item), QStringLiteral("3/3"));
}

TEST(LayoutEditing, ZoomStaysBetween1And6)
{
    // ZoomedIn and ZoomedOut move by one and stop at 6 and 1.
    EXPECT_EQ(LayoutEditing::ZoomedIn(1), 2);
    EXPECT_EQ(LayoutEditing::ZoomedIn(6), 6);
    EXPECT_EQ(LayoutEditing::ZoomedOut(2), 1);
    EXPECT_EQ(LayoutEditing::ZoomedOut(1), 1);
}

} // namespace
