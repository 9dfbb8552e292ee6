// The mask effects: white shapes reveal the page and black shapes hide it. Each painter
// draws its mask on the frame and then combines the frame with the page by AND.
#include "effects/effectpainters.h"
#include "effects/framedrawing.h"

using namespace FrameDrawing;

namespace {

void AndWithPage(PaintContext &c)
{
    AndWithBlock(c.frame, c.content, c.x0, c.y0);
}

// A filled polygon whose outline has its own colour, as a drawn shape with a pen of
// that colour would have.
void Polygon(PaintContext &c, std::initializer_list<QPoint> corners, QRgb colour)
{
    FillPolygon(c.frame, std::vector<QPoint>(corners), colour, colour);
}

// The diamond (W/2, s), (k × s, H/2), (W/2, H − s), (W − k × s, H/2).
void Diamond(PaintContext &c, QRgb colour)
{
    const int ks = c.k() * c.s;
    Polygon(c, {QPoint(c.w / 2, c.s), QPoint(ks, c.h / 2), QPoint(c.w / 2, c.h - c.s), QPoint(c.w - ks, c.h / 2)},
            colour);
}

// The bands (s, 0, W − s, H) and (0, s × H ÷ W, W, H − s × H ÷ W).
void CrossBands(PaintContext &c, QRgb colour)
{
    const int v = c.ScaledByHOverW(c.s);
    FillRect(c.frame, c.s, 0, c.w - c.s, c.h, colour);
    FillRect(c.frame, 0, v, c.w, c.h - v, colour);
}

} // namespace

namespace MaskPainters {

// Circles of radius s on a 16-dot grid, white with a black outline.
void Flowers(PaintContext &c)
{
    for (int i = 0; i < c.w / 16; ++i)
        for (int j = 0; j < c.h / 16; ++j)
            DrawDisc(c.frame, 16 * i + 8, 16 * j + 8, c.s, White, Black);
    AndWithPage(c);
}

// Four blades from the centre, each from a side midpoint a = 16 × s dots on clockwise
// along the border, turning at the corner.
void Windmill(PaintContext &c)
{
    const int w = c.w, h = c.h, a = 16 * c.s;
    const QPoint centre(w / 2, h / 2);
    if (a < w / 2)
        Polygon(c, {centre, QPoint(w / 2, 0), QPoint(w / 2 + a, 0), QPoint(w / 2 + a, 0)}, White);
    else
        Polygon(c, {centre, QPoint(w / 2, 0), QPoint(w, 0), QPoint(w, a - w / 2)}, White);
    if (a < h / 2)
        Polygon(c, {centre, QPoint(w, h / 2), QPoint(w, h / 2 + a), QPoint(w, h / 2 + a)}, White);
    else
        Polygon(c, {centre, QPoint(w, h / 2), QPoint(w, h), QPoint(w - (a - h / 2), h)}, White);
    if (a < w / 2)
        Polygon(c, {centre, QPoint(w / 2, h), QPoint(w / 2 - a, h), QPoint(w / 2 - a, h)}, White);
    else
        Polygon(c, {centre, QPoint(w / 2, h), QPoint(0, h), QPoint(0, h - (a - w / 2))}, White);
    if (a < h / 2)
        Polygon(c, {centre, QPoint(0, h / 2), QPoint(0, h / 2 - a), QPoint(0, h / 2 - a)}, White);
    else
        Polygon(c, {centre, QPoint(0, h / 2), QPoint(0, 0), QPoint(a - h / 2, 0)}, White);
    AndWithPage(c);
}

// A white diamond on black; s runs from H/2 down to −H/2, so it grows from a line.
void DiamondOut(PaintContext &c)
{
    Diamond(c, White);
    AndWithPage(c);
}

void RectangleFromBottomRight(PaintContext &c)
{
    FillRect(c.frame, c.w - c.ScaledByWOverH(c.s), c.h - c.s, c.w, c.h, White);
    AndWithPage(c);
}

void RectangleFromBottomLeft(PaintContext &c)
{
    FillRect(c.frame, 0, c.h - c.s, c.ScaledByWOverH(c.s), c.h, White);
    AndWithPage(c);
}

void RectangleFromTopRight(PaintContext &c)
{
    FillRect(c.frame, c.w - c.ScaledByWOverH(c.s), 0, c.w, c.s, White);
    AndWithPage(c);
}

void RectangleFromTopLeft(PaintContext &c)
{
    FillRect(c.frame, 0, 0, c.ScaledByWOverH(c.s), c.s, White);
    AndWithPage(c);
}

// s runs from W to −W: the diagonal edge sweeps from the bottom right to the top left.
void DiagonalTopLeft(PaintContext &c)
{
    const int w = c.w, h = c.h, s = c.s;
    if (s >= 0) {
        Polygon(c, {QPoint(w, h), QPoint(s, h), QPoint(w, c.ScaledByHOverW(s))}, White);
    } else {
        c.frame.fill(White);
        Polygon(c, {QPoint(0, 0), QPoint(s + w, 0), QPoint(0, c.ScaledByHOverW(s + w))}, Black);
    }
    AndWithPage(c);
}

// s runs from 2W to 0.
void DiagonalBottomLeft(PaintContext &c)
{
    const int w = c.w, h = c.h, s = c.s;
    if (s > w) {
        Polygon(c, {QPoint(s - w, 0), QPoint(w, 0), QPoint(w, c.ScaledByHOverW(2 * w - s))}, White);
    } else {
        c.frame.fill(White);
        Polygon(c, {QPoint(0, h), QPoint(s, h), QPoint(0, h - c.ScaledByHOverW(s))}, Black);
    }
    AndWithPage(c);
}

// s runs from 0 to 2W.
void DiagonalTopRight(PaintContext &c)
{
    const int w = c.w, h = c.h, s = c.s;
    if (s <= w) {
        Polygon(c, {QPoint(0, h), QPoint(s, h), QPoint(0, h - c.ScaledByHOverW(s))}, White);
    } else {
        c.frame.fill(White);
        Polygon(c, {QPoint(s - w, 0), QPoint(w, 0), QPoint(w, c.ScaledByHOverW(2 * w - s))}, Black);
    }
    AndWithPage(c);
}

// s runs from −W to W.
void DiagonalBottomRight(PaintContext &c)
{
    const int w = c.w, h = c.h, s = c.s;
    if (s < 0) {
        Polygon(c, {QPoint(0, 0), QPoint(s + w, 0), QPoint(0, c.ScaledByHOverW(s + w))}, White);
    } else {
        c.frame.fill(White);
        Polygon(c, {QPoint(w, h), QPoint(s, h), QPoint(w, c.ScaledByHOverW(s))}, Black);
    }
    AndWithPage(c);
}

void DiamondIn(PaintContext &c)
{
    c.frame.fill(White);
    Diamond(c, Black);
    AndWithPage(c);
}

void RectangleIn(PaintContext &c)
{
    c.frame.fill(White);
    FillRect(c.frame, c.k() * c.s, c.s, c.w - c.k() * c.s, c.h - c.s, Black);
    AndWithPage(c);
}

void EllipseIn(PaintContext &c)
{
    c.frame.fill(White);
    const int v = c.ScaledByHOverW(c.s);
    FillEllipse(c.frame, c.s, v, c.w - c.s, c.h - v, Black);
    AndWithPage(c);
}

void CrossIn(PaintContext &c)
{
    c.frame.fill(White);
    CrossBands(c, Black);
    AndWithPage(c);
}

void RectangleOut(PaintContext &c)
{
    FillRect(c.frame, c.k() * c.s, c.s, c.w - c.k() * c.s, c.h - c.s, White);
    AndWithPage(c);
}

// A white ellipse centred in the frame, radii s and s × H ÷ W.
void EllipseOut(PaintContext &c)
{
    const int v = c.ScaledByHOverW(c.s);
    FillEllipse(c.frame, c.w / 2 - c.s, c.h / 2 - v, c.w / 2 + c.s, c.h / 2 + v, White);
    AndWithPage(c);
}

void CrossOut(PaintContext &c)
{
    CrossBands(c, White);
    AndWithPage(c);
}

// A fan anchored at the bottom centre: its far edge runs along the top from x = W − s
// to x = s while s ≤ W, then down both sides to y = s − W. White with a black outline.
void Fan(PaintContext &c)
{
    const int w = c.w, h = c.h, s = c.s;
    const QPoint anchor(w / 2, h);
    if (s <= w)
        FillPolygon(c.frame, {anchor, QPoint(w - s, 0), QPoint(s, 0)}, White, Black);
    else
        FillPolygon(c.frame, {anchor, QPoint(0, s - w), QPoint(0, 0), QPoint(w, 0), QPoint(w, s - w)}, White, Black);
    AndWithPage(c);
}

} // namespace MaskPainters
