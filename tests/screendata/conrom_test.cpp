/*
 * Pins the byte layout of ConRom, an 81-byte controller record, one field group at a time. Each
 * test fills a fresh record through one Fill method and reads back only the range that method
 * owns: timing in bytes 0 to 15, power switching from byte 16, brightness from byte 64, and scan
 * frequency in byte 80. The last test goes from a Screen's remembered setting texts through
 * ControllerSettings::FromScreen and ConRom::FromSettings to the whole record.
 */
#include "screendata/conrom.h"

#include "hex.h"
#include "model/screen.h"

#include <gtest/gtest.h>

namespace {

// Bytes first..last of the record as hex.
std::string Bytes(const ConRom &record, int first, int last)
{
    // Both ends are inclusive, so Bytes(r, 16, 26) yields 11 bytes; callers keep last below 81.
    return ToHex(record.bytes().data() + first, size_t(last - first + 1));
}

QDateTime Sunday20240310() { return QDateTime(QDate(2024, 3, 10), QTime(8, 30, 15)); }

} // namespace

TEST(ConRom, InitialContent)
{
    // A fresh record is all zero except bytes 16 and 64, both 1, and bytes 66 to 79, all FF.
    const ConRom record;
    EXPECT_EQ(ToHex(record.ToByteArray()),
              "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
              "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
              "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
              "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
              "01 00 FF FF FF FF FF FF FF FF FF FF FF FF FF FF "
              "00");
}

TEST(ConRom, TimeCalibrationBytes)
{
    struct Case { const char *name; TimingSetting timing; QDateTime fixedTime; std::string bytes0To15; };
    // Fixed time writes 1, then second, minute, hour, day, month, weekday (Monday 1 to Sunday 7)
    // and two-digit year; an invalid time puts FF in the time and weekday bytes and 0 in the date
    // bytes.
    const Case cases[] = {
        // Sunday 2024-03-10 08:30:15: 1, 15, 30, 8, 10, 3, 7, 24.
        {"fixed", {TimingMode::FixedTime, false, 0, 0}, Sunday20240310(),
         "01 0F 1E 08 0A 03 07 18 00 00 00 00 00 00 00 00"},
        {"fixed Thursday 2009-12-31 23:59:00", {TimingMode::FixedTime, false, 0, 0},
         QDateTime(QDate(2009, 12, 31), QTime(23, 59, 0)), "01 00 3B 17 1F 0C 04 09 00 00 00 00 00 00 00 00"},
        {"fixed, no convertible time", {TimingMode::FixedTime, false, 0, 0}, QDateTime(),
         "01 FF FF FF 00 00 FF 00 00 00 00 00 00 00 00 00"},
        // Minus 1 hour 30 minutes: byte 0 = 0, byte 1 = 1, byte 14 = 1, byte 15 = 30.
        {"offset -1:30", {TimingMode::Offset, true, 1, 30}, Sunday20240310(),
         "00 01 00 00 00 00 00 00 00 00 00 00 00 00 01 1E"},
        {"offset +255:0", {TimingMode::Offset, false, 255, 0}, Sunday20240310(),
         "00 00 00 00 00 00 00 00 00 00 00 00 00 00 FF 00"},
        {"not chosen", {TimingMode::NotChosen, true, 1, 30}, Sunday20240310(),
         "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConRom record;
        record.FillTiming(c.timing, c.fixedTime);
        EXPECT_EQ(Bytes(record, 0, 15), c.bytes0To15);
        // Comparing against a fresh record shows that FillTiming leaves bytes 16 to 80 at their
        // defaults.
        EXPECT_EQ(Bytes(record, 16, 80), Bytes(ConRom(), 16, 80));   // nothing else touched
    }
}

TEST(ConRom, PowerSwitchBytes)
{
    const SwitchGroupSetting first{true, QTime(7, 0), QTime(22, 0)};
    const SwitchGroupSetting second{true, QTime(12, 30), QTime(13, 45)};
    const SwitchGroupSetting unticked{false, QTime(5, 0), QTime(6, 0)};
    const SwitchGroupSetting unreadable{true, std::nullopt, QTime(6, 0)};
    struct Case { const char *name; SwitchSetting setting; std::string bytes16To26; };
    // Ticked rows are packed from the first slot, so a lone second row lands in bytes 17 to 20,
    // and an empty slot is FF FF FF FF. Byte 25 is 8 for one row and 0A for two. No ticked row,
    // cancel or no mode zeroes bytes 17 to 26, while byte 16 stays 1.
    const Case cases[] = {
        // One pair 07:00 to 22:00 in the first row: 7, 0, 22, 0, 255, 255, 255, 255, 8.
        {"first row", {SwitchSettingMode::SetTiming, {first, unticked}}, "01 07 00 16 00 FF FF FF FF 08 00"},
        {"second row", {SwitchSettingMode::SetTiming, {unticked, second}}, "01 0C 1E 0D 2D FF FF FF FF 08 00"},
        {"both rows", {SwitchSettingMode::SetTiming, {first, second}}, "01 07 00 16 00 0C 1E 0D 2D 0A 00"},
        {"unreadable time", {SwitchSettingMode::SetTiming, {unreadable, unticked}},
         "01 FF FF 06 00 FF FF FF FF 08 00"},
        {"no row", {SwitchSettingMode::SetTiming, {unticked, unticked}}, "01 00 00 00 00 00 00 00 00 00 00"},
        {"cancel timing", {SwitchSettingMode::CancelTiming, {first, second}}, "01 00 00 00 00 00 00 00 00 00 00"},
        {"no mode", {SwitchSettingMode::NotChosen, {first, second}}, "01 00 00 00 00 00 00 00 00 00 00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConRom record;
        record.FillSwitch(c.setting);
        EXPECT_EQ(Bytes(record, 16, 26), c.bytes16To26);
    }
}

TEST(ConRom, BrightnessBytes)
{
    struct Case { const char *name; BrightnessSetting setting; std::string bytes64To80; };
    // Timed mode sets byte 65 to 1 and writes hour, minute and a level byte per entry from byte
    // 66, storing level L like manual position 16 - L: level 4 gives 191, and level 16 gives 0.
    // Unused slots stay FF.
    const Case cases[] = {
        // Two entries 08:00 level 16 and 20:00 level 4: 1, 8, 0, 0, 20, 0, 191, then FF.
        {"timed", {BrightnessMode::Timed, 0, {{8, 0, 16}, {20, 0, 4}}},
         "01 01 08 00 00 14 00 BF FF FF FF FF FF FF FF FF 00"},
        {"timed, four entries", {BrightnessMode::Timed, 0, {{1, 2, 1}, {3, 4, 2}, {5, 6, 15}, {23, 59, 16}}},
         "01 01 01 02 EF 03 04 DF 05 06 0F 17 3B 00 FF FF 00"},
        // Position p gives 0 for p = 0 and 16p - 1 otherwise.
        {"manual top", {BrightnessMode::Manual, 0, {}}, "01 00 00 FF FF FF FF FF FF FF FF FF FF FF FF FF 00"},
        {"manual 15", {BrightnessMode::Manual, 1, {}}, "01 00 0F FF FF FF FF FF FF FF FF FF FF FF FF FF 00"},
        {"manual bottom", {BrightnessMode::Manual, 15, {}}, "01 00 EF FF FF FF FF FF FF FF FF FF FF FF FF FF 00"},
        {"cancelled", {BrightnessMode::TimedCancelled, 0, {{8, 0, 16}}},
         "01 01 FF FF FF FF FF FF FF FF FF FF FF FF FF FF 00"},
        {"not chosen", {BrightnessMode::NotSet, 4, {}}, "01 01 FF FF FF FF FF FF FF FF FF FF FF FF FF FF 00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConRom record;
        record.FillBrightness(c.setting);
        EXPECT_EQ(Bytes(record, 64, 80), c.bytes64To80);
    }
}

TEST(ConRom, ATimetableOfMoreThanFourEntriesNeverPassesByte77)
{
    BrightnessSetting setting{BrightnessMode::Timed, 0, {}};
    for (int hour = 1; hour <= 6; ++hour)
        setting.entries.push_back({hour, 0, 16});   // past AddEntry's limit on purpose
    ConRom record;
    record.FillBrightness(setting);
    // Four three-byte entries fill bytes 66 to 77, so the fifth and sixth entries are dropped and
    // bytes 78 and 79 stay FF.
    EXPECT_EQ(Bytes(record, 64, 80), "01 01 01 00 00 02 00 00 03 00 00 04 00 00 FF FF 00");
}

TEST(ConRom, ScanFrequencyByte)
{
    struct Case { int scanFrequency; std::string byte80; };
    // The mapping is a table rather than a formula: 4 gives 5, and 0 gives 3.
    const Case cases[] = {{1, "00"}, {2, "02"}, {3, "04"}, {4, "05"}, {5, "06"}, {6, "08"}, {7, "0A"}, {8, "0C"},
                          {0, "03"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scanFrequency);
        ConRom record;
        record.FillScanFrequency(c.scanFrequency);
        EXPECT_EQ(Bytes(record, 80, 80), c.byte80);
    }
}

TEST(ConRom, WholeRecordFromTheRememberedTexts)
{
    Screen screen;
    screen.Timing = QStringLiteral("1*0");
    screen.Switch = QStringLiteral("0*1|07:00|22:00,0|00:00|00:00");
    screen.Brightness = QStringLiteral("2*08:00|16,20:00|4");
    screen.ScanFrequency = 4;
    // "1*0" yields the fixed-time bytes for the given moment, the switch text gives the one ticked
    // 07:00 to 22:00 row, the brightness text gives two timed entries, and scan frequency 4 puts
    // 05 in byte 80.
    const ConRom record = ConRom::FromSettings(ControllerSettings::FromScreen(screen), Sunday20240310());
    EXPECT_EQ(ToHex(record.ToByteArray()),
              "01 0F 1E 08 0A 03 07 18 00 00 00 00 00 00 00 00 "
              "01 07 00 16 00 FF FF FF FF 08 00 00 00 00 00 00 "
              "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
              "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
              "01 01 08 00 00 14 00 BF FF FF FF FF FF FF FF FF "
              "05");
}
