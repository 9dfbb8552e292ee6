// The laser effects: a curtain that reveals the page, while each dot of the next row
// (or column) to arrive is shot in as a one-dot line from the opposite edge.
#include "effects/effectpainters.h"
#include "effects/framedrawing.h"

using namespace FrameDrawing;

namespace {

// The beam colour of a content dot: its red and green, blue 0; nothing when it has
// neither red nor green.
bool BeamColour(const PaintContext &c, int contentX, int contentY, QRgb *colour)
{
    const QRgb dot = DotAt(c.content, contentX, contentY);
    if (qRed(dot) == 0 && qGreen(dot) == 0)
        return false;
    *colour = qRgb(qRed(dot), qGreen(dot), 0);
    return true;
}

} // namespace

namespace LaserPainters {

void LaserUp(PaintContext &c)
{
    PagePainters::CurtainUp(c);
    if (c.s == 0)
        return;
    QRgb colour;
    for (int i = 0; i < c.w; ++i)
        if (BeamColour(c, c.x0 + i, c.y0 + c.h - c.s, &colour))
            DrawLine(c.frame, QPoint(i, 0), QPoint(i, c.h - c.s), colour, false);
}

void LaserDown(PaintContext &c)
{
    PagePainters::CurtainDown(c);
    if (c.s == 0)
        return;
    QRgb colour;
    for (int i = 0; i < c.w; ++i)
        if (BeamColour(c, c.x0 + i, c.y0 + c.s, &colour))
            DrawLine(c.frame, QPoint(i, c.h), QPoint(i, c.s), colour, false);
}

void LaserLeft(PaintContext &c)
{
    PagePainters::CurtainRight(c);
    if (c.s == 0)
        return;
    QRgb colour;
    for (int i = 0; i < c.h; ++i)
        if (BeamColour(c, c.x0 + c.s, c.y0 + i, &colour))
            DrawLine(c.frame, QPoint(c.w, i), QPoint(c.s, i), colour, false);
}

void LaserRight(PaintContext &c)
{
    PagePainters::CurtainLeft(c);
    if (c.s == 0)
        return;
    QRgb colour;
    for (int i = 0; i < c.h; ++i)
        if (BeamColour(c, c.x0 + c.w - c.s, c.y0 + i, &colour))
            DrawLine(c.frame, QPoint(0, i), QPoint(c.w - c.s, i), colour, false);
}

} // namespace LaserPainters
