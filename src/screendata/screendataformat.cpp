/*
 * Lists, for each item kind, the positions in its data block of the 32-bit offsets that the
 * builder turns into image indexes minus one; every other kind gets an empty list.
 */
#include "screendata/screendataformat.h"

namespace ScreenDataFormat {

std::vector<size_t> InternalOffsetPositions(int itemKind)
{
    switch (itemKind) {
    case KindDial: {
        std::vector<size_t> positions{0, 12, 16, 20};
        for (size_t k = 0; k < 120; ++k)
            positions.push_back(34 + 4 * k);
        return positions;
    }
    case KindDate: return {9, 13, 17};
    case KindTiming: return {25};
    case KindLunar: return {4};
    default: return {};
    }
}

} // namespace ScreenDataFormat
