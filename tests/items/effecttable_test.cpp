/*
 * Checks the effect table: EffectNames gives 59 distinct names with the name of code c at position
 * c - 1, and EffectName returns empty outside 1 to 59. Conversions between code and list position
 * fall back to code 1 and position 0 when out of range. The frame-move names are checked as three
 * entries in value order.
 */
#include "items/effecttable.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(EffectTable, ListsFiftyNineDistinctNamesInCodeOrder)
{
    const QStringList names = EffectNames();
    ASSERT_EQ(names.size(), 59);
    // Building a set drops duplicates, so an equal size proves all 59 names differ.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 59);

    struct Case { int code; const char *name; };
    const Case cases[] = {
        {1, "静止显示"}, {2, "随机显示"}, {12, "水平百叶"}, {13, "向上移动(每屏停顿)"},
        {16, "向右移动(每屏停顿)"}, {17, "向上连移"}, {19, "向左连移"}, {20, "向右连移"},
        {21, "向上镭射"}, {24, "向右镭射"}, {25, "拉伸"}, {34, "飘雪(一)"}, {35, "飘雪(二)"},
        {36, "左上角展开(直线)"}, {41, "左下角展开(斜线)"}, {42, "右上角展开(斜线)"},
        {47, "右下角移动"}, {51, "四周向中间(十字)"}, {55, "中间向四周(十字)"}, {56, "由小变大"},
        {58, "扇形打开"}, {59, "闪烁"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Each sampled code is checked through the list at code - 1 and through the direct lookup,
        // so the two cannot disagree.
        EXPECT_EQ(names[c.code - 1], QString::fromUtf8(c.name));
        EXPECT_EQ(EffectName(c.code), QString::fromUtf8(c.name));
    }
    EXPECT_TRUE(EffectName(0).isEmpty());
    EXPECT_TRUE(EffectName(60).isEmpty());
}

TEST(EffectTable, ListPositionIsTheCodeMinusOne)
{
    struct Case { int code; int listIndex; };
    // Codes 0 and 60 lie outside 1 to 59 and map to position 0, the same as code 1.
    const Case cases[] = {{1, 0}, {19, 18}, {59, 58}, {0, 0}, {60, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(EffectListIndex(c.code), c.listIndex);
    }
    EXPECT_EQ(EffectFromListIndex(0), 1);
    EXPECT_EQ(EffectFromListIndex(18), 19);
    EXPECT_EQ(EffectFromListIndex(58), 59);
    // Position 59 is one past the last; like -1 it falls back to code 1 rather than clamping to
    // 59.
    EXPECT_EQ(EffectFromListIndex(59), 1);
    EXPECT_EQ(EffectFromListIndex(-1), 1);
}

TEST(EffectTable, FrameMovesAreListedByTheirValue)
{
    EXPECT_EQ(FrameMoveNames(),
              (QStringList{QStringLiteral("静止显示"), QStringLiteral("顺时针移动"), QStringLiteral("逆时针移动")}));
}
