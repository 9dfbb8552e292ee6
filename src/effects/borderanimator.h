#pragma once

#include "effects/borderside.h"

#include <QImage>
#include <QSize>

#include <array>
#include <optional>

struct Program;

// Draws a program's border ("花边") round the LED screen window and moves or
// flashes it. Prepare draws the chosen pattern once into four strips that are
// `Steps` × `PatternWidth` dots longer than the window's edges; a move only shifts
// where each edge starts reading its strip. The LED screen window owns one animator
// for its current program and moves it on its border timer; the screen data builder
// cuts the pattern pictures from the start of the strips of a temporary one.
// Drawing reads nothing but its arguments.
class BorderAnimator
{
public:
    // Everything Prepare, Move and Stop change: what a caller saves to put the
    // animator back where it was.
    struct State
    {
        std::array<QImage, 4> strips; // top, bottom, left, right, QImage::Format_RGB32
        StripOffsets offsets{16, 0, 0, 16};
        bool visible = true;
        int patternIndex = -1;        // -1 before the first successful Prepare
        int thicknessDots = 0;        // `Height`
        int patternWidthDots = 0;     // `PatternWidth`
        int steps = 0;                // `Steps`
        int style = 0;                // `Style`
    };

    // Makes the four strips for `program` on a window of `clientSizeDisplayUnits` at
    // `zoom` (1-6): top and bottom `Steps` × `PatternWidth` + width ÷ zoom dots long
    // and `Height` dots high, left and right `Height` wide and `Steps` ×
    // `PatternWidth` + height ÷ zoom long; clears them, draws pattern `Border`
    // into them and sets the start offsets (`Style` 2: top 0, bottom P, left P,
    // right 0; otherwise top P, bottom 0, left 0, right P, with P = `Steps` ×
    // `PatternWidth`) and shows the border. Takes the border settings as they are
    // now; call it again when they change. Fails, changing nothing, when `program`
    // is null, does not show its border (`Show` 0), has `Steps` 0, `Height` or
    // `PatternWidth` 0 or a `Border` outside 0-47, when zoom is below 1 or a strip
    // cannot be made.
    bool Prepare(const Program *program, QSize clientSizeDisplayUnits, int zoom);

    // Offsets of a stopped preview: top `PatternWidth`, bottom 0, left 0, right
    // `PatternWidth`; the border is shown again if a flash left it hidden.
    void Stop();

    // One border tick, with S = `Steps` and P = S × `PatternWidth`: `Style` 1
    // (clockwise) top − S, bottom + S, left + S, right − S; 2 (counter-clockwise)
    // the other way; an offset below 0 becomes P and one above P becomes 0. `Style` 3
    // (flash) shows or hides the border; 0 changes nothing.
    void Move();

    // Paints the border, when shown, onto `clientRect` of `target` (display units;
    // a null rectangle means the whole image): each strip from its offset, each dot
    // a zoom × zoom block, onto the band of zoom × `Height` pixels along its edge,
    // bottom, left, top and right in this order. Nothing before the first Prepare.
    void Paint(QImage &target, int zoom, const QRect &clientRect = QRect()) const;

    // Paint, then Move when the window is previewing.
    void Draw(QImage &target, int zoom, bool previewing, const QRect &clientRect = QRect());

    // The first `PatternWidth` dots of a strip from `startDots` on: `PatternWidth` ×
    // `Height` for the top and bottom strips, `Height` × `PatternWidth` for the left
    // and right strips. The screen data takes its pattern planes from startDots 0.
    // A null image before the first Prepare or when the segment leaves the strip.
    QImage Segment(BorderSide side, int startDots = 0) const;

    // The four segments (top, bottom, left, right; start 0) of `program`'s border on
    // a screen of `screenSizeDots`, drawn by a temporary animator, so no window's
    // animator is disturbed. Nothing when Prepare would fail.
    static std::optional<std::array<QImage, 4>> PatternSegments(const Program &program,
                                                                QSize screenSizeDots = QSize());

    State SaveState() const { return m_state; }
    void RestoreState(State state) { m_state = std::move(state); }

    bool isPrepared() const { return m_state.patternIndex >= 0; }
    bool visible() const { return m_state.visible; }
    StripOffsets offsets() const { return m_state.offsets; }
    int thicknessDots() const { return m_state.thicknessDots; }
    int patternWidthDots() const { return m_state.patternWidthDots; }
    // Steps × PatternWidth: the largest offset, and how much longer the strips are
    // than the edges they cover.
    int cycleDots() const { return m_state.steps * m_state.patternWidthDots; }
    const QImage &strip(BorderSide side) const { return m_state.strips[int(side)]; }

private:
    State m_state;
};
