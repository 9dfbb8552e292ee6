/*
 * Checks that ScreenDataReader parses what ScreenDataBuilder produces from fixture projects, and
 * how it reacts to altered bytes. The first test builds TwoProgramScreen at the fixed build time
 * and compares the decoded layout, field by field, with values that follow from the fixture. The
 * second flips one bit at chosen places of a one-program image and checks which of the length and
 * sum flags stay true. The third spoils single fields and expects a specific read error instead of
 * a layout.
 */
#include "screendata/screendatareader.h"

#include "hex.h"
#include "screendatafixture.h"

#include <gtest/gtest.h>

TEST(ScreenDataReader, ReadsBackWhatTheBuilderWrote)
{
    TwoProgramScreen sample;
    const std::vector<quint8> image = BuiltImage(sample.project, sample.screen);
    const ScreenDataReadResult read = ScreenDataReader::Read(image);
    ASSERT_TRUE(read.ok());
    const ScreenDataLayout &layout = read.layout;
    EXPECT_EQ(layout.widthDots, 128);
    EXPECT_EQ(layout.heightDots, 32);
    EXPECT_EQ(layout.colors, 1);
    EXPECT_TRUE(layout.lengthFieldMatches);
    EXPECT_TRUE(layout.checksumsMatch());
    EXPECT_EQ(layout.buildTime, (std::array<int, 5>{12, 13, 15, 4, 5}));
    EXPECT_EQ(layout.buildMilliseconds, 678);
    ASSERT_EQ(layout.programs.size(), 2u);

    const ScreenDataLayout::Program &timed = layout.programs[0];
    // Two programs put two four-byte offsets at 19-26, after the screen header (0-17) and the
    // program count (18), so the first program record starts at 27.
    EXPECT_EQ(timed.index, 27u);
    EXPECT_EQ(timed.playMode(), 1);
    EXPECT_TRUE(timed.hasBorder());
    // Weekdays {1,0,1,0,1,0,0} set the first, third and fifth entries, which land in bits 7, 5 and
    // 3: 1010 1000 is 0xA8.
    EXPECT_EQ(timed.weekdayMask, 0xA8);
    // Dates come back as century and year in two fields, so 2026-05-01 reads as {20, 26, 5, 1}.
    EXPECT_EQ(timed.startDate, (std::array<int, 4>{20, 26, 5, 1}));
    EXPECT_EQ(timed.endDate, (std::array<int, 4>{20, 27, 4, 30}));
    EXPECT_EQ(timed.startTime, (std::array<int, 3>{8, 0, 0}));
    EXPECT_EQ(timed.endTime, (std::array<int, 3>{18, 30, 0}));
    ASSERT_EQ(timed.areas.size(), 2u);
    // The field holds the screen width minus the area's left edge: 128 - 0 here, and 128 - 32 = 96
    // for the animation area below.
    EXPECT_EQ(timed.areas[0].fromRightDots, 128);
    EXPECT_EQ(timed.areas[0].topDots, 2);
    ASSERT_EQ(timed.areas[0].items.size(), 2u);
    // Text with effect 3: two pages of 64 x 28, red and green: 2 x 2 x 224 bytes.
    EXPECT_EQ(timed.areas[0].items[0].countField, 2);
    EXPECT_EQ(timed.areas[0].items[0].dataBytes, 896u);
    // Moving left: one strip of 28 rows, 200 dots wide: 2 x 700 bytes.
    EXPECT_EQ(timed.areas[0].items[1].widthField, 200);
    EXPECT_EQ(timed.areas[0].items[1].countField, 28);
    EXPECT_EQ(timed.areas[0].items[1].dataBytes, 1400u);
    EXPECT_EQ(timed.areas[1].borderByte, 0x35);
    // Seventeen frames match the block of 17 x 2 x 224 bytes the fixture gives the effect-40 item.
    EXPECT_EQ(timed.areas[1].items[0].countField, 17);
    ASSERT_TRUE(timed.borderBlockPresent);
    EXPECT_EQ(timed.border.patternWidthDots, 8);
    EXPECT_EQ(timed.border.thicknessDots, 2);
    // Top and bottom 8 x 2 (2 bytes each), left and right 8 x 8 (8 bytes each), twice.
    EXPECT_EQ(timed.border.planeBytes, 40u);

    const ScreenDataLayout::Program &fixed = layout.programs[1];
    EXPECT_EQ(fixed.playMode(), 2);
    EXPECT_EQ(fixed.fixedLengthSeconds, 90);
    EXPECT_FALSE(fixed.borderBlockPresent);
    ASSERT_EQ(fixed.areas.size(), 1u);
    EXPECT_EQ(fixed.areas[0].typeCode, 4);
    EXPECT_EQ(fixed.areas[0].fromRightDots, 96);
    EXPECT_EQ(fixed.areas[0].items[0].speed, 25);
    // The fixture's animation has three pages, and the width field carries that count; 3 x 2 x 128
    // bytes is three 64 x 16 pages in two planes.
    EXPECT_EQ(fixed.areas[0].items[0].widthField, 3);
    EXPECT_EQ(fixed.areas[0].items[0].dataBytes, 768u);
}

TEST(ScreenDataReader, ChangedBytesFailTheChecksums)
{
    SampleProject project;
    const NodeId screen = project.AddScreen(64, 16);
    project.AddItem(project.AddArea(project.AddProgram(screen), KindSubtitle, {0, 0, 64, 16}), 64, 16).effect = 1;
    const std::vector<quint8> image = BuiltImage(project, screen);
    // A 64 x 16 one-colour screen with one item of one 128-byte page; the indices below assume
    // exactly this size, with the 16-byte trailer at 197-212.
    ASSERT_EQ(image.size(), 213u);
    struct Case { size_t index; bool length, checksum1, stampSum, checksum2; };
    const Case cases[] = {
        {2, false, true, true, true},     // the length field is outside every sum
        {100, true, false, false, false}, // a data byte
        {205, true, true, false, false},  // the seconds of the time stamp
        {209, true, true, true, false},   // checksum 2 itself
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        std::vector<quint8> changed = image;
        // Flipping one bit always changes the byte, so every sum that covers the index must fail
        // and every other must still hold.
        changed[c.index] ^= 0x01;
        const ScreenDataReadResult read = ScreenDataReader::Read(changed);
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(read.layout.lengthFieldMatches, c.length);
        EXPECT_EQ(read.layout.checksum1Matches, c.checksum1);
        EXPECT_EQ(read.layout.timeStampSumMatches, c.stampSum);
        EXPECT_EQ(read.layout.checksum2Matches, c.checksum2);
    }
}

TEST(ScreenDataReader, MalformedImagesAreRefusedWithoutReadingPastTheirEnd)
{
    SampleProject project;
    const NodeId screen = project.AddScreen(64, 16);
    project.AddItem(project.AddArea(project.AddProgram(screen), KindSubtitle, {0, 0, 64, 16}), 64, 16).effect = 1;
    const std::vector<quint8> image = BuiltImage(project, screen);
    ASSERT_EQ(image.size(), 213u);
    // Each case spoils a copy of the valid image in one place: the program count (18), the high
    // byte of the first program offset (19), the area count (23) and the item's data offset (66)
    // each send a record or table past the image's end.
    struct Case { const char *name; std::function<void(std::vector<quint8> &)> spoil; ScreenDataReadError error; };
    const std::vector<Case> cases = {
        {"short", [](std::vector<quint8> &b) { b.resize(30); }, ScreenDataReadError::TooShort},
        {"no FF", [](std::vector<quint8> &b) { b[4] = 0; }, ScreenDataReadError::BadHeader},
        {"no terminator", [](std::vector<quint8> &b) { b.pop_back(); }, ScreenDataReadError::BadTerminator},
        {"program beyond", [](std::vector<quint8> &b) { b[19] = 0x7F; }, ScreenDataReadError::BadOffset},
        {"data beyond", [](std::vector<quint8> &b) { b[66] = 0x10; }, ScreenDataReadError::BadOffset},
        {"many areas", [](std::vector<quint8> &b) { b[23] = 0xFF; }, ScreenDataReadError::BadOffset},
        {"many programs", [](std::vector<quint8> &b) { b[18] = 0xFF; }, ScreenDataReadError::BadOffset},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<quint8> spoiled = image;
        c.spoil(spoiled);
        // Only the error is compared; the layout of a refused image is not looked at.
        EXPECT_EQ(ScreenDataReader::Read(spoiled).error, c.error);
    }
}
