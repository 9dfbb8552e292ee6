/*
 * Does the arithmetic of the area rectangle tracker: hit testing of the handles, dragging from a
 * fixed start rectangle and press point, and the change hook that limits each proposed rectangle.
 * BeginDrag records the handle, area kind, limit and start. Each DragTo builds the rectangle the
 * mouse offset would give, and OnChangedRect then does four things. It refuses resizes for some
 * kinds, moves horizontal edges in whole steps through stepAccumulator, and keeps the minimum
 * size. It also clips to the limit. Zoom scales the step, handle and minimum sizes.
 */
#include "shell/recttracker.h"

#include "model/nodekind.h"

#include <QtGlobal>

#include <cstdlib>

namespace {

bool MovesSideEdge(int handle)
{
    switch (handle) {
    case RectTracker::TopLeft: case RectTracker::TopRight: case RectTracker::BottomRight:
    case RectTracker::BottomLeft: case RectTracker::Right: case RectTracker::Left:
        return true;
    default:
        return false;
    }
}

bool MovesLeft(int h) { return h == RectTracker::TopLeft || h == RectTracker::BottomLeft || h == RectTracker::Left; }
bool MovesRight(int h) { return h == RectTracker::TopRight || h == RectTracker::BottomRight || h == RectTracker::Right; }
bool MovesTop(int h) { return h == RectTracker::TopLeft || h == RectTracker::TopRight || h == RectTracker::Top; }
bool MovesBottom(int h) { return h == RectTracker::BottomLeft || h == RectTracker::BottomRight || h == RectTracker::Bottom; }

} // namespace

void RectTracker::SetZoom(int zoom)
{
    // Zoom stays within 1 to 6: 0 becomes 1 and 10 becomes 6.
    m_zoom = qBound(1, zoom, 6);
}

int RectTracker::HitTest(QPoint p) const
{
    const int x = p.x(), y = p.y();
    // Half-open: a point on the right or bottom edge counts as outside.
    if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom)
        return Outside;
    const int s = handleSizePixels();
    const bool left = x < rect.left + s, right = x >= rect.right - s;
    const bool top = y < rect.top + s, bottom = y >= rect.bottom - s;
    // Side handles are centred: with width 40 and s 4, midX is left + 18 and the top handle covers
    // left + 18 to left + 21. Corners are tested first, so they win where squares overlap on small
    // rectangles.
    const int midX = rect.left + (rect.width() - s) / 2, midY = rect.top + (rect.height() - s) / 2;
    const bool centreX = x >= midX && x < midX + s, centreY = y >= midY && y < midY + s;
    if (top && left) return TopLeft;
    if (top && right) return TopRight;
    if (bottom && right) return BottomRight;
    if (bottom && left) return BottomLeft;
    if (top && centreX) return Top;
    if (right && centreY) return Right;
    if (bottom && centreX) return Bottom;
    if (left && centreY) return Left;
    return Inside;
}

void RectTracker::BeginDrag(int handle, int kind, const Rect &limit, QPoint pressPoint)
{
    m_handle = handle;
    m_kind = kind;
    m_limit = limit;
    m_startRect = rect;
    m_pressPoint = pressPoint;
}

bool RectTracker::DragTo(QPoint point)
{
    if (m_handle == Outside)
        return false;
    // Offsets are taken from the press point, not from the last event, so each event proposes the
    // edges against the start rectangle.
    const int dx = point.x() - m_pressPoint.x(), dy = point.y() - m_pressPoint.y();
    Rect next = rect;
    if (m_handle == Inside) {
        // The whole rectangle follows the mouse from where the drag started; the
        // change hook holds it back horizontally until a step is due.
        next.left = m_startRect.left + dx;
        next.right = m_startRect.right + dx;
        next.top = m_startRect.top + dy;
        next.bottom = m_startRect.bottom + dy;
    } else {
        if (MovesLeft(m_handle)) next.left = m_startRect.left + dx;
        if (MovesRight(m_handle)) next.right = m_startRect.right + dx;
        if (MovesTop(m_handle)) next.top = m_startRect.top + dy;
        if (MovesBottom(m_handle)) next.bottom = m_startRect.bottom + dy;
    }
    // No proposed change leaves the hook and the accumulator untouched.
    if (next == rect)
        return false;
    const Rect changed = OnChangedRect(rect, next);
    const bool moved = !(changed == rect);
    rect = changed;
    return moved;
}

Rect RectTracker::OnChangedRect(const Rect &previous, Rect next)
{
    const int handle = m_handle;
    const int g = StepDots * m_zoom;
    const bool resizing = handle >= TopLeft && handle <= Left;
    // Timing and lunar areas cannot be resized at all. Date areas keep their width, since every
    // handle that moves a side edge is refused, but the top and bottom handles still work.
    if (resizing && (m_kind == KindTiming || m_kind == KindLunar))
        next = previous;
    if (m_kind == KindDate && MovesSideEdge(handle))
        next = previous;

    const auto stepEdge = [&](int &edge, int previousEdge) {
        const int d = edge - previousEdge;
        if (d == 0)
            return;
        // Both horizontal edges share one accumulator, and the edge stays put until it reaches a
        // step. With g = 8, moves of 3, 3 and 3 hold the edge twice; the third brings the total to
        // 9, so steps = max(1, 3 / 8) = 1, the edge moves 8 and the total resets. A single jump of
        // 20 moves 16.
        stepAccumulator += std::abs(d);
        edge = previousEdge;
        if (stepAccumulator >= g) {
            // A fast mouse is many steps away by the next event: the edge takes
            // every whole step up to the pointer, at least one.
            const int steps = qMax(1, std::abs(d) / g);
            edge = previousEdge + (d > 0 ? steps * g : -steps * g);
            stepAccumulator = 0;
        }
    };
    if (MovesSideEdge(handle)) {
        stepEdge(next.right, previous.right);
        stepEdge(next.left, previous.left);
    }
    const Rect &r = m_limit;
    if (handle == Inside) {
        int left = next.left;
        // A move steps only the left edge, and the right edge follows to keep the width. The
        // position is then clamped so the whole rectangle fits the limit: a width of 30 in a 0 to
        // 100 limit with left at 80 becomes 70.
        stepEdge(left, previous.left);
        next.right = left + previous.width();
        next.left = left;
        const int w = previous.width(), h = previous.height();
        next.left = qMax(r.left, qMin(next.left, r.right - w));
        next.top = qMax(r.top, qMin(next.top, r.bottom - h));
        next.right = qMax(r.left + w, qMin(next.right, r.right));
        next.bottom = qMax(r.top + h, qMin(next.bottom, r.bottom));
    }
    if (next.left >= next.right || next.top >= next.bottom)
        next = previous;
    // The tracker's minimum size holds for resizing.
    if (resizing && (next.width() < minimumSizePixels() || next.height() < minimumSizePixels()))
        next = previous;
    // Every result, whatever the handle, is finally clipped to the limit.
    next.left = qMax(next.left, r.left);
    next.top = qMax(next.top, r.top);
    next.right = qMin(next.right, r.right);
    next.bottom = qMin(next.bottom, r.bottom);
    return next;
}
