#pragma once

#include "model/info.h"

#include <QImage>

#include <vector>

// The shared pixel packer of every item data block of the screen data image. Reads
// `bitmap` (any format; converted to 32-bit blue, green, red, unused) row by row from
// the top, eight pixels to a byte with the first pixel in bit 7, counting straight
// through the bitmap (a byte may span two rows; a final group of fewer than eight
// pixels is not written).
//
// A dot is lit in a colour plane when its component is 2 or more; for pictures
// (type 4) and animations (type 8) when it is above 128, or 128 or less when the
// item's colour-negate flag is set. The red plane is always made; with
// `colourPlanes` the green plane too on two- and full-colour screens (context.colors
// 1 or 2) and the blue plane on full-colour screens.
//
// Arrangement: whole planes (all red, all green, all blue bytes) for move effects
// 13-20 and for every item type 6 or above; otherwise page order: pages = bitmap
// height / item height, page size = red plane size / pages, and the result is red
// page 1, green page 1, blue page 1, red page 2, ...
//
// The result replaces the contents of `out`; returns its length in bytes. Returns 0
// (and leaves `out` empty) for a null bitmap, and in page order for a bitmap shorter
// than one item height, which has no page to send.
int PackPlanes(const QImage &bitmap, std::vector<quint8> &out, bool colourPlanes, const CInfo &item,
               const RenderContext &context);
