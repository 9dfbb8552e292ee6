/*
 * Geometry helpers for editing a program's areas in display units (dots times zoom). They cover
 * hit testing, snapping and clamping positions, aligning and growing an area against its
 * neighbours and the border bands, and stepping item pages. ApplyAreaRect commits a new rectangle
 * through EditArea, with SyncItemRects resizing and clipping the items. The usable region is the
 * screen's client rectangle less the Height × zoom band at top and bottom.
 */
#include "model/layoutediting.h"

#include "model/area.h"
#include "model/item.h"
#include "model/program.h"
#include "model/projectdocument.h"
#include "model/screen.h"

#include <QtGlobal>

namespace LayoutEditing {

NodeId HitTestArea(const ProjectDocument &document, NodeId programNode, QPoint point)
{
    NodeId winner = NoNode;
    if (programNode == NoNode)
        return winner;
    // The whole area list is scanned and only children of the program are tested; with overlapping
    // areas the last matching entry wins, and the right and bottom edges count as outside.
    for (const AreaEntry &entry : document.areaList()) {
        if (document.parentOf(entry.hItem) != programNode || !entry.pArea)
            continue;
        const Rect &r = entry.pArea->rect;
        if (point.x() >= r.left && point.x() < r.right && point.y() >= r.top && point.y() < r.bottom)
            winner = entry.hItem;
    }
    return winner;
}

int RoundToStep(int dots)
{
    // floor((dots + 4) / 8) * 8, also for negative values.
    const int shifted = dots + 4;
    // Integer division truncates toward zero, so negative values round away from zero here to get
    // the floor: 4 gives 8, 3 gives 0, −5 gives −8, −4 gives 0.
    const int steps = shifted >= 0 ? shifted / 8 : -((-shifted + 7) / 8);
    return steps * 8;
}

int ClampedLeft(int xDots, int zoom, int areaWidth, int windowWidth)
{
    const int z = qMax(1, zoom);
    // Takes a position in dots and returns display units: negative goes to 0, and an area that
    // would cross the window's right edge is pushed back to the largest multiple of zoom that
    // fits; zoom 3, window 200, width 60 and x 50 give 138.
    if (xDots < 0)
        return 0;
    if (qint64(xDots) * z + areaWidth > windowWidth)
        return qMax(0, (windowWidth - areaWidth) / z * z);
    return xDots * z;
}

int ClampedTop(int yDots, int zoom, int areaHeight, const Rect &limit)
{
    const int z = qMax(1, zoom);
    // The bottom test comes first, so an area taller than the limit ends at limit.top; with limit
    // 6 to 186, zoom 3 and height 60, y 50 gives 126 and y 1 gives 6.
    if (qint64(yDots) * z + areaHeight > limit.bottom)
        return qMax(limit.top, (limit.bottom - areaHeight) / z * z);
    if (qint64(yDots) * z < limit.top)
        return limit.top / z * z;
    return yDots * z;
}

QString PageLabel(const Item *item)
{
    // Pages show 1-based; a missing item or a pageCount of 0 or −1 (nothing to draw) shows 0/0.
    if (!item || item->pageCount <= 0)
        return QStringLiteral("0/0");
    return QStringLiteral("%1/%2").arg(item->currentPage + 1).arg(item->pageCount);
}

bool StepPage(Item &item, int delta)
{
    const int next = item.currentPage + delta;
    // Unlike ShowPage, a step past either end is refused and leaves the page as it is.
    if (item.pageCount <= 0 || next < 0 || next >= item.pageCount)
        return false;
    item.ShowPage(next);
    item.currentPage = next;
    return true;
}

bool MoveAddsOverlap(const ProjectDocument &document, NodeId areaNode, const Rect &rect)
{
    const Area *self = document.area(areaNode);
    if (!self)
        return false;
    for (NodeId other : document.childrenOf(document.parentOf(areaNode))) {
        const Area *q = document.area(other);
        // Only overlap the move would create counts: a sibling the area already overlaps does not
        // block it, and children without an area record are skipped.
        if (q && q != self && RectsOverlap(rect, q->rect) && !RectsOverlap(self->rect, q->rect))
            return true;
    }
    return false;
}

int ZoomedIn(int zoom)
{
    return qBound(1, zoom + 1, MaxZoom);
}

int ZoomedOut(int zoom)
{
    return qBound(1, zoom - 1, MaxZoom);
}

Rect AlignedRect(const ProjectDocument &document, NodeId programNode, NodeId areaNode, Alignment alignment,
                 const Rect &clientRect, int borderBand)
{
    const Area *self = document.area(areaNode);
    if (!self)
        return {};
    const Rect r = self->rect;
    const std::vector<const Area *> areas = document.AreasOf(programNode);
    // More than 8 areas leaves the rectangle as it is; every other area of the program is a
    // candidate, whatever its position across the alignment direction.
    if (areas.size() > 8)
        return r;
    const int w = r.width(), h = r.height();
    const int bottomLimit = clientRect.bottom - borderBand;
    // Gap to the limit first; a nearer area beyond the edge (a touching one counts,
    // so an area already against its neighbour stays there) replaces it.
    int best = 0;
    switch (alignment) {
    case Alignment::Left: best = r.left - 0; break;
    case Alignment::Right: best = clientRect.right - r.right; break;
    case Alignment::Top: best = r.top - borderBand; break;
    case Alignment::Bottom: best = bottomLimit - r.bottom; break;
    }
    // An area already past its limit gets a gap of 0 and stays put.
    best = qMax(0, best);
    for (const Area *q : areas) {
        if (q == self)
            continue;
        int d = -1;
        switch (alignment) {
        // For Left, an area at left 40 with another area's right at 24 gets gap 16 and moves to
        // 24; one whose right is 50 gives a negative gap and is ignored.
        case Alignment::Left: d = r.left - q->rect.right; break;
        case Alignment::Right: d = q->rect.left - r.right; break;
        case Alignment::Top: d = r.top - q->rect.bottom; break;
        case Alignment::Bottom: d = q->rect.top - r.bottom; break;
        }
        if (d >= 0 && d < best)
            best = d;
    }
    Rect moved = r;
    switch (alignment) {
    case Alignment::Left: moved.left = r.left - best; moved.right = moved.left + w; break;
    case Alignment::Right: moved.right = r.right + best; moved.left = moved.right - w; break;
    case Alignment::Top: moved.top = r.top - best; moved.bottom = moved.top + h; break;
    case Alignment::Bottom: moved.bottom = r.bottom + best; moved.top = moved.bottom - h; break;
    }
    return moved;
}

Rect ExpandedRect(const ProjectDocument &document, NodeId programNode, NodeId areaNode, Expansion expansion,
                  const Rect &clientRect, int borderBand)
{
    const Area *self = document.area(areaNode);
    if (!self)
        return {};
    const Rect r = self->rect;
    const std::vector<const Area *> areas = document.AreasOf(programNode);
    // The cap of 8 areas applies only to growing left.
    if (expansion == Expansion::Left && areas.size() > 8)
        return r;
    const int bottomLimit = clientRect.bottom - borderBand;
    // The strip the growth sweeps, from the side up to the window's limit.
    Rect strip = r;
    int limit = 0;
    switch (expansion) {
    case Expansion::Up: strip.top = borderBand; limit = borderBand; break;
    case Expansion::Down: strip.bottom = bottomLimit; limit = bottomLimit; break;
    case Expansion::Left: strip.left = 0; limit = 0; break;
    case Expansion::Right: strip.right = clientRect.right; limit = clientRect.right; break;
    }
    // The gap to the limit; a nearer area on that side (a touching one counts) wins.
    int best = 0;
    switch (expansion) {
    case Expansion::Up: best = r.top - limit; break;
    case Expansion::Down: best = limit - r.bottom; break;
    case Expansion::Left: best = r.left - limit; break;
    case Expansion::Right: best = limit - r.right; break;
    }
    int edge = limit;
    for (const Area *q : areas) {
        // Only areas crossing the swept strip can stop the growth: growing Down from bottom 60
        // with limit 186 and an area in the strip whose top is 100 gives bottom 100.
        if (q == self || !RectsOverlap(q->rect, strip))
            continue;
        int d = -1, qEdge = 0;
        switch (expansion) {
        case Expansion::Up: d = r.top - q->rect.bottom; qEdge = q->rect.bottom; break;
        case Expansion::Down: d = q->rect.top - r.bottom; qEdge = q->rect.top; break;
        case Expansion::Left: d = r.left - q->rect.right; qEdge = q->rect.right; break;
        case Expansion::Right: d = q->rect.left - r.right; qEdge = q->rect.left; break;
        }
        if (d >= 0 && d < best) {
            best = d;
            edge = qEdge;
        }
    }
    Rect grown = r;
    switch (expansion) {
    // qMin and qMax keep an area already beyond the limit from shrinking.
    case Expansion::Up: grown.top = qMin(r.top, edge); break;
    case Expansion::Down: grown.bottom = qMax(r.bottom, edge); break;
    case Expansion::Left: grown.left = qMin(r.left, edge); break;
    case Expansion::Right: grown.right = qMax(r.right, edge); break;
    }
    return grown;
}

std::vector<Expansion> ExpansionsOf(ExpansionCommand command)
{
    // Sides come in the order Up, Down, Left, Right; an unlisted command gives none.
    switch (command) {
    case ExpansionCommand::Up: return {Expansion::Up};
    case ExpansionCommand::Down: return {Expansion::Down};
    case ExpansionCommand::Left: return {Expansion::Left};
    case ExpansionCommand::Right: return {Expansion::Right};
    case ExpansionCommand::UpDown: return {Expansion::Up, Expansion::Down};
    case ExpansionCommand::LeftRight: return {Expansion::Left, Expansion::Right};
    case ExpansionCommand::AllSides: return {Expansion::Up, Expansion::Down, Expansion::Left, Expansion::Right};
    }
    return {};
}

Rect VisibleItemRect(const Rect &r, int zoom, const Rect &clientRect, int borderBand)
{
    const int z = qMax(1, zoom);
    // Display units become dots by dividing by zoom; without a band the whole item is visible.
    Rect visible{0, 0, r.width() / z, r.height() / z};
    if (borderBand > 0) {
        // Only the left and right are clipped; the border bands at the top and the
        // bottom keep areas out by themselves.
        const int visibleLeft = qMax(r.left, clientRect.left + borderBand);
        const int visibleRight = qMin(r.right, clientRect.right - borderBand);
        // Left 0, right 96, zoom 3, client right 192 and band 6 give visible left 2 and right 32;
        // an area lying wholly in the band gets right equal to left, an empty strip.
        visible.left = qMax(0, (visibleLeft - r.left) / z);
        visible.right = qMax(visible.left, (visibleRight - r.left) / z);
    }
    return visible;
}

void SyncItemRects(Area &area, int zoom, const Rect &clientRect, int borderBand)
{
    const int z = qMax(1, zoom);
    const Rect &r = area.rect;
    const Rect visible = VisibleItemRect(r, zoom, clientRect, borderBand);
    for (auto &item : area.Infos) {
        item->SetItemSize(r.width() / z, r.height() / z);
        // With no band, visibleRect keeps the whole-item value SetItemSize gave it.
        if (borderBand > 0)
            item->visibleRect = visible;
    }
}

Rect ClientRectOf(const ProjectDocument &document, NodeId node)
{
    const Screen *screen = document.screen(document.ScreenOf(node));
    // A node with no screen yields an empty rectangle.
    return screen ? Rect{0, 0, screen->Width, screen->Height} : Rect{};
}

int BorderBandOf(const ProjectDocument &document, NodeId programNode)
{
    const Program *program = document.program(programNode);
    return program && program->Show ? program->Height * qMax(1, document.zoom()) : 0;
}

Rect AreaLimitOf(const ProjectDocument &document, NodeId node)
{
    Rect limit = ClientRectOf(document, node);
    const int band = BorderBandOf(document, document.ProgramOf(node));
    limit.top += band;
    limit.bottom -= band;
    return limit;
}

void ApplyAreaRect(ProjectDocument &document, NodeId areaNode, const Rect &rect, bool rerender)
{
    const Area *area = document.area(areaNode);
    if (!area)
        return;
    const Rect client = ClientRectOf(document, areaNode);
    // The area's parent is taken as its program for the band; only the selected item is rendered
    // again, and only when rerender is set.
    const int band = BorderBandOf(document, document.parentOf(areaNode));
    document.EditArea(area, [&](Area &a) {
        a.rect = rect;
        SyncItemRects(a, document.zoom(), client, band);
        if (rerender)
            if (Item *selected = a.SelectedInfo())
                selected->Render();
    });
}

} // namespace LayoutEditing
