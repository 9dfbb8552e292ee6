#pragma once

#include "model/rect.h"

#include <QPoint>

// The rectangle tracker of the LED screen window: the selected area's rectangle
// with eight resize handles drawn inside it, hit testing of those handles and the
// change hook the drag calls each time it has moved the rectangle. Horizontal edges
// move in steps of 8 dots (8 x zoom display units): the drag distance is collected
// in a step accumulator until it makes a step, and then the edge takes every whole
// step up to the pointer. Vertical edges follow the mouse.
// Everything is in display units. Holds no window; the LED screen window drives it.
// Formerly CMyRectTracker.
class RectTracker
{
public:
    enum Handle : int {
        Outside = -1,
        TopLeft = 0,
        TopRight = 1,
        BottomRight = 2,
        BottomLeft = 3,
        Top = 4,
        Right = 5,
        Bottom = 6,
        Left = 7,
        Inside = 8,
    };
    static constexpr int StepDots = 8;
    static constexpr int HandleDots = 4;
    static constexpr int MinimumDots = 8;

    // Minimum size 8 x zoom both ways, handles 4 x zoom pixels.
    void SetZoom(int zoom);
    int zoom() const { return m_zoom; }
    int handleSizePixels() const { return HandleDots * m_zoom; }
    int minimumSizePixels() const { return MinimumDots * m_zoom; }

    Rect rect;

    // The handle of `rect` under `point`: a corner or side handle (squares of the
    // handle size inside the rectangle), Inside, or Outside.
    int HitTest(QPoint point) const;

    // Starts a drag of `handle` for an area of `kind` at `pressPoint`; `limit` is the
    // client rectangle less the border bands at the top and the bottom.
    void BeginDrag(int handle, int kind, const Rect &limit, QPoint pressPoint);
    // The mouse is at `point`: the handle's edges follow it from where the drag
    // started and the change hook decides what the rectangle becomes. Returns true
    // when the rectangle changed.
    bool DragTo(QPoint point);
    bool dragging() const { return m_handle != Outside; }
    int draggedHandle() const { return m_handle; }
    // Ends the drag (the after-drag processing also clears the accumulator).
    void EndDrag() { m_handle = Outside; }

    // The change hook: `next` is what the mouse made of `previous`; returns what the
    // rectangle becomes.
    Rect OnChangedRect(const Rect &previous, Rect next);

    int stepAccumulator = 0;

private:
    int m_zoom = 1;
    int m_handle = Outside;
    int m_kind = 0;
    Rect m_limit;
    Rect m_startRect;
    QPoint m_pressPoint;
};
