/*
 * Computes the integer layout of a dial face from the visible rectangle. The constructor fixes the
 * centre, R and the two mark radii, and every position method works from those with the sine and
 * cosine of a clockwise angle from 12 o'clock. Hands are built as four points around the centre,
 * and HandBox bounds them for cutting images.
 */
#include "items/dialgeometry.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = M_PI;

// Floor and ceiling to multiples of 8 for either sign: RoundDownTo8(-3) is -8,
// RoundUpTo8Signed(13) is 16 and RoundUpTo8Signed(-3) is 0.
int RoundDownTo8(int v) { return v >= 0 ? v / 8 * 8 : -((-v + 7) / 8 * 8); }
int RoundUpTo8Signed(int v) { return v >= 0 ? (v + 7) / 8 * 8 : -(-v / 8 * 8); }

} // namespace

DialGeometry::DialGeometry(const Rect &visible, int shape, int hourMarkSizeDots)
{
    const int w = visible.width(), h = visible.height();
    m_centre = QPoint(visible.left + w / 2, visible.top + h / 2);
    // Example: a 64 x 64 rectangle with hour mark size 2 gives R = 32 - 2 - 1 = 29; a 96 x 64 oval
    // gives mark radii 42 and 27.
    m_radius = std::min(w, h) / 2 - hourMarkSizeDots - 1;
    if (shape == Oval) {
        m_markRadiusX = w / 2 - hourMarkSizeDots - 4;
        m_markRadiusY = h / 2 - hourMarkSizeDots - 3;
    } else {
        m_markRadiusX = m_radius;
        m_markRadiusY = m_radius;
    }
}

QPoint DialGeometry::MarkPosition(int hour) const
{
    const double a = hour * Pi / 6;
    return QPoint(qRound(m_centre.x() + std::sin(a) * m_markRadiusX), qRound(m_centre.y() - std::cos(a) * m_markRadiusY));
}

QPoint DialGeometry::MinutePosition(int minute) const
{
    const double a = minute * Pi / 30;
    return QPoint(qRound(m_centre.x() + std::sin(a) * m_markRadiusX), qRound(m_centre.y() - std::cos(a) * m_markRadiusY));
}

QPoint DialGeometry::MarkLineEnd(int hour, int insetDots) const
{
    // The inner radius shrinks each of the two radii by the same proportion.
    const double a = hour * Pi / 6;
    // An R of 0 or less scales to 0, which puts the inner end on the centre. Example: R 29 with
    // inset 6 gives a scale of 23 / 29.
    const double scale = m_radius > 0 ? double(m_radius - insetDots) / m_radius : 0.0;
    return QPoint(qRound(m_centre.x() + std::sin(a) * m_markRadiusX * scale),
                  qRound(m_centre.y() - std::cos(a) * m_markRadiusY * scale));
}

QPoint DialGeometry::At(double angle, int distanceDots) const
{
    const int dx = int(std::trunc(std::sin(angle) * distanceDots));
    const int dy = int(std::trunc(std::cos(angle) * distanceDots));
    return QPoint(m_centre.x() + dx, m_centre.y() - dy);
}

std::array<QPoint, 4> DialGeometry::Hand(double angle, int tipDots, int sideDots, int tailDots) const
{
    return {At(angle, tipDots), At(angle + Pi / 2, sideDots), At(angle + Pi, tailDots), At(angle + 3 * Pi / 2, sideDots)};
}

std::array<QPoint, 4> DialGeometry::HourHand(int hour, int minute, int second, int widthSetting) const
{
    // One turn per 12 hours, counted in seconds: 3:30:00 gives 12600 / 43200 of a turn, 105
    // degrees.
    const double angle = (second + 60.0 * minute + 3600.0 * (hour % 12)) * 2 * Pi / 43200;
    return Hand(angle, m_radius / 2, m_radius * widthSetting / 20, m_radius / 8);
}

std::array<QPoint, 4> DialGeometry::MinuteHand(int minute, int second, int widthSetting) const
{
    const double angle = (second + 60.0 * minute) * 2 * Pi / 3600;
    return Hand(angle, 2 * m_radius / 3, m_radius * widthSetting / 20, m_radius / 10);
}

QLine DialGeometry::SecondLine(int second) const
{
    // The tail lies opposite the tip: the same sine and cosine, subtracted.
    const double angle = second * Pi / 30;
    const int tail = m_radius / 3;
    const QPoint tailPoint(m_centre.x() - int(std::trunc(std::sin(angle) * tail)),
                           m_centre.y() + int(std::trunc(std::cos(angle) * tail)));
    return QLine(tailPoint, At(angle, 4 * m_radius / 5));
}

QRect DialGeometry::HandBox(const std::array<QPoint, 4> &corners)
{
    int left = corners[0].x(), right = left, top = corners[0].y(), bottom = top;
    for (const QPoint &p : corners) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    const int boxLeft = RoundDownTo8(left);
    // right + 1 makes the box include the rightmost dot: corners from x 13 to 30 give a box from 8
    // to 32, 24 wide.
    const int boxRight = RoundUpTo8Signed(right + 1);
    return QRect(boxLeft, top, boxRight - boxLeft, bottom - top + 1);
}
