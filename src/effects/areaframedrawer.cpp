/*
 * Draws an area's moving dotted frame. Prepare builds one strip per side, each longer than its
 * edge by MoveCycleDots. Reset and Stop set where each edge starts reading its strip, and Move
 * shifts those start offsets by one dot. Paint copies each edge's window of its strip onto the
 * target, enlarged by zoom. Draw is the per-tick call that paints and, while previewing, moves. A
 * framed area paints nothing until Prepare has succeeded.
 */
#include "effects/areaframedrawer.h"

#include "model/area.h"
#include "model/program.h"
#include "effects/zoomblit.h"

#include <algorithm>

namespace {

// The dot rhythm of the frame line: 4 lit, 3 dark. Its period of 7 equals the
// number of offsets a move cycles through (0-6), so the frame runs round without
// a jump when the offset wraps.
constexpr int DashLitDots = 4;
constexpr int DashPeriodDots = 7;

bool IsDashLit(int positionDots)
{
    // Example: positions 0-3 are lit and 4-6 dark, then 7-10 are lit again.
    return positionDots % DashPeriodDots < DashLitDots;
}

// Wraps an offset that stepped one past either end of 0-6 to the other end.
int Wrapped(int offset)
{
    // Any negative value maps to 6 and any value above 6 maps to 0, not to a remainder, which fits
    // steps of exactly one.
    if (offset < 0)
        return AreaFrameDrawer::MoveCycleDots;
    if (offset > AreaFrameDrawer::MoveCycleDots)
        return 0;
    return offset;
}

void SetPixelIfInside(QImage &target, int x, int y, QRgb colour)
{
    // The target must be a 32-bit format, since the pixel is written straight into its scan line
    // as a QRgb; the bounds check keeps outlines of areas reaching past the image inside it.
    if (x >= 0 && y >= 0 && x < target.width() && y < target.height())
        reinterpret_cast<QRgb *>(target.scanLine(y))[x] = colour;
}

// A one-pixel outline on the pixels just inside `rect`, every other pixel lit.
void PaintDottedOutline(QImage &target, const Rect &rect, QRgb colour)
{
    // Right and bottom are exclusive, so the far edges sit at right − 1 and bottom − 1, and
    // stepping by 2 from left and top lights the near corner.
    for (int x = rect.left; x < rect.right; x += 2) {
        SetPixelIfInside(target, x, rect.top, colour);
        SetPixelIfInside(target, x, rect.bottom - 1, colour);
    }
    for (int y = rect.top; y < rect.bottom; y += 2) {
        SetPixelIfInside(target, rect.left, y, colour);
        SetPixelIfInside(target, rect.right - 1, y, colour);
    }
}

} // namespace

bool AreaFrameDrawer::Prepare(const Area &area, int zoom)
{
    if (zoom < 1)
        return false;
    // Example: a 96-unit-wide area at zoom 2 gives 48 + 6 = 54 dots for the top and bottom strips;
    // a negative size counts as 0, leaving strips of just 6 dots.
    const int horizontalDots = std::max(area.rect.width(), 0) / zoom + MoveCycleDots;
    const int verticalDots = std::max(area.rect.height(), 0) / zoom + MoveCycleDots;
    // The strips are built in a local array and moved in only after all four succeed.
    std::array<QImage, 4> strips{
        QImage(horizontalDots, ThicknessDots, QImage::Format_RGB32),
        QImage(horizontalDots, ThicknessDots, QImage::Format_RGB32),
        QImage(ThicknessDots, verticalDots, QImage::Format_RGB32),
        QImage(ThicknessDots, verticalDots, QImage::Format_RGB32),
    };
    const QRgb colour = FrameColour(area.Color);
    for (int i = 0; i < 4; ++i) {
        QImage &strip = strips[i];
        if (strip.isNull())
            return false;
        strip.fill(Qt::black);
        // Strip i runs along the direction of AllBorderSides[i]; the first two are wide and the
        // last two tall, matching the top, bottom, left, right order of m_strips.
        const bool horizontal = IsHorizontal(AllBorderSides[i]);
        const int lengthDots = horizontal ? strip.width() : strip.height();
        // The dash rhythm starts at dot 0 of each strip, so an offset of k makes the visible
        // pattern of that edge begin k dots into the rhythm.
        for (int along = 0; along < lengthDots; ++along)
            if (IsDashLit(along))
                strip.setPixel(horizontal ? along : 0, horizontal ? 0 : along, colour);
    }
    m_strips = std::move(strips);
    return Reset(area.MoveWay);
}

bool AreaFrameDrawer::Reset(int moveWay)
{
    switch (moveWay) {
    case FrameStatic:
    // Static shares the clockwise start offsets, which are the same ones Stop leaves.
    case FrameClockwise: m_offsets = {MoveCycleDots, 0, 0, MoveCycleDots}; return true;
    case FrameCounterClockwise: m_offsets = {0, MoveCycleDots, MoveCycleDots, 0}; return true;
    default: return false;
    }
}

void AreaFrameDrawer::Stop()
{
    m_offsets = {MoveCycleDots, 0, 0, MoveCycleDots};
}

void AreaFrameDrawer::Move(int moveWay)
{
    int step = 0;
    if (moveWay == FrameClockwise)
        step = 1;
    else if (moveWay == FrameCounterClockwise)
        step = -1;
    else
        return;
    // Clockwise the top and right edges read further back along their strips and the
    // bottom and left edges further on; counter-clockwise the other way round.
    m_offsets.top = Wrapped(m_offsets.top - step);
    // Example, clockwise from the start: top 6 → 5, bottom 0 → 1, left 0 → 1, right 6 → 5; after
    // seven moves every offset is back where it began.
    m_offsets.bottom = Wrapped(m_offsets.bottom + step);
    m_offsets.left = Wrapped(m_offsets.left + step);
    m_offsets.right = Wrapped(m_offsets.right - step);
}

void AreaFrameDrawer::Paint(QImage &target, const Area &area, int zoom, const Rect &limitDisplayUnits) const
{
    if (zoom < 1 || target.isNull())
        return;
    Rect frame = area.rect;
    frame.left = std::max(frame.left, limitDisplayUnits.left);
    frame.right = std::min(frame.right, limitDisplayUnits.right);
    // A frame lying wholly outside the limit ends with zero or negative width and draws nothing.
    if (frame.width() <= 0 || frame.height() <= 0)
        return;
    if (!area.Border) {
        PaintDottedOutline(target, frame, qRgb(255, 255, 255));
        return;
    }
    if (!isPrepared())
        return;
    // Only whole dots are drawn: at zoom 3 a 100-unit width gives 33 dots, so the top edge covers
    // 99 units.
    const int acrossDots = frame.width() / zoom;
    const int downDots = frame.height() / zoom;
    // Each source window starts at its edge's offset; the 6 extra dots keep the window inside the
    // strip for any offset 0-6, provided the strips were prepared for this area size and zoom.
    BlitZoomed(target, {frame.left, frame.top}, strip(BorderSide::Left),
               QRect(0, m_offsets.left, ThicknessDots, downDots), zoom);
    BlitZoomed(target, {frame.left, frame.top}, strip(BorderSide::Top),
               QRect(m_offsets.top, 0, acrossDots, ThicknessDots), zoom);
    // The right and bottom edges start one zoomed dot inside the exclusive right and bottom, so
    // their blocks end on the frame's last column and row.
    BlitZoomed(target, {frame.right - zoom, frame.top}, strip(BorderSide::Right),
               QRect(0, m_offsets.right, ThicknessDots, downDots), zoom);
    BlitZoomed(target, {frame.left, frame.bottom - zoom}, strip(BorderSide::Bottom),
               QRect(m_offsets.bottom, 0, acrossDots, ThicknessDots), zoom);
}

void AreaFrameDrawer::Draw(QImage &target, const Area &area, int zoom, const Rect &limitDisplayUnits,
                           bool previewing)
{
    Paint(target, area, zoom, limitDisplayUnits);
    // Moving after painting means the first draw shows the offsets that Reset or Stop left.
    if (previewing && area.Border)
        Move(area.MoveWay);
}

Rect AreaFrameDrawer::FrameLimit(const Rect &clientRectDisplayUnits, const Program *program, int zoom)
{
    if (!program || !program->Show)
        return clientRectDisplayUnits;
    // Example: a border Height of 2 at zoom 3 insets each side by 6 units.
    const int inset = program->Height * zoom;
    return {clientRectDisplayUnits.left + inset, clientRectDisplayUnits.top + inset,
            clientRectDisplayUnits.right - inset, clientRectDisplayUnits.bottom - inset};
}

QRgb AreaFrameDrawer::FrameColour(int colourIndex)
{
    static const QRgb colours[7] = {
        qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0), qRgb(0, 0, 255),
        qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    // Any index outside 0-6, negative ones included, falls back to red.
    return colourIndex >= 0 && colourIndex < 7 ? colours[colourIndex] : colours[0];
}
