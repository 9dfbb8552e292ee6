/*
 * Exercises ProjectDocument through the RecordingModel fixture, which supplies English kind
 * labels, FakeInfo items that count their draws, and a counter of media deletions. Each test
 * builds a fresh document, drives it through its public calls and checks the resulting tree of
 * screen, program and area nodes: their names, the selection, area geometry and the refusals
 * returned as a Result or ModelError. Adding calls act on the selected node, so tests select a
 * screen or program again before adding under it. The last tests cover the Rect overlap rule,
 * Program defaults with border patterns, and items following their screen's colours.
 */
#include "model/borderpatterns.h"
#include "model/projectdocument.h"

#include "modelfixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The window most tests pass to AddArea, in display units at zoom 1; new areas are placed relative
// to its right edge.
const Rect Window320x64{0, 0, 320, 64};

QString Q(const char *text) { return QString::fromUtf8(text); }

} // namespace

TEST(ProjectDocument, CreateScreenUsesDefaultsZoomAndLabel)
{
    RecordingModel m;
    // Zoom is set before the screen exists, so the new screen comes out in display units: 320 x 64
    // dots at zoom 2 gives the 640 x 128 checked below.
    m.doc().Rescale(2, 1);
    // The four defaults land in Colors, OE, DataPolarity and para2 in that order; CommMode and
    // Brightness get values these defaults don't set.
    const NodeId id = m.doc().CreateScreen(ScreenDefaults{2, 0, 1, 115200});
    const Screen *screen = m.doc().screen(id);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Width, 640);
    EXPECT_EQ(screen->Height, 128);
    EXPECT_EQ(screen->Name, Q("Screen1"));
    EXPECT_EQ(m.doc().label(id), Q("Screen1"));
    EXPECT_EQ(screen->Colors, 2);
    EXPECT_EQ(screen->OE, 0);
    EXPECT_EQ(screen->DataPolarity, 1);
    EXPECT_EQ(screen->para2, 115200u);
    EXPECT_EQ(screen->CommMode, CommUsb);
    EXPECT_EQ(screen->Brightness, Q("0*16"));
    // Creating a screen selects it, which is what lets later tests call AddArea or AddProgram
    // straight after CreateScreen.
    EXPECT_EQ(m.doc().selectedNode(), id);
}

TEST(ProjectDocument, AddingSubtitleToEmptyScreenCreatesProgramFirst)
{
    RecordingModel m;
    const NodeId screenNode = m.doc().CreateScreen({});
    // An area can only sit under a program, so on a screen with none AddArea first creates
    // Program1 and hangs the new area under it; the area becomes the selection.
    const Result<NodeId, ModelError> added = m.doc().AddArea(KindSubtitle, Window320x64);
    EXPECT_EQ(added.error, ModelError::None);
    const NodeId areaNode = added.value;
    ASSERT_NE(areaNode, NoNode);
    const NodeId programNode = m.doc().parentOf(areaNode);
    EXPECT_EQ(m.doc().parentOf(programNode), screenNode);
    EXPECT_EQ(m.doc().label(programNode), Q("Program1"));
    EXPECT_EQ(m.doc().program(programNode)->Name, Q("Program1"));
    EXPECT_EQ(m.doc().label(areaNode), Q("Subtitle1"));
    EXPECT_EQ(m.doc().area(areaNode)->Name, Q("Subtitle1"));
    EXPECT_EQ(m.doc().selectedNode(), areaNode);
    EXPECT_EQ(m.doc().currentProgramNode(), programNode);
}

TEST(ProjectDocument, AutomaticNameFillsTheFirstGap)
{
    RecordingModel m;
    const NodeId screenNode = m.doc().CreateScreen({});
    // The screen is selected again before each AddProgram so all three programs land under it.
    const NodeId first = m.doc().AddProgram().value;
    m.doc().SelectNode(screenNode);
    const NodeId second = m.doc().AddProgram().value;
    m.doc().SelectNode(screenNode);
    m.doc().AddProgram().value;
    // Program names are not kept unique: the second program takes Program3 while the third still
    // holds it, and the third is then deleted.
    ASSERT_EQ(m.doc().Rename(second, Q("Program3")), ModelError::None);
    m.doc().DeleteProgram(m.doc().childrenOf(screenNode).back(), false);  // the old Program3
    // Renaming to its own name is accepted. With Program1 and Program3 left, the automatic name
    // takes the lowest free number, Program2, rather than counting on to Program4.
    ASSERT_EQ(m.doc().Rename(first, Q("Program1")), ModelError::None);
    m.doc().SelectNode(screenNode);
    const NodeId added = m.doc().AddProgram().value;
    EXPECT_EQ(m.doc().label(added), Q("Program2"));
}

TEST(ProjectDocument, ScreenWithTwoProgramsAsksForATarget)
{
    RecordingModel m;
    const NodeId screenNode = m.doc().CreateScreen({});
    m.doc().AddProgram().value;
    m.doc().SelectNode(screenNode);
    m.doc().AddProgram().value;
    m.doc().SelectNode(screenNode);
    // With two programs under the selected screen AddArea can't tell which to use, so it refuses
    // with ProgramNotChosen instead of creating a program as it does on an empty screen.
    const Result<NodeId, ModelError> added = m.doc().AddArea(KindText, Window320x64);
    EXPECT_EQ(added.value, NoNode);
    EXPECT_EQ(added.error, ModelError::ProgramNotChosen);
}

TEST(ProjectDocument, ProgramLimitIs255)
{
    RecordingModel m;
    const NodeId screenNode = m.doc().CreateScreen({});
    // AppendProgram adds without the limit check, so this quickly puts 254 programs under the
    // screen; AddProgram is the checked path.
    for (int i = 0; i < 254; ++i)
        m.doc().AppendProgram(screenNode, std::make_unique<Program>());
    m.doc().SelectNode(screenNode);
    const Result<NodeId, ModelError> last = m.doc().AddProgram();  // the 255th
    EXPECT_NE(last.value, NoNode);
    EXPECT_EQ(last.error, ModelError::None);
    m.doc().SelectNode(screenNode);
    const Result<NodeId, ModelError> refused = m.doc().AddProgram();
    EXPECT_EQ(refused.value, NoNode);
    EXPECT_EQ(refused.error, ModelError::TooManyPrograms);
    // The refusal adds nothing: the count stays at the 255 limit.
    EXPECT_EQ(m.doc().ChildCount(screenNode), 255);
}

TEST(ProjectDocument, AreaLimits)
{
    struct Case
    {
        const char *name;
        std::vector<int> existing;
        int added;
        ModelError refusal;  // None: accepted
    };
    // Existing kinds are written as raw numbers, the indices the fixture's kind labels use, so 6
    // is a dial and 9 a timing area. The last row shows the order of checks: with eight areas
    // present, one of them a dial, the area count is reported before the dial rule.
    const Case cases[] = {
        {"ninth area of any kind", {2, 3, 4, 5, 8, 2, 3, 4}, KindDate, ModelError::TooManyAreas},
        {"eighth area", {2, 3, 4, 5, 8, 2, 3}, KindText, ModelError::None},
        {"second dial", {6}, KindDial, ModelError::SecondDialArea},
        {"second timing", {9, 2}, KindTiming, ModelError::SecondTimingArea},
        {"dial beside timing", {9}, KindDial, ModelError::None},
        {"timing beside dial", {6}, KindTiming, ModelError::None},
        {"ninth dial reports the count first", {2, 3, 4, 5, 8, 2, 3, 6}, KindDial, ModelError::TooManyAreas},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingModel m;
        m.doc().CreateScreen({});
        const NodeId programNode = m.doc().AddProgram().value;
        for (int k : c.existing) {
            // The program is reselected before each add because AddArea moves the selection to the
            // area it creates.
            m.doc().SelectNode(programNode);
            ASSERT_NE(m.doc().AddArea(k, Window320x64).value, NoNode);
        }
        m.doc().SelectNode(programNode);
        const Result<NodeId, ModelError> added = m.doc().AddArea(c.added, Window320x64);
        EXPECT_EQ(added.error, c.refusal);
        if (c.refusal != ModelError::None) {
            EXPECT_EQ(added.value, NoNode);
            // A refused add leaves the program's children as they were.
            EXPECT_EQ(m.doc().ChildCount(programNode), int(c.existing.size()));
        } else {
            EXPECT_NE(added.value, NoNode);
        }
    }
}

TEST(ProjectDocument, ScreenLimitIs1000)
{
    RecordingModel m;
    // AppendScreen skips the limit, so 999 screens go in unchecked; the 1000th, through AddScreen,
    // is accepted and the next refused.
    for (int i = 0; i < 999; ++i)
        m.doc().AppendScreen(std::make_unique<Screen>());
    EXPECT_NE(m.doc().AddScreen(std::make_unique<Screen>()).value, NoNode);
    const Result<NodeId, ModelError> refused = m.doc().AddScreen(std::make_unique<Screen>());
    EXPECT_EQ(refused.value, NoNode);
    EXPECT_EQ(refused.error, ModelError::TooManyScreens);
    EXPECT_EQ(m.doc().screenNodes().size(), 1000u);
}

TEST(ProjectDocument, NewAreaGeometry)
{
    struct Case
    {
        const char *name;
        int kind;
        int zoom;
        Rect window;
        int borderThickness;  // 0: no border shown
        Rect expected;
    };
    // Default sizes at zoom 1, read off the rows: subtitle, text and picture 144 wide, dial 64
    // wide, all full height; date, timing and lunar 40 x 16. Each goes flush with the window's
    // right edge at the top; when the window is no wider than the default, the area starts at its
    // left and takes the window's width. At zoom 2 a date is 80 x 32, so it spans 560..640.
    const Case cases[] = {
        {"subtitle at the right edge", KindSubtitle, 1, {0, 0, 320, 64}, 0, {176, 0, 320, 64}},
        {"dial 64 wide, full height", KindDial, 1, {0, 0, 320, 64}, 0, {256, 0, 320, 64}},
        {"date 40 wide, 16 high", KindDate, 1, {0, 0, 320, 64}, 0, {280, 0, 320, 16}},
        {"timing 16 high", KindTiming, 1, {0, 0, 320, 64}, 0, {280, 0, 320, 16}},
        {"lunar 16 high", KindLunar, 1, {0, 0, 320, 64}, 0, {280, 0, 320, 16}},
        {"narrow window starts at its left", KindPicture, 1, {0, 0, 100, 32}, 0, {0, 0, 100, 32}},
        {"width equal to default starts at left", KindPicture, 1, {0, 0, 144, 32}, 0, {0, 0, 144, 32}},
        {"zoom 2 in display units", KindDate, 2, {0, 0, 640, 128}, 0, {560, 0, 640, 32}},
        {"border shrinks top and bottom", KindText, 2, {0, 0, 640, 128}, 3, {352, 6, 640, 122}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingModel m;
        m.doc().Rescale(c.zoom, 1);
        m.doc().CreateScreen({});
        const NodeId programNode = m.doc().AddProgram().value;
        if (c.borderThickness)
            m.doc().EditProgram(programNode, [&c](Program &program) {
                program.Show = 1;
                program.Height = quint8(c.borderThickness);
            });
        const NodeId areaNode = m.doc().AddArea(c.kind, c.window).value;
        ASSERT_NE(areaNode, NoNode);
        EXPECT_EQ(m.doc().area(areaNode)->rect, c.expected);
    }
}

TEST(ProjectDocument, NewAreasGoWhereTheyHideNoneWhileThereIsRoom)
{
    // Each row adds the areas of `kinds` in turn to one program of a 320 x 64 window;
    // `expected` is where the last one goes.
    struct Case
    {
        const char *name;
        std::vector<int> kinds;
        Rect expected;
    };
    // In each accepted row the new area ends up flush left of the one before, which the overlap
    // rule allows since shared edges don't count: the second subtitle takes 176 - 144 = 32..176. A
    // third would need 144 more with only 32 left, so it falls back to the default right-edge
    // place over the first. A date beside the full-height subtitle takes the 40 units to its left,
    // 136..176.
    const Case cases[] = {
        {"second subtitle left of the first", {KindSubtitle, KindSubtitle}, {32, 0, 176, 64}},
        {"third has no room: the rule's place", {KindSubtitle, KindSubtitle, KindSubtitle}, {176, 0, 320, 64}},
        {"second date beside the first", {KindDate, KindDate}, {240, 0, 280, 16}},
        {"date beside a full-height subtitle", {KindSubtitle, KindDate}, {136, 0, 176, 16}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingModel m;
        m.doc().CreateScreen({});
        m.doc().AddProgram();
        NodeId last = NoNode;
        for (int kind : c.kinds) {
            last = m.doc().AddArea(kind, Window320x64).value;
            ASSERT_NE(last, NoNode);
        }
        EXPECT_EQ(m.doc().area(last)->rect, c.expected);
    }
}

TEST(ProjectDocument, ClockLikeAreasGetARenderedItemAtOnce)
{
    RecordingModel m;
    // Zoom 2 makes the area's display units and its item's dots differ.
    m.doc().Rescale(2, 1);
    m.doc().CreateScreen({});
    const NodeId areaNode = m.doc().AddArea(KindDate, {0, 0, 640, 128}).value;
    const Area *area = m.doc().area(areaNode);
    // A date area gets one item as soon as it is made; the item is drawn once, selected, and its
    // itemRect is the area's size in LED dots, 40 x 16, not the 80 x 32 display units.
    ASSERT_EQ(area->Infos.size(), 1u);
    const auto *item = static_cast<const FakeInfo *>(area->Infos.front().get());
    EXPECT_EQ(item->renders, 1);
    EXPECT_EQ(item->selected, 1);
    EXPECT_EQ(item->itemRect, (Rect{0, 0, 40, 16}));  // LED dots

    const NodeId subtitleNode = m.doc().AddArea(KindSubtitle, {0, 0, 640, 128}).value;
    // A subtitle area starts empty; its items come from AddInfo.
    EXPECT_TRUE(m.doc().area(subtitleNode)->Infos.empty());
}

TEST(ProjectDocument, AddInfoSelectsTheNewItemAndSizesAll)
{
    RecordingModel m;
    m.doc().CreateScreen({});
    const Area *area = m.doc().area(m.doc().AddArea(KindSubtitle, Window320x64).value);
    const Item *first = m.doc().AddInfo(area, KindSubtitle);
    const Item *second = m.doc().AddInfo(area, KindSubtitle);
    ASSERT_TRUE(first && second);
    // Adding the second item takes the selection from the first.
    EXPECT_EQ(first->selected, 0);
    EXPECT_EQ(second->selected, 1);
    // itemRect is the area's size in dots, here a subtitle at zoom 1: 144 x 64.
    EXPECT_EQ(first->itemRect, (Rect{0, 0, 144, 64}));
    EXPECT_EQ(area->SelectedInfo(), second);
    // Kinds without an item are refused with null: 11 is one past the fixture's eleven labels and
    // 1 is the index labelled Program.
    EXPECT_EQ(m.doc().AddInfo(area, 11), nullptr);
    EXPECT_EQ(m.doc().AddInfo(area, 1), nullptr);
}

TEST(ProjectDocument, ItemLimitIs255)
{
    RecordingModel m;
    m.doc().CreateScreen({});
    const Area *area = m.doc().area(m.doc().AddArea(KindSubtitle, Window320x64).value);
    // AddInfo fills the first 254 items; AddItem is the checked call returning a Result, accepting
    // the 255th and refusing the next with TooManyItems.
    for (int i = 0; i < 254; ++i)
        m.doc().AddInfo(area, KindSubtitle);
    const Result<const Item *, ModelError> last = m.doc().AddItem(area);
    EXPECT_NE(last.value, nullptr);
    EXPECT_EQ(last.error, ModelError::None);
    const Result<const Item *, ModelError> refused = m.doc().AddItem(area);
    EXPECT_EQ(refused.value, nullptr);
    EXPECT_EQ(refused.error, ModelError::TooManyItems);
    EXPECT_EQ(area->Infos.size(), 255u);
}

TEST(ProjectDocument, RescaleUsesIntegerDivision)
{
    RecordingModel m;
    // Rescale takes the new factor first and the old one second; this one sets zoom 3 from 1
    // before anything exists.
    m.doc().Rescale(3, 1);
    const NodeId screenNode = m.doc().CreateScreen({});
    m.doc().AddArea(KindPicture, {0, 0, 960, 192}).value;
    const Area *area = m.doc().areaList().front().pArea.get();
    // The rect is set directly to values that don't all divide by 3.
    m.doc().EditArea(area, [](Area &a) { a.rect = {3, 7, 300, 191}; });

    QSignalSpy zoomSpy(&m.doc(), &ProjectDocument::zoomChanged);
    // Going from 3 to 1 divides with truncation: 7 becomes 2, 191 becomes 63, and the screen's 960
    // width becomes 320.
    m.doc().Rescale(1, 3);
    EXPECT_EQ(area->rect, (Rect{1, 2, 100, 63}));
    EXPECT_EQ(m.doc().screen(screenNode)->Width, 320);
    // Multiplying back by 3 can't restore what the division dropped: 2 becomes 6 and 63 becomes
    // 189.
    m.doc().Rescale(3, 1);
    EXPECT_EQ(area->rect, (Rect{3, 6, 300, 189}));  // multiples of 3 kept, the rest lost
    EXPECT_EQ(m.doc().screen(screenNode)->Height, 192);
    EXPECT_EQ(m.doc().zoom(), 3);
    // zoomChanged fires once per Rescale made after the spy was attached, so 2; the first Rescale
    // came before it.
    EXPECT_EQ(zoomSpy.count(), 2);
}

TEST(ProjectDocument, DeletingTheLastScreenIsRefused)
{
    RecordingModel m;
    const NodeId screenNode = m.doc().CreateScreen({});
    // The last screen can be deleted neither through the selection nor by node; both calls leave
    // it and the selection in place.
    EXPECT_EQ(m.doc().DeleteSelected(), ModelError::LastScreen);
    EXPECT_EQ(m.doc().DeleteScreen(screenNode), ModelError::LastScreen);
    EXPECT_NE(m.doc().screen(screenNode), nullptr);
    EXPECT_EQ(m.doc().selectedNode(), screenNode);
}

TEST(ProjectDocument, DeletingPictureAreaDeletesMediaButOpeningDoesNot)
{
    RecordingModel m;
    m.doc().CreateScreen({});
    const Area *picture = m.doc().area(m.doc().AddArea(KindPicture, Window320x64).value);
    m.doc().AddInfo(picture, KindPicture);
    m.doc().AddInfo(picture, KindPicture);
    const NodeId programNode = m.doc().currentProgramNode();
    m.doc().SelectNode(programNode);
    const Area *subtitle = m.doc().area(m.doc().AddArea(KindSubtitle, Window320x64).value);
    m.doc().AddInfo(subtitle, KindSubtitle);

    // Clear(false) empties the document without calling the host's deleteMediaFiles, although
    // three items exist.
    m.doc().Clear(false);
    EXPECT_EQ(m.mediaDeletions, 0);
    EXPECT_TRUE(m.doc().areaList().empty());
    EXPECT_TRUE(m.doc().screenNodes().empty());

    m.doc().CreateScreen({});
    picture = m.doc().area(m.doc().AddArea(KindPicture, Window320x64).value);
    m.doc().AddInfo(picture, KindPicture);
    m.doc().AddInfo(picture, KindPicture);
    // Deleting through the selection removes the picture area, and the host's deleteMediaFiles
    // runs once per picture item: two here.
    EXPECT_EQ(m.doc().DeleteSelected(), ModelError::None);
    EXPECT_EQ(m.mediaDeletions, 2);
}

TEST(ProjectDocument, DeletingAScreenDeletesItsProgramsWithMedia)
{
    RecordingModel m;
    m.doc().CreateScreen({});
    // The second screen is added bare, with no program; AddArea then creates one under it.
    const NodeId second = m.doc().AppendScreen(std::make_unique<Screen>());
    m.doc().SelectNode(second);
    const Area *table = m.doc().area(m.doc().AddArea(KindTable, Window320x64).value);
    m.doc().AddInfo(table, KindTable);
    m.doc().SelectNode(second);
    EXPECT_EQ(m.doc().DeleteSelected(), ModelError::None);
    // Deleting the screen removes its program and area and deletes media for the single table
    // item; no program remains anywhere, so currentProgramNode is NoNode.
    EXPECT_EQ(m.mediaDeletions, 1);
    EXPECT_TRUE(m.doc().areaList().empty());
    EXPECT_EQ(m.doc().screenNodes().size(), 1u);
    EXPECT_EQ(m.doc().currentProgramNode(), NoNode);
}

TEST(ProjectDocument, RenameRules)
{
    RecordingModel m;
    const NodeId a = m.doc().CreateScreen({});
    auto other = std::make_unique<Screen>();
    other->Name = Q("Hall");
    const NodeId b = m.doc().AppendScreen(std::move(other));

    // Screen names must be unique; a refused rename leaves the old label.
    EXPECT_EQ(m.doc().Rename(a, Q("Hall")), ModelError::ScreenNameTaken);
    EXPECT_EQ(m.doc().label(a), Q("Screen1"));
    // A screen may be renamed to the name it already has.
    EXPECT_EQ(m.doc().Rename(b, Q("Hall")), ModelError::None);  // its own name
    EXPECT_EQ(m.doc().Rename(a, QString()), ModelError::EmptyName);
    EXPECT_EQ(m.doc().Rename(a, Q("Gate")), ModelError::None);
    EXPECT_EQ(m.doc().screen(a)->Name, Q("Gate"));
    EXPECT_EQ(m.doc().ScreenByName(Q("Gate")), a);
    // ScreenByName matches case-sensitively.
    EXPECT_EQ(m.doc().ScreenByName(Q("gate")), NoNode);

    m.doc().SelectNode(a);
    const NodeId areaNode = m.doc().AddArea(KindDate, Window320x64).value;
    // Renaming an area or program writes the record's Name as well as the tree label.
    EXPECT_EQ(m.doc().Rename(areaNode, Q("Clock")), ModelError::None);
    EXPECT_EQ(m.doc().area(areaNode)->Name, Q("Clock"));
    EXPECT_EQ(m.doc().Rename(m.doc().parentOf(areaNode), Q("Morning")), ModelError::None);
    EXPECT_EQ(m.doc().program(m.doc().parentOf(areaNode))->Name, Q("Morning"));
}

TEST(ProjectDocument, SelectingAnAreaMovesItOnTopAndMarksIt)
{
    RecordingModel m;
    m.doc().CreateScreen({});
    const NodeId first = m.doc().AddArea(KindSubtitle, Window320x64).value;
    const NodeId second = m.doc().AddArea(KindText, Window320x64).value;
    // The area list keeps the selected area at its back; adding selects the new area and clears
    // Selected on the others.
    EXPECT_EQ(m.doc().areaList().back().hItem, second);
    EXPECT_EQ(m.doc().area(first)->Selected, 0);
    EXPECT_EQ(m.doc().area(second)->Selected, 1);

    m.doc().SelectNode(first);
    EXPECT_EQ(m.doc().areaList().back().hItem, first);
    EXPECT_EQ(m.doc().area(first)->Selected, 1);
    EXPECT_EQ(m.doc().area(second)->Selected, 0);

    // Selecting a node that is not an area clears the area's Selected flag.
    m.doc().SelectNode(m.doc().parentOf(first));
    EXPECT_EQ(m.doc().area(first)->Selected, 0);
}

TEST(ProjectDocument, Lookups)
{
    RecordingModel m;
    const NodeId screenNode = m.doc().CreateScreen({});
    // A screen with no program has no current program.
    EXPECT_EQ(m.doc().CurrentProgram(), NoNode);
    const NodeId areaNode = m.doc().AddArea(KindLunar, Window320x64).value;
    const NodeId programNode = m.doc().parentOf(areaNode);
    // CurrentScreen and CurrentProgram resolve upward from whichever node on the path is selected:
    // screen, program or area.
    for (NodeId n : {screenNode, programNode, areaNode}) {
        m.doc().SelectNode(n);
        EXPECT_EQ(m.doc().CurrentScreen(), screenNode);
        EXPECT_EQ(m.doc().CurrentProgram(), programNode);
    }
    EXPECT_EQ(m.doc().ChildCount(screenNode), 1);
    EXPECT_EQ(m.doc().ChildCount(areaNode), 0);
    EXPECT_EQ(m.doc().kind(areaNode), KindLunar);
    // An unknown node id reports kind -1.
    EXPECT_EQ(m.doc().kind(12345), -1);
}

TEST(Rect, OverlapRule)
{
    struct Case { Rect a, b; bool overlap; };
    // RectsOverlap compares the distance between centres with the summed half-sizes, in integers,
    // and only a strictly smaller distance counts: for the 12-wide row the centres are 6 and 15, 9
    // apart, and the halves give 6 + 5 = 11, so they overlap.
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false},   // share the vertical edge
        {{0, 0, 10, 10}, {0, 10, 10, 20}, false},   // share the horizontal edge
        {{0, 0, 10, 10}, {9, 9, 20, 20}, true},
        {{0, 0, 10, 10}, {2, 2, 4, 4}, true},       // inside
        {{0, 0, 64, 16}, {64, 0, 128, 16}, false},
        {{0, 0, 11, 11}, {10, 0, 20, 11}, false},   // halves rounded down: 5 + 5 = |15 - 5|
        {{0, 0, 12, 12}, {10, 0, 20, 12}, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RectsOverlap(c.a, c.b), c.overlap);
        // Each pair is checked both ways round, so argument order must not change the answer.
        EXPECT_EQ(RectsOverlap(c.b, c.a), c.overlap);
    }
}

TEST(Program, DefaultsAndBorderPattern)
{
    const QDateTime now(QDate(2024, 2, 29), QTime(10, 20, 30));
    // The constructor takes the start time; StartDate keeps it, the end date falls at midnight and
    // the end time at the day's last second.
    Program program(now);
    EXPECT_EQ(program.FixedLength, 300);
    EXPECT_EQ(program.StartDate, now);
    EXPECT_EQ(program.EndDate, QDateTime(QDate(2026, 2, 28), QTime(0, 0)));
    EXPECT_EQ(program.EndTime.time(), QTime(23, 59, 59));
    EXPECT_EQ(program.Height, 1);
    EXPECT_EQ(program.PatternWidth, 16);
    EXPECT_EQ(program.Style, BorderClockwise);

    struct Case { int index; int thickness; int repeat; };
    const Case cases[] = {{0, 1, 8}, {2, 1, 4}, {19, 7, 16}, {42, 1, 32}, {47, 3, 16}};
    for (const Case &c : cases) {
        // SetBorder stores the index and copies that pattern's thickness into Height and its
        // repeat width into PatternWidth.
        program.SetBorder(c.index);
        EXPECT_EQ(program.Border, c.index);
        EXPECT_EQ(program.Height, c.thickness);
        EXPECT_EQ(program.PatternWidth, c.repeat);
    }
    // An index past the highest one offered, 47, is clamped to it rather than refused.
    program.SetBorder(48);
    EXPECT_EQ(program.Border, 47);
    EXPECT_EQ(BorderPatternsOffered(0), 20);
    EXPECT_EQ(BorderPatternsOffered(2), 48);
}

TEST(ProjectDocument, ItemsDrawForTheirScreensColours)
{
    RecordingModel m;
    const NodeId screenNode = m.doc().CreateScreen(ScreenDefaults{1, 1, 0, 9600});
    const Area *area = m.doc().area(m.doc().AddArea(KindSubtitle, Window320x64).value);
    const Item *item = m.doc().AddInfo(area, KindSubtitle);
    // The render context reads as {Colors, Pixels}: {1, 0} from these defaults.
    EXPECT_EQ(item->renderContext, (RenderContext{1, 0}));
    // Editing the screen through EditScreen updates the render context of items already in its
    // areas, with no call on the item.
    m.doc().EditScreen(screenNode, [](Screen &s) {
        s.Colors = 2;
        s.Pixels = 1;
    });
    EXPECT_EQ(item->renderContext, (RenderContext{2, 1}));
}
