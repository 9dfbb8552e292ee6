/*
 * Checks AnimationItem: loading a GIF into frames, drawing one frame at a time into frameBitmap,
 * and encoding every frame one after another. Load either replaces the frames and the path or
 * leaves both untouched, so a refused file keeps the earlier animation. Render sets pageCount to
 * the number of frames. EncodeData writes all frames and then leaves the preview on its current
 * page. Properties are exchanged as exactly three strings, and the residence time is clamped.
 */
#include "items/animationitem.h"

#include "asciiimage.h"
#include "gifwriter.h"
#include "hex.h"
#include "tempdatadir.h"

#include <gtest/gtest.h>

namespace {

QImage Filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

const QString ThreeFrames = QStringLiteral(BRIVANE_TEST_DATA_DIR "/items/data/three-frames.gif");

} // namespace

// The committed fixture holds three 4×2 frames: red, green, and blue with one white dot.
TEST(AnimationLoad, TheCommittedGifGivesThreeFramesDrawnToTheItem)
{
    AnimationItem item;
    item.SetItemSize(4, 2);
    ASSERT_TRUE(item.Load(ThreeFrames));
    EXPECT_EQ(item.frameCount(), 3);
    EXPECT_TRUE(item.isAnimated());
    EXPECT_EQ(item.text, ThreeFrames);
    item.Render();
    EXPECT_EQ(item.pageCount, 3);
    EXPECT_EQ(item.currentPage, 0);
    EXPECT_EQ(RowsFromImage(item.frameBitmap), (std::vector<std::string>{"RRRR", "RRRR"}));
    item.ShowPage(1);
    EXPECT_EQ(RowsFromImage(item.frameBitmap), (std::vector<std::string>{"GGGG", "GGGG"}));
    item.ShowPage(2);
    EXPECT_EQ(RowsFromImage(item.frameBitmap), (std::vector<std::string>{"BBBB", "BWBB"}));
    EXPECT_EQ(item.currentPage, 2);
    // Outside the frames nothing is drawn.
    item.DrawFrame(3);
    EXPECT_EQ(item.currentPage, 2);
    EXPECT_EQ(RowsFromImage(item.frameBitmap), (std::vector<std::string>{"BBBB", "BWBB"}));
}

// Each 64×32 frame at one bit per dot is 2048 / 8 = 256 bytes, so ten frames make 2560 bytes.
TEST(AnimationEncode, TenFramesOfSixtyFourByThirtyTwoOnOneColourAreTenTimes256Bytes)
{
    TempDataDir dir;
    std::vector<QImage> frames;
    for (int i = 0; i < 10; ++i)
        frames.push_back(Filled(64, 32, i % 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 0)));
    dir.WriteFile(QStringLiteral("ten.gif"), WriteGif(frames));
    AnimationItem item;
    item.SetItemSize(64, 32);
    ASSERT_TRUE(item.Load(dir.filePath(QStringLiteral("ten.gif"))));
    item.Render();
    std::vector<quint8> out;
    ASSERT_EQ(item.EncodeData(out), 10 * 256);
    ASSERT_EQ(out.size(), 2560u);
    // Frame 0 is dark, frame 1 lit, and so on; each frame 256 bytes.
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[size_t(i) * 256], i % 2 ? 0xFF : 0x00);
        EXPECT_EQ(out[size_t(i) * 256 + 255], i % 2 ? 0xFF : 0x00);
    }
    // Encoding leaves the frame the preview showed.
    EXPECT_EQ(item.currentPage, 0);
}

TEST(AnimationEncode, ColourNegateAndTwoColourPlanesInWholePlaneOrder)
{
    TempDataDir dir;
    // Two 8×1 frames in two colours give one byte per plane. RRRRGGGG gives F0 for red and 0F for
    // green, and YYYY.... gives F0 for both. The output holds frame 0's planes, then frame 1's.
    dir.WriteFile(QStringLiteral("a.gif"), WriteGif({ImageFromRows({"RRRRGGGG"}), ImageFromRows({"YYYY...."})}));
    AnimationItem item;
    item.SetItemSize(8, 1);
    ASSERT_TRUE(item.Load(dir.filePath(QStringLiteral("a.gif"))));
    item.renderContext.colors = 1;
    item.Render();
    std::vector<quint8> out;
    ASSERT_EQ(item.EncodeData(out), 4);
    EXPECT_EQ(ToHex(out.data(), out.size()), "F0 0F F0 F0");
    item.colorNegate = 1;
    ASSERT_EQ(item.EncodeData(out = {}), 4);
    EXPECT_EQ(ToHex(out.data(), out.size()), "0F F0 0F 0F");
}

TEST(AnimationLoad, RefusesWhatIsNoWholeGifAndKeepsTheItem)
{
    TempDataDir dir;
    AnimationItem item;
    item.SetItemSize(4, 2);
    ASSERT_TRUE(item.Load(ThreeFrames));
    QFile fixture(ThreeFrames);
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray gif = fixture.readAll();
    // The same frames on a canvas of 32000 x 32000: more than the reader may allocate.
    QByteArray enormous = gif;
    // Bytes 6–9 of a GIF are the little-endian logical screen width and height, so 00 7D makes
    // each of them 0x7D00 = 32000.
    enormous.replace(6, 4, QByteArray::fromHex("007D007D"));
    struct Case { const char *name; QByteArray bytes; };
    const Case cases[] = {
        {"empty.gif", QByteArray()},
        {"enormous-canvas.gif", enormous},
        {"text.gif", QByteArray("GIF89a but nothing else")},
        {"header-only.gif", gif.left(13)},
        {"truncated-in-the-last-frame.gif", gif.left(gif.size() - 12)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dir.WriteFile(QLatin1String(c.name), c.bytes);
        EXPECT_FALSE(item.Load(dir.filePath(QLatin1String(c.name))));
        // Each refused load must keep the three frames and the path from the first load.
        EXPECT_EQ(item.frameCount(), 3);
        EXPECT_EQ(item.text, ThreeFrames);
    }
    EXPECT_FALSE(item.Load(dir.filePath(QStringLiteral("missing.gif"))));
}

TEST(AnimationProperties, ThreeStringsAndTheResidenceTimeRange)
{
    AnimationItem item;
    EXPECT_EQ(item.residenceTimeMs, 50);
    EXPECT_EQ(item.effect, 1);
    EXPECT_EQ(item.frameIntervalMs(), 50);
    item.residenceTimeMs = 120;
    item.text = QStringLiteral("/media/show.gif");
    item.colorNegate = 1;
    QStringList strings;
    item.ExchangeProperties(strings, true);
    EXPECT_EQ(strings, (QStringList{QStringLiteral("120"), QStringLiteral("/media/show.gif"), QStringLiteral("1")}));
    AnimationItem readBack;
    readBack.ExchangeProperties(strings, false);
    EXPECT_EQ(readBack.residenceTimeMs, 120);
    EXPECT_EQ(readBack.text, item.text);
    EXPECT_EQ(readBack.colorNegate, 1);
    // Four strings are not read at all, so the default residence time of 50 stays.
    QStringList four = strings;
    four << QStringLiteral("x");
    AnimationItem untouched;
    untouched.ExchangeProperties(four, false);
    EXPECT_EQ(untouched.residenceTimeMs, 50);

    struct Case { qint64 typed; int stored; };
    // Typed values are clamped into 0..255: 300 becomes 255 and -1 becomes 0.
    for (const Case c : {Case{300, 255}, Case{-1, 0}, Case{50, 50}, Case{255, 255}}) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(AnimationItem::CorrectResidenceTimeMs(c.typed), c.stored);
    }
}

TEST(AnimationRender, NothingToDrawWithoutFrames)
{
    AnimationItem item;
    item.SetItemSize(64, 32);
    item.Render();
    // With no frames loaded, Render leaves pageCount at -1 and there is nothing to encode.
    EXPECT_EQ(item.pageCount, -1);
    std::vector<quint8> out;
    EXPECT_EQ(item.EncodeData(out), 0);
    EXPECT_TRUE(out.empty());
}
