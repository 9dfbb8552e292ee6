/*
 * Checks that PackBorderSegment appends a segment row by row, eight dots per byte with the
 * leftmost dot in the high bit, to the red vector, and only when colors is 1 also to the green
 * one, keeping what the vectors held. Trace: row "RRGGYY.." gives red 11001100 = CC and green
 * 00111100 = 3C.
 */
#include "screendata/packbordersegment.h"

#include "asciiimage.h"
#include "hex.h"

#include <gtest/gtest.h>

TEST(PackBorderSegment, AppendsRedAndOnTwoColourScreensGreen)
{
    const QImage segment = ImageFromRows({"RRGGYY..", "....RRRR", "YYY....."});
    struct Case { int colors; const char *red; const char *green; };
    const Case cases[] = {
        {0, "AA CC 0F E0", "BB"},
        {1, "AA CC 0F E0", "BB 3C 00 E0"},
        {2, "AA CC 0F E0", "BB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colors);
        std::vector<quint8> red{0xAA}, green{0xBB};
        PackBorderSegment(segment, red, green, c.colors);
        EXPECT_EQ(ToHex(red.data(), red.size()), c.red);
        EXPECT_EQ(ToHex(green.data(), green.size()), c.green);
    }
}

TEST(PackBorderSegment, ComponentTwoIsLitAndShortTailsAreDropped)
{
    QImage segment(12, 1, QImage::Format_RGB32);
    segment.fill(qRgb(1, 1, 1));
    segment.setPixel(0, 0, qRgb(2, 0, 0));
    segment.setPixel(7, 0, qRgb(2, 2, 0));
    segment.setPixel(8, 0, qRgb(255, 255, 0));
    std::vector<quint8> red, green;
    // A value of 2 counts as lit while 1 does not; of 12 dots only one byte forms: dot 0 and dot 7
    // give red 81, dot 7 alone gives green 01, and dots 8-11 are dropped.
    PackBorderSegment(segment, red, green, 1);
    EXPECT_EQ(ToHex(red.data(), red.size()), "81");
    EXPECT_EQ(ToHex(green.data(), green.size()), "01");
}
