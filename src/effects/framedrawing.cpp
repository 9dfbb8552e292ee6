/*
 * Implements the dot-exact primitives by writing whole QRgb values through scan-line pointers. The
 * shape fillers write only through PutDot and FillSpan, which clip each dot or span, so a shape
 * may extend past the image. CopyBlock and AndWithBlock clip their whole block against both images
 * first and then copy or AND row by row. Polygons are sampled at integer dot rows, ellipses at
 * dot-row centres, and discs by integer squared distance, so no primitive blends.
 */
#include "effects/framedrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace FrameDrawing {

namespace {

// Treats a scan line as QRgb values, which holds only because the images are Format_RGB32.
inline QRgb *Line(QImage &image, int y) { return reinterpret_cast<QRgb *>(image.scanLine(y)); }
inline const QRgb *ConstLine(const QImage &image, int y) { return reinterpret_cast<const QRgb *>(image.constScanLine(y)); }

inline void PutDot(QImage &image, int x, int y, QRgb colour)
{
    if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
        Line(image, y)[x] = colour;
}

// Clamps the half-open span to the image width; a span fully outside, or with x1 ≥ x2, writes
// nothing.
inline void FillSpan(QImage &image, int y, int x1, int x2, QRgb colour) // x1 … x2 − 1
{
    if (y < 0 || y >= image.height())
        return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, image.width());
    if (x1 >= x2)
        return;
    std::fill(Line(image, y) + x1, Line(image, y) + x2, colour);
}

} // namespace

// Reads outside the image as black, so edge-reaching effects see black rather than reading out of
// bounds.
QRgb DotAt(const QImage &image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return Black;
    return ConstLine(image, y)[x];
}

void CopyBlock(QImage &target, int targetX, int targetY, const QImage &source, int sourceX, int sourceY, int w, int h)
{
    // Clip against the source, then against the target, moving both origins together.
    if (sourceX < 0) { targetX -= sourceX; w += sourceX; sourceX = 0; }
    if (sourceY < 0) { targetY -= sourceY; h += sourceY; sourceY = 0; }
    // Trims the block to the source first. For example, sourceX −3 with w 10 has already moved
    // targetX right by 3 and left w 7 starting at source column 0.
    w = std::min(w, source.width() - sourceX);
    h = std::min(h, source.height() - sourceY);
    // The second pass clips the target, shifting the source origin by the same amount so the dots
    // stay paired.
    if (targetX < 0) { sourceX -= targetX; w += targetX; targetX = 0; }
    if (targetY < 0) { sourceY -= targetY; h += targetY; targetY = 0; }
    w = std::min(w, target.width() - targetX);
    h = std::min(h, target.height() - targetY);
    if (w <= 0 || h <= 0)
        return;
    const bool sameImage = &target == &source;
    // Within one image, rows moving down are copied bottom first so none is read after
    // being overwritten.
    const bool bottomFirst = sameImage && targetY > sourceY;
    for (int i = 0; i < h; ++i) {
        const int row = bottomFirst ? h - 1 - i : i;
        QRgb *to = Line(target, targetY + row) + targetX;
        const QRgb *from = (sameImage ? Line(target, sourceY + row) : ConstLine(source, sourceY + row)) + sourceX;
        // memmove rather than memcpy, because within one image a row can overlap itself when the
        // block moves sideways.
        std::memmove(to, from, size_t(w) * sizeof(QRgb));
    }
}

void AndWithBlock(QImage &target, const QImage &source, int sourceX, int sourceY)
{
    const int w = target.width();
    // Target columns whose source column lies inside the source: [inFrom, inTo).
    const int inFrom = std::clamp(-sourceX, 0, w);
    // For example, with target width 8, sourceX −2 and source width 5: inFrom is 2 and inTo is 7,
    // so target columns 2–6 AND with source columns 0–4, and the rest turn black.
    const int inTo = std::clamp(source.width() - sourceX, inFrom, w);
    for (int y = 0; y < target.height(); ++y) {
        QRgb *to = Line(target, y);
        const int sy = sourceY + y;
        if (sy < 0 || sy >= source.height()) {
            // A row outside the source is all black, as if ANDed with black.
            std::fill(to, to + w, Black);
            continue;
        }
        const QRgb *from = ConstLine(source, sy);
        std::fill(to, to + inFrom, Black);
        for (int x = inFrom; x < inTo; ++x)
            to[x] &= from[sourceX + x];
        std::fill(to + inTo, to + w, Black);
    }
}

// Only top and bottom are clamped here; left and right are clipped by FillSpan on each row.
void FillRect(QImage &image, int left, int top, int right, int bottom, QRgb colour)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, image.height());
    for (int y = top; y < bottom; ++y)
        FillSpan(image, y, left, right, colour);
}

void DrawLine(QImage &image, QPoint from, QPoint to, QRgb colour, bool includeLast)
{
    int x = from.x(), y = from.y();
    // dy is stored negative so a single error term tracks both axes: stepping x adds dy and
    // stepping y adds dx.
    const int dx = std::abs(to.x() - x), dy = -std::abs(to.y() - y);
    const int sx = x < to.x() ? 1 : -1, sy = y < to.y() ? 1 : -1;
    int error = dx + dy;
    while (true) {
        // The endpoint test comes before drawing, so the loop always ends on `to` and draws it
        // only when includeLast is set.
        const bool last = x == to.x() && y == to.y();
        if (!last || includeLast)
            PutDot(image, x, y, colour);
        if (last)
            break;
        const int e2 = 2 * error;
        if (e2 >= dy) { error += dy; x += sx; }
        // Both tests can pass in one pass, which makes a diagonal step.
        if (e2 <= dx) { error += dx; y += sy; }
    }
}

void FillPolygon(QImage &image, const std::vector<QPoint> &corners, QRgb fill, std::optional<QRgb> outline)
{
    const int n = int(corners.size());
    // No corners paint nothing; one corner still has an edge to itself for the outline.
    if (n == 0)
        return;
    int minY = corners[0].y(), maxY = corners[0].y();
    for (const QPoint &p : corners) {
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    minY = std::max(minY, 0);
    std::vector<double> crossings;
    // Corners are dot centres (as for DrawLine): each row is sampled along y itself, so
    // the filled area and the drawn outline meet without a gap.
    for (int y = minY; y <= maxY && y < image.height(); ++y) {
        crossings.clear();
        for (int i = 0; i < n; ++i) {
            const QPoint a = corners[i], b = corners[(i + 1) % n];
            // Horizontal edges give no crossing; their dots appear only through the outline.
            if (a.y() == b.y())
                continue;
            const int y1 = std::min(a.y(), b.y()), y2 = std::max(a.y(), b.y());
            // Each edge counts for rows y1 ≤ y < y2, so a vertex shared by two edges adds one
            // crossing, not two, and the lowest row of a shape gets no fill from its edges.
            if (y < y1 || y >= y2)
                continue;
            crossings.push_back(a.x() + double(y - a.y()) * (b.x() - a.x()) / double(b.y() - a.y()));
        }
        // Sorted crossings are taken in pairs, inside from the first to the second, which gives
        // the even-odd rule; an odd leftover crossing is ignored.
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Dots x with left crossing <= x < right crossing.
            const int x1 = int(std::ceil(crossings[i]));
            // For example, crossings 2.3 and 6.0 fill dots 3, 4 and 5: 2.3 rounds up to 3 and 6 is
            // excluded.
            const int x2 = int(std::ceil(crossings[i + 1]));
            FillSpan(image, y, x1, x2, fill);
        }
    }
    if (outline) {
        for (int i = 0; i < n; ++i)
            DrawLine(image, corners[i], corners[(i + 1) % n], *outline, true);
    }
}

void FillEllipse(QImage &image, double left, double top, double right, double bottom, QRgb colour)
{
    if (right <= left || bottom <= top)
        return;
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double rx = (right - left) / 2, ry = (bottom - top) / 2;
    const int y1 = std::max(0, int(std::floor(top))), y2 = std::min(image.height(), int(std::ceil(bottom)));
    for (int y = y1; y < y2; ++y) {
        // Samples each row at its dot centre y + 0.5, unlike FillPolygon, which samples at y.
        const double t = (y + 0.5 - cy) / ry;
        const double inside = 1.0 - t * t;
        if (inside < 0)
            continue;
        const double half = rx * std::sqrt(inside);
        // Dots whose centre lies within [cx − half, cx + half].
        const int x1 = int(std::ceil(cx - half - 0.5));
        // For example, with cx 4 and half 2, x1 = ceil(1.5) = 2 and x2 = floor(5.5) + 1 = 6,
        // lighting dots 2–5, whose centres 2.5–5.5 lie within 2–6.
        const int x2 = int(std::floor(cx + half - 0.5)) + 1;
        FillSpan(image, y, x1, x2, colour);
    }
}

void DrawDisc(QImage &image, int cx, int cy, int radiusDots, QRgb fill, std::optional<QRgb> outline)
{
    // A negative radius draws nothing; radius 0 lights only the centre dot.
    if (radiusDots < 0)
        return;
    // The outline adds one ring of reach: for radius 1 the 5 dots with squared distance ≤ 1 get
    // fill, and those up to 4 get the outline.
    const int reach = outline ? radiusDots + 1 : radiusDots;
    const int inner = radiusDots * radiusDots, outer = reach * reach;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const int d = dx * dx + dy * dy;
            if (d <= inner)
                PutDot(image, cx + dx, cy + dy, fill);
            else if (outline && d <= outer)
                PutDot(image, cx + dx, cy + dy, *outline);
        }
    }
}

} // namespace FrameDrawing
