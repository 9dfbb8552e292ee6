// Effects that map the page geometrically: turning over, rotating and growing. Every
// target dot takes the page dot under its centre (or, when shrinking, the average of
// the page dots it covers), so the result is the same on every run.
#include "effects/effectpainters.h"
#include "effects/framedrawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace FrameDrawing;

namespace TransformPainters {

// The page stretched into the rectangle from (0, H − s) of width W and height 2s − H;
// a negative height mirrors it upside down, so the page turns over a horizontal axis.
void TurnOver(PaintContext &c)
{
    const int height = 2 * c.s - c.h;
    if (height == 0 || c.h <= 0)
        return;
    const int top = height > 0 ? c.h - c.s : c.h - c.s + height;
    const int rows = std::abs(height);
    for (int j = 0; j < rows; ++j) {
        const int y = top + j;
        if (y < 0 || y >= c.h)
            continue;
        int pageRow = int((qint64(j) * c.h) / rows);
        if (height < 0)
            pageRow = c.h - 1 - pageRow;
        CopyBlock(c.frame, 0, y, c.content, c.x0, c.y0 + pageRow, c.w, 1);
    }
}

// The page rotated by s degrees clockwise about the frame centre.
void Rotate(PaintContext &c)
{
    const double radians = c.s * std::numbers::pi / 180.0;
    const double cosA = std::cos(radians), sinA = std::sin(radians);
    const double cx = c.w / 2.0, cy = c.h / 2.0;
    for (int y = 0; y < c.h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(c.frame.scanLine(y));
        const double dy = y + 0.5 - cy;
        for (int x = 0; x < c.w; ++x) {
            const double dx = x + 0.5 - cx;
            // Inverse rotation: which page dot lands on this frame dot.
            const int px = int(std::floor(cosA * dx + sinA * dy + cx));
            const int py = int(std::floor(-sinA * dx + cosA * dy + cy));
            if (px >= 0 && py >= 0 && px < c.w && py < c.h)
                line[x] = DotAt(c.content, c.x0 + px, c.y0 + py);
        }
    }
}

// The whole page stretched into the rectangle with left W/2 − s × k, top H/2 − s,
// width 2 × s × k and height 2s. Shrinking averages the page dots each target dot covers.
void Grow(PaintContext &c)
{
    const int k = c.k();
    const int width = 2 * c.s * k, height = 2 * c.s;
    if (width <= 0 || height <= 0)
        return;
    const int left = c.w / 2 - c.s * k, top = c.h / 2 - c.s;
    for (int j = 0; j < height; ++j) {
        const int y = top + j;
        if (y < 0 || y >= c.h)
            continue;
        const int rowFrom = int(qint64(j) * c.h / height);
        const int rowTo = std::max(rowFrom + 1, int(qint64(j + 1) * c.h / height));
        QRgb *line = reinterpret_cast<QRgb *>(c.frame.scanLine(y));
        for (int i = 0; i < width; ++i) {
            const int x = left + i;
            if (x < 0 || x >= c.w)
                continue;
            const int columnFrom = int(qint64(i) * c.w / width);
            const int columnTo = std::max(columnFrom + 1, int(qint64(i + 1) * c.w / width));
            int red = 0, green = 0, blue = 0;
            for (int py = rowFrom; py < rowTo; ++py) {
                for (int px = columnFrom; px < columnTo; ++px) {
                    const QRgb dot = DotAt(c.content, c.x0 + px, c.y0 + py);
                    red += qRed(dot);
                    green += qGreen(dot);
                    blue += qBlue(dot);
                }
            }
            const int count = (rowTo - rowFrom) * (columnTo - columnFrom);
            line[x] = qRgb(red / count, green / count, blue / count);
        }
    }
}

} // namespace TransformPainters
