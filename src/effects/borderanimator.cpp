/*
 * Builds and runs a scrolling program border. Prepare checks the Program, draws its pattern into
 * four Format_RGB32 strips through PaintBorderPattern and only then replaces m_state. Move and
 * Stop rewrite just the offsets or the visible flag, and Paint blits an edge-sized window of each
 * strip at those offsets through BlitZoomed. Paint and Segment do nothing until patternIndex has
 * been set by a successful Prepare or a restored state.
 */
#include "effects/borderanimator.h"

#include "model/borderpatterns.h"
#include "model/program.h"
#include "effects/borderpatternpainter.h"
#include "effects/zoomblit.h"

#include <algorithm>

namespace {

// Each style starts every offset at the end it moves away from, so the first cycleDots ÷ Steps
// moves run without wrapping. With Steps 2 and PatternWidth 8 (cycle 16), counter-clockwise starts
// top 0, bottom 16, left 16, right 0.
StripOffsets StartOffsets(int style, int cycleDots)
{
    if (style == BorderCounterClockwise)
        return {0, cycleDots, cycleDots, 0};
    return {cycleDots, 0, 0, cycleDots};
}

// Steps an offset by `delta`; one that leaves 0 … cycle jumps to the other end.
int Stepped(int offset, int delta, int cycleDots)
{
    const int next = offset + delta;
    if (next < 0)
        return cycleDots;
    // Both ends stay valid offsets. With cycle 16, 14 + 4 = 18 wraps to 0 rather than 2, while 12
    // + 4 = 16 is kept, which the strips' extra cycleDots of length allows.
    if (next > cycleDots)
        return 0;
    return next;
}

} // namespace

bool BorderAnimator::Prepare(const Program *program, QSize clientSizeDisplayUnits, int zoom)
{
    if (!program || !program->Show || program->Steps == 0 || program->Height == 0 || program->PatternWidth == 0
        || program->Border >= BorderPatternCount || zoom < 1)
        return false;
    const int cycleDots = program->Steps * program->PatternWidth;
    const int thickness = program->Height;
    // The extra cycleDots lets an offset of cycleDots still read a whole edge, and negative sizes
    // count as 0. Steps 2, PatternWidth 8 and width 640 at zoom 4 give 16 + 160 = 176 dots.
    const int horizontalDots = cycleDots + std::max(clientSizeDisplayUnits.width(), 0) / zoom;
    const int verticalDots = cycleDots + std::max(clientSizeDisplayUnits.height(), 0) / zoom;
    std::array<QImage, 4> strips{
        QImage(horizontalDots, thickness, QImage::Format_RGB32),
        QImage(horizontalDots, thickness, QImage::Format_RGB32),
        QImage(thickness, verticalDots, QImage::Format_RGB32),
        QImage(thickness, verticalDots, QImage::Format_RGB32),
    };
    for (int i = 0; i < 4; ++i) {
        if (strips[i].isNull())
            return false;
        strips[i].fill(Qt::black);
        // The loop index follows AllBorderSides, so strips[i] lines up with the BorderSide index
        // that strip() reads.
        PaintBorderPattern(strips[i], program->Border, AllBorderSides[i]);
    }
    m_state.strips = std::move(strips);
    m_state.patternIndex = program->Border;
    m_state.thicknessDots = thickness;
    m_state.patternWidthDots = program->PatternWidth;
    m_state.steps = program->Steps;
    m_state.style = program->Style;
    m_state.offsets = StartOffsets(program->Style, cycleDots);
    m_state.visible = true;
    return true;
}

void BorderAnimator::Stop()
{
    const int patternWidth = m_state.patternWidthDots;
    // With Steps 1 these equal the clockwise start offsets; with more Steps they sit one pattern
    // width, not a whole cycle, from zero.
    m_state.offsets = {patternWidth, 0, 0, patternWidth};
    m_state.visible = true;
}

void BorderAnimator::Move()
{
    const int step = m_state.steps;
    const int cycle = cycleDots();
    StripOffsets &o = m_state.offsets;
    switch (m_state.style) {
    case BorderClockwise:
        o = {Stepped(o.top, -step, cycle), Stepped(o.bottom, step, cycle), Stepped(o.left, step, cycle),
             Stepped(o.right, -step, cycle)};
        break;
    case BorderCounterClockwise:
        o = {Stepped(o.top, step, cycle), Stepped(o.bottom, -step, cycle), Stepped(o.left, -step, cycle),
             Stepped(o.right, step, cycle)};
        break;
    case BorderFlash: m_state.visible = !m_state.visible; break;
    default: break;
    }
}

void BorderAnimator::Paint(QImage &target, int zoom, const QRect &clientRect) const
{
    if (!isPrepared() || !m_state.visible || zoom < 1 || target.isNull())
        return;
    const QRect client = clientRect.isNull() ? target.rect() : clientRect;
    const int thickness = m_state.thicknessDots;
    // Integer division turns display pixels into dots, so a remainder narrower than zoom pixels
    // gets no border.
    const int acrossDots = client.width() / zoom;
    const int downDots = client.height() / zoom;
    // Later blits cover earlier ones at the corners: top wins top-left, left wins bottom-left, and
    // right wins both right-hand corners.
    const int bandPixels = zoom * thickness;
    const StripOffsets &o = m_state.offsets;
    BlitZoomed(target, {client.left(), client.top() + client.height() - bandPixels}, strip(BorderSide::Bottom),
               QRect(o.bottom, 0, acrossDots, thickness), zoom);
    BlitZoomed(target, client.topLeft(), strip(BorderSide::Left), QRect(0, o.left, thickness, downDots), zoom);
    BlitZoomed(target, client.topLeft(), strip(BorderSide::Top), QRect(o.top, 0, acrossDots, thickness), zoom);
    BlitZoomed(target, {client.left() + client.width() - bandPixels, client.top()}, strip(BorderSide::Right),
               QRect(0, o.right, thickness, downDots), zoom);
}

void BorderAnimator::Draw(QImage &target, int zoom, bool previewing, const QRect &clientRect)
{
    Paint(target, zoom, clientRect);
    if (previewing)
        Move();
}

QImage BorderAnimator::Segment(BorderSide side, int startDots) const
{
    if (!isPrepared() || startDots < 0)
        return QImage();
    const QImage &source = strip(side);
    const QRect region = IsHorizontal(side)
        ? QRect(startDots, 0, m_state.patternWidthDots, m_state.thicknessDots)
        : QRect(0, startDots, m_state.thicknessDots, m_state.patternWidthDots);
    if (!source.rect().contains(region))
        return QImage();
    return source.copy(region);
}

std::optional<std::array<QImage, 4>> BorderAnimator::PatternSegments(const Program &program, QSize screenSizeDots)
{
    // Zoom 1 makes screenSizeDots count as dots. The default QSize() has negative sides, which
    // Prepare clamps to 0, so the strips are then just cycleDots long.
    BorderAnimator animator;
    if (!animator.Prepare(&program, screenSizeDots, 1))
        return std::nullopt;
    return std::array<QImage, 4>{animator.Segment(BorderSide::Top), animator.Segment(BorderSide::Bottom),
                                 animator.Segment(BorderSide::Left), animator.Segment(BorderSide::Right)};
}
