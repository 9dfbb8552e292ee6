#pragma once

#include "model/nodekind.h"

// Display effect codes 1-59: the item header carries them to the controller, and the
// preview plays them. Their names and list order are in items/effecttable.h.
enum EffectCode : int {
    StaticEffect = 1,          // "静止显示"
    RandomEffect = 2,          // "随机显示"
    MoveUpPausedEffect = 13,   // 13-16 move one screenful at a time, pausing after each
    MoveDownPausedEffect = 14,
    MoveLeftPausedEffect = 15,
    MoveRightPausedEffect = 16,
    MoveUpEffect = 17,         // 17-20 move continuously
    MoveDownEffect = 18,
    MoveLeftEffect = 19,       // "向左连移"
    MoveRightEffect = 20,
    StretchEffect = 25,        // first of the frame effects
    FlashEffect = 59,          // "闪烁", the last code
};

constexpr int FirstEffectCode = 1;
constexpr int LastEffectCode = 59;
constexpr int EffectCount = LastEffectCode - FirstEffectCode + 1;

// How an effect decides the layout and the encoding of an item's content.
enum class EffectGroup {
    None,   // not an effect code
    Page,   // 1-12, 21-24: content cut into item-sized pages, the controller plays the effect
    Move,   // 13-20: content is one strip that the controller moves
    Frame,  // 25-59: the program renders every frame and sends the frames
};

constexpr EffectGroup EffectGroupOf(int code)
{
    if (code < FirstEffectCode || code > LastEffectCode)
        return EffectGroup::None;
    if (code >= MoveUpPausedEffect && code <= MoveRightEffect)
        return EffectGroup::Move;
    if (code >= StretchEffect)
        return EffectGroup::Frame;
    return EffectGroup::Page;
}

// IsFrameEffect (25-59) and IsContinuousMove (17-20) are in effects/effectrange.h.
constexpr bool IsPageEffect(int code) { return EffectGroupOf(code) == EffectGroup::Page; }
constexpr bool IsMoveEffect(int code) { return EffectGroupOf(code) == EffectGroup::Move; }
// 13-16: the strip stops after each screenful.
constexpr bool IsPausedMove(int code) { return code >= MoveUpPausedEffect && code <= MoveRightPausedEffect; }

// The effect a new item starts with: subtitle, text, picture and table items move
// left continuously; the clock-like items and animations stand still.
constexpr int DefaultEffectFor(int itemType)
{
    return (itemType >= KindSubtitle && itemType <= KindTable) ? int(MoveLeftEffect) : int(StaticEffect);
}
