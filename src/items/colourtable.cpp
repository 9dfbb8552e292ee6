/*
 * Maps the seven colour indexes to fixed RGB colours and maps colours back to indexes, applying
 * the panel's red and green swap when drawing.
 */
#include "items/colourtable.h"

namespace {

constexpr QRgb TableColours[ColourIndexCountMax] = {
    qRgb(255, 0, 0),     // 0 red
    qRgb(0, 255, 0),     // 1 green
    qRgb(255, 255, 0),   // 2 yellow
    qRgb(0, 0, 255),     // 3 blue
    qRgb(255, 0, 255),   // 4 magenta
    qRgb(0, 255, 255),   // 5 cyan
    qRgb(255, 255, 255), // 6 white
};

} // namespace

QRgb ColourOf(int colourIndex, int pixels)
{
    if (colourIndex < 0 || colourIndex >= ColourIndexCountMax)
        colourIndex = 0;
    // With pixels 1, index 0 draws green and index 1 red; indexes 2-6 are unchanged.
    if (pixels == 1 && colourIndex <= 1)
        colourIndex = 1 - colourIndex;
    return TableColours[colourIndex];
}

int ColourIndexNearest(QRgb colour)
{
    // Each component snaps to 0 or 255: (200, 100, 130) becomes (255, 0, 255), index 4; black
    // matches no entry.
    const QRgb full = qRgb(qRed(colour) >= 128 ? 255 : 0, qGreen(colour) >= 128 ? 255 : 0, qBlue(colour) >= 128 ? 255 : 0);
    for (int index = 0; index < ColourIndexCountMax; ++index)
        if (TableColours[index] == full)
            return index;
    return -1;
}

int ColourIndexCount(int colors)
{
    if (colors <= 0)
        return 1;
    return colors == 1 ? 3 : ColourIndexCountMax;
}

QImage ColourSwatch(int colourIndex)
{
    QImage swatch(32, 16, QImage::Format_RGB32);
    // Pixels 0 is passed, so a swatch shows the table colour, never swapped.
    swatch.fill(ColourOf(colourIndex, 0));
    return swatch;
}
