/*
 * Picks, per effect code, the start, end and step of the running value s from the frame and
 * content sizes, and expands a range into its list of s values. Negative steps make s count down.
 * FrameCount and FrameSequence share one truncating division, so the last value can stop short of
 * end.
 */
#include "effects/effectrange.h"

#include <cstdlib>

EffectRange EffectRange::Of(int code, int w, int h, int contentWidth, int contentHeight, int previousStep)
{
    // 1 when H is odd. With H 15, the fallback range for codes 1–59 ends at 16, so steps of 2 from
    // 0 land exactly on the end.
    const int oddH = h % 2 != 0 ? 1 : 0;
    switch (code) {
    case 1: return {0, w, 3};
    case 2: case 5: case 6: case 15: case 16: case 23: case 24: return {0, w, 2};
    case 3: case 4: case 31: case 37: return {0, h, 2};
    case 7: case 56: return {0, h / 2, 1};
    case 8: return {0, h / 2, 2};
    case 9: case 10: return {0, w / 2, 1};
    case 11: case 12: case 28: return {0, 16, 1};
    case 17: case 18: return {0, contentHeight + (contentHeight % 2 != 0 ? 1 : 0), 2};
    case 19: case 20: return {0, contentWidth, 2};
    case 25: return {0, w, 8};
    case 27: return {0, 10, 1};
    case 29: return {0, (h + w) / 32 + 1, 1};
    case 30: case 52: return {h / 2, -(h / 2), -2};
    case 32: return {0, 360, 15};
    case 33: return {0, -360, -15};
    case 40: return {w, -w, -8};
    case 41: return {2 * w, 0, -8};
    case 42: return {0, 2 * w, 8};
    case 43: return {-w, w, 8};
    case 45: case 47: return {-h - oddH, 0, 2};
    case 46: return {0, oddH ? h : h - 1, 2};
    case 48: return {-(h / 2), h / 2, 2};
    case 49: return {0, h / 2 + 1, 1};
    case 50: return {0, w / 2, 4};
    case 51: return {0, w / 2 + 1, 4};
    case 53: return {h / 2, 0, -1};
    case 54: return {0, w / 2 + 60, 4};
    case 55: return {w / 2, 0, -4};
    case 57: return {w / 2, w, 4};
    case 58: return {w / 2, h + w, 4};
    case 59: return {0, 59, 1};
    default: break;
    }
    if (code >= 1 && code <= 59) // 13, 14, 21, 22, 26, 34, 35, 36, 38, 39, 44
        return {0, h + oddH, 2};
    // Keeps the step of the previous range, replacing a non-positive one with 2.
    return {0, h, previousStep > 0 ? previousStep : 2};
}

int EffectRange::FrameCount() const
{
    if (step == 0)
        return 1;
    // The division truncates: 0 to 7 by 2 gives 3, so 4 values 0, 2, 4, 6, never 7; 8 to −8 by −2
    // gives 9 values.
    return std::abs((end - start) / step) + 1;
}

std::vector<int> EffectRange::FrameSequence() const
{
    const int count = FrameCount();
    std::vector<int> values;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.push_back(start + i * step);
    return values;
}
