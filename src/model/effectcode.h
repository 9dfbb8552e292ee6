#pragma once

#include "model/nodekind.h"

// Display effect codes 1-59: the item header carries them to the controller, and the
// preview plays them. Their names and list order are in items/effecttable.h.
enum EffectCode : int {
    EffectStatic = 1,          // "静止显示"
    EffectRandomPick = 2,      // "随机显示" (EffectRandom is the effects' generator)
    EffectMoveUpPaused = 13,   // 13-16 move one screenful at a time, pausing after each
    EffectMoveDownPaused = 14,
    EffectMoveLeftPaused = 15,
    EffectMoveRightPaused = 16,
    EffectMoveUp = 17,         // 17-20 move continuously
    EffectMoveDown = 18,
    EffectMoveLeft = 19,       // "向左连移"
    EffectMoveRight = 20,
    EffectStretch = 25,        // first of the frame effects
    EffectFlash = 59,          // "闪烁", the last code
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
    if (code >= EffectMoveUpPaused && code <= EffectMoveRight)
        return EffectGroup::Move;
    if (code >= EffectStretch)
        return EffectGroup::Frame;
    return EffectGroup::Page;
}

constexpr bool IsPageEffect(int code) { return EffectGroupOf(code) == EffectGroup::Page; }
constexpr bool IsMoveEffect(int code) { return EffectGroupOf(code) == EffectGroup::Move; }
constexpr bool IsFrameEffect(int code) { return EffectGroupOf(code) == EffectGroup::Frame; }
// 13-16: the strip stops after each screenful.
constexpr bool IsPausedMove(int code) { return code >= EffectMoveUpPaused && code <= EffectMoveRightPaused; }
// 17-20: the strip moves without stopping.
constexpr bool IsContinuousMove(int code) { return code >= EffectMoveUp && code <= EffectMoveRight; }

// The effect a new item starts with: subtitle, text, picture and table items move
// left continuously; the clock-like items and animations stand still.
constexpr int DefaultEffectFor(int itemType)
{
    return (itemType >= KindSubtitle && itemType <= KindTable) ? int(EffectMoveLeft) : int(EffectStatic);
}
