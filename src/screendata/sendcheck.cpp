/*
 * Answers, for one screen of the project tree, whether it may be sent and about how many bytes its
 * screen data image will take. CheckScreenBeforeSend runs its checks in a fixed order and returns
 * the first failure: no screen, a format limit broken (FindScreenProblem), empty programs or
 * areas, date, timing or lunar items that overflow their area, overlapping areas, and last the
 * storage estimate. EstimatedSize adds the fixed block sizes below to each item's size from the
 * caller's estimator, DefaultItemSize unless another is given. OverlappingAreaNames serves both
 * the overlap check and ProgramHasOverlappingAreas.
 */
#include "screendata/sendcheck.h"

#include "effects/effectengine.h"
#include "model/item.h"
#include "model/projectdocument.h"
#include "model/projectvalidation.h"

namespace {

// Blocks of the screen data image, in bytes, as the builder lays them out.
constexpr qint64 ScreenHeaderBytes = 19;
constexpr qint64 ProgramOffsetBytes = 4;
constexpr qint64 ProgramRecordBytes = 11;
constexpr qint64 AreaOffsetBytes = 4;
constexpr qint64 TimedPlayBytes = 15;
constexpr qint64 FixedLengthPlayBytes = 2;
constexpr qint64 AreaRecordBytes = 13;
constexpr qint64 ItemHeaderBytes = 17;
constexpr qint64 TrailerBytes = 17;

// Each colour plane (Colors + 1) takes 4 bytes per dot of thickness plus 32 bytes per started
// group of 8 dots, with at least one group, and 7 bytes are fixed; e.g. colors 1, thickness 10:
// planes 2, rounded 16, so 80 + 128 + 7 = 215.
qint64 BorderBlockBytes(int colors, int thicknessDots)
{
    const qint64 planes = colors + 1;
    const qint64 rounded = thicknessDots <= 8 ? 8 : (thicknessDots + 7) / 8 * 8;
    return thicknessDots * planes * 4 + (rounded / 8) * planes * 32 + 7;
}

QString Quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Only areas of these kinds go through the fit test in CheckScreenBeforeSend.
bool IsFitCheckedKind(int kind)
{
    return kind == KindDate || kind == KindTiming || kind == KindLunar;
}

} // namespace

qint64 DefaultItemSize(const Item &item, int)
{
    // The item knows its screen's colour planes (renderContext). A bitmap item
    // (subtitle, text, picture, table) with a frame effect stores every frame of
    // the effect's sequence, as its encoder draws them.
    const bool bitmapKind = item.type >= KindSubtitle && item.type <= KindTable;
    const QSize content = item.contentDots();
    // Non-bitmap kinds, effects below StretchEffect and items with empty content are sized as one
    // frame; the colors argument is not read.
    if (!bitmapKind || item.effect < StretchEffect || content.isEmpty())
        return item.DataSize(1);
    // The sequence depends on the item's outer size and its content size; its length becomes the
    // frame count given to DataSize.
    const std::vector<int> frames = EffectEngine::FrameSequenceOf(item.effect, item.widthDots(), item.heightDots(),
                                                                  content.width(), content.height());
    return item.DataSize(int(frames.size()));
}

qint64 EstimatedSize(const ProjectDocument &document, NodeId screenNode, const ItemSizeEstimator &itemSize)
{
    const Screen *screen = document.screen(screenNode);
    // A missing screen, or one without programs, estimates 0.
    if (!screen)
        return 0;
    const auto &programs = document.childrenOf(screenNode);
    if (programs.empty())
        return 0;
    // One 4-byte offset is counted for every child of the screen, including programs skipped
    // below.
    qint64 sum = ProgramOffsetBytes * qint64(programs.size()) + ScreenHeaderBytes;
    bool added = false;
    for (NodeId programNode : programs) {
        const Program *program = document.program(programNode);
        const std::vector<const Area *> areas = document.AreasOf(programNode);
        // A child that is not a program, or a program without areas, adds nothing beyond its
        // offset.
        if (!program || areas.empty())
            continue;
        added = true;
        sum += AreaOffsetBytes * qint64(areas.size()) + ProgramRecordBytes;
        // A play type that is neither timed nor fixed length adds no extra bytes.
        if (program->Type == PlayTimed)
            sum += TimedPlayBytes;
        else if (program->Type == PlayFixedLength)
            sum += FixedLengthPlayBytes;
        if (program->Show)
            sum += BorderBlockBytes(screen->Colors, program->Height);
        for (const Area *area : areas) {
            // An area without items adds neither its record nor headers, though its offset was
            // counted just above.
            if (area->Infos.empty())
                continue;
            sum += AreaRecordBytes + ItemHeaderBytes * qint64(area->Infos.size());
            for (const auto &item : area->Infos)
                sum += qMax<qint64>(0, itemSize ? itemSize(*item, screen->Colors) : 0);
        }
    }
    // The trailer is added only when some program contributed; otherwise the sums of offsets are
    // dropped and 0 is returned.
    return added ? sum + TrailerBytes : 0;
}

bool ProgramHasOverlappingAreas(const ProjectDocument &document, NodeId programNode)
{
    return !OverlappingAreaNames(document, programNode).isEmpty();
}

QString OverlappingAreaNames(const ProjectDocument &document, NodeId programNode)
{
    const std::vector<NodeId> &areas = document.childrenOf(programNode);
    // Each pair i < j is tested once, so n areas cost n(n-1)/2 tests, and the first overlapping
    // pair in tree order is the one named.
    for (size_t i = 0; i < areas.size(); ++i) {
        const Area *first = document.area(areas[i]);
        // A child that is not an area skips its whole inner loop; as a second partner it is
        // skipped too.
        for (size_t j = i + 1; first && j < areas.size(); ++j) {
            const Area *second = document.area(areas[j]);
            if (second && RectsOverlap(first->rect, second->rect))
                return Quoted(document.label(programNode)) + QLatin1Char(' ') + Quoted(document.label(areas[i]))
                       + QLatin1Char(' ') + Quoted(document.label(areas[j]));
        }
    }
    return {};
}

SendCheckFailure CheckScreenBeforeSend(const ProjectDocument &document, NodeId screenNode,
                                       const SendCheckOptions &options)
{
    const Screen *screen = document.screen(screenNode);
    if (!screen)
        return {QStringLiteral("PleaseSelectTheScreenIermsToDeleteFirst"), {}};
    // Format-limit problems come before every structural check and carry a detail text and the
    // node to select.
    if (const auto problem = FindScreenProblem(document, screenNode)) {
        SendCheckFailure failure{QStringLiteral("TheProjectBreaksALimitOfTheController"), {}};
        failure.detail = DescribeProjectProblem(document, *problem);
        failure.problemNode = problem->node;
        return failure;
    }
    const auto &programs = document.childrenOf(screenNode);
    if (programs.empty())
        return {QStringLiteral("TheProgramNodeIsEmptyInTheSelectedScreenPleaseReeditBeforeSending"), {}};
    for (NodeId programNode : programs) {
        const std::vector<NodeId> &areaNodes = document.childrenOf(programNode);
        // Any child counts here; a child that is not an area fails below as an empty area.
        if (areaNodes.empty())
            return {QStringLiteral("NotAllowedToSendEmptyProgramThereMustBeAreaInTheProgram"), {}};
        for (NodeId areaNode : areaNodes) {
            const Area *area = document.area(areaNode);
            if (!area || area->Infos.empty())
                return {QStringLiteral("NotAllowedToSendEmptyAreaThereMustBeInfoInTheArea"), {}};
            // Without a fit test, or for other area kinds, items are taken as fitting.
            if (!IsFitCheckedKind(area->Type) || !options.exceedsArea)
                continue;
            for (const auto &item : area->Infos) {
                if (options.exceedsArea(*item, *area, document.zoom()))
                    return {QStringLiteral("TheInfoExceedsTheAreaRangePleaseReeditBeforeSending"),
                            Quoted(document.label(programNode)) + QLatin1Char(' ') + Quoted(document.label(areaNode))};
            }
        }
    }
    // Overlaps are looked at only after every program passed the emptiness and fit checks, so
    // those failures win.
    for (NodeId programNode : programs) {
        if (QString names = OverlappingAreaNames(document, programNode); !names.isEmpty())
            return {QStringLiteral("ContainOverlapAreaspleaseReeditBeforeSending"), std::move(names)};
    }
    if (options.testStorage) {
        const double megabytes = double(EstimatedSize(document, screenNode, options.itemSize)) / 1024.0 / 1024.0;
        // Without a ROM-size lookup the limit is 2.8 megabytes; an estimate equal to the limit
        // passes.
        const double limit = options.romSizeMegabytes ? options.romSizeMegabytes(screen->Controller) : 2.8;
        if (megabytes > limit)
            return {QStringLiteral("TheProgramIsTooLargeToExceedTheInvalidStorageSpace"), {}};
    }
    // An empty promptKey makes failed() false.
    return {};
}
