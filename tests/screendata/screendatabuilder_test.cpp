/*
 * Builds screen images from SampleProject documents with ScreenDataBuilder and checks bytes at
 * fixed places: the header, the program table, the program, area and item records, the item data,
 * the terminator and the trailer. Offsets in the image are big-endian and hold the index minus
 * one, so a record at 55 is written as 36. The early tests trace the one-item image; later ones
 * vary one setting and recompute the offsets it moves. The remaining tests build images that are
 * refused and check the error code, its text, and that the output vector keeps its earlier bytes.
 */
#include "screendata/screendatabuilder.h"

#include "screendata/screendatareader.h"

#include "hex.h"
#include "screendatafixture.h"
#include "effects/borderanimator.h"
#include "items/fontsubstitution.h"
#include "items/rtf/richtextformat.h"
#include "items/textitem.h"

#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Keeps the result together with the bytes it produced, so a test can check both.
struct Built
{
    ScreenDataResult result;
    std::vector<quint8> image;
};

// A fresh builder on FixedBuildTime each call, so the time and checksum bytes in the trailer are
// the same every run.
Built Build(const SampleProject &project, NodeId screenNode)
{
    ScreenDataBuilder builder(*project.document, FixedBuildTime);
    Built built;
    built.result = builder.BuildScreenData(built.image, screenNode);
    return built;
}

// Returns a marker instead of reading past the end, so a short image fails the comparison rather
// than overrunning the vector.
std::string Hex(const std::vector<quint8> &bytes, size_t from, size_t count)
{
    if (from + count > bytes.size())
        return "(out of range)";
    return ToHex(bytes.data() + from, count);
}

// `byte` `count` times, separated by spaces.
std::string Repeated(const std::string &byte, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? " " : "") + byte;
    return text;
}

// One screen of 64 x 16 dots, one program in order play, one subtitle area over the
// whole screen holding one item whose 64 x 16 content has its top row lit.
struct OnePageScreen
{
    // Members are initialised in declaration order and each Add call uses the node made before it,
    // so this order has to stay.
    SampleProject project;
    NodeId screen = project.AddScreen(64, 16);
    NodeId program = project.AddProgram(screen);
    NodeId area = project.AddArea(program, KindSubtitle, {0, 0, 64, 16});
    FakeItem &item = project.AddItem(area, 64, 16);

    OnePageScreen()
    {
        item.effect = StaticEffect;
        // The temporary painter ends at the end of the statement, before any build; 64 lit dots of
        // the top row become eight FF bytes.
        QPainter(&item.contentBitmap).fillRect(0, 0, 64, 1, QColor(255, 0, 0));
    }
};

} // namespace

TEST(ScreenDataBuilder, OneItemScreenIsTheDocumentedTwoHundredThirteenBytes)
{
    OnePageScreen sample;
    const Built built = Build(sample.project, sample.screen);
    ASSERT_TRUE(built.result.ok());
    // 18 header + 5 table + 15 program + 17 area + 13 item header + 128 data (64 x 16 / 8) + 17
    // tail = 213.
    ASSERT_EQ(built.image.size(), 213u);
    // Header: length 198, card 0, FF, 0 0 0, 11, 64 x 16, one colour, OE 1, data 0,
    // scan 1, row order 1.
    EXPECT_EQ(Hex(built.image, 0, 18), "00 00 C6 00 FF 00 00 00 11 00 40 00 10 00 01 00 01 01");
    // One program at 23: the table holds 22.
    EXPECT_EQ(Hex(built.image, 18, 5), "01 00 00 00 16");
    // Program record 23-37: one area, order play, area at 38 (37), no border, five zeros.
    EXPECT_EQ(Hex(built.image, 23, 15), "01 00 00 00 00 25 00 00 00 00 00 00 00 00 00");
    // Area record 38-54: type 1, 64 x 16, 64 from its left edge to the screen's right
    // edge, top 0, one item, no border, 0 0, item header at 55 (54).
    EXPECT_EQ(Hex(built.image, 38, 17), "01 00 40 00 10 00 40 00 00 01 00 00 00 00 00 00 36");
    // Item header 55-67: effect 1, speed 3, hold 3, 13 13, width 64, one page, data at 68 (67).
    EXPECT_EQ(Hex(built.image, 55, 13), "01 03 03 13 13 00 40 00 01 00 00 00 43");
    // Data 68-195: the lit top row, then 120 dark bytes.
    EXPECT_EQ(Hex(built.image, 68, 9), "FF FF FF FF FF FF FF FF 00");
    // Bytes 76 to 195: the 15 dark rows of 8 bytes.
    EXPECT_EQ(std::vector<quint8>(built.image.begin() + 76, built.image.begin() + 196), std::vector<quint8>(120, 0));
    // Terminator, checksum 1 = 2837, 12-13 15:04:05.678, low byte of 3086, checksum 2 = 3100.
    EXPECT_EQ(Hex(built.image, 196, 17), "04 00 00 0B 15 0C 0D 0F 04 05 02 A6 0E 00 00 0C 1C");
}

TEST(ScreenDataBuilder, LengthFieldIsTheImageLessFifteenBytes)
{
    OnePageScreen sample;
    // A second item adds another header and 384 data bytes; the length field still tracks the
    // size.
    sample.project.AddItem(sample.area, 64, 48).effect = StaticEffect;
    const Built built = Build(sample.project, sample.screen);
    ASSERT_TRUE(built.result.ok());
    // The length is the 24-bit big-endian value in bytes 0-2; 0xC6 = 198 = 213 - 15 in the
    // one-item image.
    const size_t length = size_t(built.image[0]) << 16 | size_t(built.image[1]) << 8 | built.image[2];
    EXPECT_EQ(length, built.image.size() - 15);
}

TEST(ScreenDataBuilder, CardTypeTwoHundredFiftyFourIsWrittenAsNinetySix)
{
    struct Case { int controller; const char *written; };
    // Only 254 is remapped, to 0x60; the neighbouring codes 253 and 255 and code 0 are written as
    // they are.
    const Case cases[] = {{254, "60"}, {0, "00"}, {253, "FD"}, {255, "FF"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.controller);
        OnePageScreen sample;
        sample.project.screen(sample.screen).Controller = quint8(c.controller);
        const Built built = Build(sample.project, sample.screen);
        ASSERT_TRUE(built.result.ok());
        EXPECT_EQ(Hex(built.image, 3, 1), c.written);
    }
}

TEST(ScreenDataBuilder, PlayModeTailsEndTheProgramRecord)
{
    struct Case { int type; std::array<qint32, 7> weekdays; const char *recordHex; };
    const Case cases[] = {
        // Order play: mode 0, nothing after the five zeros.
        {PlayInOrder, {1, 1, 1, 1, 1, 1, 1}, "01 00 00 00 00 25 00 00 00 00 00 00 00 00 00"},
        // Fixed-length play of 300 seconds: mode 2, then 01 2C.
        {PlayFixedLength, {1, 1, 1, 1, 1, 1, 1}, "01 02 00 00 00 27 00 00 00 00 00 00 00 00 00 01 2C"},
        // Timed play on Monday and Sunday: mask 82; 20 24 03 0A; 20 25 0C 1F; 07 05 09; 17 3B 3B.
        {PlayTimed, {1, 0, 0, 0, 0, 0, 1},
         "01 01 00 00 00 34 00 00 00 00 00 00 00 00 00 82 14 18 03 0A 14 19 0C 1F 07 05 09 17 3B 3B"},
        // Every day but Sunday: bits 7 to 2.
        {PlayTimed, {1, 1, 1, 1, 1, 1, 0},
         "01 01 00 00 00 34 00 00 00 00 00 00 00 00 00 FC 14 18 03 0A 14 19 0C 1F 07 05 09 17 3B 3B"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.recordHex);
        OnePageScreen sample;
        Program &program = sample.project.program(sample.program);
        program.Type = quint8(c.type);
        // Every case sets all the timing fields, so only Type decides which of them reach the
        // record.
        program.FixedLength = 300;
        program.Weekdays = c.weekdays;
        program.StartDate = QDateTime(QDate(2024, 3, 10), QTime(8, 30, 15));
        program.EndDate = QDateTime(QDate(2025, 12, 31), QTime(0, 0));
        program.StartTime = QDateTime(QDate(2024, 3, 10), QTime(7, 5, 9));
        program.EndTime = QDateTime(QDate(2024, 3, 10), QTime(23, 59, 59));
        const Built built = Build(sample.project, sample.screen);
        ASSERT_TRUE(built.result.ok());
        const std::string expected = c.recordHex;
        // A hex string of n bytes has 3n - 1 characters, so (size + 1) / 3 is the byte count. The
        // area offset moves with the tail: 37 + 2 = 0x27, 37 + 15 = 0x34. Years are split into
        // century and year, 2024 as 14 18, and weekday 0 is bit 7, weekday 6 bit 1.
        EXPECT_EQ(Hex(built.image, 23, (expected.size() + 1) / 3), expected);
    }
}

TEST(ScreenDataBuilder, TimedPlayWritesUnconvertibleDatesAsZeroAndTimesAsFF)
{
    OnePageScreen sample;
    Program &program = sample.project.program(sample.program);
    program.Type = PlayTimed;
    program.Weekdays = {0, 0, 0, 0, 0, 0, 0};
    program.StartDate = QDateTime();
    program.EndDate = QDateTime(QDate(1999, 1, 2), QTime(0, 0));
    program.StartTime = QDateTime();
    program.EndTime = QDateTime(QDate(2024, 1, 1), QTime(0, 0, 1));
    const Built built = Build(sample.project, sample.screen);
    ASSERT_TRUE(built.result.ok());
    // The tail starts at 38: mask 00, the invalid start date as four zeros, 1999-01-02 as 13 63 01
    // 02, the invalid start time as FF FF FF, then 00 00 01.
    EXPECT_EQ(Hex(built.image, 38, 15), "00 00 00 00 00 13 63 01 02 FF FF FF 00 00 01");
}

TEST(ScreenDataBuilder, AreaBorderByteCodesMovementAndColour)
{
    struct Case { int border; int moveWay; int colour; const char *borderByte; };
    const Case cases[] = {
        {0, FrameClockwise, 0, "00"},
        {1, FrameClockwise, 0, "15"},
        {1, FrameStatic, 0, "11"},
        {1, FrameCounterClockwise, 1, "23"},
        {1, FrameCounterClockwise, 6, "73"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.borderByte);
        OnePageScreen sample;
        Area &area = sample.project.area(sample.area);
        area.Border = c.border;
        area.MoveWay = quint8(c.moveWay);
        area.Color = quint8(c.colour);
        const Built built = Build(sample.project, sample.screen);
        ASSERT_TRUE(built.result.ok());
        // Byte 48 is the area record at 38 plus 10. With the border off it is 00; with it on, the
        // high nibble is the colour plus one and the low nibble is 5, 1 or 3 for clockwise, static
        // or counter-clockwise.
        EXPECT_EQ(Hex(built.image, 48, 1), c.borderByte);
        // With the border on, four zero bytes follow the item header offset, and the
        // item header moves on by four: 55 + 4 = 59, referred to as 58.
        if (c.border)
            EXPECT_EQ(Hex(built.image, 51, 8), "00 00 00 3A 00 00 00 00");
        else
            EXPECT_EQ(Hex(built.image, 51, 4), "00 00 00 36");
    }
}

TEST(ScreenDataBuilder, AreaGeometryIsDividedByTheZoomAndMeasuredFromTheRightEdge)
{
    SampleProject project;
    const NodeId screen = project.AddScreen(128, 16);
    const NodeId program = project.AddProgram(screen);
    const NodeId left = project.AddArea(program, KindSubtitle, {0, 0, 64, 16});
    project.AddItem(left, 64, 16).effect = StaticEffect;
    const NodeId right = project.AddArea(program, KindSubtitle, {96, 8, 128, 16});
    project.AddItem(right, 32, 8).effect = StaticEffect;
    // Rescale triples the stored rectangles, as checked next, while the image still carries the
    // unscaled 128 x 16 dots.
    project.document->Rescale(3, 1);
    EXPECT_EQ(project.area(left).rect, (Rect{0, 0, 192, 48}));

    const Built built = Build(project, screen);
    ASSERT_TRUE(built.result.ok());
    // The screen size at 9-12 is 0x80 x 0x10, the size before scaling.
    EXPECT_EQ(Hex(built.image, 9, 4), "00 80 00 10");
    // Program record 23-41 (two areas): first area at 42.
    EXPECT_EQ(Hex(built.image, 42, 9), "01 00 40 00 10 00 80 00 00");
    // First area's record is 17 bytes, its item header 13: the second area at 72.
    EXPECT_EQ(Hex(built.image, 24, 10), "00 00 00 00 29 00 00 00 47 00");
    // The second area, {96, 8, 128, 16}: width 32, height 8, 128 - 96 = 32 to the right edge, top
    // 8.
    EXPECT_EQ(Hex(built.image, 72, 9), "01 00 20 00 08 00 20 00 08");
}

TEST(ScreenDataBuilder, AreaTypeCodesFollowTheItemType)
{
    struct Case { int kind; const char *code; };
    const Case cases[] = {{KindSubtitle, "01"}, {KindText, "01"}, {KindPicture, "01"}, {KindTable, "01"},
                          {KindDial, "02"},     {KindDate, "03"}, {KindAnimation, "04"}, {KindTiming, "05"},
                          {KindLunar, "06"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        SampleProject project;
        const NodeId screen = project.AddScreen(64, 16);
        const NodeId area = project.AddArea(project.AddProgram(screen), c.kind, {0, 0, 64, 16});
        FakeItem &item = project.AddItem(area, 64, 16);
        item.effect = StaticEffect;
        item.pageCount = 1;
        // A 520-byte block and one page, so that kinds needing a larger data block are not refused
        // the way a 20-byte date block is.
        item.block = std::vector<quint8>(520, 0);
        const Built built = Build(project, screen);
        ASSERT_TRUE(built.result.ok());
        EXPECT_EQ(Hex(built.image, 38, 1), c.code);
    }
}

TEST(ScreenDataBuilder, CountFieldFollowsTheEffectGroup)
{
    struct Case { int effect; int contentHeight; int count; };
    const Case cases[] = {
        {1, 48, 3},   // page effects: pages of the item height
        {12, 40, 2},  // rows below the last whole page do not count
        {21, 16, 1},
        {13, 48, 48}, // move effects: the content height in rows
        {19, 40, 40},
        {25, 16, 9},  // frame effects: frames of the sequence, 0, 8, ..., 64
        {32, 16, 25},
        {59, 16, 60},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.effect);
        OnePageScreen sample;
        sample.item.WithContent(64, c.contentHeight);
        sample.item.effect = quint8(c.effect);
        sample.item.block = std::vector<quint8>{1};
        const Built built = Build(sample.project, sample.screen);
        ASSERT_TRUE(built.result.ok());
        EXPECT_EQ(built.image[55], c.effect);
        // The count is bytes 62-63. Page effects give the content height over the item height, 48
        // / 16 = 3 and 40 / 16 = 2; move effects give the content height; frame effects give
        // FrameEffectFrameCount.
        EXPECT_EQ(built.image[62] << 8 | built.image[63], c.count);
    }
}

TEST(ScreenDataBuilder, AnimationHeaderCarriesFrameIntervalAndFrameCount)
{
    SampleProject project;
    const NodeId screen = project.AddScreen(64, 16);
    const NodeId area = project.AddArea(project.AddProgram(screen), KindAnimation, {0, 0, 64, 16});
    FakeItem &item = project.AddItem(area, 64, 16);
    item.effect = 25;
    item.pageCount = 12;
    item.intervalMs = 50;
    item.holdTimeSeconds = 0;
    // Twelve frames of 64 x 16 / 8 = 128 bytes each.
    item.block = std::vector<quint8>(12 * 128, 0);
    const Built built = Build(project, screen);
    ASSERT_TRUE(built.result.ok());
    // The count at 62-63 is 00 0C, the twelve frames of pageCount, not the nine of effect 25's
    // sequence; hold is the 0 set above.
    EXPECT_EQ(Hex(built.image, 55, 9), "19 0C 00 13 13 00 0C 00 0C");
}

TEST(ScreenDataBuilder, ItemDataFollowsTheHeadersProgramByProgramWithColourPlanes)
{
    // Two colours, two programs with one area each; the second area holds two items.
    SampleProject project;
    const NodeId screen = project.AddScreen(16, 8, 1);
    const NodeId first = project.AddArea(project.AddProgram(screen), KindSubtitle, {0, 0, 16, 8});
    const NodeId second = project.AddArea(project.AddProgram(screen), KindSubtitle, {0, 0, 16, 8});
    for (NodeId area : {first, second, second}) {
        FakeItem &item = project.AddItem(area, 16, 8);
        item.effect = StaticEffect;
    }
    // Item 1 all yellow (red and green), item 2 all red, item 3 all green.
    auto items = [&](NodeId area, int i) { return project.area(area).Infos[size_t(i)].get(); };
    items(first, 0)->contentBitmap.fill(QColor(255, 255, 0));
    items(second, 0)->contentBitmap.fill(QColor(255, 0, 0));
    items(second, 1)->contentBitmap.fill(QColor(0, 255, 0));

    const Built built = Build(project, screen);
    ASSERT_TRUE(built.result.ok());
    // Header 0-17, count and table 18-26; program 1 at 27 (15 bytes), area at 42
    // (17), header at 59 (13); program 2 at 72 (15), area at 87 (21), headers at
    // 108 and 121; data blocks of 32 bytes at 134, 166 and 198; terminator at 230.
    EXPECT_EQ(Hex(built.image, 18, 9), "02 00 00 00 1A 00 00 00 47");
    // The last four bytes of the header at 59: data at 134, written as 85.
    EXPECT_EQ(Hex(built.image, 68, 4), "00 00 00 85");
    // The second program's area entry: area at 87, written as 56.
    EXPECT_EQ(Hex(built.image, 74, 4), "00 00 00 56");
    // An area with two items has two 4-byte entries, 21 bytes in all; the headers at 108 and 121
    // are written as 6B and 78.
    EXPECT_EQ(Hex(built.image, 100, 8), "00 00 00 6B 00 00 00 78");
    EXPECT_EQ(Hex(built.image, 117, 4), "00 00 00 A5");
    EXPECT_EQ(Hex(built.image, 130, 4), "00 00 00 C5");
    // Each 16 x 8 item has 16 bytes per colour plane, red first: yellow lights both planes, red
    // only the first 16 bytes, green only the last 16.
    EXPECT_EQ(Hex(built.image, 134, 32), Repeated("FF", 32));
    EXPECT_EQ(Hex(built.image, 166, 17), "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF 00");
    EXPECT_EQ(Hex(built.image, 198, 17), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 FF");
    EXPECT_EQ(Hex(built.image, 230, 1), "04");
    // The terminator at 230 plus the 16-byte trailer: 231 + 16 = 247.
    EXPECT_EQ(built.image.size(), 247u);
}

TEST(ScreenDataBuilder, InternalOffsetsOfClockLikeBlocksBecomeImageIndexes)
{
    struct Case { int kind; std::vector<size_t> positions; };
    std::vector<size_t> dial{0, 12, 16, 20};
    for (size_t k = 0; k < 120; ++k)
        dial.push_back(34 + 4 * k);
    const Case cases[] = {{KindDate, {9, 13, 17}}, {KindTiming, {25}}, {KindLunar, {4}}, {KindDial, dial},
                          {KindPicture, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        SampleProject project;
        const NodeId screen = project.AddScreen(64, 16);
        const NodeId area = project.AddArea(project.AddProgram(screen), c.kind, {0, 0, 64, 16});
        FakeItem &item = project.AddItem(area, 64, 16);
        item.effect = StaticEffect;
        // Filler bytes 01, and at each offset position its own position within the block.
        std::vector<quint8> block(520, 0x01);
        auto putU32 = [](std::vector<quint8> &bytes, size_t at, quint32 value) {
            for (size_t i = 0; i < 4; ++i)
                bytes[at + i] = quint8(value >> (24 - 8 * i));
        };
        for (size_t at : c.positions)
            putU32(block, at, quint32(at));
        item.block = block;
        const Built built = Build(project, screen);
        ASSERT_TRUE(built.result.ok());
        const size_t start = 68; // as in the one-item image
        std::vector<quint8> expected = block;
        for (size_t at : c.positions)
            putU32(expected, at, quint32(at + start - 1));
        EXPECT_EQ(std::vector<quint8>(built.image.begin() + start, built.image.begin() + start + 520), expected);
    }
}

TEST(ScreenDataBuilder, ProgramBorderBlockHoldsThePatternPlanes)
{
    struct Case { int colors; const char *planes; };
    // Pattern 0 (red, one dot thick, repeat 8): top [0, 4), bottom [4, 8); left [4, 8)
    // at x = 0 of its 8-dot-wide bitmap, right [0, 4) at x = 7.
    const char *red = "F0 0F 00 00 00 00 80 80 80 80 01 01 01 01 00 00 00 00";
    const Case cases[] = {
        {0, red},
        {1, "F0 0F 00 00 00 00 80 80 80 80 01 01 01 01 00 00 00 00 "
            "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {2, red},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colors);
        SampleProject project;
        const NodeId screen = project.AddScreen(64, 16, c.colors);
        const NodeId program = project.AddProgram(screen);
        Program &record = project.program(program);
        record.Show = 1;
        record.SetBorder(0);
        record.Style = BorderCounterClockwise;
        record.Speed = 5;
        record.Steps = 3;
        const NodeId area = project.AddArea(program, KindSubtitle, {0, 1, 64, 15});
        FakeItem &item = project.AddItem(area, 64, 14);
        item.effect = StaticEffect;
        item.block = std::vector<quint8>{0xAB};
        const Built built = Build(project, screen);
        ASSERT_TRUE(built.result.ok());
        // Mode byte 04; the border offset points after the data block at 68: block at 69.
        EXPECT_EQ(Hex(built.image, 23, 10), "01 04 00 00 00 25 00 00 00 44");
        // Seven bytes open the border block, ending in speed 05 and steps 03; the planes follow at
        // 76.
        EXPECT_EQ(Hex(built.image, 68, 8), "AB 00 00 08 01 02 05 03");
        const std::string planes = c.planes;
        // Counts the bytes in the hex string as in the play-mode test; colors 1 adds a second
        // plane of 18 zeros, and the terminator comes right after the planes.
        const size_t planeBytes = (planes.size() + 1) / 3;
        EXPECT_EQ(Hex(built.image, 76, planeBytes), planes);
        EXPECT_EQ(Hex(built.image, 76 + planeBytes, 1), "04");
    }
}

// The border block is drawn from the program alone: no window takes part, and the
// same program gives the same block on a small and a large screen; the animator a
// window shows meanwhile is left as it was.
TEST(ScreenDataBuilder, BorderBlockDependsOnTheProgramAlone)
{
    // The window shows another program's border, moved on a few ticks.
    Program shown(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    shown.Show = 1;
    shown.SetBorder(19);
    shown.Steps = 2;
    BorderAnimator animator;
    ASSERT_TRUE(animator.Prepare(&shown, QSize(128, 32), 1));
    animator.Move();
    animator.Move();
    // A snapshot of the animator after two moves, compared after both builds.
    const BorderAnimator::State before = animator.SaveState();

    std::vector<std::vector<quint8>> blocks;
    for (const QSize screenDots : {QSize(64, 16), QSize(256, 64)}) {
        SCOPED_TRACE(screenDots.width());
        SampleProject project;
        const NodeId screen = project.AddScreen(screenDots.width(), screenDots.height());
        const NodeId program = project.AddProgram(screen);
        Program &record = project.program(program);
        record.Show = 1;
        record.SetBorder(1);
        record.Steps = 1;
        project.AddItem(project.AddArea(program, KindSubtitle, {0, 1, 64, 15}), 64, 14).effect = StaticEffect;
        const Built built = Build(project, screen);
        ASSERT_TRUE(built.result.ok());
        // The reader parses the built image, and the border index it reports locates the block.
        const ScreenDataReadResult read = ScreenDataReader::Read(built.image);
        ASSERT_TRUE(read.ok());
        const ScreenDataLayout::Border &border = read.layout.programs.at(0).border;
        ASSERT_TRUE(read.layout.programs.at(0).borderBlockPresent);
        // Seven bytes before the planes, as in the previous test, plus the plane bytes the reader
        // reports.
        const size_t blockBytes = 7 + border.planeBytes;
        ASSERT_LE(border.index + blockBytes, built.image.size());
        blocks.emplace_back(built.image.begin() + long(border.index), built.image.begin() + long(border.index + blockBytes));
    }
    ASSERT_EQ(blocks.size(), 2u);
    // Pattern 1 (red, repeat 16, one dot thick), pattern length 16: top [0, 8),
    // bottom [8, 16); left [8, 16) at x = 0 of its 8-dot-wide bitmap, right [0, 8) at x = 7.
    EXPECT_EQ(ToHex(blocks[0].data(), blocks[0].size()),
              "00 00 10 01 01 01 01 FF 00 00 FF 00 00 00 00 00 00 00 00 80 80 80 80 80 80 80 80 "
              "01 01 01 01 01 01 01 01 00 00 00 00 00 00 00 00");
    // The same bytes on a 64 x 16 and a 256 x 64 screen.
    EXPECT_EQ(blocks[0], blocks[1]);
    const BorderAnimator::State after = animator.SaveState();
    EXPECT_EQ(after.patternIndex, before.patternIndex);
    EXPECT_EQ(after.offsets, before.offsets);
    EXPECT_EQ(after.strips[0], before.strips[0]);
}

TEST(ScreenDataBuilder, ContentOfSixtyFiveThousandFiveHundredThirtySixDotsIsRefused)
{
    struct Case { int width; int position; ScreenDataError error; const char *text; };
    const Case cases[] = {
        {65535, 1, ScreenDataError::None, ""},
        {65536, 1, ScreenDataError::ContentTooLong, "\"节目1\"下\"字幕1\"分区信息内容过长，请修改后重新发送"},
        {65536, 2, ScreenDataError::ContentTooLong, "\"节目1\"下\"字幕1\"分区第2条信息长度过长，请修改后重新发送"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        OnePageScreen sample;
        FakeItem *item = &sample.item;
        if (c.position == 2)
            item = &sample.project.AddItem(sample.area, 64, 16);
        item->effect = MoveLeftEffect;
        item->WithContent(c.width, 16);
        item->block = std::vector<quint8>{1};
        // The leading 55 shifts every index by one, so the width field at 60-61 is read at 61;
        // 65535 is written as FF FF.
        std::vector<quint8> image{0x55};
        ScreenDataBuilder builder(*sample.project.document, FixedBuildTime);
        const ScreenDataResult result = builder.BuildScreenData(image, sample.screen);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.text, QString::fromUtf8(c.text));
        // On refusal the vector keeps only its leading 55 byte; the message names the item's
        // position when it is not the first.
        if (c.error == ScreenDataError::None) {
            EXPECT_EQ(Hex(image, 1 + 60, 2), "FF FF");
        } else {
            EXPECT_EQ(image, std::vector<quint8>{0x55});
        }
    }
}

TEST(ScreenDataBuilder, PagedContentShorterThanOneItemIsRefused)
{
    OnePageScreen sample;
    // 15 rows under a static page effect are less than one 16-row page and are refused before any
    // encoding; encodings stays 0.
    sample.item.WithContent(64, 15);
    ScreenDataBuilder builder(*sample.project.document, FixedBuildTime);
    std::vector<quint8> image;
    const ScreenDataResult result = builder.BuildScreenData(image, sample.screen);
    EXPECT_EQ(result.error, ScreenDataError::ContentShorterThanItem);
    EXPECT_EQ(result.text, QStringLiteral("\"节目1\"下\"字幕1\"分区信息内容不足一屏，请修改后重新发送"));
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(sample.item.encodings, 0);

    // The same content moving is one strip of 15 rows, which is fine.
    sample.item.effect = MoveUpEffect;
    EXPECT_TRUE(builder.BuildScreenData(image, sample.screen).ok());
}

TEST(ScreenDataBuilder, SilentFailuresLeaveTheOutputAlone)
{
    // Each case spoils the sample and returns the node to build.
    struct Case { const char *name; std::function<NodeId(OnePageScreen &)> spoil; ScreenDataError error; };
    const std::vector<Case> cases = {
        {"no screen", [](OnePageScreen &) { return NodeId(999); }, ScreenDataError::NoScreen},
        {"program node", [](OnePageScreen &s) { return s.program; }, ScreenDataError::NoScreen},
        {"no programs", [](OnePageScreen &s) { return s.project.AddScreen(64, 16); }, ScreenDataError::NoPrograms},
        {"no areas",
         [](OnePageScreen &s) {
             s.project.AddProgram(s.screen);
             return s.screen;
         },
         ScreenDataError::ProgramWithoutAreas},
        {"no items",
         [](OnePageScreen &s) {
             s.project.AddArea(s.program, KindText, {0, 0, 8, 8});
             return s.screen;
         },
         ScreenDataError::AreaWithoutItems},
        {"no content",
         [](OnePageScreen &s) {
             s.item.contentBitmap = QImage();
             return s.screen;
         },
         ScreenDataError::NoContentBitmap},
        {"empty block",
         [](OnePageScreen &s) {
             s.item.block = std::vector<quint8>{};
             return s.screen;
         },
         ScreenDataError::EmptyDataBlock},
        {"short clock block",
         [](OnePageScreen &s) {
             const NodeId area = s.project.AddArea(s.program, KindDate, {0, 0, 8, 8});
             // A 20-byte block in a date area counts as an empty data block.
             s.project.AddItem(area, 8, 8).block = std::vector<quint8>(20, 0);
             return s.screen;
         },
         ScreenDataError::EmptyDataBlock},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OnePageScreen sample;
        const NodeId screen = c.spoil(sample);
        // These failures give an error code without text and leave all three prior bytes in place.
        std::vector<quint8> image{1, 2, 3};
        ScreenDataBuilder builder(*sample.project.document, FixedBuildTime);
        const ScreenDataResult result = builder.BuildScreenData(image, screen);
        EXPECT_EQ(result.error, c.error);
        EXPECT_TRUE(result.text.isEmpty());
        EXPECT_EQ(image, (std::vector<quint8>{1, 2, 3}));
    }
}

TEST(ScreenDataBuilder, WithoutAScreenNodeTheSelectedScreenIsBuilt)
{
    OnePageScreen sample;
    const NodeId other = sample.project.AddScreen(32, 8);
    sample.project.AddItem(sample.project.AddArea(sample.project.AddProgram(other), KindSubtitle, {0, 0, 32, 8}), 32, 8)
        .effect = StaticEffect;
    sample.project.document->SelectNode(sample.area);
    ScreenDataBuilder builder(*sample.project.document, FixedBuildTime);
    std::vector<quint8> image;
    // With NoNode the builder takes the screen of the selected area, the 64 x 16 one, and leaves
    // the selection where it was.
    ASSERT_TRUE(builder.BuildScreenData(image, NoNode).ok());
    EXPECT_EQ(Hex(image, 9, 4), "00 40 00 10");
    EXPECT_EQ(sample.project.document->selectedNode(), sample.area);
}

TEST(ScreenDataBuilder, ATwoColourTextOfThreePagesIsSentPageByPageRedThenGreen)
{
    InstallFontSubstitutions();
    SampleProject project;
    const NodeId screen = project.AddScreen(64, 16, 1);
    const NodeId area = project.AddArea(project.AddProgram(screen), KindText, {0, 0, 64, 16}, QStringLiteral("文本1"));
    auto text = std::make_unique<TextItem>();
    text->SetItemSize(64, 16);
    text->effect = StaticEffect;
    text->renderContext.colors = 1;
    // Three lines of 16 dots in yellow: three pages, lit in red and green alike.
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat yellow;
    RichText::SetSizeDots(yellow, 16);
    yellow.setForeground(QColor(255, 255, 0));
    cursor.insertText(QStringLiteral("一"), yellow);
    cursor.insertBlock(QTextBlockFormat(), yellow);
    cursor.insertText(QStringLiteral("二"), yellow);
    cursor.insertBlock(QTextBlockFormat(), yellow);
    cursor.insertText(QStringLiteral("三"), yellow);
    text->RenderDocument(document);
    // Three lines of 16 dots give 48 rows, that is three 16-row pages.
    ASSERT_EQ(text->contentBitmap.size(), QSize(64, 48));
    project.area(area).Infos.push_back(std::move(text));

    const Built built = Build(project, screen);
    ASSERT_TRUE(built.result.ok());
    // Area record at 38 (type code 1), item header at 55: effect 1, speed 3, hold
    // 3, 0x13, 0x13, width 64, three pages, data block at 68 (entry 67).
    EXPECT_EQ(Hex(built.image, 38, 1), "01");
    EXPECT_EQ(Hex(built.image, 55, 13), "01 03 03 13 13 00 40 00 03 00 00 00 43");
    // Three pages of 128 red and 128 green bytes, then the terminator.
    ASSERT_EQ(built.image.size(), 68u + 3 * 256 + 1 + 16);
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        const size_t red = 68 + size_t(page) * 256;
        EXPECT_NE(Hex(built.image, red, 128), Repeated("00", 128));
        // Yellow lights both colours, so each page's green half equals its red half.
        EXPECT_EQ(Hex(built.image, red + 128, 128), Hex(built.image, red, 128));
    }
    EXPECT_EQ(Hex(built.image, 68 + 3 * 256, 1), "04");
}

// Codes outside their ranges are refused by the builder with the place and the
// problem, and the output is left as it was.
TEST(ScreenLimits, CodesOutsideTheirRangesAreNotBuilt)
{
    struct Case { const char *name; std::function<void(OnePageScreen &)> spoil; const char *text; };
    const std::vector<Case> cases = {
        {"border without steps",
         [](OnePageScreen &s) {
             s.project.program(s.program).Show = 1;
             s.project.program(s.program).Steps = 0;
         },
         "program \"节目1\" of screen \"屏\": a border pattern, step, speed or style out of range"},
        {"area frame colour 7",
         [](OnePageScreen &s) {
             s.project.area(s.area).Border = 1;
             s.project.area(s.area).Color = 7;
         },
         "area \"字幕1\" of program \"节目1\" of screen \"屏\": an area frame setting out of range"},
        {"area frame movement 3",
         [](OnePageScreen &s) {
             s.project.area(s.area).Border = 1;
             s.project.area(s.area).MoveWay = 3;
         },
         "area \"字幕1\" of program \"节目1\" of screen \"屏\": an area frame setting out of range"},
        {"effect 0", [](OnePageScreen &s) { s.item.effect = 0; },
         "area \"字幕1\" of program \"节目1\" of screen \"屏\", item 1: a display effect outside 1-59"},
        {"effect 60", [](OnePageScreen &s) { s.item.effect = 60; },
         "area \"字幕1\" of program \"节目1\" of screen \"屏\", item 1: a display effect outside 1-59"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OnePageScreen sample;
        c.spoil(sample);
        std::vector<quint8> image{1, 2, 3};
        ScreenDataBuilder builder(*sample.project.document, FixedBuildTime);
        const ScreenDataResult result = builder.BuildScreenData(image, sample.screen);
        // Each case refuses with BeyondLimits and text naming the screen, program, area and item,
        // and leaves the output as it was.
        EXPECT_EQ(result.error, ScreenDataError::BeyondLimits);
        EXPECT_EQ(result.text, QString::fromUtf8(c.text));
        EXPECT_EQ(image, (std::vector<quint8>{1, 2, 3}));
    }
}

// An image its length field cannot hold is refused from the items' sizes before any
// item is encoded: effect 25 on a 4096 x 512 area would draw 513 frames of 256 KiB.
TEST(ScreenDataBuilder, AnImageTooLargeIsRefusedBeforeAnyItemIsEncoded)
{
    SampleProject project;
    const NodeId screen = project.AddScreen(4096, 512);
    const NodeId area = project.AddArea(project.AddProgram(screen), KindSubtitle, {0, 0, 4096, 512});
    FakeItem &item = project.AddItem(area, 4096, 512);
    item.effect = 25;
    ScreenDataBuilder builder(*project.document, FixedBuildTime);
    std::vector<quint8> image{7};
    // Effect 25 gives 4096 / 8 + 1 = 513 frames of 4096 x 512 / 8 = 262144 bytes, 134479872 in
    // all, above the 16777215 that three length bytes hold.
    EXPECT_EQ(builder.BuildScreenData(image, screen).error, ScreenDataError::ImageTooLarge);
    EXPECT_EQ(item.encodings, 0);
    EXPECT_EQ(image, std::vector<quint8>{7});

    // The same area without a frame effect fits and is encoded once.
    item.effect = StaticEffect;
    // Static content is one 262144-byte page, so the image fits and the item is encoded once.
    EXPECT_TRUE(builder.BuildScreenData(image, screen).ok());
    EXPECT_EQ(item.encodings, 1);
}
