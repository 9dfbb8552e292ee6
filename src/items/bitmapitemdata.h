#pragma once

#include <QtGlobal>

#include <vector>

class CInfo;

// The width and count fields of the item header are 16 bits wide: a bitmap item
// whose content is wider or taller than this cannot be sent (and is not made).
constexpr int MaxBitmapContentDots = 65535;

// The data block of a bitmap item (subtitle, text, picture, table), appended to
// `out`: for effects below 25 the packed content bitmap (PackPlanes, colour planes,
// page order); for the frame effects every frame of the effect's frame sequence,
// drawn by a temporary EffectEngine from the content into an item-sized frame and
// packed, one after another (the item's own frame bitmap, which the preview shows,
// is left alone). Colour planes by the item's render context. Returns the bytes
// appended; 0 without a content bitmap or item size, or when a frame packs to
// nothing.
int EncodeBitmapItem(const CInfo &item, std::vector<quint8> &out);
