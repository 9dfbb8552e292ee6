#pragma once

#include "effects/effectrange.h"
#include "effects/snowflake.h"

#include <QImage>

#include <array>
#include <functional>
#include <vector>

// What a painter sees of the EffectEngine for one frame. The page is the W × H block
// of the content at (x0, y0); s is the running parameter of the effect. All in dots.
struct PaintContext
{
    const QImage &content;
    QImage &frame;
    int x0 = 0;
    int y0 = 0;
    int w = 0; // frame width W
    int h = 0; // frame height H
    int s = 0;
    EffectRange range;
    QRgb effectColour = 0xffff0000u;
    std::vector<Snowflake> &snowflakes;
    const std::function<int(int)> &randomBelow; // 0 … bound − 1
    const std::function<void()> &reseed;        // starts a fresh random pattern

    int k() const { return h > 0 ? w / h : 0; } // integer ratio W ÷ H
    // s × W ÷ H and s × H ÷ W with a floating-point ratio, truncated.
    int ScaledByWOverH(int value) const;
    int ScaledByHOverW(int value) const;
};

// Paints one frame of one effect into context.frame (cleared or kept by the engine).
using EffectPainter = void (*)(PaintContext &context);

// The painter of every effect code 0–255. Codes without an effect of their own (0, 2
// and 60–255) hold the static painter of code 1; the engine paints effect 2 with the
// painter of the effect it picked.
const std::array<EffectPainter, 256> &EffectPainterTable();

// The painter families; each function paints the effect named beside its entry in
// EffectPainterTable().
namespace PagePainters {
void Static(PaintContext &);
void CurtainUp(PaintContext &);
void CurtainDown(PaintContext &);
void CurtainLeft(PaintContext &);
void CurtainRight(PaintContext &);
void CloseVertical(PaintContext &);
void OpenVertical(PaintContext &);
void CloseHorizontal(PaintContext &);
void OpenHorizontal(PaintContext &);
void VerticalBlinds(PaintContext &);
void HorizontalBlinds(PaintContext &);
void Stretch(PaintContext &);
void ScrollOpen(PaintContext &);
void Blink(PaintContext &);
} // namespace PagePainters

namespace MovePainters {
void MoveUp(PaintContext &);
void MoveDown(PaintContext &);
void MoveLeft(PaintContext &);
void MoveRight(PaintContext &);
void ContinuousUp(PaintContext &);
void ContinuousDown(PaintContext &);
void ContinuousLeft(PaintContext &);
void ContinuousRight(PaintContext &);
void Cross(PaintContext &);
void FromTopLeft(PaintContext &);
void FromBottomLeft(PaintContext &);
void FromTopRight(PaintContext &);
void FromBottomRight(PaintContext &);
} // namespace MovePainters

namespace LaserPainters {
void LaserUp(PaintContext &);
void LaserDown(PaintContext &);
void LaserLeft(PaintContext &);
void LaserRight(PaintContext &);
} // namespace LaserPainters

// Mask effects: a white (reveal) and black (hide) shape on the frame, then AND with the page.
namespace MaskPainters {
void Flowers(PaintContext &);
void Windmill(PaintContext &);
void DiamondOut(PaintContext &); // 30 and 52
void RectangleFromBottomRight(PaintContext &);
void RectangleFromBottomLeft(PaintContext &);
void RectangleFromTopRight(PaintContext &);
void RectangleFromTopLeft(PaintContext &);
void DiagonalTopLeft(PaintContext &);
void DiagonalBottomLeft(PaintContext &);
void DiagonalTopRight(PaintContext &);
void DiagonalBottomRight(PaintContext &);
void DiamondIn(PaintContext &);
void RectangleIn(PaintContext &);
void EllipseIn(PaintContext &);
void CrossIn(PaintContext &);
void RectangleOut(PaintContext &);
void EllipseOut(PaintContext &);
void CrossOut(PaintContext &);
void Fan(PaintContext &);
} // namespace MaskPainters

namespace TransformPainters {
void TurnOver(PaintContext &);
void Rotate(PaintContext &); // 32 and 33: s degrees clockwise
void Grow(PaintContext &);
} // namespace TransformPainters

namespace ScatterPainters {
void Stars(PaintContext &);
void SnowOne(PaintContext &);
void SnowTwo(PaintContext &);
} // namespace ScatterPainters
