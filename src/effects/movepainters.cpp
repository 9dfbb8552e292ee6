// Effects that move the page or the content strip: the moves with a pause per screen,
// the continuous moves, the cross and the corner moves.
#include "effects/effectpainters.h"
#include "effects/framedrawing.h"

#include <algorithm>

using namespace FrameDrawing;

namespace {

// Draws the W × H block of the content at (contentX, contentY) into the frame at (frameX, frameY).
void ShowBlock(PaintContext &c, int contentX, int contentY, int frameX = 0, int frameY = 0)
{
    CopyBlock(c.frame, frameX, frameY, c.content, contentX, contentY, c.w, c.h);
}

// Draws the page with its top left corner at (frameX, frameY).
void ShowPageAt(PaintContext &c, int frameX, int frameY)
{
    ShowBlock(c, c.x0, c.y0, frameX, frameY);
}

} // namespace

namespace MovePainters {

void MoveUp(PaintContext &c)
{
    ShowBlock(c, 0, c.y0 + c.s - c.h);
}

void MoveDown(PaintContext &c)
{
    ShowBlock(c, 0, c.y0 + c.h - c.s);
}

void MoveLeft(PaintContext &c)
{
    ShowBlock(c, c.x0 + c.s - c.w, c.y0);
}

void MoveRight(PaintContext &c)
{
    ShowBlock(c, c.x0 + c.w - c.s, c.y0);
}

// The continuous moves keep the previous frame, shift it by one step and fill the
// freed rows or columns from the content strip (black beyond the strip's ends).
void ContinuousUp(PaintContext &c)
{
    if (c.s == c.range.end)
        return;
    const int step = c.range.step;
    CopyBlock(c.frame, 0, 0, c.frame, 0, step, c.w, c.h - step);
    FillRect(c.frame, 0, c.h - step, c.w, c.h, Black);
    CopyBlock(c.frame, 0, c.h - step, c.content, 0, c.s, c.w, step);
}

void ContinuousDown(PaintContext &c)
{
    if (c.s == 0)
        return;
    const int step = c.range.step;
    CopyBlock(c.frame, 0, step, c.frame, 0, 0, c.w, c.h - step);
    FillRect(c.frame, 0, 0, c.w, step, Black);
    // Rows H − s … H − s + step − 1 (H the frame height); rows above the strip stay black.
    CopyBlock(c.frame, 0, 0, c.content, 0, c.h - c.s, c.w, step);
}

void ContinuousLeft(PaintContext &c)
{
    if (c.s == c.range.end)
        return;
    const int step = c.range.step;
    CopyBlock(c.frame, 0, 0, c.frame, step, 0, c.w - step, c.h);
    FillRect(c.frame, c.w - step, 0, c.w, c.h, Black);
    CopyBlock(c.frame, c.w - step, 0, c.content, c.s, 0, step, c.h);
}

void ContinuousRight(PaintContext &c)
{
    if (c.s == 0)
        return;
    const int step = c.range.step;
    CopyBlock(c.frame, step, 0, c.frame, 0, 0, c.w - step, c.h);
    FillRect(c.frame, 0, 0, step, c.h, Black);
    // Columns W − s … W − s + step − 1 (W the frame width); columns left of the strip stay black.
    CopyBlock(c.frame, 0, 0, c.content, c.w - c.s, 0, step, c.h);
}

// 16-dot-wide strips slide in, the odd ones from below and the even ones from above.
void Cross(PaintContext &c)
{
    for (int i = 0; 16 * i < c.w; ++i) {
        const int x = 16 * i;
        const int y = (i % 2 != 0) ? c.h - c.s : c.s - c.h;
        CopyBlock(c.frame, x, y, c.content, c.x0 + x, c.y0, std::min(16, c.w - x), c.h);
    }
}

void FromTopLeft(PaintContext &c)
{
    ShowPageAt(c, c.w - c.k() * c.s, c.h - c.s);
}

void FromBottomLeft(PaintContext &c)
{
    ShowPageAt(c, -c.k() * c.s, c.s);
}

void FromTopRight(PaintContext &c)
{
    ShowPageAt(c, c.k() * c.s - c.w, c.h - c.s);
}

void FromBottomRight(PaintContext &c)
{
    ShowPageAt(c, c.k() * c.s, c.s);
}

} // namespace MovePainters
