/*
 * Builds screen data images from small sample projects with ScreenDataBuilder and decodes them
 * with SignPictures::Decode. The result holds the pictures an item shows, plus notes, faults, a
 * validity flag, a summary and a verdict. Pictures are named by program, area and item number,
 * with a page, strip or frame suffix that follows the item's effect. Page effects cut the content
 * into area-high pages, the move effect keeps one strip, and the frame effect gives one picture
 * per frame. The last test damages a good image in one place per case and expects the decoder to
 * name that exact fault.
 */
#include "sim/signpictures.h"

#include "screendata/screendatabuilder.h"
#include "screendata/screendatafixture.h"
#include "effects/effectrange.h"

#include "asciiimage.h"

#include <gtest/gtest.h>

namespace {

// Returns an empty array when the build fails, so the checks on the decoded result catch it.
// FixedBuildTime gives repeated builds of one project the same time stamp.
QByteArray Build(SampleProject &sample, NodeId screen)
{
    std::vector<quint8> image;
    if (!ScreenDataBuilder(*sample.document, FixedBuildTime).BuildScreenData(image, screen).ok())
        return {};
    return QByteArray(reinterpret_cast<const char *>(image.data()), qsizetype(image.size()));
}

// Empty when no picture carries the name, so a missing picture shows up as a failed comparison.
std::vector<std::string> Rows(const SignPictureResult &result, const QString &name)
{
    for (const SignPicture &picture : result.pictures)
        if (picture.name == name)
            return RowsFromImage(picture.image);
    return {};
}

// A two-colour 16 x 4 screen with one area of 16 x 4 dots holding one item.
struct TwoColourScreen
{
    SampleProject sample;
    // Members initialise in declaration order, so sample exists before screen, program and area
    // call into it; reordering them would use sample before it is constructed.
    NodeId screen = sample.AddScreen(16, 4, 1);
    NodeId program = sample.AddProgram(screen);
    NodeId area = sample.AddArea(program, KindSubtitle, Rect{0, 0, 16, 4});
};

} // namespace

TEST(SignPictures, PagesOfAPageEffectItemInBothColours)
{
    TwoColourScreen two;
    // The item is 8 rows high in a 4-row area.
    FakeItem &item = two.sample.AddItem(two.area, 16, 8);
    // With effect 1 the eight rows come out as two 4-row pages: rows 1-4 as page1 and rows 5-8 as
    // page2.
    item.effect = 1;
    item.contentBitmap = ImageFromRows({"RRRRRRRRRRRRRRRR",
                                        ".Y..............",
                                        "................",
                                        "...............G",
                                        "G...............",
                                        "................",
                                        "......YY........",
                                        "RRRRGGGGYYYY...."});
    const SignPictureResult result = SignPictures::Decode(Build(two.sample, two.screen));
    EXPECT_TRUE(result.valid) << result.Verdict().toStdString();
    ASSERT_EQ(result.pictures.size(), 2u);
    EXPECT_EQ(Rows(result, QStringLiteral("p1-a1-i1-page1")), (std::vector<std::string>{"RRRRRRRRRRRRRRRR",
                                                                                        ".Y..............",
                                                                                        "................",
                                                                                        "...............G"}));
    EXPECT_EQ(Rows(result, QStringLiteral("p1-a1-i1-page2")), (std::vector<std::string>{"G...............",
                                                                                        "................",
                                                                                        "......YY........",
                                                                                        "RRRRGGGGYYYY...."}));
    // A valid verdict is exactly "valid: " followed by the summary.
    EXPECT_EQ(result.Verdict(), QStringLiteral("valid: ") + result.summary);
    // The summary starts with the image size, taken from a second build of the same project.
    EXPECT_TRUE(result.summary.startsWith(QStringLiteral("%1 bytes, 1 program, 1 area, 1 item, 16 x 4 dots, 2 colour planes")
                                              .arg(Build(two.sample, two.screen).size())));
}

TEST(SignPictures, MoveEffectItemIsOneStrip)
{
    TwoColourScreen two;
    FakeItem &item = two.sample.AddItem(two.area, 16, 6);
    // With effect 13 all six rows stay in one picture, taller than the 4-dot area, named with the
    // strip suffix.
    item.effect = 13;
    item.contentBitmap = ImageFromRows({"R...............", "................", "................",
                                        "................", "................", "...............G"});
    const SignPictureResult result = SignPictures::Decode(Build(two.sample, two.screen));
    EXPECT_TRUE(result.valid) << result.Verdict().toStdString();
    ASSERT_EQ(result.pictures.size(), 1u);
    EXPECT_EQ(Rows(result, QStringLiteral("p1-a1-i1-strip")),
              (std::vector<std::string>{"R...............", "................", "................", "................",
                                        "................", "...............G"}));
}

TEST(SignPictures, FrameEffectItemGivesOnePicturePerFrame)
{
    SampleProject sample;
    const NodeId screen = sample.AddScreen(8, 2);
    const NodeId area = sample.AddArea(sample.AddProgram(screen), KindSubtitle, Rect{0, 0, 8, 2});
    FakeItem &item = sample.AddItem(area, 8, 2);
    item.effect = 25;
    // The frame count comes from EffectRange, so the test follows whatever count this effect has
    // at this size.
    const int frames = EffectRange::Of(25, 8, 2, 8, 2).FrameCount();
    ASSERT_GT(frames, 0);
    // Frame f lights dot f of the first row (modulo 8) and the whole second row.
    std::vector<quint8> block;
    // Two bytes per frame, one per 8-dot row, with the high bit as the leftmost dot. For f = 2,
    // 0x80 >> 2 = 0x20 lights the third dot, which is what frame3 expects as "..R.....".
    for (int f = 0; f < frames; ++f) {
        block.push_back(quint8(0x80 >> (f % 8)));
        block.push_back(0xFF);
    }
    item.block = block;
    const SignPictureResult result = SignPictures::Decode(Build(sample, screen));
    EXPECT_TRUE(result.valid) << result.Verdict().toStdString();
    ASSERT_EQ(int(result.pictures.size()), frames);
    EXPECT_EQ(Rows(result, QStringLiteral("p1-a1-i1-frame1")), (std::vector<std::string>{"R.......", "RRRRRRRR"}));
    // frame3 exists only when there are at least three frames.
    if (frames >= 3)
        EXPECT_EQ(Rows(result, QStringLiteral("p1-a1-i1-frame3")), (std::vector<std::string>{"..R.....", "RRRRRRRR"}));
}

TEST(SignPictures, ClockLikeItemsAreNotedNotDrawn)
{
    SampleProject sample;
    const NodeId screen = sample.AddScreen(32, 16);
    const NodeId area = sample.AddArea(sample.AddProgram(screen), KindLunar, Rect{0, 0, 32, 16});
    // Eight zero bytes in a clock-like area. They must produce a note and no picture, and still
    // leave the image valid.
    sample.AddItem(area, 32, 16).block = std::vector<quint8>{0, 0, 0, 0, 0, 0, 0, 0};
    const SignPictureResult result = SignPictures::Decode(Build(sample, screen));
    EXPECT_TRUE(result.valid) << result.Verdict().toStdString();
    EXPECT_TRUE(result.pictures.empty());
    EXPECT_EQ(result.notes, QStringList{QStringLiteral("item p1-a1-i1: clock-like data block of 8 bytes (area type 6)")});
}

// What a card must refuse: damaged checksums, a wrong length field, a data block of
// the wrong size, offsets that point nowhere, and bytes that are no image at all.
TEST(SignPictures, FaultyImagesAreInvalid)
{
    SampleProject sample;
    const NodeId screen = sample.AddScreen(64, 16);
    const NodeId area = sample.AddArea(sample.AddProgram(screen), KindSubtitle, Rect{0, 0, 64, 16});
    FakeItem &item = sample.AddItem(area, 64, 16);
    item.effect = 1;
    const QByteArray good = Build(sample, screen);
    // The size is pinned so that the fixed byte positions in the cases below land in the intended
    // fields.
    ASSERT_EQ(good.size(), 213);
    ASSERT_TRUE(SignPictures::Decode(good).valid);

    struct Case
    {
        const char *name;
        QByteArray image;
        QString fault;
    };
    QByteArray dataByte = good;
    // The data block spans 68-195, which is 128 bytes, one bit per dot of the 64 x 16 screen.
    dataByte[100] = char(0x5A);                 // inside the data block (68-195)
    QByteArray lengthField = good;
    // Adds one to byte 2; the decoder reports the altered value, 199.
    lengthField[2] = char(quint8(lengthField[2]) + 1);
    QByteArray stamp = good;
    stamp[205] = char(quint8(stamp[205]) ^ 0x01);   // the second of the build time
    QByteArray offset = good;
    offset[22] = char(0xF0);                    // program table entry 22 -> far outside
    SampleProject shortBlock;
    const NodeId screen2 = shortBlock.AddScreen(64, 16);
    const NodeId area2 = shortBlock.AddArea(shortBlock.AddProgram(screen2), KindSubtitle, Rect{0, 0, 64, 16});
    FakeItem &item2 = shortBlock.AddItem(area2, 64, 16);
    item2.effect = 1;
    // 100 bytes where a 64 x 16 one-plane item needs 64 * 16 / 8 = 128.
    item2.block = std::vector<quint8>(100, 0xFF);
    const Case cases[] = {
        {"data byte changed", dataByte, QStringLiteral("checksum 1 differs")},
        {"length field", lengthField, QStringLiteral("length field 199 does not match 213 bytes")},
        {"build time changed", stamp, QStringLiteral("time stamp sum differs")},
        {"offset outside", offset, QStringLiteral("an offset points outside the image")},
        {"short data block", Build(shortBlock, screen2), QStringLiteral("item p1-a1-i1 data block 100 bytes, 128 expected")},
        {"no image", QByteArray("\xAA\x55\x01", 3), QStringLiteral("too short for a screen data image")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SignPictureResult result = SignPictures::Decode(c.image);
        EXPECT_FALSE(result.valid);
        // contains matches a whole entry, so other faults may be listed alongside the expected
        // one.
        EXPECT_TRUE(result.faults.contains(c.fault)) << result.Verdict().toStdString();
        EXPECT_TRUE(result.Verdict().startsWith(QStringLiteral("invalid: ")));
    }
}
