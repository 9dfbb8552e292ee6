// Effects with random dots: the stars and the two snow effects.
#include "effects/effectpainters.h"
#include "effects/framedrawing.h"

using namespace FrameDrawing;

namespace {

// Moves every flake one frame on and draws those the filter admits.
template <typename Admit>
void MoveAndDrawSnow(PaintContext &c, Admit admit)
{
    for (Snowflake &flake : c.snowflakes) {
        flake.x += flake.direction;
        if (flake.x - flake.homeX > flake.sway)
            flake.direction = -1;
        else if (flake.x - flake.homeX < -flake.sway)
            flake.direction = 1;
        flake.y += flake.size;
        if (flake.y > c.h)
            flake.y = 0;
        if (admit(flake))
            DrawDisc(c.frame, flake.x, flake.y, flake.size, flake.colour, Black);
    }
}

} // namespace

namespace ScatterPainters {

// W × H × s ÷ 20 − 1 random dots in the effect colour, added to the previous frame (the
// engine clears it only at the start), then AND with the page.
void Stars(PaintContext &c)
{
    if (c.reseed)
        c.reseed();
    const qint64 count = qint64(c.w) * c.h * c.s / 20 - 1;
    for (qint64 i = 0; i < count; ++i) {
        const int y = c.randomBelow(c.h);
        const int x = c.randomBelow(c.w);
        if (x >= 0 && y >= 0 && x < c.w && y < c.h)
            reinterpret_cast<QRgb *>(c.frame.scanLine(y))[x] = c.effectColour;
    }
    AndWithBlock(c.frame, c.content, c.x0, c.y0);
}

void SnowOne(PaintContext &c)
{
    if (c.s > 0)
        PagePainters::CurtainUp(c);
    const int s = c.s, h = c.h;
    MoveAndDrawSnow(c, [s, h](const Snowflake &flake) { return s > 0 && flake.y <= h - s; });
}

void SnowTwo(PaintContext &c)
{
    if (c.s > 0)
        PagePainters::CurtainUp(c);
    MoveAndDrawSnow(c, [](const Snowflake &) { return true; });
}

} // namespace ScatterPainters
