#pragma once

#include "screendata/screendatareader.h"
#include "screendata/screendatavalidator.h"

#include <vector>

// One item as an image holds it: its header, its data block and its area.
struct ItemInImage
{
    const ScreenDataLayout::Item &header;   // header.dataBytes bytes at header.dataIndex
    const quint8 *block;                    // the first byte of the data block
    int areaWidthDots = 0;                  // the item is as large as its area
    int areaHeightDots = 0;
    int planeCount = 1;                     // colour planes of the screen: 1, 2 or 3
};

// A fault of one item; `byteIndex` is an index within the image.
struct ItemFault
{
    ScreenDataFault fault = ScreenDataFault::None;
    size_t byteIndex = 0;
    qint64 found = 0;
    qint64 expected = 0;
};

// The checks of the items of one area type code: the speed byte, the header fields
// the kind fixes, and the data block against the header. Every item kind has its
// entry in one table (itemdatachecks.cpp); a kind whose block the image does not
// describe in full checks what the image format fixes of it.
using ItemCheck = void (*)(const ItemInImage &item, std::vector<ItemFault> &faults);

// The check of the items of areas of `areaTypeCode`; null for a code of no area kind.
ItemCheck ItemCheckOf(int areaTypeCode);
