/*
 * Maps each effect code from 0 to 255 to the function that paints it, and provides the two ratio
 * helpers that painters use to scale a running value between the frame's width and height. The
 * table is built on the first call: every slot is first filled with the static painter, then the
 * listed codes are overwritten. Some codes share a painter (30 and 52, 32 and 33). Code 2 is never
 * listed, so it keeps the static painter. Indexing the returned array needs a code in 0–255.
 */
#include "effects/effectpainters.h"

// Keeps the fraction of the ratio until the final truncation. With W 10 and H 3, value 4 gives 4 ×
// 3.33 = 13.33, so 13, whereas k() × 4 would give 12. A zero height yields 0 instead of dividing
// by zero.
int PaintContext::ScaledByWOverH(int value) const
{
    return h > 0 ? int(value * (double(w) / double(h))) : 0;
}

// The mirror ratio H ÷ W: with W 64 and H 16, value 8 gives 8 × 0.25 = 2. A zero width yields 0.
int PaintContext::ScaledByHOverW(int value) const
{
    return w > 0 ? int(value * (double(h) / double(w))) : 0;
}

const std::array<EffectPainter, 256> &EffectPainterTable()
{
    // A function-local static is initialised exactly once, even with concurrent first callers, so
    // the lambda builds the array once and every later call only returns it.
    static const std::array<EffectPainter, 256> table = [] {
        std::array<EffectPainter, 256> t;
        // This fill is what gives codes 0, 2 and 60–255 the static painter; only the codes listed
        // below are replaced.
        t.fill(&PagePainters::Static);
        const std::pair<int, EffectPainter> entries[] = {
            {1, &PagePainters::Static},               // 静止显示
            {3, &PagePainters::CurtainUp},            // 向上拉幕
            {4, &PagePainters::CurtainDown},          // 向下拉幕
            {5, &PagePainters::CurtainLeft},          // 向左拉幕
            {6, &PagePainters::CurtainRight},         // 向右拉幕
            {7, &PagePainters::CloseVertical},        // 上下闭合
            {8, &PagePainters::OpenVertical},         // 上下对开
            {9, &PagePainters::CloseHorizontal},      // 左右闭合
            {10, &PagePainters::OpenHorizontal},      // 左右对开
            {11, &PagePainters::VerticalBlinds},      // 垂直百叶
            {12, &PagePainters::HorizontalBlinds},    // 水平百叶
            {13, &MovePainters::MoveUp},              // 向上移动(每屏停顿)
            {14, &MovePainters::MoveDown},            // 向下移动(每屏停顿)
            {15, &MovePainters::MoveLeft},            // 向左移动(每屏停顿)
            {16, &MovePainters::MoveRight},           // 向右移动(每屏停顿)
            {17, &MovePainters::ContinuousUp},        // 向上连移
            {18, &MovePainters::ContinuousDown},      // 向下连移
            {19, &MovePainters::ContinuousLeft},      // 向左连移
            {20, &MovePainters::ContinuousRight},     // 向右连移
            {21, &LaserPainters::LaserUp},            // 向上镭射
            {22, &LaserPainters::LaserDown},          // 向下镭射
            {23, &LaserPainters::LaserLeft},          // 向左镭射
            {24, &LaserPainters::LaserRight},         // 向右镭射
            {25, &PagePainters::Stretch},             // 拉伸
            {26, &MovePainters::Cross},               // 交叉
            {27, &ScatterPainters::Stars},            // 星出
            {28, &MaskPainters::Flowers},             // 花朵开开
            {29, &MaskPainters::Windmill},            // 风车
            {30, &MaskPainters::DiamondOut},          // 菱形展开
            {31, &TransformPainters::TurnOver},       // 翻转
            {32, &TransformPainters::Rotate},         // 顺时针旋转
            {33, &TransformPainters::Rotate},         // 逆时针旋转 (s runs negative)
            {34, &ScatterPainters::SnowOne},          // 飘雪(一)
            {35, &ScatterPainters::SnowTwo},          // 飘雪(二)
            {36, &MaskPainters::RectangleFromBottomRight}, // 左上角展开(直线)
            {37, &MaskPainters::RectangleFromBottomLeft},  // 右上角展开(直线)
            {38, &MaskPainters::RectangleFromTopRight},    // 左下角展开(直线)
            {39, &MaskPainters::RectangleFromTopLeft},     // 右下角展开(直线)
            {40, &MaskPainters::DiagonalTopLeft},     // 左上角展开(斜线)
            {41, &MaskPainters::DiagonalBottomLeft},  // 左下角展开(斜线)
            {42, &MaskPainters::DiagonalTopRight},    // 右上角展开(斜线)
            {43, &MaskPainters::DiagonalBottomRight}, // 右下角展开(斜线)
            {44, &MovePainters::FromTopLeft},         // 左上角移动
            {45, &MovePainters::FromBottomLeft},      // 左下角移动
            {46, &MovePainters::FromTopRight},        // 右上角移动
            {47, &MovePainters::FromBottomRight},     // 右下角移动
            {48, &MaskPainters::DiamondIn},           // 四周向中间(菱形)
            {49, &MaskPainters::RectangleIn},         // 四周向中间(矩形)
            {50, &MaskPainters::EllipseIn},           // 四周向中间(圆形)
            {51, &MaskPainters::CrossIn},             // 四周向中间(十字)
            {52, &MaskPainters::DiamondOut},          // 中间向四周(菱形)
            {53, &MaskPainters::RectangleOut},        // 中间向四周(矩形)
            {54, &MaskPainters::EllipseOut},          // 中间向四周(圆形)
            {55, &MaskPainters::CrossOut},            // 中间向四周(十字)
            {56, &TransformPainters::Grow},           // 由小变大
            {57, &PagePainters::ScrollOpen},          // 画卷打开
            {58, &MaskPainters::Fan},                 // 扇形打开
            {59, &PagePainters::Blink},               // 闪烁
        };
        // A code listed twice would keep its last painter; here each code appears once, and shared
        // painters come from naming the same function under two codes.
        for (const auto &[code, painter] : entries)
            t[code] = painter;
        return t;
    }();
    return table;
}
