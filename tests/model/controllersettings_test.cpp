/*
 * Checks how a screen's controller settings are read from and written to their stored texts.
 * Brightness is stored as mode*value, with either a manual list position or a timetable of up to
 * four entries. The power switch is a mode with two on/off groups, and the timing offset is a
 * mode, a sign, hours and minutes. The tests also cover the list texts the dialogs offer and the
 * round trip through a Screen record. The Describe helpers turn parsed settings into one line
 * each, so every case compares one readable string; unreadable input falls back to a default
 * instead of failing.
 */
#include "model/controllersettings.h"
#include "model/screen.h"

#include <gtest/gtest.h>

namespace {

// Reads the UTF-8 case literals, whose list texts carry non-ASCII suffixes.
QString U(const char *text)
{
    return QString::fromUtf8(text);
}

// Converts results to std::string so that gtest prints them readably on failure.
std::string S(const QString &text)
{
    return text.toStdString();
}

// A brightness setting as one line: mode, manual position, entries "HH:MM/level".
std::string Describe(const BrightnessSetting &setting)
{
    // %.2d pads hours and minutes to two digits, so 8:05 shows as 08:05.
    std::string text = std::to_string(int(setting.mode)) + " p" + std::to_string(setting.manualPosition);
    for (const TimedBrightnessEntry &entry : setting.entries)
        text += " " + S(QString::asprintf("%.2d:%.2d/%d", entry.hour, entry.minute, entry.level));
    return text;
}

std::string DescribeTime(const std::optional<QTime> &time)
{
    // A time that could not be read is empty and shows as --, so an unreadable start before 22:15
    // reads ---22:15.
    return time ? S(time->toString(QStringLiteral("HH:mm"))) : std::string("--");
}

std::string Describe(const SwitchSetting &setting)
{
    std::string text = std::to_string(int(setting.mode));
    for (const SwitchGroupSetting &group : setting.groups)
        text += std::string(" ") + (group.enabled ? "on " : "off ") + DescribeTime(group.turnOn) + "-"
                + DescribeTime(group.turnOff);
    return text;
}

std::string Describe(const TimingSetting &timing)
{
    // Mode, then + or - for the sign, then hours:minutes without padding, e.g. "2 -1:30".
    return std::to_string(int(timing.mode)) + (timing.negative ? " -" : " +") + std::to_string(timing.hours) + ":"
           + std::to_string(timing.minutes);
}

} // namespace

TEST(ControllerSettings, ParsesBrightnessTexts)
{
    struct Case { const char *text; std::string expected; };
    // Manual positions count from the top of the list: text 16 is position 0 and text 1 is
    // position 15, so level n sits at 16 - n (1*2 gives p14). Timed entries are HH:MM|level
    // separated by commas, with levels 1 to 16 accepted.
    const Case cases[] = {
        // The default opens on manual at the top of the list; its value is no list text.
        {"0*16", "0 p0"},
        {"0*0", "0 p0"},
        {"1*16(最高)", "1 p0"},
        {"1*15", "1 p1"},
        {"1*2", "1 p14"},
        {"1*1(最低)", "1 p15"},
        {"1*16", "1 p0"},          // not a list text: position 0
        {"1*", "1 p0"},
        {"2*08:00|16,20:00|4", "2 p0 08:00/16 20:00/4"},
        {"2*20:00|4,08:00|16", "2 p0 20:00/4 08:00/16"},   // the order added, no sorting
        {"2*06:05|1(最低)", "2 p0 06:05/1"},
        {"2*", "2 p0"},
        // Only four entries fit the controller's timetable.
        {"2*01:00|1,02:00|2,03:00|3,04:00|4,05:00|5", "2 p0 01:00/1 02:00/2 03:00/3 04:00/4"},
        // Entries that cannot be read are left out.
        {"2*25:00|4,08:00|0,08:00,x|3,09:30|17,10:15|9", "2 p0 10:15/9"},
        {"3*0", "3 p0"},
        // No mode, a mode that is not a number or not 0-3: not set.
        {"16", "0 p0"},
        {"", "0 p0"},
        {"x*1(最低)", "0 p0"},
        {"4*1(最低)", "0 p0"},
        {"-1*1(最低)", "0 p0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Describe(ControllerSettings::ParseBrightness(U(c.text))), c.expected);
    }
}

TEST(ControllerSettings, FormatsBrightnessAsTheDialogsStoreIt)
{
    struct Case { BrightnessSetting setting; const char *expected; };
    // Formatting reverses the list position, so position 6 writes 16 - 6 = 10, and the end
    // positions carry their suffixes. NotSet drops the position, and TimedCancelled drops its
    // entries and writes only 0.
    const Case cases[] = {
        {{BrightnessMode::NotSet, 3, {}}, "0*0"},   // the USB page unticked
        {{BrightnessMode::Manual, 0, {}}, "1*16(最高)"},
        {{BrightnessMode::Manual, 6, {}}, "1*10"},
        {{BrightnessMode::Manual, 15, {}}, "1*1(最低)"},
        {{BrightnessMode::Timed, 0, {{20, 0, 4}, {8, 0, 16}}}, "2*20:00|4,08:00|16"},
        {{BrightnessMode::Timed, 0, {{8, 5, 1}}}, "2*08:05|1(最低)"},
        {{BrightnessMode::TimedCancelled, 0, {{8, 5, 1}}}, "3*0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(S(ControllerSettings::FormatBrightness(c.setting)), c.expected);
    }
}

TEST(ControllerSettings, BrightnessTimetableRefusesAFifthEntry)
{
    // AddEntry reports whether the entry was taken; the fifth is refused and the first four stay
    // in order.
    BrightnessSetting setting{BrightnessMode::Timed, 0, {}};
    for (int hour = 1; hour <= 4; ++hour)
        EXPECT_TRUE(setting.AddEntry({hour, 0, hour}));
    EXPECT_FALSE(setting.AddEntry({5, 0, 5}));
    EXPECT_EQ(Describe(setting), "2 p0 01:00/1 02:00/2 03:00/3 04:00/4");
}

TEST(ControllerSettings, ParsesSwitchTexts)
{
    struct Case { const char *text; std::string expected; };
    // Each of the two groups is flag|on|off, and a flag other than 1 means off. Times need hours
    // 0-23 and minutes 0-59, so 24:00 and 07:60 both become unset, and a mode the parser does not
    // accept becomes -1.
    const Case cases[] = {
        {"1*0|00:00|00:00,0|00:00|00:00", "1 off 00:00-00:00 off 00:00-00:00"},   // the default
        {"0*1|07:00|22:15,0|00:00|00:00", "0 on 07:00-22:15 off 00:00-00:00"},
        {"0*1|07:00|22:15,1|12:30|13:45", "0 on 07:00-22:15 on 12:30-13:45"},
        {"0*0|05:00|06:00,1|12:30|13:45", "0 off 05:00-06:00 on 12:30-13:45"},
        // A picker time that could not be read was written as -01.
        {"0*1|-01:-01|22:15,0|00:00|00:00", "0 on ---22:15 off 00:00-00:00"},
        {"0*1|24:00|07:60,0|00:00|00:00", "0 on ----- off 00:00-00:00"},
        {"0*1|07:00|22:15", "0 on 07:00-22:15 off 00:00-00:00"},   // group 2 missing
        {"0*2|07:00|22:15,0|00:00|00:00", "0 off 07:00-22:15 off 00:00-00:00"},   // flag not 1
        {"7*1|07:00|22:15,0|00:00|00:00", "-1 on 07:00-22:15 off 00:00-00:00"},   // no mode chosen
        {"", "-1 off 00:00-00:00 off 00:00-00:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Describe(ControllerSettings::ParseSwitch(U(c.text))), c.expected);
    }
}

TEST(ControllerSettings, SwitchTextsSurviveParsingAndFormatting)
{
    // Unreadable times come back as -01:-01 and mode -1 comes back as -1, so each text is
    // reproduced exactly.
    const char *const texts[] = {
        "1*0|00:00|00:00,0|00:00|00:00",
        "0*1|07:00|22:15,0|00:00|00:00",
        "0*1|07:00|22:15,1|12:30|13:45",
        "0*1|-01:-01|22:15,0|00:00|-01:-01",
        "-1*0|00:00|00:00,1|23:59|00:01",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(S(ControllerSettings::FormatSwitch(ControllerSettings::ParseSwitch(U(text)))), text);
    }
}

TEST(ControllerSettings, ParsesAndFormatsTimingTexts)
{
    struct Case { const char *text; std::string parsed; const char *formatted; };
    // Only mode 2 writes its sign and offset; modes 0 and 1 write just mode*0, which drops the
    // 1:10 of the default text. Hours and minutes above 255 become 255, a sign other than - counts
    // as +, and missing minutes are 0. Any other mode or unreadable text gives mode 0.
    const Case cases[] = {
        {"0*+|1:10", "0 +0:0", "0*0"},   // the default: not chosen
        {"0*0", "0 +0:0", "0*0"},
        {"1*0", "1 +0:0", "1*0"},
        {"2*-|1:30", "2 -1:30", "2*-|1:30"},
        {"2*+|0:5", "2 +0:5", "2*+|0:5"},
        {"2*+|255:255", "2 +255:255", "2*+|255:255"},
        {"2*+|300:7", "2 +255:7", "2*+|255:7"},    // beyond the field's range: 255
        {"2*?|3:4", "2 +3:4", "2*+|3:4"},
        {"2*-|12", "2 -12:0", "2*-|12:0"},
        {"5*0", "0 +0:0", "0*0"},
        {"garbage", "0 +0:0", "0*0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const TimingSetting timing = ControllerSettings::ParseTiming(U(c.text));
        EXPECT_EQ(Describe(timing), c.parsed);
        EXPECT_EQ(S(ControllerSettings::FormatTiming(timing)), c.formatted);
    }
}

TEST(ControllerSettings, OffsetFieldsHoldZeroTo255)
{
    // The field keeps 0 to 255; anything outside that range becomes 255, below as well as above.
    struct Case { int typed; int expected; };
    // Typing 300 gives 255; the down arrow at 0 (-1) gives 255; the up arrow at 255 stays.
    const Case cases[] = {{0, 0}, {17, 17}, {255, 255}, {300, 255}, {-1, 255}, {256, 255}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(ControllerSettings::OffsetFieldValue(c.typed), c.expected);
    }
}

TEST(ControllerSettings, ListsOfLevelsAndFrequencies)
{
    // List position p shows level 16 - p, with suffixes on the first and last entries; position 16
    // lies past the list and gives an empty text.
    EXPECT_EQ(S(ControllerSettings::LevelListText(0)), "16(最高)");
    EXPECT_EQ(S(ControllerSettings::LevelListText(1)), "15");
    EXPECT_EQ(S(ControllerSettings::LevelListText(14)), "2");
    EXPECT_EQ(S(ControllerSettings::LevelListText(15)), "1(最低)");
    EXPECT_TRUE(ControllerSettings::LevelListText(16).isEmpty());
    // Only texts exactly as the list shows them have a position, so a bare 16 gives -1.
    EXPECT_EQ(ControllerSettings::ListPositionOfLevelText(U("1(最低)")), 15);
    EXPECT_EQ(ControllerSettings::ListPositionOfLevelText(U("16")), -1);
    // Timetable entries mark only level 1 with a suffix, and LevelOfEntryText reads the number
    // with or without it.
    EXPECT_EQ(S(ControllerSettings::LevelEntryText(16)), "16");
    EXPECT_EQ(S(ControllerSettings::LevelEntryText(1)), "1(最低)");
    EXPECT_EQ(ControllerSettings::LevelOfEntryText(U("1(最低)")), 1);
    EXPECT_EQ(ControllerSettings::LevelOfEntryText(U("12")), 12);
    // Frequency list position i reads i + 1 MHz for positions 0 to 7; position 8 lies past the
    // list.
    EXPECT_EQ(S(ControllerSettings::FrequencyListText(0)), "1MHz");
    EXPECT_EQ(S(ControllerSettings::FrequencyListText(7)), "8MHz");
    EXPECT_TRUE(ControllerSettings::FrequencyListText(8).isEmpty());
}

TEST(ControllerSettings, ReadAndStoredThroughTheScreenRecord)
{
    Screen screen;
    // A new Screen yields the defaults: timing not chosen, switch cancelled, brightness not set
    // and scan frequency 4.
    ControllerSettings settings = ControllerSettings::FromScreen(screen);
    EXPECT_EQ(settings.timing.mode, TimingMode::NotChosen);
    EXPECT_EQ(settings.powerSwitch.mode, SwitchSettingMode::CancelTiming);
    EXPECT_EQ(settings.brightness.mode, BrightnessMode::NotSet);
    EXPECT_EQ(settings.scanFrequency, 4);

    settings.timing = {TimingMode::Offset, true, 1, 30};
    settings.powerSwitch.mode = SwitchSettingMode::SetTiming;
    settings.powerSwitch.groups[0] = {true, QTime(7, 0), QTime(22, 15)};
    settings.brightness = {BrightnessMode::Manual, 15, {}};
    settings.scanFrequency = 5;   // the fifth frequency, 5MHz
    // StoreIn writes each setting back as the text the parse tests read: Offset mode becomes 2
    // with its sign and hours:minutes, and manual position 15 becomes the lowest list text.
    settings.StoreIn(screen);
    EXPECT_EQ(S(screen.Timing), "2*-|1:30");
    EXPECT_EQ(S(screen.Switch), "0*1|07:00|22:15,0|00:00|00:00");
    EXPECT_EQ(S(screen.Brightness), "1*1(最低)");
    EXPECT_EQ(screen.ScanFrequency, 5);
}
