#include "items/packplanes.h"

#include "asciiimage.h"
#include "hex.h"

#include <gtest/gtest.h>

namespace {

PlanePacking Packing(int itemType, int effect, int itemHeightDots, int colors, bool negate = false)
{
    PlanePacking packing;
    packing.itemType = itemType;
    packing.effect = effect;
    packing.itemHeightDots = itemHeightDots;
    packing.colors = colors;
    packing.colourNegate = negate;
    return packing;
}

std::string Packed(const QImage &bitmap, const PlanePacking &packing, bool colourPlanes = true)
{
    std::vector<quint8> out{0xEE}; // replaced, never appended to
    const int length = PackPlanes(bitmap, out, colourPlanes, packing);
    EXPECT_EQ(length, int(out.size()));
    return ToHex(out.data(), out.size());
}

QImage Filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST(PackPlanes, SixtyFourBySixteenIsOneHundredTwentyEightBytesPerPlane)
{
    const QImage page = Filled(64, 16, qRgb(255, 0, 0));
    struct Case { int colors; size_t bytes; };
    const Case cases[] = {{0, 128}, {1, 256}, {2, 384}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colors);
        std::vector<quint8> out;
        ASSERT_EQ(PackPlanes(page, out, true, Packing(KindSubtitle, 1, 16, c.colors)), int(c.bytes));
        // Red first, all lit; the green and blue planes all dark.
        EXPECT_EQ(std::vector<quint8>(out.begin(), out.begin() + 128), std::vector<quint8>(128, 0xFF));
        EXPECT_EQ(std::vector<quint8>(out.begin() + 128, out.end()), std::vector<quint8>(c.bytes - 128, 0x00));
    }
}

TEST(PackPlanes, BitsRunStraightThroughTheRowsFirstPixelInBitSeven)
{
    // 5 x 3 = 15 pixels: one whole byte, the last seven pixels are not written.
    const QImage bitmap = ImageFromRows({"R.R..",
                                         "RRR.R",
                                         "RRRRR"});
    EXPECT_EQ(Packed(bitmap, Packing(KindDate, 1, 3, 0)), "A7");
    // Twelve pixels of 4 x 3 give one byte; the row boundary falls inside it.
    EXPECT_EQ(Packed(ImageFromRows({"R...", "...R", "RRRR"}), Packing(KindDate, 1, 3, 0)), "81");
}

TEST(PackPlanes, LitThresholdDependsOnItemTypeAndColourNegate)
{
    struct Case { int itemType; bool negate; int component; bool lit; };
    const Case cases[] = {
        {KindSubtitle, false, 1, false}, {KindSubtitle, false, 2, true},  {KindText, false, 128, true},
        {KindDate, true, 1, false},      {KindTable, true, 255, true},    // negate only counts for pictures
        {KindPicture, false, 128, false}, {KindPicture, false, 129, true},
        {KindPicture, true, 128, true},   {KindPicture, true, 129, false},
        {KindAnimation, false, 129, true}, {KindAnimation, true, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.itemType << " " << c.negate << " " << c.component);
        const QImage bitmap = Filled(8, 1, qRgb(c.component, c.component, c.component));
        EXPECT_EQ(Packed(bitmap, Packing(c.itemType, 1, 1, 2, c.negate)), c.lit ? "FF FF FF" : "00 00 00");
    }
}

// Every value of every component, each beside other values in the other two
// components, in aligned and unaligned widths: a component is lit from 2 on (from
// 129 on for pictures, below that with colour negate) whatever its neighbours hold.
TEST(PackPlanes, EachComponentIsTestedOnItsOwnAtEveryValue)
{
    for (const bool picture : {false, true})
        for (const bool negate : {false, true})
            for (const int width : {8, 13}) {
                SCOPED_TRACE(testing::Message() << picture << " " << negate << " " << width);
                const int dots = 3 * 256;
                const int height = (dots + width - 1) / width;
                QImage bitmap(width, height, QImage::Format_RGB32);
                bitmap.fill(Qt::black);
                std::vector<int> components;
                for (int i = 0; i < dots; ++i) {
                    const int value = i % 256, other = (value * 37 + 11) % 256, third = 255 - value;
                    const QRgb pixel = i < 256 ? qRgb(value, other, third)
                        : i < 512            ? qRgb(third, value, other)
                                             : qRgb(other, third, value);
                    bitmap.setPixel(i % width, i / width, pixel);
                }
                const PlanePacking packing = Packing(picture ? KindPicture : KindSubtitle, 13, height, 2, negate);
                std::vector<quint8> out;
                ASSERT_GT(PackPlanes(bitmap, out, true, packing), 0);
                const size_t planeBytes = size_t(width * height / 8);
                ASSERT_EQ(out.size(), 3 * planeBytes);
                for (int plane = 0; plane < 3; ++plane)
                    for (size_t bit = 0; bit < planeBytes * 8; ++bit) {
                        const QRgb pixel = bitmap.pixel(int(bit % size_t(width)), int(bit / size_t(width)));
                        const int component = plane == 0 ? qRed(pixel) : plane == 1 ? qGreen(pixel) : qBlue(pixel);
                        const bool lit = picture ? (component >= 129) != negate : component >= 2;
                        const bool packed = (out[size_t(plane) * planeBytes + bit / 8] >> (7 - bit % 8)) & 1;
                        ASSERT_EQ(packed, lit) << "plane " << plane << " dot " << bit << " value " << component;
                    }
            }
}

TEST(PackPlanes, PageOrderInterleavesThePlanesPageByPage)
{
    // Three 8 x 2 pages on a two-colour screen: page 1 red, page 2 green, page 3 yellow,
    // each with its second row dark.
    const QImage bitmap = ImageFromRows({"RRRRRRRR", "........",
                                         "GGGGGGGG", "........",
                                         "YYYYYYYY", "........"});
    EXPECT_EQ(Packed(bitmap, Packing(KindText, 1, 2, 1)), "FF 00 00 00 00 00 FF 00 FF 00 FF 00");
    // A move effect keeps whole planes: all red, then all green.
    EXPECT_EQ(Packed(bitmap, Packing(KindText, 17, 2, 1)), "FF 00 00 00 FF 00 00 00 FF 00 FF 00");
    // So does every item type from 6 on, whatever its effect.
    EXPECT_EQ(Packed(bitmap, Packing(KindDial, 1, 2, 1)), "FF 00 00 00 FF 00 00 00 FF 00 FF 00");
    // Without colour planes only red is sent.
    EXPECT_EQ(Packed(bitmap, Packing(KindText, 1, 2, 1), false), "FF 00 00 00 FF 00");
}

TEST(PackPlanes, FullColourPagesCarryRedGreenAndBlue)
{
    const QImage bitmap = ImageFromRows({"BBBBBBBB", "MMMMMMMM"});
    EXPECT_EQ(Packed(bitmap, Packing(KindSubtitle, 3, 1, 2)), "00 00 FF FF 00 FF");
}

TEST(PackPlanes, RowsBelowTheLastWholePageAreNotSent)
{
    // Item height 2: two whole pages; the fifth row is no page.
    const QImage bitmap = ImageFromRows({"RRRRRRRR", "........", "........", "RRRRRRRR", "RRRRRRRR"});
    EXPECT_EQ(Packed(bitmap, Packing(KindSubtitle, 1, 2, 1)), "FF 00 00 00 00 FF 00 00");
}

TEST(PackPlanes, RefusesWhatHasNoPage)
{
    std::vector<quint8> out{1, 2};
    EXPECT_EQ(PackPlanes(QImage(), out, true, Packing(KindSubtitle, 1, 16, 0)), 0);
    EXPECT_TRUE(out.empty());
    out = {1, 2};
    EXPECT_EQ(PackPlanes(Filled(64, 15, qRgb(255, 0, 0)), out, true, Packing(KindSubtitle, 1, 16, 0)), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(PackPlanes(Filled(64, 15, qRgb(255, 0, 0)), out, true, Packing(KindSubtitle, 1, 0, 0)), 0);
    // A moving strip has no pages: 15 rows are fine.
    EXPECT_EQ(PackPlanes(Filled(64, 15, qRgb(255, 0, 0)), out, true, Packing(KindSubtitle, 19, 16, 0)), 120);
}

TEST(PackPlanes, PackingOfAnItemTakesItsTypeEffectNegateAndHeight)
{
    class PictureLike : public Item
    {
    public:
        PictureLike() : Item(KindPicture) {}
        void Draw() override {}
        int EncodeData(std::vector<quint8> &) const override { return 0; }
        void ExchangeProperties(QStringList &, bool) override {}
    } item;
    item.SetItemSize(64, 24);
    item.effect = 13;
    item.colorNegate = 1;
    item.renderContext = RenderContext{1, 0};
    const PlanePacking packing = PlanePacking::Of(item);
    EXPECT_EQ(packing.itemType, KindPicture);
    EXPECT_EQ(packing.effect, 13);
    EXPECT_TRUE(packing.colourNegate);
    EXPECT_EQ(packing.itemHeightDots, 24);
    EXPECT_EQ(packing.colors, 1);
}

TEST(PackPlanes, PagesOfAWidthNotAMultipleOfEightAreCutFromTheContinuousPlane)
{
    // 4 x 6 dots, item height 3: a plane of 24 bits = 3 bytes 81 FA 0F, cut into two
    // pages of 3 / 2 = 1 byte each; the bytes run on across the page boundary.
    const QImage bitmap = ImageFromRows({"R...", "...R", "RRRR", "R.R.", "....", "RRRR"});
    EXPECT_EQ(Packed(bitmap, Packing(KindSubtitle, 1, 3, 0)), "81 FA");
    // Whole-plane order sends all three bytes.
    EXPECT_EQ(Packed(bitmap, Packing(KindSubtitle, 19, 3, 0)), "81 FA 0F");
}
