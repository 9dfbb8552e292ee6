#pragma once

#include <vector>

// The range of the running parameter s of one effect: s runs from start towards end
// by step. Sizes are LED dots: the frame (item) size and the content size.
struct EffectRange
{
    int start = 0;
    int end = 0;
    int step = 1;

    // The range of an effect code for a frame of widthDots × heightDots and content of
    // contentWidthDots × contentHeightDots. Codes outside 1–59 run from 0 to the frame
    // height and keep previousStep (2 when that is not positive, so they always finish).
    static EffectRange Of(int code, int widthDots, int heightDots, int contentWidthDots, int contentHeightDots,
                          int previousStep = 2);

    // Number of values of the frame sequence: |(end − start) ÷ step| + 1, truncating.
    int FrameCount() const;
    // start, start + step, … : FrameCount() values.
    std::vector<int> FrameSequence() const;
    // True while s has not yet reached end in the direction from start to end.
    bool NotYetAtEnd(int s) const { return start < end ? s < end : (start > end ? s > end : false); }

    bool operator==(const EffectRange &) const = default;
};

// The frame effects (25–59) are rendered frame by frame by this program; the others
// are performed by the controller.
constexpr bool IsFrameEffect(int code) { return code >= 25 && code <= 59; }
// Effects 17–20 move the content as one continuous strip.
constexpr bool IsContinuousMove(int code) { return code >= 17 && code <= 20; }
