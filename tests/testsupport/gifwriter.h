#pragma once

#include <QByteArray>
#include <QImage>

#include <vector>

// Writes animated GIF files for tests and benchmarks (Qt reads GIF but cannot write
// it). Every frame covers the whole canvas and replaces the one before; the colour
// table holds the distinct colours of the frames (at most 256: further colours take
// the nearest entry). The image data is LZW with literal codes only, a clear code
// every 250 codes, so the code size stays at 9 bits.
QByteArray WriteGif(const std::vector<QImage> &frames, int delayCentiseconds = 5);
