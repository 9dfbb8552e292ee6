#include "items/areafit.h"

#include <algorithm>

Rect FitAreaToContent(const Rect &area, QSize contentDots, int zoom, const Rect &client, int borderThicknessDots)
{
    Rect c = client;
    c.top += zoom * borderThicknessDots;
    c.bottom -= zoom * borderThicknessDots;
    const int w = zoom * contentDots.width();
    const int h = zoom * contentDots.height();
    const int l = area.left, t = area.top, r = area.right;

    if (l + w <= c.right && t + h <= c.bottom)
        return {l, t, l + w, t + h};
    if (r - w >= c.left && t + h <= c.bottom)
        return {r - w, t, r, t + h};
    return {l, t, l + w > c.right ? c.right : l + w, std::min(t + h, c.bottom)};
}
