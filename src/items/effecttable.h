#pragma once

#include "model/effectcode.h"

#include <QString>
#include <QStringList>

// The names of the display effects as every effect list shows them. The list
// position counted from 1 is the effect code (model/effectcode.h).
QStringList EffectNames();
// The name of one code; empty for a code outside 1-59.
QString EffectName(int code);
// List position (0-based) of a code, and back; out-of-range values give the first
// entry, "静止显示".
int EffectListIndex(int code);
int EffectFromListIndex(int listIndex);

// The entries of the area frame movement list ("边框" settings of the item panels):
// "静止显示" 0, "顺时针移动" 1, "逆时针移动" 2; the position is the MoveWay value.
QStringList FrameMoveNames();
