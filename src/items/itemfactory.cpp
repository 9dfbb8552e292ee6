#include "items/itemfactory.h"

#include "items/captioninfo.h"
#include "items/textinfo.h"

#include "model/nodekind.h"

std::unique_ptr<CInfo> CreateItem(int type)
{
    if (!IsAreaKind(type))
        return nullptr;
    // Each kind adds its case here as its class arrives.
    switch (type) {
    case KindSubtitle:
        return std::make_unique<CCaptionInfo>();
    case KindText:
        return std::make_unique<CTextInfo>();
    default:
        return nullptr;
    }
}
