#pragma once

#include "model/item.h"

#include <QImage>

#include <vector>

// What decides how an item's pixels become bit planes: the lit test (by item type
// and colour negate), the planes there are (by the screen's Colors) and how the
// planes are arranged (by item type and effect; pages of the item's height).
struct PlanePacking
{
    int itemType = KindSubtitle;
    int effect = StaticEffect;
    bool colourNegate = false;  // pictures and animations only
    int itemHeightDots = 0;     // page height in page order
    int colors = 0;             // screen Colors: 0 red, 1 red + green, 2 full colour

    // The packing of `item`'s bitmaps on the screen of its render context.
    static PlanePacking Of(const Item &item);

    // Pictures (4) and animations (8) light a dot from component 129 on (up to 128
    // with colour negate); every other type from component 2 on.
    bool UsesPictureThreshold() const { return itemType == KindPicture || itemType == KindAnimation; }
    // Whole-plane order (all red, all green, all blue) for the move effects 13-20 and
    // every item type from 6 on; page order for types 2-5 with any other effect.
    bool UsesPageOrder() const;
    // Planes in the result: red always; green on two- and full-colour screens; blue on
    // full-colour screens; green and blue only when colour planes are asked for.
    int PlaneCount(bool colourPlanes) const;
};

// `PackPlanes`: packs `bitmap` into bit planes and replaces the contents of `out` with
// them; returns the byte count.
//
// Each pixel is read as blue, green, red, unused (QImage::Format_RGB32; other formats
// are converted first), rows from the top, pixels left to right. A plane holds one bit
// per pixel, the first pixel in bit 7, counting straight through the bitmap in reading
// order (a byte may span two rows); a final group of fewer than eight pixels is not
// written. Whole-plane order gives all red bytes, then all green, then all blue. Page
// order cuts each plane into pages of width x item height dots (bitmap height / item
// height of them) and gives red page 1, green page 1, blue page 1, red page 2, ...;
// rows below the last whole page are not sent.
//
// Refuses (returns 0 and leaves `out` empty) a null bitmap, and in page order a bitmap
// shorter than one item height, where there is no page to send.
int PackPlanes(const QImage &bitmap, std::vector<quint8> &out, bool colourPlanes, const PlanePacking &packing);
// The same planes appended to `out` (nothing appended when PackPlanes refuses);
// returns the bytes appended.
int AppendPlanes(const QImage &bitmap, std::vector<quint8> &out, bool colourPlanes, const PlanePacking &packing);
