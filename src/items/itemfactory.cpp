/*
 * Creates a default item for a node type, choosing the class by type. Only area kinds reach the
 * switch, and every other type gives null.
 */
#include "items/itemfactory.h"

#include "items/animationitem.h"
#include "items/subtitleitem.h"
#include "items/datetimeitem.h"
#include "items/dialclockitem.h"
#include "items/pictureitem.h"
#include "items/lunaritem.h"
#include "items/textitem.h"
#include "items/timingitem.h"

#include "model/nodekind.h"

std::unique_ptr<Item> CreateItem(int type, const ItemClock &clock)
{
    if (!IsAreaKind(type))
        return nullptr;
    // Each kind adds its case here as its class arrives.
    switch (type) {
    case KindSubtitle:
        return std::make_unique<SubtitleItem>();
    case KindText:
        return std::make_unique<TextItem>();
    case KindPicture:
    // Pictures and tables share one class, which keeps the type to tell them apart.
    case KindTable:
        return std::make_unique<PictureItem>(type);
    case KindAnimation:
        return std::make_unique<AnimationItem>();
    case KindDial:
        // Only the clock-like kinds take the clock, and the rest ignore it.
        return std::make_unique<DialClockItem>(clock);
    case KindDate:
        return std::make_unique<DateTimeItem>(clock);
    case KindTiming:
        return std::make_unique<TimingItem>(clock);
    case KindLunar:
        return std::make_unique<LunarItem>(clock);
    default:
        return nullptr;
    }
}
