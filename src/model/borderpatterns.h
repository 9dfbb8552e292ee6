#pragma once

#include <QtGlobal>

// The program border patterns: the picture shown in the pattern list, the border
// thickness and the length of one repeat, both in LED dots. A single-colour screen
// offers the first 20 patterns only.
struct BorderPattern
{
    int bitmapResource;
    quint8 thicknessDots;
    quint8 repeatDots;
};

constexpr int BorderPatternCount = 48;
constexpr int SingleColourBorderPatternCount = 20;

extern const BorderPattern BorderPatterns[BorderPatternCount];

constexpr int BorderPatternsOffered(int colors)
{
    return colors == 0 ? SingleColourBorderPatternCount : BorderPatternCount;
}
