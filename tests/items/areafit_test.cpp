/*
 * Checks how FitAreaToContent resizes an area to content scaled by zoom 2 inside the client
 * rectangle. A 40×16 content becomes 80×32 units. The left edge is kept if the content fits,
 * otherwise the right edge; when neither fits, the area is cut at the client edge.
 */
#include "items/areafit.h"

#include <gtest/gtest.h>

TEST(FitAreaToContent, KeepsLeftThenRightThenCutsAtTheClient)
{
    const Rect client{0, 0, 640, 192};
    struct Case { const char *what; Rect area; QSize content; int border; Rect fitted; };
    const Case cases[] = {
        {"fits to the right and below", {100, 10, 300, 50}, {40, 16}, 0, {100, 10, 180, 42}},
        {"fits exactly at the right edge", {560, 0, 600, 32}, {40, 16}, 0, {560, 0, 640, 32}},
        {"keeps the right edge", {600, 10, 630, 50}, {40, 16}, 0, {550, 10, 630, 42}},
        {"too wide both ways: cut at the right", {100, 10, 300, 50}, {400, 16}, 0, {100, 10, 640, 42}},
        {"too tall: cut at the bottom", {100, 170, 300, 190}, {40, 16}, 0, {100, 170, 180, 192}},
        // A 2-dot border at zoom 2 takes 4 units off the bottom.
        {"border reduces the bottom", {100, 170, 300, 190}, {40, 8}, 2, {100, 170, 180, 186}},
        {"border leaves room", {100, 100, 300, 190}, {40, 8}, 2, {100, 100, 180, 116}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FitAreaToContent(c.area, c.content, 2, client, c.border), c.fitted);
    }
}
