/*
 * Checks a loaded project against the editor's limits and the screen data format, stopping at the
 * first problem. FindProjectProblem walks the screens, FindScreenProblem checks a screen and then
 * each of its programs, and AreasProblem checks each area of a program and then each item in it.
 * The per-node checks return a ProjectProblemKind, which ProblemAt turns into a ProjectProblem
 * tied to its node unless it is None. Geometry is compared in LED dots, dividing display units by
 * the document's zoom, and the Describe functions turn a problem back into English naming its
 * place.
 */
#include "model/projectvalidation.h"

#include "model/area.h"
#include "model/item.h"
#include "model/program.h"
#include "model/projectdocument.h"
#include "model/screen.h"

#include <QStringList>

namespace {

constexpr int MaxItemSpeed = 15;
constexpr int MaxColourIndex = 6;
constexpr int MaxBorderPattern = 47;
constexpr int MaxBorderSteps = 8;
constexpr int MaxBorderSpeed = 15;

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

ProjectProblemKind ScreenProblem(const Screen &screen, int zoom)
{
    // Integer division decides this: at zoom 4 a width of 3 display units gives 0 dots and is
    // refused, while 320 gives 80.
    if (screen.Width / zoom == 0 || screen.Height / zoom == 0)
        return ProjectProblemKind::ScreenSize;
    // Colors is unsigned, so only values above 2 can fall outside 0-2.
    if (screen.Colors > 2)
        return ProjectProblemKind::ColourCount;
    return ProjectProblemKind::None;
}

ProjectProblemKind ProgramProblem(const Program &program)
{
    if (program.Type > PlayFixedLength)
        return ProjectProblemKind::PlayMode;
    // The border pattern, steps, speed and style are checked only when Show is non-zero, so a
    // program that shows no border may hold any values in them.
    if (program.Show != 0
        && (program.Border > MaxBorderPattern || !InRange(program.Steps, 1, MaxBorderSteps)
            || !InRange(program.Speed, 1, MaxBorderSpeed) || program.Style > BorderFlash))
        return ProjectProblemKind::ProgramBorder;
    return ProjectProblemKind::None;
}

// The area in dots must lie inside the screen and have a size.
ProjectProblemKind AreaProblem(const Area &area, const Screen &screen, int zoom)
{
    if (!IsAreaKind(area.Type))
        return ProjectProblemKind::AreaKind;
    // Each edge is divided on its own, so a fraction of a dot is dropped: with zoom 2 the rect {1,
    // 0, 41, 16} becomes {0, 0, 20, 8}.
    const Rect dots{area.rect.left / zoom, area.rect.top / zoom, area.rect.right / zoom, area.rect.bottom / zoom};
    // Right and bottom are exclusive, so right must exceed left and may equal the screen width in
    // dots: on a screen 80 dots wide, right 80 passes and 81 does not.
    if (dots.left < 0 || dots.top < 0 || dots.right <= dots.left || dots.bottom <= dots.top
        || dots.right > screen.Width / zoom || dots.bottom > screen.Height / zoom)
        return ProjectProblemKind::AreaOutsideScreen;
    if (!InRange(area.Border, 0, 1) || area.Color > MaxColourIndex || area.MoveWay > FrameCounterClockwise)
        return ProjectProblemKind::AreaFrame;
    if (area.Infos.size() > size_t(Area::MaxItems))
        return ProjectProblemKind::TooManyItems;
    return ProjectProblemKind::None;
}

ProjectProblemKind ItemProblem(const Item &item, const Area &area)
{
    if (item.type != area.Type)
        return ProjectProblemKind::AreaKind;
    if (!InRange(item.effect, FirstEffectCode, LastEffectCode))
        return ProjectProblemKind::Effect;
    // An animation carries its frame interval where other items carry the speed.
    if (item.type != KindAnimation && !InRange(item.speed, 1, MaxItemSpeed))
        return ProjectProblemKind::Speed;
    if (!InRange(item.colorIndex, 0, MaxColourIndex))
        return ProjectProblemKind::ColourIndex;
    return ProjectProblemKind::None;
}

// Lets callers stop at the first problem with a single if; itemNumber stays 0 when the problem is
// on the node itself.
std::optional<ProjectProblem> ProblemAt(ProjectProblemKind kind, NodeId node, int itemNumber = 0)
{
    if (kind == ProjectProblemKind::None)
        return std::nullopt;
    return ProjectProblem{kind, node, itemNumber};
}

std::optional<ProjectProblem> AreasProblem(const ProjectDocument &document, NodeId programNode,
                                           const Screen &screen)
{
    const std::vector<NodeId> &areaNodes = document.childrenOf(programNode);
    // The count is checked before any area, so an over-full program reports TooManyAreas on the
    // program node rather than a fault inside one of its areas.
    if (areaNodes.size() > size_t(ProjectDocument::MaxAreasPerProgram))
        return ProjectProblem{ProjectProblemKind::TooManyAreas, programNode};
    int dials = 0, timings = 0;
    for (NodeId areaNode : areaNodes) {
        const Area *area = document.area(areaNode);
        if (!area)
            continue;
        // The area's own checks come before the dial and timing counts and before its items, so a
        // faulty second dial area reports its own fault first.
        if (auto problem = ProblemAt(AreaProblem(*area, screen, document.zoom()), areaNode))
            return problem;
        // The counter rises only for areas of that kind, because && stops at the type test; the
        // second such area found is the one reported.
        if ((area->Type == KindDial && ++dials > 1))
            return ProjectProblem{ProjectProblemKind::SecondDialArea, areaNode};
        if ((area->Type == KindTiming && ++timings > 1))
            return ProjectProblem{ProjectProblemKind::SecondTimingArea, areaNode};
        for (size_t i = 0; i < area->Infos.size(); ++i) {
            // Items are numbered from 1 so that 0 can mean the area itself: the third entry of
            // Infos reports itemNumber 3.
            if (auto problem = ProblemAt(ItemProblem(*area->Infos[i], *area), areaNode, int(i) + 1))
                return problem;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<ProjectProblem> FindScreenProblem(const ProjectDocument &document, NodeId screenNode)
{
    const Screen *screen = document.screen(screenNode);
    if (!screen)
        return std::nullopt;
    // qMax treats a zoom of 0 or below as 1, so the screen check never divides by zero.
    if (auto problem = ProblemAt(ScreenProblem(*screen, qMax(1, document.zoom())), screenNode))
        return problem;
    const std::vector<NodeId> &programNodes = document.childrenOf(screenNode);
    if (programNodes.size() > size_t(ProjectDocument::MaxProgramsPerScreen))
        return ProjectProblem{ProjectProblemKind::TooManyPrograms, screenNode};
    for (NodeId programNode : programNodes) {
        const Program *program = document.program(programNode);
        if (!program)
            continue;
        if (auto problem = ProblemAt(ProgramProblem(*program), programNode))
            return problem;
        if (auto problem = AreasProblem(document, programNode, *screen))
            return problem;
    }
    return std::nullopt;
}

std::optional<ProjectProblem> FindProjectProblem(const ProjectDocument &document)
{
    // Screens are visited in document order, and the first screen with a problem ends the search.
    for (NodeId screenNode : document.screenNodes())
        if (auto problem = FindScreenProblem(document, screenNode))
            return problem;
    return std::nullopt;
}

const char *ProjectProblemText(ProjectProblemKind kind)
{
    switch (kind) {
    case ProjectProblemKind::None: return "no problem";
    case ProjectProblemKind::TooManyPrograms: return "more than 255 programs on the screen";
    case ProjectProblemKind::TooManyAreas: return "more than 8 areas in the program";
    case ProjectProblemKind::TooManyItems: return "more than 255 items in the area";
    case ProjectProblemKind::SecondDialArea: return "a second dial clock area in the program";
    case ProjectProblemKind::SecondTimingArea: return "a second timing area in the program";
    case ProjectProblemKind::ScreenSize: return "a screen without width or height";
    case ProjectProblemKind::ColourCount: return "a colour code outside 0-2";
    case ProjectProblemKind::PlayMode: return "a play mode outside 0-2";
    case ProjectProblemKind::ProgramBorder: return "a border pattern, step, speed or style out of range";
    case ProjectProblemKind::AreaKind: return "an area or item of an unknown kind";
    case ProjectProblemKind::AreaOutsideScreen: return "an area outside its screen or without size";
    case ProjectProblemKind::AreaFrame: return "an area frame setting out of range";
    case ProjectProblemKind::Effect: return "a display effect outside 1-59";
    case ProjectProblemKind::Speed: return "a speed outside 1-15";
    case ProjectProblemKind::ColourIndex: return "a colour index outside 0-6";
    }
    // Reached only for a value outside the enumerators the switch lists.
    return "unknown problem";
}

QString DescribeProjectPlace(const ProjectDocument &document, NodeId node, int itemNumber)
{
    static const char *const kindNames[] = {"screen", "program", "area"};
    QStringList path;
    // Walks from the given node up through its parents until NoNode, so the innermost node comes
    // first and the " of " join reads area, then program, then screen.
    for (; node != NoNode; node = document.parentOf(node)) {
        const int kind = document.kind(node);
        // qBound keeps the index inside the three names: a kind below 0 is named screen and one
        // above 2 is named area.
        const char *kindName = kindNames[qBound(0, kind, 2)];
        path << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(kindName), document.label(node));
    }
    QString where = path.join(QStringLiteral(" of "));
    if (itemNumber > 0)
        where += QStringLiteral(", item %1").arg(itemNumber);
    return where;
}

QString DescribeProjectProblem(const ProjectDocument &document, const ProjectProblem &problem)
{
    return DescribeProjectPlace(document, problem.node, problem.itemNumber) + QStringLiteral(": ") +
           QString::fromLatin1(ProjectProblemText(problem.kind));
}
