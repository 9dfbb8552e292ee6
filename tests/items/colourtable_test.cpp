/*
 * Table-driven checks that colour indexes and RGB values convert both ways, that the number of
 * offered indexes grows with the screen's colour setting, and that a swatch is a solid field of
 * one colour.
 */
#include "items/colourtable.h"

#include "asciiimage.h"

#include <gtest/gtest.h>

TEST(ColourOf, GivesTheTableColourAndSwapsRedAndGreenForPixelsOne)
{
    struct Case { int index; int pixels; QRgb colour; };
    // Each case is an index, a pixels setting and the RGB expected; with pixels 1, indexes 0 and 1
    // trade red and green and the rest keep their colour.
    const Case cases[] = {
        {0, 0, qRgb(255, 0, 0)},     {1, 0, qRgb(0, 255, 0)},     {2, 0, qRgb(255, 255, 0)},
        {3, 0, qRgb(0, 0, 255)},     {4, 0, qRgb(255, 0, 255)},   {5, 0, qRgb(0, 255, 255)},
        {6, 0, qRgb(255, 255, 255)},
        {0, 1, qRgb(0, 255, 0)},     {1, 1, qRgb(255, 0, 0)},     {2, 1, qRgb(255, 255, 0)},
        {3, 1, qRgb(0, 0, 255)},     {6, 1, qRgb(255, 255, 255)},
        // Only the value 1 swaps.
        {0, 2, qRgb(255, 0, 0)},
        // Indexes outside the table draw as index 0.
        {7, 0, qRgb(255, 0, 0)},     {-1, 1, qRgb(0, 255, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " pixels " << c.pixels);
        EXPECT_EQ(ColourOf(c.index, c.pixels), c.colour);
    }
}

TEST(ColourIndexCount, OffersIndexesByTheScreensColours)
{
    EXPECT_EQ(ColourIndexCount(0), 1);   // red
    EXPECT_EQ(ColourIndexCount(1), 3);   // red, green, yellow
    EXPECT_EQ(ColourIndexCount(2), 7);   // all
}

TEST(ColourSwatch, IsA32By16FieldOfTheColour)
{
    const QImage swatch = ColourSwatch(2);
    EXPECT_EQ(swatch.size(), QSize(32, 16));
    // Index 2 is yellow, which RowsFromImage shows as 'Y' in every one of the 16 rows of 32 dots.
    EXPECT_EQ(RowsFromImage(swatch), std::vector<std::string>(16, std::string(32, 'Y')));
}

TEST(ColourIndexNearest, TakesEachComponentFromHalfOnAsFull)
{
    struct Case { QRgb colour; int index; };
    // A component counts as on from 128 up, so (128, 127, 0) is pure red, index 0; black and (127,
    // 127, 127) light nothing and give -1.
    const Case cases[] = {
        {qRgb(255, 0, 0), 0},     {qRgb(128, 127, 0), 0},   {qRgb(0, 200, 10), 1},  {qRgb(250, 250, 0), 2},
        {qRgb(0, 0, 128), 3},     {qRgb(255, 0, 255), 4},   {qRgb(0, 130, 130), 5}, {qRgb(192, 192, 192), 6},
        {qRgb(0, 0, 0), -1},      {qRgb(127, 127, 127), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.colour);
        EXPECT_EQ(ColourIndexNearest(c.colour), c.index);
    }
}
