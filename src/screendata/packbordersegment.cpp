/*
 * Packs a border segment's pixels one bit each into byte planes, thresholding the red and green
 * components separately and collecting eight bits before appending a byte.
 */
#include "screendata/packbordersegment.h"

void PackBorderSegment(const QImage &segment, std::vector<quint8> &red, std::vector<quint8> &green, int colors)
{
    if (segment.isNull())
        return;
    // Converting to RGB32 lets each scan line be read as QRgb values.
    const QImage pixels = segment.format() == QImage::Format_RGB32 ? segment
                                                                    : segment.convertToFormat(QImage::Format_RGB32);
    const bool withGreen = colors == 1;
    unsigned redByte = 0, greenByte = 0;
    int bits = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            // Shifting left puts the first pixel of each group of eight into bit 7.
            redByte = (redByte << 1) | (qRed(row[x]) >= 2 ? 1u : 0u);
            greenByte = (greenByte << 1) | (qGreen(row[x]) >= 2 ? 1u : 0u);
            // The bit count carries across row ends, so a byte can span two rows. For example, a
            // 3x3 segment yields one byte, and its ninth pixel is dropped.
            if (++bits == 8) {
                red.push_back(quint8(redByte));
                if (withGreen)
                    green.push_back(quint8(greenByte));
                redByte = greenByte = 0;
                bits = 0;
            }
        }
    }
}
