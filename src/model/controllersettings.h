#pragma once

#include <QString>
#include <QTime>

#include <array>
#include <optional>
#include <vector>

struct Screen;

// Time calibration as remembered in `Timing`:
//   "0*0"            not chosen
//   "1*0"            calibrate to a fixed time (the time itself is chosen when writing)
//   "2*%s|%d:%d"     adjust by an offset: sign "+" or "-", hours, minutes
enum class TimingMode { NotChosen = 0, FixedTime = 1, Offset = 2 };
struct TimingSetting
{
    TimingMode mode = TimingMode::NotChosen;
    bool negative = false;   // the offset's sign is "-"
    int hours = 0;           // 0-255
    int minutes = 0;         // 0-255
};

// Timed power switch as remembered in `Switch`:
//   "%d*%d|%.2d:%.2d|%.2d:%.2d,%d|%.2d:%.2d|%.2d:%.2d"
// mode (0 set timing, 1 cancel timing), then per group the enabled flag, the turn-on
// and the turn-off time. A time that could not be read is written as -01:-01.
enum class SwitchSettingMode { NotChosen = -1, SetTiming = 0, CancelTiming = 1 };
struct SwitchGroupSetting
{
    bool enabled = false;
    std::optional<QTime> turnOn = QTime(0, 0);    // nullopt: no readable time
    std::optional<QTime> turnOff = QTime(0, 0);
};
struct SwitchSetting
{
    SwitchSettingMode mode = SwitchSettingMode::CancelTiming;
    std::array<SwitchGroupSetting, 2> groups;
};

// Brightness as remembered in `Brightness`:
//   "0*…"   not set (the value is ignored; the USB page writes "0*0")
//   "1*L"   manual, L the level's list text "16(最高)", "15" … "2", "1(最低)"
//   "2*E"   timed, E up to four entries "HH:MM|level" joined by ","
//   "3*0"   timed brightness cancelled
enum class BrightnessMode { NotSet = 0, Manual = 1, Timed = 2, TimedCancelled = 3 };
struct TimedBrightnessEntry
{
    int hour = 0;     // 0-23
    int minute = 0;   // 0-59
    int level = 16;   // 1 (dimmest) - 16 (brightest)

    bool operator==(const TimedBrightnessEntry &) const = default;
};
struct BrightnessSetting
{
    BrightnessMode mode = BrightnessMode::NotSet;
    int manualPosition = 0;   // position 0-15 in the level list; 0 is the brightest
    std::vector<TimedBrightnessEntry> entries;   // in the order added, at most four

    // Appends an entry; false (and nothing added) when four are already there.
    bool AddEntry(const TimedBrightnessEntry &entry);
};

// The controller's runtime settings that a screen remembers in its four fields
// `Timing`, `Switch`, `Brightness` and `ScanFrequency`, with the parsing and the
// formatting of those texts. Both the command dialogs and the USB settings dialog
// start from these values and store them back; the command-line tool writes the
// USB disk from them. Parsing never fails: a text that cannot be read gives the
// values the dialogs would show for it (see each Parse function).
class ControllerSettings
{
public:
    static constexpr int MaxTimedEntries = 4;
    static constexpr int LevelCount = 16;
    static constexpr int FrequencyCount = 8;       // 1MHz … 8MHz
    static constexpr int MaxOffsetValue = 255;     // hours and minutes of the offset

    TimingSetting timing;
    SwitchSetting powerSwitch;
    BrightnessSetting brightness;
    int scanFrequency = 4;   // 1-8: the frequency list position + 1

    static ControllerSettings FromScreen(const Screen &screen);
    // Writes the four remembered fields of `screen`.
    void StoreIn(Screen &screen) const;

    // Mode other than 1 or 2 (or no "*"): not chosen. An offset sign other than "-"
    // is "+"; hours and minutes go through OffsetFieldValue.
    static TimingSetting ParseTiming(const QString &text);
    static QString FormatTiming(const TimingSetting &timing);

    // Mode 0 is set timing, 1 cancel timing, anything else not chosen. Each group is
    // read by its fields; a missing group is disabled at 00:00, a time that is not a
    // valid time of day (such as -01:-01) has no readable time.
    static SwitchSetting ParseSwitch(const QString &text);
    static QString FormatSwitch(const SwitchSetting &setting);

    // Modes outside 0-3 (or no "*") read as not set. A manual text that is not a list
    // text keeps position 0. Timed entries that are not "HH:MM|level" with a valid
    // time and a level 1-16 are left out, and so is every entry after the fourth.
    static BrightnessSetting ParseBrightness(const QString &text);
    static QString FormatBrightness(const BrightnessSetting &setting);

    // The level list: "16(最高)" at position 0, "15" … "2", "1(最低)" at 15; empty
    // outside 0-15. ListPositionOfLevelText: -1 for a text that is not in the list.
    static QString LevelListText(int position);
    static int ListPositionOfLevelText(const QString &text);
    static int LevelOfListPosition(int position) { return LevelCount - position; }
    // The level as a timed entry writes it: "16", "15" … "2", "1(最低)".
    static QString LevelEntryText(int level);
    // The leading decimal number of an entry's level text; 0 when there is none.
    static int LevelOfEntryText(const QString &text);

    // The frequency list: "1MHz" … "8MHz" at positions 0-7.
    static QString FrequencyListText(int position);

    // The offset hours and minutes fields hold 0-255: a typed value outside that
    // becomes 255, so the down arrow at 0 gives 255 and the up arrow at 255 stays.
    static int OffsetFieldValue(int typed);
};
