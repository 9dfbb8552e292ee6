#include "items/packplanes.h"

#include "model/nodekind.h"

#include "asciiimage.h"
#include "hex.h"

#include <gtest/gtest.h>

namespace {

// An item of `type` whose item height is `heightDots`, with `effect`.
struct PackedItem : CInfo
{
    PackedItem(int itemType, int effectCode, int heightDots) : CInfo(itemType)
    {
        effect = quint8(effectCode);
        SetItemSize(8, heightDots);
    }
    int Render(const RenderContext &) override { return 0; }
    int EncodeData(std::vector<quint8> &, const RenderContext &) override { return 0; }
    void ExchangeProperties(bool) override {}
};

std::string Packed(const QImage &image, const CInfo &item, int colors, bool colourPlanes = true)
{
    std::vector<quint8> out{0xEE};   // replaced, not appended to
    const int count = PackPlanes(image, out, colourPlanes, item, RenderContext{colors, 0});
    EXPECT_EQ(count, int(out.size()));
    return ToHex(out.data(), out.size());
}

} // namespace

TEST(PackPlanes, PacksEightPixelsToAByteFirstPixelInBit7)
{
    const PackedItem item(KindSubtitle, 1, 2);
    const QImage image = ImageFromRows({"R.......",
                                        "RRRR..RR"});
    EXPECT_EQ(Packed(image, item, 0), "80 F3");
}

TEST(PackPlanes, CountsStraightThroughRowsAndDropsAShortLastGroup)
{
    // 3 x 4 = 12 pixels: the first byte takes row 0, row 1 and two dots of row 2;
    // the last four pixels make no byte.
    const PackedItem item(KindSubtitle, EffectMoveLeft, 4);
    const QImage image = ImageFromRows({"R.R",
                                        ".R.",
                                        "RRR",
                                        "RRR"});
    EXPECT_EQ(Packed(image, item, 0), "AB");
}

TEST(PackPlanes, TwoColourPagesAlternateRedAndGreenPageByPage)
{
    // Item height 1: two pages of one byte per plane each.
    const PackedItem item(KindText, 1, 1);
    const QImage image = ImageFromRows({"RY......",
                                        "GG.....Y"});
    EXPECT_EQ(Packed(image, item, 1), "C0 40 01 C1");
    // Without colour planes only red remains.
    EXPECT_EQ(Packed(image, item, 1, false), "C0 01");
}

TEST(PackPlanes, MoveEffectsAndClockItemsGiveWholePlanes)
{
    const QImage image = ImageFromRows({"RY......",
                                        "GG.....W"});
    struct Case { int type; int effect; };
    for (const Case c : {Case{KindSubtitle, 13}, Case{KindTable, 20}, Case{KindDate, 1}}) {
        SCOPED_TRACE(c.type * 100 + c.effect);
        const PackedItem item(c.type, c.effect, 1);
        EXPECT_EQ(Packed(image, item, 2), "C0 01 40 C1 00 01");
    }
}

TEST(PackPlanes, PicturesUseTheHalfwayThresholdAndNegate)
{
    QImage image(8, 1, QImage::Format_RGB32);
    const int reds[] = {0, 1, 2, 128, 129, 200, 255, 3};
    for (int x = 0; x < 8; ++x)
        image.setPixel(x, 0, qRgb(reds[x], 0, 0));
    PackedItem text(KindSubtitle, 1, 1);
    EXPECT_EQ(Packed(image, text, 0), "3F");   // 2 or more
    PackedItem picture(KindPicture, 1, 1);
    EXPECT_EQ(Packed(image, picture, 0), "0E");   // above 128
    picture.colorNegate = 1;
    EXPECT_EQ(Packed(image, picture, 0), "F1");   // 128 or less
}

TEST(PackPlanes, RefusesABitmapWithoutAWholePage)
{
    const PackedItem item(KindSubtitle, 1, 4);
    std::vector<quint8> out{1, 2};
    EXPECT_EQ(PackPlanes(ImageFromRows({"RRRRRRRR"}), out, true, item, RenderContext{}), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(PackPlanes(QImage(), out, true, item, RenderContext{}), 0);
}
