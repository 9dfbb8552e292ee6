/*
 * Finds how many frames a frame effect renders for an item's size. RangeOf maps the effect code
 * and the dimensions to the start, end and step of the effect's sequence. FrameEffectFrameCount
 * turns that range into a count using integer division.
 */
#include "screendata/frameeffectcount.h"

#include <cstdlib>

namespace {

// The sign of `step` follows the direction from `start` to `end`.
struct Range
{
    int start;
    int end;
    int step;
};

// The effect engine's ranges of the frame effects; W/2 and H/2 are integer halves.
Range RangeOf(int effect, int w, int h)
{
    const int halfW = w / 2, halfH = h / 2;
    // An odd height is rounded up, so h = 7 gives 8 and the next line gives -8.
    const int hRoundedUpToEven = h + (h % 2);
    const int minusHRoundedUp = -h - (h % 2);
    switch (effect) {
    case 25: return {0, w, 8};
    case 27: return {0, 10, 1};
    case 28: return {0, 16, 1};
    case 29: return {0, (h + w) / 32 + 1, 1};
    case 30: case 52: return {halfH, -halfH, -2};
    case 31: case 37: return {0, h, 2};
    case 32: return {0, 360, 15};
    case 33: return {0, -360, -15};
    case 40: return {w, -w, -8};
    case 41: return {2 * w, 0, -8};
    case 42: return {0, 2 * w, 8};
    case 43: return {-w, w, 8};
    case 45: case 47: return {minusHRoundedUp, 0, 2};
    case 46: return {0, h % 2 == 0 ? h - 1 : h, 2};
    case 48: return {-halfH, halfH, 2};
    case 49: return {0, halfH + 1, 1};
    case 50: return {0, halfW, 4};
    case 51: return {0, halfW + 1, 4};
    case 53: return {halfH, 0, -1};
    case 54: return {0, halfW + 60, 4};
    case 55: return {halfW, 0, -4};
    case 56: return {0, halfH, 1};
    case 57: return {halfW, w, 4};
    case 58: return {halfW, h + w, 4};
    case 59: return {0, 59, 1};
    default: return {0, hRoundedUpToEven, 2}; // 26, 34, 35, 36, 38, 39, 44
    }
}

} // namespace

int FrameEffectFrameCount(int effect, int widthDots, int heightDots)
{
    // Codes outside 25-59 are rejected before any range is looked up.
    if (effect < 25 || effect > 59)
        return 0;
    const Range range = RangeOf(effect, widthDots, heightDots);
    // The division truncates toward zero. Effect 25 with w = 64 gives 64/8 + 1 = 9. Effect 30 with
    // h = 16 gives (-8-8)/-2 + 1 = 9. Effect 46 with h = 7 gives 7/2 + 1 = 4.
    return std::abs((range.end - range.start) / range.step) + 1;
}
