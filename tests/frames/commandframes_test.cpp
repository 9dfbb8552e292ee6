/*
 * Pins the exact bytes of each controller command frame, comparing against hex text from ToHex.
 * Every frame starts with AA 55 AA 55 00 00 and a command byte. Most end in 04, except the
 * dot-frequency frame, which ends in 00. Value bytes are derived from screen settings, brightness
 * levels, times and text lengths. The tests also cover which frames expect an answer from the
 * controller.
 */
#include "frames/commandframes.h"

#include "model/screen.h"

#include "hex.h"

#include <gtest/gtest.h>

TEST(TimeFrame, WritesLocalBrokenDownTime)
{
    struct Case { QDateTime time; const char *expected; };
    // The seven time bytes are second, minute, hour, day, month, weekday (Monday 1 to Sunday 7)
    // and year within the century. In the first case, 00:00:05 on 1 March 2009, a Sunday, gives 05
    // 00 00 01 03 07 09.
    const Case cases[] = {
        // 2009-03-01 was a Sunday (weekday 7).
        {QDateTime(QDate(2009, 3, 1), QTime(0, 0, 5)), "AA 55 AA 55 00 00 07 05 00 00 01 03 07 09 04"},
        // Sunday again; 8:30:15 is 0F 1E 08, plain binary.
        {QDateTime(QDate(2024, 3, 10), QTime(8, 30, 15)), "AA 55 AA 55 00 00 07 0F 1E 08 0A 03 07 18 04"},
        // A Wednesday (3) on the last second of 2025.
        {QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)), "AA 55 AA 55 00 00 07 3B 3B 17 1F 0C 03 19 04"},
        // A Monday (1) in 2100: the year byte is the year within the century.
        {QDateTime(QDate(2100, 1, 4), QTime(12, 0, 0)), "AA 55 AA 55 00 00 07 00 00 0C 04 01 01 00 04"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.time.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(ToHex(MakeTimeFrame(c.time)), c.expected);
    }
}

TEST(TimeFrame, NowIsFifteenBytes)
{
    // 15 bytes: the 7-byte head, 7 time bytes and the trailing 04.
    EXPECT_EQ(MakeTimeFrame().size(), 15);
}

TEST(CommandFrames, FixedFrames)
{
    EXPECT_EQ(ToHex(MakePowerOnFrame()), "AA 55 AA 55 00 00 08 04");
    EXPECT_EQ(ToHex(MakePowerOffFrame()), "AA 55 AA 55 00 00 09 04");
    EXPECT_EQ(ToHex(MakeDetectFrame()), "AA 55 AA 55 00 00 83 04");
    // Cancelling timed brightness uses the timed-brightness command 0C with all twelve entry bytes
    // set to FF.
    EXPECT_EQ(ToHex(MakeCancelTimedBrightnessFrame()),
              "AA 55 AA 55 00 00 0C FF FF FF FF FF FF FF FF FF FF FF FF 04");
}

TEST(DataStartFrame, ElectricalByteIsTheLastByte)
{
    struct Case { quint8 scanMode, oe, dataPolarity; const char *expected; };
    // In these cases the electrical byte holds the scan mode in its low nibble and OE plus twice
    // the data polarity in its high nibble. For example, 5, 0, 1 gives 0x25.
    const Case cases[] = {
        {3, 1, 0, "AA 55 AA 55 00 00 78 13"},
        {5, 0, 1, "AA 55 AA 55 00 00 78 25"},
        {8, 1, 1, "AA 55 AA 55 00 00 78 38"},
    };
    for (const Case &c : cases) {
        Screen screen;
        screen.ScanMode = c.scanMode;
        screen.OE = c.oe;
        screen.DataPolarity = c.dataPolarity;
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ToHex(MakeDataStartFrame(ElectricalByte(screen))), c.expected);
    }
    // The LAN path uses the fixed LanElectricalByte instead of one derived from a Screen.
    EXPECT_EQ(ToHex(MakeDataStartFrame(LanElectricalByte)), "AA 55 AA 55 00 00 78 04");
}

TEST(BrightnessByte, MapsLevelToControllerByte)
{
    struct Case { int level; quint8 expected; };
    // For levels below 16 the byte is 16 × (16 − level) − 1. For example, 8 gives 127 = 0x7F and 1
    // gives 239 = 0xEF. Level 16 gives 0x00. Out-of-range levels clamp, so 0 acts as 1 and 17 acts
    // as 16.
    const Case cases[] = {{16, 0x00}, {15, 0x0F}, {8, 0x7F}, {2, 0xDF}, {1, 0xEF}, {0, 0xEF}, {17, 0x00}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(BrightnessByte(c.level), c.expected);
    }
}

TEST(BrightnessByte, ListPositionGivesSixteenTimesPositionLessOne)
{
    // Position 0 is 0x00, and position p gives 16p − 1. Position p therefore yields the same byte
    // as level 16 − p.
    EXPECT_EQ(BrightnessByteForListPosition(0), 0x00);
    for (int position = 1; position < 16; ++position) {
        SCOPED_TRACE(position);
        EXPECT_EQ(BrightnessByteForListPosition(position), 16 * position - 1);
    }
}

TEST(BrightnessFrames, Manual)
{
    EXPECT_EQ(ToHex(MakeManualBrightnessFrame(BrightnessByteForListPosition(0))), "AA 55 AA 55 00 00 0A 00 04");
    EXPECT_EQ(ToHex(MakeManualBrightnessFrame(BrightnessByteForListPosition(15))), "AA 55 AA 55 00 00 0A EF 04");
}

// Each entry is hour, minute and brightness byte. Unused slots of the four are filled with FF, so
// 7 + 12 + 1 = 20 bytes whatever the count. {8, 30, 5} gives 08 1E AF.
TEST(BrightnessFrames, TimedIsAlwaysTwentyBytes)
{
    struct Case { std::vector<BrightnessEntry> entries; const char *expected; };
    const Case cases[] = {
        {{{8, 30, 5}}, "AA 55 AA 55 00 00 0C 08 1E AF FF FF FF FF FF FF FF FF FF 04"},
        {{{6, 0, 16}, {12, 15, 8}, {18, 45, 3}, {23, 59, 1}},
         "AA 55 AA 55 00 00 0C 06 00 00 0C 0F 7F 12 2D CF 17 3B EF 04"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        const auto frame = MakeTimedBrightnessFrame(c.entries);
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(frame->size(), 20);
        EXPECT_EQ(ToHex(*frame), c.expected);
    }
}

TEST(BrightnessFrames, TimedRefusesEmptyAndFifthEntry)
{
    // The frame holds one to four entries. An empty list and a fifth entry both give no frame.
    EXPECT_FALSE(MakeTimedBrightnessFrame({}).has_value());
    const std::vector<BrightnessEntry> five(5, BrightnessEntry{1, 2, 3});
    EXPECT_FALSE(MakeTimedBrightnessFrame(five).has_value());
}

TEST(TimedSwitchFrame, Cases)
{
    const SwitchGroup off;
    const SwitchGroup group1{true, QTime(6, 30), QTime(23, 0)};
    const SwitchGroup group2{true, QTime(7, 0), QTime(22, 15)};
    const SwitchGroup noPickerTime{true, std::nullopt, QTime(22, 15)};
    struct Case { const char *name; SwitchMode mode; SwitchGroup first, second; const char *expected; };
    // When only group 2 is on, its times move into the first slot. The byte before 04 is 0A with
    // two groups and 08 with one. A missing picker time becomes FF FF. Cancel zeroes every byte,
    // and with no mode chosen the frame carries no data at all.
    const Case cases[] = {
        {"both groups", SwitchMode::SetTiming, group1, group2,
         "AA 55 AA 55 00 00 0D 06 1E 17 00 07 00 16 0F 0A 04"},
        {"group 2 only", SwitchMode::SetTiming, off, group2, "AA 55 AA 55 00 00 0D 07 00 16 0F FF FF FF FF 08 04"},
        {"group 1 only", SwitchMode::SetTiming, group1, off, "AA 55 AA 55 00 00 0D 06 1E 17 00 FF FF FF FF 08 04"},
        {"unreadable time", SwitchMode::SetTiming, noPickerTime, off,
         "AA 55 AA 55 00 00 0D FF FF 16 0F FF FF FF FF 08 04"},
        {"cancel", SwitchMode::CancelTiming, group1, group2, "AA 55 AA 55 00 00 0D 00 00 00 00 00 00 00 00 00 04"},
        {"no mode", SwitchMode::NotChosen, group1, group2, "AA 55 AA 55 00 00 0D 04"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto frame = MakeTimedSwitchFrame(c.mode, c.first, c.second);
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(ToHex(*frame), c.expected);
    }
    // Setting timing with both groups off gives no frame.
    EXPECT_FALSE(MakeTimedSwitchFrame(SwitchMode::SetTiming, off, off).has_value());
}

TEST(DotFrequencyFrame, EndsWithZero)
{
    struct Case { int position; const char *expected; };
    // Positions 0 to 7 map to their listed bytes. Position -1 and position 8, outside that range,
    // both give 03.
    const Case cases[] = {
        {0, "AA 55 AA 55 00 00 86 00 00"}, {1, "AA 55 AA 55 00 00 86 02 00"}, {2, "AA 55 AA 55 00 00 86 04 00"},
        {3, "AA 55 AA 55 00 00 86 05 00"}, {4, "AA 55 AA 55 00 00 86 06 00"}, {5, "AA 55 AA 55 00 00 86 08 00"},
        {6, "AA 55 AA 55 00 00 86 0A 00"}, {7, "AA 55 AA 55 00 00 86 0C 00"}, {-1, "AA 55 AA 55 00 00 86 03 00"},
        {8, "AA 55 AA 55 00 00 86 03 00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(ToHex(MakeDotFrequencyFrame(c.position)), c.expected);
    }
}

TEST(WiFiFrames, LengthThenText)
{
    // A length byte, then the raw text, then 04. The empty rename still carries its zero length
    // byte.
    EXPECT_EQ(ToHex(*MakeWiFiRenameFrame("ABC")), "AA 55 AA 55 00 00 80 03 41 42 43 04");
    EXPECT_EQ(ToHex(*MakeWiFiPasswordFrame("12345678")), "AA 55 AA 55 00 00 77 08 31 32 33 34 35 36 37 38 04");
    EXPECT_EQ(ToHex(*MakeWiFiRenameFrame(QByteArray())), "AA 55 AA 55 00 00 80 00 04");
    // 9 bytes of framing (head, length, trailer) plus 255 text bytes. 256 bytes no longer fit the
    // length byte, so that name is refused.
    EXPECT_EQ(MakeWiFiPasswordFrame(QByteArray(255, 'x'))->size(), 9 + 255);
    EXPECT_FALSE(MakeWiFiRenameFrame(QByteArray(256, 'x')).has_value());
}

TEST(CommandFrames, WhichFramesAwaitAnAnswer)
{
    // The time, power-off, dot-frequency and WiFi frames await an answer. The manual and cancelled
    // timed brightness frames do not, and an empty byte array counts as not awaiting one.
    EXPECT_TRUE(FrameAwaitsAnswer(MakeTimeFrame()));
    EXPECT_TRUE(FrameAwaitsAnswer(MakePowerOffFrame()));
    EXPECT_TRUE(FrameAwaitsAnswer(MakeDotFrequencyFrame(1)));
    EXPECT_TRUE(FrameAwaitsAnswer(*MakeWiFiRenameFrame("A")));
    EXPECT_FALSE(FrameAwaitsAnswer(MakeManualBrightnessFrame(0)));
    EXPECT_FALSE(FrameAwaitsAnswer(MakeCancelTimedBrightnessFrame()));
    EXPECT_FALSE(FrameAwaitsAnswer(QByteArray()));
}
