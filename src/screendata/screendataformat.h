#pragma once

#include "model/nodekind.h"

#include <QtGlobal>

#include <cstddef>
#include <vector>

// The fixed sizes, constant bytes and codes of the screen data image that the
// builder writes and the reader and the validator check. All sizes in bytes.
namespace ScreenDataFormat {

constexpr size_t HeaderBytes = 18;        // up to the program count
constexpr size_t TrailerBytes = 16;       // after the terminator
constexpr size_t ItemHeaderBytes = 13;
constexpr size_t BorderBlockHeaderBytes = 7;
constexpr quint8 Terminator = 0x04;
constexpr quint8 HeaderMarker = 0xFF;     // byte 4
constexpr quint8 HeaderVersion = 0x11;    // byte 8
constexpr quint8 ItemMarker = 0x13;       // bytes 3 and 4 of every item header
// Card type 254 travels as 0x60; the controller knows no 254.
constexpr int CardTypeWrittenAs96 = 254;
constexpr int CardType96 = 0x60;
// Left and right border segments stand in a bitmap this wide.
constexpr int BorderSegmentWidthDots = 8;

// Area type codes of the area record.
enum AreaTypeCode : int {
    BitmapArea = 1,      // subtitle, text, picture, table
    DialArea = 2,
    DateArea = 3,
    AnimationArea = 4,
    TimingArea = 5,
    LunarArea = 6,
};

// The area type code of an area of item kind `itemKind`; -1 for no area kind.
constexpr int AreaTypeCodeOf(int itemKind)
{
    switch (itemKind) {
    case KindSubtitle: case KindText: case KindPicture: case KindTable: return BitmapArea;
    case KindDial: return DialArea;
    case KindDate: return DateArea;
    case KindAnimation: return AnimationArea;
    case KindTiming: return TimingArea;
    case KindLunar: return LunarArea;
    default: return -1;
    }
}

// Positions, relative to a data block's first byte, of the 32-bit offsets that the
// item writes relative to its block and the builder makes image indexes minus one:
//   dial clock  0, 12, 16, 20 and 34 + 4k for k = 0 ... 119
//   date/time   9, 13, 17        timing 25        lunar calendar 4
std::vector<size_t> InternalOffsetPositions(int itemKind);

} // namespace ScreenDataFormat
