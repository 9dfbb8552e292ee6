#pragma once

#include "effects/borderside.h"

#include <QImage>

// Draws the program border patterns (0-47) into border strips. Each pattern is one
// of 24 drawing routines with a colour; a routine repeats a small motif along the
// strip every period. Positions inside a motif are (along, across): along runs left
// to right on the top and bottom strips and top to bottom on the left and right
// strips; across counts from the strip's top edge (top, bottom) or left edge (left,
// right).

// The length in LED dots after which the motif of `patternIndex` repeats; 1 for the
// unbroken line, 0 for an index outside 0-47.
int BorderPatternPeriodDots(int patternIndex);

// Draws pattern `patternIndex` along `strip`, the strip of `side`: a top or bottom
// strip is as wide as it is long and as high as the border is thick, a left or right
// strip the other way round. Dots of the motif are set in red, green or yellow; the
// other dots are left as they are (Prepare clears the strips to black first). A
// motif row beyond the strip's thickness is cut off. Returns false, drawing nothing,
// for an index outside 0-47 or a strip that is null or not QImage::Format_RGB32.
bool PaintBorderPattern(QImage &strip, int patternIndex, BorderSide side);
