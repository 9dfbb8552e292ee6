#pragma once

#include <QImage>

#include <vector>

// `PackBorderSegment`: the packer of program border segments. Appends the red plane
// of `segment` to `red` and, on a two-colour screen (`colors` 1) only, its green plane
// to `green`; a full-colour screen gets the red plane alone. A dot is lit when its
// component is 2 or more; eight pixels to a byte, the first in bit 7, straight
// through the bitmap in reading order; a final group of fewer than eight pixels is
// not written. Nothing is appended for a null segment.
void PackBorderSegment(const QImage &segment, std::vector<quint8> &red, std::vector<quint8> &green, int colors);
