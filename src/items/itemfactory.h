#pragma once

#include "items/itemclock.h"
#include "model/item.h"

#include <memory>

// Makes a new item of an item type (2-10) with that kind's defaults, or nothing for
// a type without an item class. This is the one place where item kinds register;
// the area operations and the project file reader create items only through it.
// The clock-like kinds (dial, date and time, timing, lunar calendar) render the
// time of `clock`.
std::unique_ptr<Item> CreateItem(int type, const ItemClock &clock = SystemClock());
