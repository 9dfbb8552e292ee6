/*
 * Turns the fixed table of effect names into list entries and maps effect codes to and from
 * 0-based list positions. Out-of-range input falls back to the first entry rather than failing, so
 * a bad code from a file still selects a row.
 */
#include "items/effecttable.h"

namespace {

// Code n is entry n - 1.
const char *const EffectNameTable[EffectCount] = {
    "静止显示", "随机显示", "向上拉幕", "向下拉幕", "向左拉幕", "向右拉幕",                       // 1-6
    "上下闭合", "上下对开", "左右闭合", "左右对开", "垂直百叶", "水平百叶",                       // 7-12
    "向上移动(每屏停顿)", "向下移动(每屏停顿)", "向左移动(每屏停顿)", "向右移动(每屏停顿)",      // 13-16
    "向上连移", "向下连移", "向左连移", "向右连移",                                               // 17-20
    "向上镭射", "向下镭射", "向左镭射", "向右镭射",                                               // 21-24
    "拉伸", "交叉", "星出", "花朵开开", "风车", "菱形展开", "翻转", "顺时针旋转", "逆时针旋转",  // 25-33
    "飘雪(一)", "飘雪(二)",                                                                      // 34-35
    "左上角展开(直线)", "右上角展开(直线)", "左下角展开(直线)", "右下角展开(直线)",              // 36-39
    "左上角展开(斜线)", "左下角展开(斜线)", "右上角展开(斜线)", "右下角展开(斜线)",              // 40-43
    "左上角移动", "左下角移动", "右上角移动", "右下角移动",                                       // 44-47
    "四周向中间(菱形)", "四周向中间(矩形)", "四周向中间(圆形)", "四周向中间(十字)",              // 48-51
    "中间向四周(菱形)", "中间向四周(矩形)", "中间向四周(圆形)", "中间向四周(十字)",              // 52-55
    "由小变大", "画卷打开", "扇形打开", "闪烁",                                                   // 56-59
};

} // namespace

QStringList EffectNames()
{
    QStringList names;
    names.reserve(EffectCount);
    for (const char *name : EffectNameTable)
        names.append(QString::fromUtf8(name));
    return names;
}

QString EffectName(int code)
{
    // Both ends are checked before indexing, so the table is never read outside its EffectCount
    // entries.
    if (code < FirstEffectCode || code > LastEffectCode)
        return {};
    return QString::fromUtf8(EffectNameTable[code - FirstEffectCode]);
}

int EffectListIndex(int code)
{
    // Code 13 gives position 12, while code 0 or 60 gives position 0, the static entry.
    return (code < FirstEffectCode || code > LastEffectCode) ? 0 : code - FirstEffectCode;
}

int EffectFromListIndex(int listIndex)
{
    // This is the inverse of EffectListIndex: position 12 gives code 13, and a negative position
    // or one past the table gives the static effect code.
    return (listIndex < 0 || listIndex >= EffectCount) ? int(StaticEffect) : listIndex + FirstEffectCode;
}

QStringList FrameMoveNames()
{
    return {QStringLiteral("静止显示"), QStringLiteral("顺时针移动"), QStringLiteral("逆时针移动")};
}
