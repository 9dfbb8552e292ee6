#pragma once

#include <QRect>

// A rectangle as the controller and the project file see it: left, top, right,
// bottom, with right and bottom exclusive (width = right - left). QRect's
// inclusive right() is never used for these, to keep off-by-one errors out.
struct Rect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool operator==(const Rect &) const = default;

    QRect toQRect() const { return QRect(left, top, width(), height()); }
    static Rect FromQRect(const QRect &r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
};

// Two rectangles overlap unless their centres are at least half their widths (or
// half their heights) apart, with halves rounded down. Rectangles that only touch
// do not overlap.
constexpr bool RectsOverlap(const Rect &a, const Rect &b)
{
    const int ha = a.width() / 2, hb = b.width() / 2;
    const int dx = (a.left + ha) - (b.left + hb);
    if ((dx < 0 ? -dx : dx) >= ha + hb)
        return false;
    const int va = a.height() / 2, vb = b.height() / 2;
    const int dy = (a.top + va) - (b.top + vb);
    return (dy < 0 ? -dy : dy) < va + vb;
}

// A coordinate in display units at `oldZoom` taken to `newZoom`: newZoom x (v / oldZoom),
// so that what is not a whole number of dots is lost.
constexpr int Rescaled(int value, int newZoom, int oldZoom)
{
    return newZoom * (value / oldZoom);
}

constexpr Rect RescaledRect(const Rect &r, int newZoom, int oldZoom)
{
    return {Rescaled(r.left, newZoom, oldZoom), Rescaled(r.top, newZoom, oldZoom), Rescaled(r.right, newZoom, oldZoom),
            Rescaled(r.bottom, newZoom, oldZoom)};
}
