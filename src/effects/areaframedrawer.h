#pragma once

#include "model/rect.h"
#include "effects/borderside.h"

#include <QImage>

#include <array>

struct Area;
struct Program;

// Draws an area's one-dot frame ("边框") and moves it round the area. The frame is
// four strips of a dotted line, each 6 dots longer than its edge, prepared once;
// moving only shifts where each edge starts reading its strip (offsets 0-6). The
// LED screen window owns one drawer per area and moves it on its frame timer.
// Drawing reads nothing but its arguments.
class AreaFrameDrawer
{
public:
    // How far the strips reach past their edges, and the largest offset.
    static constexpr int MoveCycleDots = 6;
    static constexpr int ThicknessDots = 1;

    // Makes the four strips for `area` at `zoom` (1-6): top and bottom area width ÷
    // zoom + 6 dots long, left and right area height ÷ zoom + 6 dots long, black with
    // a dotted line in the area's frame colour (`Color`); then Reset by the area's
    // `MoveWay`. Fails, keeping the old strips, when zoom is below 1 or a strip
    // cannot be made; fails with the new strips but the old offsets when `MoveWay`
    // is not 0-2.
    bool Prepare(const Area &area, int zoom);

    // Start offsets of a movement: 0 and 1 give top 6, bottom 0, left 0, right 6;
    // 2 gives top 0, bottom 6, left 6, right 0. Another value changes nothing and
    // returns false.
    bool Reset(int moveWay);

    // The offsets a stopped preview leaves: top 6, bottom 0, left 0, right 6.
    void Stop();

    // One move: 1 (clockwise) top − 1, bottom + 1, left + 1, right − 1; 2 (counter-
    // clockwise) the other way; 0 or any other value nothing. An offset below 0
    // becomes 6 and one above 6 becomes 0.
    void Move(int moveWay);

    // Paints the area's frame onto `target` (the window image, display units), with
    // the area rectangle clipped on the left and right to `limitDisplayUnits` (see
    // FrameLimit). Frame off: a white dotted one-pixel outline, the mark of an area
    // in the editor. Frame on: the strips from their offsets, each dot a zoom ×
    // zoom block, left, top, right and bottom edge in this order; nothing before the
    // first Prepare.
    void Paint(QImage &target, const Area &area, int zoom, const Rect &limitDisplayUnits) const;

    // Paint, then, when the window is previewing and the frame is on, Move by the
    // area's `MoveWay`.
    void Draw(QImage &target, const Area &area, int zoom, const Rect &limitDisplayUnits, bool previewing);

    // The window's client rectangle less the program border (`Height` × zoom) on
    // each side when `program` shows its border; `program` may be null.
    static Rect FrameLimit(const Rect &clientRectDisplayUnits, const Program *program, int zoom);

    // The frame colour of a colour index 0-6 (red, green, yellow, blue, magenta,
    // cyan, white); red for an index outside the table.
    static QRgb FrameColour(int colourIndex);

    bool isPrepared() const { return !m_strips[0].isNull(); }
    StripOffsets offsets() const { return m_offsets; }
    const QImage &strip(BorderSide side) const { return m_strips[int(side)]; }

private:
    StripOffsets m_offsets{MoveCycleDots, 0, 0, MoveCycleDots};
    std::array<QImage, 4> m_strips; // top, bottom, left, right, QImage::Format_RGB32
};
