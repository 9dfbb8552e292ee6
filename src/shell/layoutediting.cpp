/*
 * Pure layout calculations on document data and plain numbers, with no widget involved: hit
 * testing, rounding and clamping of typed positions, page stepping, zoom limits and alignment
 * moves. Positions are in display units (dots × zoom) except where a parameter says dots. Only
 * StepPage changes anything, and only the item it is given; the rest only read.
 */
#include "shell/layoutediting.h"

#include "model/area.h"
#include "model/info.h"
#include "model/projectdocument.h"

#include <QtGlobal>

namespace LayoutEditing {

NodeId HitTestArea(const ProjectDocument &document, NodeId programNode, QPoint point)
{
    NodeId winner = NoNode;
    if (programNode == NoNode)
        return winner;
    // Every matching area is tested and a later hit replaces an earlier one, so the last in list
    // order wins. Entries without an area record are skipped.
    for (const CItemArea &entry : document.areaList()) {
        if (document.parentOf(entry.hItem) != programNode || !entry.pArea)
            continue;
        const Rect &r = entry.pArea->rect;
        // Left and top edges count as inside, right and bottom do not: with left 0 and right 64, x
        // 64 misses.
        if (point.x() >= r.left && point.x() < r.right && point.y() >= r.top && point.y() < r.bottom)
            winner = entry.hItem;
    }
    return winner;
}

int RoundToStep(int dots)
{
    // floor((dots + 4) / 8) * 8, also for negative values.
    const int shifted = dots + 4;
    // Integer division truncates toward zero, so negatives are floored by hand. For example, 13
    // gives 17/8 = 2, so 16; -5 gives shifted -1, which is -1 step, so -8.
    const int steps = shifted >= 0 ? shifted / 8 : -((-shifted + 7) / 8);
    return steps * 8;
}

int ClampedLeft(int xDots, int zoom, int areaWidth, int windowWidth)
{
    // A zoom below 1 is treated as 1, so the divisions below cannot divide by zero.
    const int z = qMax(1, zoom);
    if (xDots < 0)
        return 0;
    // The 64-bit product keeps a large typed value from overflowing. For example, x 100, zoom 2,
    // width 64 and window 256: 200 + 64 > 256, so the result is (256 - 64) / 2 * 2 = 192.
    if (qint64(xDots) * z + areaWidth > windowWidth)
        return qMax(0, (windowWidth - areaWidth) / z * z);
    return xDots * z;
}

int ClampedTop(int yDots, int zoom, int areaHeight, const Rect &limit)
{
    const int z = qMax(1, zoom);
    // The bottom limit is checked before the top one, and both results are rounded down to a
    // multiple of the zoom.
    if (qint64(yDots) * z + areaHeight > limit.bottom)
        return qMax(limit.top, (limit.bottom - areaHeight) / z * z);
    // For example, top limit 6, zoom 3 and y 1: 3 < 6, so the result is 6 / 3 * 3 = 6.
    if (qint64(yDots) * z < limit.top)
        return limit.top / z * z;
    return yDots * z;
}

QString PageLabel(const CInfo *item)
{
    // currentPage is 0-based, so page 0 of 3 reads 1/3.
    if (!item || item->pageCount <= 0)
        return QStringLiteral("0/0");
    return QStringLiteral("%1/%2").arg(item->currentPage + 1).arg(item->pageCount);
}

bool StepPage(CInfo &item, int delta)
{
    const int next = item.currentPage + delta;
    // A refused step leaves the item untouched and returns false.
    if (item.pageCount <= 0 || next < 0 || next >= item.pageCount)
        return false;
    // ShowPage runs before the new currentPage is stored.
    item.ShowPage(next);
    item.currentPage = next;
    return true;
}

int ZoomedIn(int zoom)
{
    // Zoom is kept within 1..6; for example, 6 stays 6, and a zoom of 0 zooms in to 1.
    return qBound(1, zoom + 1, 6);
}

int ZoomedOut(int zoom)
{
    return qBound(1, zoom - 1, 6);
}

Rect AlignedRect(const ProjectDocument &document, NodeId programNode, NodeId areaNode, Alignment alignment,
                 const Rect &clientRect, int borderBand)
{
    const CArea *self = document.area(areaNode);
    if (!self)
        return {};
    const Rect r = self->rect;
    const std::vector<CArea *> areas = document.AreasOf(programNode);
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
    // A negative gap, meaning the area is already past the limit, becomes 0, so the area is never
    // pulled back toward the limit.
    best = qMax(0, best);
    for (const CArea *q : areas) {
        if (q == self)
            continue;
        int d = -1;
        switch (alignment) {
        case Alignment::Left: d = r.left - q->rect.right; break;
        case Alignment::Right: d = q->rect.left - r.right; break;
        case Alignment::Top: d = r.top - q->rect.bottom; break;
        case Alignment::Bottom: d = q->rect.top - r.bottom; break;
        }
        // A negative distance means the other area overlaps or lies behind, so it is skipped; 0 is
        // a touching neighbour. For example, left alignment with r.left 40 and a neighbour ending
        // at 32: d = 8 < 40, so the area moves to left 32.
        if (d >= 0 && d < best)
            best = d;
    }
    Rect moved = r;
    switch (alignment) {
    // Only the moving edge is computed; the opposite edge follows from the kept width or height.
    case Alignment::Left: moved.left = r.left - best; moved.right = moved.left + w; break;
    case Alignment::Right: moved.right = r.right + best; moved.left = moved.right - w; break;
    case Alignment::Top: moved.top = r.top - best; moved.bottom = moved.top + h; break;
    case Alignment::Bottom: moved.bottom = r.bottom + best; moved.top = moved.bottom - h; break;
    }
    return moved;
}

} // namespace LayoutEditing
