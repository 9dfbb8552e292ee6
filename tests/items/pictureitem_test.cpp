/*
 * Tests picture items and picture loading. Render lays a source picture out in item-sized tiles
 * arranged by effect and zoom mode, leaves partial tiles and border columns black, and renders
 * nothing when the content would be too long. EncodeData packs the content into bit planes,
 * lighting components from 129 up, with colour negate inverting that. Pictures exchange six
 * property strings and tables five, and a list of the wrong length leaves the item unchanged.
 * PictureFile::Load is checked to detect formats from content, return RGB32 with transparency on
 * black, and refuse missing, empty, corrupt, truncated and oversized files.
 */
#include "items/pictureitem.h"

#include "items/picturefile.h"
#include "model/effectcode.h"

#include "asciiimage.h"
#include "hex.h"
#include "tempdatadir.h"

#include <QBuffer>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace {

QImage Filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A picture item of `widthDots` x `heightDots` holding `source`.
PictureItem Picture(const QImage &source, int widthDots, int heightDots, int effect, int zoom = ZoomOriginal)
{
    // The size is set before Render, since the tiling works from the item's dot size.
    PictureItem item(KindPicture);
    item.SetItemSize(widthDots, heightDots);
    item.sourceBitmap = source;
    item.effect = quint8(effect);
    item.zoomMode = zoom;
    // Render runs here, so every returned item already holds its content, frame and page count.
    item.Render();
    return item;
}

} // namespace

TEST(PictureRender, ContentSizeAndPagesFollowTheEffectGroup)
{
    // A 256 x 32 picture in zoom mode 0 on a 64 x 16 item without border: 4 columns
    // x 2 rows of tiles.
    struct Case { int effect; int zoom; int width; int height; int pages; };
    // Original zoom gives 256 / 64 = 4 columns and 32 / 16 = 2 rows, 8 tiles: static stacks them 8
    // × 16 = 128 tall, a paused left move lines them up 8 × 64 = 512 wide. ZoomToHeight scales to
    // 256 x 16, four tiles 64 tall; ZoomToWidth gives 64 x 32, two tiles.
    const Case cases[] = {
        {StaticEffect, ZoomOriginal, 64, 128, 8},            // tiles stacked
        {MoveLeftPausedEffect, ZoomOriginal, 512, 16, 8},    // tiles side by side
        {MoveLeftEffect, ZoomOriginal, 512, 16, 8},          // the two picture rows one after the other
        {MoveUpEffect, ZoomOriginal, 64, 128, 8},            // up and down moves stack like pages
        {StaticEffect, ZoomToHeight, 64, 64, 4},             // 256 x 16: four tiles
        {StaticEffect, ZoomToWidth, 64, 32, 2},              // 64 x 32: two tiles
        {StaticEffect, ZoomToItem, 64, 16, 1},
        {MoveLeftPausedEffect, ZoomToItem, 64, 16, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "effect " << c.effect << " zoom " << c.zoom);
        const PictureItem item = Picture(Filled(256, 32, qRgb(255, 0, 0)), 64, 16, c.effect, c.zoom);
        EXPECT_EQ(item.contentBitmap.size(), QSize(c.width, c.height));
        EXPECT_EQ(item.pageCount, c.pages);
        // In every case listed the frame bitmap is one item in size, whatever the content layout.
        EXPECT_EQ(item.frameBitmap.size(), QSize(64, 16));
    }
}

TEST(PictureRender, TilesAreLaidOutByEffectAndPartialTilesAreBlack)
{
    // 6 x 2 picture on a 4 x 1 item: tiles (0,0) (4,0 partial) (0,1) (4,1 partial).
    const QImage source = ImageFromRows({"RRGGBB",
                                         "YYWWCC"});
    // Static stacks tiles top to bottom, one tile row after another; the second tile holds only
    // BB, and its two missing columns stay black.
    const PictureItem stacked = Picture(source, 4, 1, StaticEffect);
    EXPECT_EQ(RowsFromImage(stacked.contentBitmap), (std::vector<std::string>{"RRGG",
                                                                             "BB..",
                                                                             "YYWW",
                                                                             "CC.."}));
    const PictureItem sideways = Picture(source, 4, 1, MoveLeftPausedEffect);
    // A paused left move places the same four tiles side by side, 4 × 4 = 16 dots wide.
    EXPECT_EQ(RowsFromImage(sideways.contentBitmap), (std::vector<std::string>{"RRGGBB..YYWWCC.."}));
    // The strip: both rows of the picture at their full width, rounded up to 16 dots.
    const PictureItem strip = Picture(source, 4, 1, MoveLeftEffect);
    EXPECT_EQ(RowsFromImage(strip.contentBitmap), (std::vector<std::string>{"RRGGBBYYWWCC...."}));
}

TEST(PictureRender, VisibleRectangleLeavesTheBorderColumnsBlack)
{
    PictureItem item(KindPicture);
    item.SetItemSize(6, 1);
    // visibleRect covers columns 1 to 4 of 6, so each tile holds 4 dots of picture between two
    // black columns; 8 dots of picture give two stacked tiles.
    item.visibleRect = {1, 0, 5, 1};   // one dot clipped on either side
    item.sourceBitmap = ImageFromRows({"RRRRGGGG"});
    item.effect = StaticEffect;
    item.Render();
    EXPECT_EQ(RowsFromImage(item.contentBitmap), (std::vector<std::string>{".RRRR.",
                                                                          ".GGGG."}));
}

TEST(PictureRender, NothingToDrawWithoutSourceOrWhenTooLong)
{
    PictureItem empty(KindPicture);
    empty.SetItemSize(64, 16);
    empty.Render();
    // pageCount -1 marks that nothing was rendered, and EncodeData then writes zero bytes.
    EXPECT_EQ(empty.pageCount, -1);
    EXPECT_TRUE(empty.contentBitmap.isNull());
    std::vector<quint8> out;
    EXPECT_EQ(empty.EncodeData(out), 0);

    // 8 x 40000 on an 8 x 4 item stacks 10000 tiles of 4 rows: 40000 rows fit. 100 x
    // 10000 on an 8 x 1 item would stack 13 x 10000 rows.
    const PictureItem fits = Picture(Filled(8, 40000, qRgb(0, 0, 0)), 8, 4, StaticEffect);
    EXPECT_EQ(fits.contentBitmap.size(), QSize(8, 40000));
    // 100 dots on an 8-dot item need 13 tiles per row, so 13 × 10000 = 130000 rows; the item
    // reports IsTooLong and renders nothing.
    const PictureItem tooLong = Picture(Filled(100, 10000, qRgb(0, 0, 0)), 8, 1, StaticEffect);
    EXPECT_TRUE(tooLong.IsTooLong());
    EXPECT_EQ(tooLong.pageCount, -1);
    EXPECT_TRUE(tooLong.contentBitmap.isNull());
}

TEST(PictureEncode, ComponentsOfExactly128AreDarkAndLitWithColourNegate)
{
    struct Case { QRgb colour; int negate; const char *expected; };
    // A component is lit from 129 up, and colour negate flips the result, so 128 becomes lit and
    // 129 dark.
    const Case cases[] = {
        {qRgb(128, 128, 128), 0, "00"},
        {qRgb(128, 128, 128), 1, "FF"},
        {qRgb(129, 0, 0), 0, "FF"},
        {qRgb(129, 0, 0), 1, "00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        PictureItem item(KindPicture);
        item.SetItemSize(8, 1);
        item.sourceBitmap = Filled(8, 1, c.colour);
        item.effect = StaticEffect;
        item.colorNegate = c.negate;
        item.Render();
        std::vector<quint8> out;
        // An 8 x 1 page with one plane packs into exactly one byte.
        ASSERT_EQ(item.EncodeData(out), 1);
        EXPECT_EQ(ToHex(out.data(), out.size()), c.expected);
    }
}

TEST(PictureEncode, TwoColourPagesComeRedThenGreenPageByPage)
{
    // Two stacked 8 x 1 pages: a yellow one and a green one.
    PictureItem item = Picture(ImageFromRows({"YYYYYYYYGGGGGGGG"}), 8, 1, StaticEffect);
    // colors 1 gives two planes, sent red then green, page by page.
    item.renderContext.colors = 1;
    std::vector<quint8> out;
    ASSERT_EQ(item.EncodeData(out), 4);
    // Page one, yellow, gives red FF and green FF; page two, green, gives red 00 and green FF.
    EXPECT_EQ(ToHex(out.data(), out.size()), "FF FF 00 FF");
}

TEST(ImageProperties, PicturesKeepSixStringsAndTablesFive)
{
    PictureItem picture(KindPicture);
    picture.text = QStringLiteral("Project/logo.png");
    picture.zoomMode = ZoomToItem;
    picture.effect = 15;
    picture.speed = 7;
    picture.holdTimeSeconds = 9;
    picture.colorNegate = 1;
    QStringList strings;
    picture.ExchangeProperties(strings, true);
    // Order: path, zoom mode, effect, speed, hold time, colour negate; ZoomToItem is written as 3.
    EXPECT_EQ(strings, (QStringList{QStringLiteral("Project/logo.png"), QStringLiteral("3"), QStringLiteral("15"),
                                    QStringLiteral("7"), QStringLiteral("9"), QStringLiteral("1")}));
    PictureItem readBack(KindPicture);
    readBack.ExchangeProperties(strings, false);
    EXPECT_EQ(readBack.text, picture.text);
    EXPECT_EQ(readBack.zoomMode, ZoomToItem);
    EXPECT_EQ(readBack.effect, 15);
    EXPECT_EQ(readBack.speed, 7);
    EXPECT_EQ(readBack.holdTimeSeconds, 9);
    EXPECT_EQ(readBack.colorNegate, 1);

    PictureItem table(KindTable);
    table.text = QStringLiteral("Project/2024359.tab");
    table.zoomMode = ZoomToWidth;
    // Writing replaces the list's contents; a table writes five strings without colour negate, its
    // effect, speed and hold time being its defaults 19, 3 and 3.
    table.ExchangeProperties(strings, true);
    EXPECT_EQ(strings, (QStringList{QStringLiteral("Project/2024359.tab"), QStringLiteral("2"), QStringLiteral("19"),
                                    QStringLiteral("3"), QStringLiteral("3")}));

    // A list of the wrong length leaves the item as it is.
    PictureItem untouched(KindPicture);
    QStringList five = strings;
    untouched.ExchangeProperties(five, false);
    EXPECT_TRUE(untouched.text.isEmpty());
    // After the five-string list is rejected, the picture keeps its empty path and default effect
    // MoveLeftEffect.
    EXPECT_EQ(untouched.effect, MoveLeftEffect);
}

TEST(PictureFile, ReadsEveryFormatWhateverTheExtensionSays)
{
    TempDataDir dir;
    const QImage picture = ImageFromRows({"R.G.", ".B.W"});
    for (const char *format : {"png", "bmp", "tiff", "jpg"}) {
        SCOPED_TRACE(format);
        // The .data extension names no format, so the loader has to recognise each format from the
        // file's content.
        const QString path = dir.filePath(QStringLiteral("picture.%1.data").arg(QLatin1String(format)));
        QImageWriter writer(path, format);
        writer.setQuality(100);
        ASSERT_TRUE(writer.write(picture)) << writer.errorString().toStdString();
        const std::optional<QImage> loaded = PictureFile::Load(path);
        ASSERT_TRUE(loaded);
        // Each loaded image comes out as RGB32 whatever the file stored.
        EXPECT_EQ(loaded->format(), QImage::Format_RGB32);
        // JPEG loses detail even at quality 100, so only its size is compared.
        if (std::string(format) != "jpg")
            EXPECT_EQ(RowsFromImage(*loaded), RowsFromImage(picture));
        else
            EXPECT_EQ(loaded->size(), QSize(4, 2));
    }
}

TEST(PictureFile, TheCommittedPngLoadsWithTransparencyOnBlack)
{
    const std::optional<QImage> loaded = PictureFile::Load(QStringLiteral(BRIVANE_TEST_DATA_DIR "/items/data/tiny.png"));
    ASSERT_TRUE(loaded);
    // Transparent pixels of the committed PNG come out black.
    EXPECT_EQ(RowsFromImage(*loaded), (std::vector<std::string>{"RG..",
                                                                "BW.."}));
}

TEST(PictureFile, RefusesMissingCorruptTruncatedAndEnormousFiles)
{
    TempDataDir dir;
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(Filled(64, 64, qRgb(10, 200, 30)).save(&buffer, "PNG"));
    }
    // A bitmap header claiming 40000 x 40000 pixels of 24 bits, without the pixels.
    const QByteArray enormousBmp = FromHex("42 4D 36 00 00 00 00 00 00 00 36 00 00 00"
                                           " 28 00 00 00 40 9C 00 00 40 9C 00 00 01 00 18 00"
                                           " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    struct Case { const char *name; QByteArray bytes; };
    // Each case is written under its own name and must fail to load: no bytes, text behind a .jpg
    // name, a PNG cut off halfway, or a header whose size is far beyond its data.
    const Case cases[] = {
        {"empty.png", QByteArray()},
        {"text.jpg", QByteArray("this is no picture at all")},
        {"truncated.png", png.left(png.size() / 2)},
        {"enormous.bmp", enormousBmp},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dir.WriteFile(QLatin1String(c.name), c.bytes);
        EXPECT_FALSE(PictureFile::Load(dir.filePath(QLatin1String(c.name))));
    }
    // A path with no file behind it also loads nothing.
    EXPECT_FALSE(PictureFile::Load(dir.filePath(QStringLiteral("missing.png"))));
}
