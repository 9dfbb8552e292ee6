/*
 * Copies a source rectangle onto a target, repeating each dot as a zoom × zoom block. The
 * rectangle is clipped to the source and the output to the target, then each target dot is mapped
 * back to its source dot by integer division.
 */
#include "effects/zoomblit.h"

#include <algorithm>

void BlitZoomed(QImage &target, QPoint targetTopLeft, const QImage &source, const QRect &sourceRect, int zoom)
{
    if (zoom < 1 || target.isNull() || source.isNull())
        return;
    Q_ASSERT(target.format() == QImage::Format_RGB32 && source.format() == QImage::Format_RGB32);
    const QRect clippedSource = sourceRect & source.rect();
    if (clippedSource.isEmpty())
        return;
    // Dots of the requested rectangle that lie outside the source are not drawn, but
    // they still take their place on the target.
    const int shiftX = (clippedSource.left() - sourceRect.left()) * zoom;
    const int shiftY = (clippedSource.top() - sourceRect.top()) * zoom;
    // With sourceRect.left at −2 and zoom 3, clipping starts the source at column 0, so shiftX is
    // 6 and drawing starts 6 units right of targetTopLeft.
    const int left = targetTopLeft.x() + shiftX;
    const int top = targetTopLeft.y() + shiftY;
    const int xBegin = std::max(left, 0);
    const int xEnd = std::min(left + clippedSource.width() * zoom, target.width());
    const int yBegin = std::max(top, 0);
    const int yEnd = std::min(top + clippedSource.height() * zoom, target.height());
    for (int y = yBegin; y < yEnd; ++y) {
        const QRgb *sourceLine =
            reinterpret_cast<const QRgb *>(source.constScanLine(clippedSource.top() + (y - top) / zoom));
        QRgb *targetLine = reinterpret_cast<QRgb *>(target.scanLine(y));
        for (int x = xBegin; x < xEnd; ++x)
            targetLine[x] = sourceLine[clippedSource.left() + (x - left) / zoom];
    }
}
