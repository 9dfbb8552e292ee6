// Effects that show parts of the page in place: curtains, closing and opening bands,
// blinds, the stretch, the scroll and blinking.
#include "effects/effectpainters.h"
#include "effects/framedrawing.h"

#include <algorithm>

using namespace FrameDrawing;

namespace {

// Copies the w × h block of the page at (pageX, pageY) to the same place in the frame.
void ShowInPlace(PaintContext &c, int pageX, int pageY, int w, int h)
{
    CopyBlock(c.frame, pageX, pageY, c.content, c.x0 + pageX, c.y0 + pageY, w, h);
}

} // namespace

namespace PagePainters {

void Static(PaintContext &c)
{
    ShowInPlace(c, 0, 0, c.w, c.h);
}

void CurtainUp(PaintContext &c) // bottom s rows at the bottom
{
    ShowInPlace(c, 0, c.h - c.s, c.w, c.s);
}

void CurtainDown(PaintContext &c) // top s rows at the top
{
    ShowInPlace(c, 0, 0, c.w, c.s);
}

void CurtainLeft(PaintContext &c) // right s columns at the right
{
    ShowInPlace(c, c.w - c.s, 0, c.s, c.h);
}

void CurtainRight(PaintContext &c) // left s columns at the left
{
    ShowInPlace(c, 0, 0, c.s, c.h);
}

void CloseVertical(PaintContext &c)
{
    ShowInPlace(c, 0, 0, c.w, c.s);
    ShowInPlace(c, 0, c.h - c.s, c.w, c.s);
}

void OpenVertical(PaintContext &c) // rows H/2 − s … H/2 + s − 1
{
    ShowInPlace(c, 0, c.h / 2 - c.s, c.w, 2 * c.s);
}

void CloseHorizontal(PaintContext &c)
{
    ShowInPlace(c, 0, 0, c.s, c.h);
    ShowInPlace(c, c.w - c.s, 0, c.s, c.h);
}

void OpenHorizontal(PaintContext &c) // columns W/2 − s … W/2 + s − 1
{
    ShowInPlace(c, c.w / 2 - c.s, 0, 2 * c.s, c.h);
}

void VerticalBlinds(PaintContext &c) // s columns at every 16th column
{
    for (int x = 0; x < c.w; x += 16)
        ShowInPlace(c, x, 0, std::min(c.s, c.w - x), c.h);
}

void HorizontalBlinds(PaintContext &c) // s rows at every 4th row
{
    for (int y = 0; y < c.h; y += 4)
        ShowInPlace(c, 0, y, c.w, std::min(c.s, c.h - y));
}

// The left s columns in place; columns s … W − 1 stretched five times wide from column s.
void Stretch(PaintContext &c)
{
    const int shown = std::clamp(c.s, 0, c.w);
    ShowInPlace(c, 0, 0, shown, c.h);
    for (int y = 0; y < c.h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(c.frame.scanLine(y));
        for (int x = shown; x < c.w; ++x)
            line[x] = DotAt(c.content, c.x0 + shown + (x - shown) / 5, c.y0 + y);
    }
}

// The centre band from column W − s, 2s − 2 × (W/2) columns wide (columns W − s … s − 1
// when W is even, one more when it is odd), in place, with black rollers at x = s and
// x = W − s.
void ScrollOpen(PaintContext &c)
{
    ShowInPlace(c, c.w - c.s, 0, 2 * c.s - 2 * (c.w / 2), c.h);
    DrawLine(c.frame, QPoint(c.s, 0), QPoint(c.s, c.h), Black, false);
    DrawLine(c.frame, QPoint(c.w - c.s, 0), QPoint(c.w - c.s, c.h), Black, false);
}

// Black for s in 0–6, 10–16, … 50–56; the page otherwise.
void Blink(PaintContext &c)
{
    if (c.s >= 0 && c.s % 10 <= 6)
        return;
    Static(c);
}

} // namespace PagePainters
