/*
 * Tests FindProjectProblem, which inspects a whole document and returns the first node that breaks
 * a limit, with the problem's kind and an item number, or no value when all is within limits.
 * LoadedProject builds a valid project through the Append calls, which add without checks, so each
 * case can damage one field directly and expect exactly that problem at the right node. Item
 * numbers count from 1 and are 0 when the problem is not in an item.
 */
#include "model/projectvalidation.h"

#include "modelfixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One 128 x 32 screen, one program with a subtitle area of two items, the way the
// project file reader builds it (no limits, no naming).
struct LoadedProject
{
    RecordingModel model;
    // Filled by the constructor so cases can name where a problem should be reported.
    NodeId screenNode = NoNode, programNode = NoNode, areaNode = NoNode;

    LoadedProject()
    {
        auto screen = std::make_unique<Screen>();
        screen->Width = 128;
        screen->Height = 32;
        screenNode = model.doc().AppendScreen(std::move(screen));
        programNode = model.doc().AppendProgram(screenNode, std::make_unique<Program>());
        // A 64 x 16 area at the top left of the 128 x 32 screen, leaving room for the cases that
        // add areas.
        areaNode = AddArea(KindSubtitle, {0, 0, 64, 16});
        Area *record = area();
        model.doc().AddInfo(record, KindSubtitle);
        model.doc().AddInfo(record, KindSubtitle);
    }
    // Appends an area as the reader would: no placement rule, no limit, the rect taken as given.
    NodeId AddArea(int kind, Rect rect)
    {
        auto record = std::make_unique<Area>(kind);
        record->rect = rect;
        return model.doc().AppendArea(programNode, std::move(record));
    }
    // The document hands out const records; casting that away lets a case change a field directly,
    // bypassing the Edit calls and their checks.
    Screen &screen() { return const_cast<Screen &>(*model.doc().screen(screenNode)); }
    Program &program() { return const_cast<Program &>(*model.doc().program(programNode)); }
    Area *area() { return const_cast<Area *>(model.doc().area(areaNode)); }
    // Zero-based through at(), so item(1) is the second item, reported as item number 2.
    Item &item(int index) { return *area()->Infos.at(size_t(index)); }
};

} // namespace

TEST(ProjectValidation, AProjectWithinEveryLimitPasses)
{
    LoadedProject project;
    EXPECT_FALSE(FindProjectProblem(project.model.doc()).has_value());
}

TEST(ProjectValidation, NamesTheFirstNodeOutsideTheLimits)
{
    enum Where { AtScreen, AtProgram, AtArea };
    struct Case
    {
        const char *name;
        std::function<void(LoadedProject &)> damage;
        ProjectProblemKind kind;
        Where where;
        int itemNumber;
    };
    const Case cases[] = {
        {"screen width wrapped to 0", [](LoadedProject &p) { p.screen().Width = 0; }, ProjectProblemKind::ScreenSize, AtScreen, 0},
        {"colour code 3", [](LoadedProject &p) { p.screen().Colors = 3; }, ProjectProblemKind::ColourCount, AtScreen, 0},
        {"256 programs", [](LoadedProject &p) {
             // 1 existing + 255 appended = 256 programs, one over the limit.
             for (int i = 0; i < 255; ++i)
                 p.model.doc().AppendProgram(p.screenNode, std::make_unique<Program>());
         }, ProjectProblemKind::TooManyPrograms, AtScreen, 0},
        {"play mode 3", [](LoadedProject &p) { p.program().Type = 3; }, ProjectProblemKind::PlayMode, AtProgram, 0},
        {"border step 9", [](LoadedProject &p) { p.program().Show = 1; p.program().Steps = 9; }, ProjectProblemKind::ProgramBorder, AtProgram, 0},
        {"border pattern 48", [](LoadedProject &p) { p.program().Show = 1; p.program().Border = 48; }, ProjectProblemKind::ProgramBorder, AtProgram, 0},
        {"9 areas", [](LoadedProject &p) {
             // 1 + 8 = 9 areas, each inside the lower half so only the count is wrong.
             for (int i = 0; i < 8; ++i)
                 p.AddArea(KindSubtitle, {0, 16, 16, 32});
         }, ProjectProblemKind::TooManyAreas, AtProgram, 0},
        {"area past the right edge", [](LoadedProject &p) { p.area()->rect.right = 129; }, ProjectProblemKind::AreaOutsideScreen, AtArea, 0},
        {"area left of the screen", [](LoadedProject &p) { p.area()->rect.left = -1; }, ProjectProblemKind::AreaOutsideScreen, AtArea, 0},
        {"area without width", [](LoadedProject &p) { p.area()->rect.right = 0; }, ProjectProblemKind::AreaOutsideScreen, AtArea, 0},
        {"area frame colour 7", [](LoadedProject &p) { p.area()->Color = 7; }, ProjectProblemKind::AreaFrame, AtArea, 0},
        {"256 items", [](LoadedProject &p) {
             // 2 existing + 254 pushed = 256 items.
             for (int i = 0; i < 254; ++i)
                 p.area()->Infos.push_back(std::make_unique<FakeInfo>(KindSubtitle));
         }, ProjectProblemKind::TooManyItems, AtArea, 0},
        {"effect 60 in the second item", [](LoadedProject &p) { p.item(1).effect = 60; }, ProjectProblemKind::Effect, AtArea, 2},
        {"effect 0", [](LoadedProject &p) { p.item(0).effect = 0; }, ProjectProblemKind::Effect, AtArea, 1},
        {"speed 16", [](LoadedProject &p) { p.item(0).speed = 16; }, ProjectProblemKind::Speed, AtArea, 1},
        {"colour index 7", [](LoadedProject &p) { p.item(0).colorIndex = 7; }, ProjectProblemKind::ColourIndex, AtArea, 1},
        {"picture item in a subtitle area", [](LoadedProject &p) { p.item(0).type = KindPicture; }, ProjectProblemKind::AreaKind, AtArea, 1},
        {"two dial areas", [](LoadedProject &p) {
             // Both dials fit on the screen; the first passes and the second is the one reported.
             p.AddArea(KindDial, {64, 0, 96, 32});
             p.AddArea(KindDial, {96, 0, 128, 32});
         }, ProjectProblemKind::SecondDialArea, AtArea, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoadedProject project;
        c.damage(project);
        const std::optional<ProjectProblem> problem = FindProjectProblem(project.model.doc());
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(problem->kind, c.kind);
        // The problem is expected at the screen, the program or the original area, except for the
        // dial case, where it is the last area appended.
        const NodeId expectedNode = c.where == AtScreen ? project.screenNode
                                    : c.where == AtProgram ? project.programNode
                                                         : (c.kind == ProjectProblemKind::SecondDialArea
                                                                ? project.model.doc().childrenOf(project.programNode).back()
                                                                : project.areaNode);
        EXPECT_EQ(problem->node, expectedNode);
        EXPECT_EQ(problem->itemNumber, c.itemNumber);
    }
}

TEST(ProjectValidation, GeometryIsCheckedInDotsAtTheDocumentsZoom)
{
    LoadedProject project;
    // Rescaling to zoom 3 scales the stored rects too, and the check divides back to dots, so the
    // same project still passes.
    project.model.doc().Rescale(3, 1);
    EXPECT_FALSE(FindProjectProblem(project.model.doc()).has_value());
    project.area()->rect.right = 3 * 128 + 3;   // 129 dots
    const auto problem = FindProjectProblem(project.model.doc());
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->kind, ProjectProblemKind::AreaOutsideScreen);
}
