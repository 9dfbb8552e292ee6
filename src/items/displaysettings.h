#pragma once

#include <QStringList>

// Speed and hold time of an item as the panels edit them and the preview plays them.

constexpr int FastestSpeed = 1;
constexpr int SlowestSpeed = 15;
constexpr int MaxHoldTimeSeconds = 255;

// The speed list: "1(最快)", "2" ... "14", "15(最慢)".
QStringList SpeedNames();
// Speed of a list position (0-based) and back; both clamp to 1-15.
int SpeedFromListIndex(int listIndex);
int SpeedListIndex(int speed);
// The hold time field's correction of a typed value: below 0 gives 0, above 255 gives 255.
int CorrectHoldTimeSeconds(qint64 typedSeconds);
// The preview shows one effect frame every speed x 40 ms (speed clamped to 1-15).
int EffectFrameIntervalMs(int speed);
// The preview holds a page for this long after its effect.
int HoldTimeMs(int holdTimeSeconds);
