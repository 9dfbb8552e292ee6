#pragma once

#include <QImage>
#include <QRgb>

// The colour table of item text, area frames and effect frames. Index 0 red,
// 1 green, 2 yellow, 3 blue, 4 magenta, 5 cyan, 6 white.
constexpr int ColourIndexCountMax = 7;

// The drawing colour of a colour index. With the screen's Pixels setting 1, indexes
// 0 and 1 swap red and green (for panels wired the other way round). An index
// outside 0-6 draws as index 0.
QRgb ColourOf(int colourIndex, int pixels);

// The index of the table colour nearest to `colour` (a colour of rich text): each
// component of 128 or more counts as full, the others as none. -1 for a colour
// with no component of 128 or more (black).
int ColourIndexNearest(QRgb colour);

// How many indexes a colour list offers for the screen's Colors: 0 (one colour)
// offers red only, 1 (two colours) red, green and yellow, 2 (full colour) all seven.
int ColourIndexCount(int colors);

// The 32 x 16 swatch a colour list shows for an index, in the table's own colour.
QImage ColourSwatch(int colourIndex);
