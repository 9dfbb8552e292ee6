#pragma once

#include <QImage>
#include <QPoint>

#include <optional>
#include <vector>

// Dot-exact drawing on Format_RGB32 images for the effect painters: every primitive
// lights whole dots by a fixed rule (pixel centres for fills), never blends, and clips
// to both images, so the same input always gives the same dots. Coordinates are dots;
// rectangles are left, top, right, bottom with right and bottom exclusive.
namespace FrameDrawing {

inline constexpr QRgb Black = 0xff000000u;
inline constexpr QRgb White = 0xffffffffu;

// The dot of an image, black outside it.
QRgb DotAt(const QImage &image, int x, int y);

// Copies the w × h block of source at (sourceX, sourceY) to (targetX, targetY) of
// target. Dots outside either image are skipped. target and source may be one image.
void CopyBlock(QImage &target, int targetX, int targetY, const QImage &source, int sourceX, int sourceY, int w,
               int h);

// Combines every dot of target with the dot of source at (sourceX + x, sourceY + y) by
// a bitwise AND of the colour values (outside source counts as black).
void AndWithBlock(QImage &target, const QImage &source, int sourceX, int sourceY);

void FillRect(QImage &image, int left, int top, int right, int bottom, QRgb colour);

// A straight line (Bresenham), the first point included and the last one only when
// includeLast is set.
void DrawLine(QImage &image, QPoint from, QPoint to, QRgb colour, bool includeLast);

// Fills every dot inside the polygon, corners taken as dot centres (even-odd rule,
// left and top edges included); with an
// outline colour, the closed outline is drawn over it with DrawLine, corners included,
// so a degenerate polygon still shows as a line or a dot.
void FillPolygon(QImage &image, const std::vector<QPoint> &corners, QRgb fill, std::optional<QRgb> outline);

// Fills every dot whose centre lies inside the ellipse inscribed in the rectangle
// (left, top, right, bottom); nothing when the rectangle is empty.
void FillEllipse(QImage &image, double left, double top, double right, double bottom, QRgb colour);

// A disc of radius radiusDots centred on the dot (cx, cy): the dots at distance ≤ radius
// get fill, and with an outline colour the ring of dots just outside (distance up to
// radius + 1) gets the outline.
void DrawDisc(QImage &image, int cx, int cy, int radiusDots, QRgb fill, std::optional<QRgb> outline);

} // namespace FrameDrawing
