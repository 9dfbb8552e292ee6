/*
 * Converts between QImage pictures and rows of characters, one character per pixel. PixelFromChar
 * maps each letter to a full-intensity colour, and unknown characters become black. CharFromPixel
 * thresholds each channel at 128 and looks up a character by the three resulting bits. A picture
 * built by ImageFromRows therefore reads back as the same rows, except that unknown characters
 * come back as '.'.
 */
#include "asciiimage.h"

namespace {

QRgb PixelFromChar(char c)
{
    switch (c) {
    case 'R': return qRgb(255, 0, 0);
    case 'G': return qRgb(0, 255, 0);
    case 'Y': return qRgb(255, 255, 0);
    case 'B': return qRgb(0, 0, 255);
    case 'M': return qRgb(255, 0, 255);
    case 'C': return qRgb(0, 255, 255);
    case 'W': return qRgb(255, 255, 255);
    default: return qRgb(0, 0, 0);
    }
}

} // namespace

char CharFromPixel(QRgb pixel)
{
    // Example: qRgb(200, 100, 30) has only red lit, giving index 4 and 'R'. A pixel with red and
    // green lit gives index 6 and 'Y'.
    const bool r = qRed(pixel) >= 128, g = qGreen(pixel) >= 128, b = qBlue(pixel) >= 128;
    static const char table[8] = {'.', 'B', 'G', 'C', 'R', 'M', 'Y', 'W'};
    return table[(r ? 4 : 0) | (g ? 2 : 0) | (b ? 1 : 0)];
}

QImage ImageFromRows(const std::vector<std::string> &rows)
{
    const int height = int(rows.size());
    // The width comes from the first row. Shorter rows leave the rest black, and longer rows are
    // cut off.
    const int width = rows.empty() ? 0 : int(rows.front().size());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width && x < int(rows[y].size()); ++x)
            image.setPixel(x, y, PixelFromChar(rows[y][x]));
    return image;
}

std::vector<std::string> RowsFromImage(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<std::string> rows;
    rows.reserve(rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        std::string row(rgb.width(), '.');
        // Reading the scan line as QRgb values relies on the RGB32 conversion above, which stores
        // 32 bits per pixel.
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            row[x] = CharFromPixel(line[x]);
        rows.push_back(std::move(row));
    }
    return rows;
}
