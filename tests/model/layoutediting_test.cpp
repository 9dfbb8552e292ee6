/*
 * Tests the LayoutEditing helpers that a layout editor uses on a ProjectDocument. Among them are
 * hit-testing, rounding to steps of 8, clamping position fields, paging an item, zoom limits and
 * aligning or expanding one area against its neighbours. AlignFixture builds a document with one
 * screen and one program. Its Add appends areas to that program, so each later area lies above the
 * earlier ones for hit-testing. Rects are left, top, right and bottom. Expected rects are traced
 * from the neighbours' edges, the window and the top and bottom border bands.
 */
#include "model/layoutediting.h"

#include "model/area.h"
#include "model/program.h"
#include "model/projectdocument.h"
#include "model/screen.h"

#include "modelfixture.h"

#include <gtest/gtest.h>

namespace {

TEST(LayoutEditing, AClickInAnOverlapHitsTheAreaLaterInTheList)
{
    ProjectDocument document;
    const NodeId screen = document.AppendScreen(std::make_unique<Screen>());
    const NodeId program = document.AppendProgram(screen, std::make_unique<Program>());
    const NodeId otherProgram = document.AppendProgram(screen, std::make_unique<Program>());
    const auto add = [&](NodeId parent, Rect rect) {
        auto area = std::make_unique<Area>(KindSubtitle);
        area->rect = rect;
        return document.AppendArea(parent, std::move(area));
    };
    const NodeId lower = add(program, {0, 0, 40, 20});
    const NodeId upper = add(program, {20, 10, 60, 30});
    add(otherProgram, {0, 0, 100, 100});   // another program's areas never count
    // {25, 15} lies in both areas, and the later-appended upper area wins.
    EXPECT_EQ(LayoutEditing::HitTestArea(document, program, {25, 15}), upper);
    EXPECT_EQ(LayoutEditing::HitTestArea(document, program, {5, 5}), lower);
    // Rects are half-open, so x 40, the lower area's right edge, misses it.
    EXPECT_EQ(LayoutEditing::HitTestArea(document, program, {40, 5}), NoNode);   // right edge excluded
    EXPECT_EQ(LayoutEditing::HitTestArea(document, program, {70, 50}), NoNode);
    EXPECT_EQ(LayoutEditing::HitTestArea(document, NoNode, {5, 5}), NoNode);
}

TEST(LayoutEditing, XAndWidthRoundToTheNearestMultipleOf8)
{
    // The step is 8, and halves round up: 4 gives 8 and 12 gives 16. Negatives follow the same
    // nearest rule, so -3 gives 0 and -5 gives -8.
    const int cases[][2] = {{13, 16}, {11, 8}, {12, 16}, {0, 0}, {3, 0}, {4, 8}, {16, 16}, {-3, 0}, {-5, -8}};
    for (const auto &c : cases)
        EXPECT_EQ(LayoutEditing::RoundToStep(c[0]), c[1]) << c[0];
}

TEST(LayoutEditing, PositionFieldsKeepTheAreaInTheWindow)
{
    // Window 256 wide at zoom 2, area 64 pixels wide.
    EXPECT_EQ(LayoutEditing::ClampedLeft(10, 2, 64, 256), 20);
    // 100 x 2 = 200, but 200 + 64 passes 256, so the left edge stops at 256 - 64 = 192.
    EXPECT_EQ(LayoutEditing::ClampedLeft(100, 2, 64, 256), 192);
    EXPECT_EQ(LayoutEditing::ClampedLeft(-1, 2, 64, 256), 0);
    const Rect limit{0, 6, 256, 122};   // border bands of 3 dots at zoom 2
    EXPECT_EQ(LayoutEditing::ClampedTop(10, 2, 32, limit), 20);
    // 50 x 2 = 100, but 100 + 32 passes the limit's bottom of 122, so the top stops at 90. In the
    // next case 1 x 2 = 2 is lifted to the band edge at 6.
    EXPECT_EQ(LayoutEditing::ClampedTop(50, 2, 32, limit), 90);
    EXPECT_EQ(LayoutEditing::ClampedTop(1, 2, 32, limit), 6);
}

TEST(LayoutEditing, PageLabelShowsPageAndCount)
{
    FakeInfo item(KindSubtitle);
    // A null item or a negative page count shows "0/0"; otherwise the label is currentPage + 1
    // over pageCount.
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

// Holds one document with one screen and one program, so the area rects are the only variables in
// the alignment and expansion tests.
struct AlignFixture
{
    ProjectDocument document;
    NodeId program = NoNode;
    AlignFixture()
    {
        const NodeId screen = document.AppendScreen(std::make_unique<Screen>());
        program = document.AppendProgram(screen, std::make_unique<Program>());
    }
    NodeId Add(Rect rect)
    {
        auto area = std::make_unique<Area>(KindSubtitle);
        area->rect = rect;
        return document.AppendArea(program, std::move(area));
    }
};

using LayoutEditing::Alignment;

TEST(LayoutEditing, LeftAlignmentStopsAtTheNearestAreaOnTheLeftEvenAboveIt)
{
    AlignFixture f;
    const Rect client{0, 0, 256, 64};
    const NodeId self = f.Add({100, 40, 140, 60});
    f.Add({0, 0, 40, 20});     // entirely above, right edge 40
    f.Add({20, 40, 64, 60});   // same row, right edge 64: nearest
    f.Add({120, 0, 200, 20});  // not beyond the left edge
    // Left moves to the nearest right edge at or before 100, whatever the row: 64 beats 40, and
    // the area ending at 200 is ignored. The width of 40 is kept.
    EXPECT_EQ(LayoutEditing::AlignedRect(f.document, f.program, self, Alignment::Left, client, 0),
              (Rect{64, 40, 104, 60}));
    // Right finds no left edge at or after 140, so the area snaps to the window's right edge, 256.
    EXPECT_EQ(LayoutEditing::AlignedRect(f.document, f.program, self, Alignment::Right, client, 0),
              (Rect{216, 40, 256, 60}));
    EXPECT_EQ(LayoutEditing::AlignedRect(f.document, f.program, self, Alignment::Top, client, 0),
              (Rect{100, 20, 140, 40}));
    // With nothing below, Bottom stops at the window bottom less the band: 64 - 2 = 62.
    EXPECT_EQ(LayoutEditing::AlignedRect(f.document, f.program, self, Alignment::Bottom, client, 2),
              (Rect{100, 42, 140, 62}));
}

TEST(LayoutEditing, TheOnlyAreaAlignsToTheWindowAndATouchingNeighbourHoldsIt)
{
    AlignFixture f;
    const Rect client{0, 0, 256, 64};
    const NodeId self = f.Add({100, 10, 140, 30});
    EXPECT_EQ(LayoutEditing::AlignedRect(f.document, f.program, self, Alignment::Top, client, 6),
              (Rect{100, 6, 140, 26}));
    // The band shifts only top and bottom, so Left still reaches 0.
    EXPECT_EQ(LayoutEditing::AlignedRect(f.document, f.program, self, Alignment::Left, client, 6),
              (Rect{0, 10, 40, 30}));
    f.Add({60, 10, 100, 30});
    // A neighbour whose right edge is 100 already touches the area, so Left leaves it in place.
    EXPECT_EQ(LayoutEditing::AlignedRect(f.document, f.program, self, Alignment::Left, client, 0),
              (Rect{100, 10, 140, 30}));
}

} // namespace

namespace {

TEST(LayoutEditing, PagesStepWithinThePageCount)
{
    FakeInfo item(KindSubtitle);
    item.SetItemSize(2, 1);
    // The 6 x 1 content over a 2 x 1 item gives three page slots to step through.
    ASSERT_TRUE(item.ResetBitmaps(6, 1));
    item.pageCount = 3;
    item.currentPage = 0;
    EXPECT_EQ(LayoutEditing::PageLabel(&item), QStringLiteral("1/3"));
    // StepPage returns false and keeps the page when the step would leave 0 to pageCount - 1.
    EXPECT_FALSE(LayoutEditing::StepPage(item, -1));
    EXPECT_TRUE(LayoutEditing::StepPage(item, +1));
    EXPECT_TRUE(LayoutEditing::StepPage(item, +1));
    EXPECT_EQ(LayoutEditing::PageLabel(&item), QStringLiteral("3/3"));
    EXPECT_FALSE(LayoutEditing::StepPage(item, +1));
    EXPECT_EQ(LayoutEditing::PageLabel(&item), QStringLiteral("3/3"));
}

TEST(LayoutEditing, ZoomStaysBetween1And6)
{
    EXPECT_EQ(LayoutEditing::ZoomedIn(1), 2);
    EXPECT_EQ(LayoutEditing::ZoomedIn(6), 6);
    EXPECT_EQ(LayoutEditing::ZoomedOut(2), 1);
    EXPECT_EQ(LayoutEditing::ZoomedOut(1), 1);
}

} // namespace

namespace {

using LayoutEditing::Expansion;

// Names each case so a failing expansion can be told apart in the output.
struct ExpansionCase
{
    const char *name;
    Expansion expansion;
    int borderBand;
    Rect expected;
};

template <size_t N>
void ExpectExpansions(const AlignFixture &f, NodeId self, const Rect &client, const ExpansionCase (&cases)[N])
{
    for (const ExpansionCase &c : cases)
        EXPECT_EQ(LayoutEditing::ExpandedRect(f.document, f.program, self, c.expansion, client, c.borderBand),
                  c.expected)
            << c.name;
}

// The area {100, 40, 140, 60} in a 256 x 128 window, with one neighbour on each side
// that overlaps the swept strip and one that does not.
TEST(LayoutEditing, ExpansionsGrowUpToTheNearestAreaInTheSweptStrip)
{
    AlignFixture f;
    const Rect client{0, 0, 256, 128};
    const NodeId self = f.Add({100, 40, 140, 60});
    f.Add({0, 0, 40, 20});       // left and above: not in the left strip, not in the up strip
    f.Add({16, 44, 64, 56});     // in the left strip: right edge 64
    f.Add({104, 10, 136, 30});   // in the up strip: bottom 30
    f.Add({150, 90, 200, 120});  // right and below: in neither strip
    f.Add({120, 80, 200, 100});  // in the down strip: top 80
    f.Add({180, 44, 220, 58});   // in the right strip: left 180
    const ExpansionCase cases[] = {
        {"up", Expansion::Up, 0, {100, 30, 140, 60}},
        {"down", Expansion::Down, 0, {100, 40, 140, 80}},
        {"left", Expansion::Left, 0, {64, 40, 140, 60}},
        {"right", Expansion::Right, 0, {100, 40, 180, 60}},
    };
    ExpectExpansions(f, self, client, cases);
}

TEST(LayoutEditing, TheOnlyAreaExpandsToTheWindowLessTheBorderBands)
{
    // A border of thickness 2 at zoom 3: bands of 6 at the top and the bottom.
    AlignFixture f;
    const Rect client{0, 0, 384, 96};
    const NodeId self = f.Add({48, 30, 96, 60});
    const ExpansionCase cases[] = {
        {"up", Expansion::Up, 6, {48, 6, 96, 60}},
        {"down", Expansion::Down, 6, {48, 30, 96, 90}},
        {"left", Expansion::Left, 6, {0, 30, 96, 60}},
        {"right", Expansion::Right, 6, {48, 30, 384, 60}},
        {"up without border", Expansion::Up, 0, {48, 0, 96, 60}},
    };
    ExpectExpansions(f, self, client, cases);
}

TEST(LayoutEditing, LeftExpansionGrowsPastAnAreaOutsideTheStripAndStopsWithMoreThan8Areas)
{
    AlignFixture f;
    const Rect client{0, 0, 512, 128};
    const NodeId self = f.Add({200, 64, 240, 96});
    f.Add({100, 0, 160, 32});   // to the left but above the strip
    // The only other area lies above the strip, so Left grows to the window edge.
    EXPECT_EQ(LayoutEditing::ExpandedRect(f.document, f.program, self, Expansion::Left, client, 0),
              (Rect{0, 64, 240, 96}));
    for (int i = 0; i < 8; ++i)
        f.Add({300 + i * 24, 0, 320 + i * 24, 16});
    // After eight more areas are added, Left expansion leaves the rect unchanged.
    EXPECT_EQ(LayoutEditing::ExpandedRect(f.document, f.program, self, Expansion::Left, client, 0),
              (Rect{200, 64, 240, 96}));
    // The other sides still grow with nine areas.
    EXPECT_EQ(LayoutEditing::ExpandedRect(f.document, f.program, self, Expansion::Down, client, 0),
              (Rect{200, 64, 240, 128}));
}

TEST(LayoutEditing, CombinedExpansionsRunTheSinglesInOrder)
{
    using LayoutEditing::ExpansionCommand;
    using List = std::vector<Expansion>;
    // Combined commands list their single expansions in the order they run: up before down, and
    // left before right.
    EXPECT_EQ(LayoutEditing::ExpansionsOf(ExpansionCommand::UpDown), (List{Expansion::Up, Expansion::Down}));
    EXPECT_EQ(LayoutEditing::ExpansionsOf(ExpansionCommand::LeftRight), (List{Expansion::Left, Expansion::Right}));
    EXPECT_EQ(LayoutEditing::ExpansionsOf(ExpansionCommand::AllSides),
              (List{Expansion::Up, Expansion::Down, Expansion::Left, Expansion::Right}));
    EXPECT_EQ(LayoutEditing::ExpansionsOf(ExpansionCommand::Right), (List{Expansion::Right}));
}

TEST(LayoutEditing, ItemsFollowTheAreaAndTheBorderClipsTheirSides)
{
    // Zoom 2, a 128 x 64 window with bands of 4 (border thickness 2).
    const Rect client{0, 0, 128, 64};
    struct Case
    {
        Rect area;
        int band;
        Rect visible;
    };
    const Case cases[] = {
        {{0, 8, 64, 32}, 4, {2, 0, 32, 12}},     // clipped on the left
        {{96, 8, 128, 32}, 4, {0, 0, 14, 12}},   // clipped on the right
        {{32, 8, 64, 32}, 4, {0, 0, 16, 12}},    // inside: whole
        {{0, 8, 64, 32}, 0, {0, 0, 32, 12}},     // no border: whole
    };
    for (const Case &c : cases) {
        Area area(KindSubtitle);
        area.Infos.push_back(std::make_unique<FakeInfo>(KindSubtitle));
        area.rect = c.area;
        LayoutEditing::SyncItemRects(area, 2, client, c.band);
        const Item &item = *area.Infos.front();
        // The item rectangle is the area size divided by the zoom of 2.
        EXPECT_EQ(item.itemRect, (Rect{0, 0, c.area.width() / 2, c.area.height() / 2}));
        // A band of 4 display units clips 2 dots from the left of an area at x 0 and from the
        // right of one ending at 128. Inside the bands, or with no band, the whole item stays
        // visible.
        EXPECT_EQ(item.visibleRect, c.visible) << c.area.left << " " << c.band;
    }
}

} // namespace
