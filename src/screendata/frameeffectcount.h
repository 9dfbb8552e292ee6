#pragma once

// The number of frames that the frame effects 25-59 render for an item of
// widthDots x heightDots: the length of the effect's frame sequence, the values
// start, start + step, ... up to end, |(end - start) / step| + 1 of them (truncating),
// with the range the display effect engine sets for the code. The item header's
// count field of a frame-effect item holds it. 0 for any other code.
int FrameEffectFrameCount(int effect, int widthDots, int heightDots);
