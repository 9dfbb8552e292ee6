#include "items/itemfactory.h"

#include "items/animationinfo.h"
#include "items/captioninfo.h"
#include "items/dateinfo.h"
#include "items/dialinfo.h"
#include "items/imageinfo.h"
#include "items/lunarinfo.h"
#include "items/textinfo.h"
#include "items/timinginfo.h"

#include "model/nodekind.h"

std::unique_ptr<CInfo> CreateItem(int type, const ItemClock &clock)
{
    if (!IsAreaKind(type))
        return nullptr;
    // Each kind adds its case here as its class arrives.
    switch (type) {
    case KindSubtitle:
        return std::make_unique<CCaptionInfo>();
    case KindText:
        return std::make_unique<CTextInfo>();
    case KindPicture:
    case KindTable:
        return std::make_unique<CImageInfo>(type);
    case KindAnimation:
        return std::make_unique<CAnimationInfo>();
    case KindDial:
        return std::make_unique<CDialInfo>(clock);
    case KindDate:
        return std::make_unique<CDateInfo>(clock);
    case KindTiming:
        return std::make_unique<CTimingInfo>(clock);
    case KindLunar:
        return std::make_unique<CLunarInfo>(clock);
    default:
        return nullptr;
    }
}
