#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

// Copies `sourceRect` of `source` (LED dots) onto `target` at `targetTopLeft`
// (display units), each dot becoming a zoom × zoom block. Whatever falls outside
// either image is skipped, so a stale strip or a small target never reads or
// writes out of bounds. Both images are QImage::Format_RGB32; zoom below 1 draws
// nothing.
void BlitZoomed(QImage &target, QPoint targetTopLeft, const QImage &source, const QRect &sourceRect, int zoom);
