#pragma once

#include "items/bitmapitemdata.h"
#include "model/item.h"

#include <gtest/gtest.h>

#include <vector>

// `drawn` and `released` are copies of one item that was not drawn yet: draws the
// first, measures the second without drawing, and expects the same content size and
// page count, and the same bytes packed band by band as the drawn item packs (with
// more than one band exactly when `severalBands`).
inline void ExpectReleasedPacksAsDrawn(Item &drawn, Item &released, bool severalBands)
{
    drawn.Render();
    ASSERT_GT(drawn.pageCount, 0);
    const QSize content = drawn.contentBitmap.size();
    EXPECT_EQ(qint64(content.width()) * content.height() > ContentBandDots, severalBands)
        << content.width() << "x" << content.height();

    ASSERT_TRUE(released.ReleaseUndrawn());
    EXPECT_TRUE(released.bitmapsReleased());
    EXPECT_TRUE(released.contentBitmap.isNull());
    EXPECT_EQ(released.contentDots(), content);
    EXPECT_EQ(released.pageCount, drawn.pageCount);

    std::vector<quint8> expected, banded;
    ASSERT_GT(drawn.EncodeData(expected), 0);
    EXPECT_EQ(released.EncodeReleasedData(banded), int(expected.size()));
    EXPECT_TRUE(banded == expected);
    EXPECT_TRUE(released.contentBitmap.isNull());
}
