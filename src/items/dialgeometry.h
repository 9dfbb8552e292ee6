#pragma once

#include "model/rect.h"

#include <QLine>
#include <QPoint>
#include <QRect>

#include <array>

// The integer geometry of a dial clock face: centre, radii, mark and minute
// positions, hand polygons, second-hand lines and the boxes hand images are cut
// to. Angles run clockwise from 12 o'clock; x grows with the sine, y shrinks with
// the cosine.
//
// Rounding, where the face leaves a choice:
// - mark and minute positions are the nearest dot (the whole coordinate rounded,
//   halves away from zero);
// - hand and second-hand points: their distances from the centre are integer
//   quotients (R / 2, R x width / 20, R / 8, 2R / 3, R / 10, R / 3, 4R / 5), and each
//   offset from the centre is truncated toward zero before it is added, so a hand
//   and its mirror image lie symmetrically about the centre (second 15 gives a
//   horizontal line through the centre's row, second 0 a vertical one);
// - a hand box runs from the leftmost corner rounded down to a multiple of 8 to just
//   past the rightmost corner rounded up to a multiple of 8, and from the topmost to
//   just past the bottommost corner, so every dot the hand's outline touches is in it.
class DialGeometry
{
public:
    enum Shape { Round = 0, Oval = 1 };

    // The face in the visible rectangle `visible` (item coordinates, dots).
    DialGeometry(const Rect &visible, int shape, int hourMarkSizeDots);

    QPoint centre() const { return m_centre; }
    // R: half the smaller visible side, less the hour mark size, less 1.
    int radius() const { return m_radius; }
    // The radii marks are placed on: R both ways on a round face; on an oval face
    // half the visible width less the mark size less 4, and half the visible height
    // less the mark size less 3.
    int markRadiusX() const { return m_markRadiusX; }
    int markRadiusY() const { return m_markRadiusY; }

    // Where the mark of `hour` (1-12) goes.
    QPoint MarkPosition(int hour) const;
    // Where the dot of `minute` (0-59) goes.
    QPoint MinutePosition(int minute) const;
    // The inner end of a line mark of `hour`: at radius R - `insetDots` (scaled to
    // the two radii on an oval face).
    QPoint MarkLineEnd(int hour, int insetDots) const;

    // The hour hand at hour:minute:second, `widthSetting` its width setting: tip,
    // side, tail, side.
    std::array<QPoint, 4> HourHand(int hour, int minute, int second, int widthSetting) const;
    // The minute hand at minute:second.
    std::array<QPoint, 4> MinuteHand(int minute, int second, int widthSetting) const;
    // The second hand's line for `second`, from its tail to its tip.
    QLine SecondLine(int second) const;

    // The box a hand image is cut to (see above); x, width multiples of 8.
    static QRect HandBox(const std::array<QPoint, 4> &corners);

private:
    std::array<QPoint, 4> Hand(double angle, int tipDots, int sideDots, int tailDots) const;
    QPoint At(double angle, int distanceDots) const;

    QPoint m_centre;
    int m_radius = 0;
    int m_markRadiusX = 0;
    int m_markRadiusY = 0;
};
