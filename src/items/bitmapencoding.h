#pragma once

#include "model/info.h"

#include <vector>

// The width and count fields of the item header are 16 bits wide: a bitmap item
// whose content is wider or taller than this cannot be sent.
constexpr int MaxBitmapContentDots = 65535;

// `EncodeData` of the bitmap items (subtitles, texts, pictures, tables). Effects
// below 25: the packed content bitmap (PackPlanes, colour planes, page order).
// Effects 25 and above: every frame of the effect's frame sequence, drawn by a
// temporary EffectEngine from page 0 into an item-sized frame and packed, one after
// another; the item's own frame bitmap stays as it is. Colour planes by the item's
// renderContext. Appends to `out` and returns the bytes appended; 0 without a
// rendered content.
int EncodeBitmapItem(const CInfo &item, std::vector<quint8> &out);
