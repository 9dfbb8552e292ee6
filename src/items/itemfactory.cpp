#include "items/itemfactory.h"

#include "items/animationinfo.h"
#include "items/captioninfo.h"
#include "items/imageinfo.h"

#include "model/nodekind.h"

std::unique_ptr<CInfo> CreateItem(int type)
{
    if (!IsAreaKind(type))
        return nullptr;
    // Each kind adds its case here as its class arrives.
    switch (type) {
    case KindSubtitle:
        return std::make_unique<CCaptionInfo>();
    case KindPicture:
    case KindTable:
        return std::make_unique<CImageInfo>(type);
    case KindAnimation:
        return std::make_unique<CAnimationInfo>();
    default:
        return nullptr;
    }
}
