/*
 * Builds the 81-byte settings record from the four settings pages. The constructor writes the
 * initial content, and each Fill method first resets its own byte range and then writes it. The
 * ranges are disjoint: timing 0-15, switch 17-25, brightness 65-77, scan frequency 80. Because of
 * that, the fills can run in any order and can be repeated. FromSettings runs all four fills, and
 * ToByteArray copies the result out.
 */
#include "screendata/conrom.h"

#include "frames/commandframes.h"
#include "frames/settingframes.h"

namespace {

constexpr int TimingModeByte = 0;
constexpr int FixedTimeFirstByte = 1;    // second … year, 7 bytes
constexpr int OffsetSignByte = 1;
constexpr int OffsetHoursByte = 14;
constexpr int OffsetMinutesByte = 15;
constexpr int SwitchFirstByte = 17;
constexpr int SwitchCountByte = 25;
constexpr int BrightnessModeByte = 65;
constexpr int BrightnessFirstByte = 66;
constexpr int BrightnessLastByte = 77;
constexpr int ScanFrequencyByte = 80;
// The time calibration frame carries the same seven bytes after its code.
constexpr int TimeFrameParameterOffset = 7;
constexpr int TimeFieldCount = 7;

} // namespace

// The fills never touch bytes 16, 64, 78 and 79, so these keep the values set here.
ConRom::ConRom()
{
    m_bytes[16] = 1;
    m_bytes[64] = 1;
    for (int i = 66; i <= 79; ++i)
        m_bytes[size_t(i)] = 0xFF;
}

void ConRom::FillTiming(const TimingSetting &timing, const QDateTime &fixedLocalTime)
{
    // Clears the whole timing range first, so nothing from an earlier fill in another mode
    // remains; with NotChosen, bytes 0-15 stay zero.
    for (int i = 0; i <= 15; ++i)
        m_bytes[size_t(i)] = 0;
    switch (timing.mode) {
    case TimingMode::FixedTime:
        m_bytes[TimingModeByte] = 1;
        if (fixedLocalTime.isValid()) {
            // Frame bytes 7-13 become record bytes 1-7, so this record always matches the time
            // calibration frame for the same time.
            const QByteArray frame = MakeTimeFrame(fixedLocalTime);
            for (int i = 0; i < TimeFieldCount; ++i)
                m_bytes[size_t(FixedTimeFirstByte + i)] = quint8(frame.at(TimeFrameParameterOffset + i));
        } else {
            // second, minute, hour, day, month, weekday, year of a time that cannot be converted
            const quint8 unreadable[TimeFieldCount] = {0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0};
            for (int i = 0; i < TimeFieldCount; ++i)
                m_bytes[size_t(FixedTimeFirstByte + i)] = unreadable[i];
        }
        break;
    case TimingMode::Offset:
        // Byte 1 is shared with the fixed second; the two modes exclude each other, so only one of
        // them writes it.
        m_bytes[OffsetSignByte] = timing.negative ? 1 : 0;
        m_bytes[OffsetHoursByte] = quint8(ControllerSettings::OffsetFieldValue(timing.hours));
        m_bytes[OffsetMinutesByte] = quint8(ControllerSettings::OffsetFieldValue(timing.minutes));
        break;
    case TimingMode::NotChosen:
        break;
    }
}

void ConRom::FillSwitch(const SwitchSetting &setting)
{
    for (int i = SwitchFirstByte; i <= SwitchCountByte; ++i)
        m_bytes[size_t(i)] = 0;
    // Any mode other than SetTiming leaves bytes 17-25 all zero, which gives a count of 0.
    if (setting.mode != SwitchSettingMode::SetTiming)
        return;
    int next = SwitchFirstByte;
    // Each call writes an hour and a minute and advances `next` by two; a missing or invalid time
    // gives FF FF.
    const auto putTime = [&](const std::optional<QTime> &time) {
        const bool valid = time && time->isValid();
        m_bytes[size_t(next++)] = valid ? quint8(time->hour()) : 0xFF;
        m_bytes[size_t(next++)] = valid ? quint8(time->minute()) : 0xFF;
    };
    int enabledGroups = 0;
    for (const SwitchGroupSetting &group : setting.groups) {
        if (!group.enabled)
            continue;
        putTime(group.turnOn);
        putTime(group.turnOff);
        ++enabledGroups;
    }
    // With one enabled group, bytes 17-20 hold it and `next` is 21, so bytes 21-24 become FF.
    if (enabledGroups == 1)
        while (next < SwitchCountByte)
            m_bytes[size_t(next++)] = 0xFF;
    // Any other number of enabled groups gives 0.
    m_bytes[SwitchCountByte] = enabledGroups == 2 ? 10 : enabledGroups == 1 ? 8 : 0;
}

void ConRom::FillBrightness(const BrightnessSetting &setting)
{
    // Presets mode 1 with all bytes FF, which NotSet and TimedCancelled keep unchanged.
    m_bytes[BrightnessModeByte] = 1;
    for (int i = BrightnessFirstByte; i <= BrightnessLastByte; ++i)
        m_bytes[size_t(i)] = 0xFF;
    switch (setting.mode) {
    case BrightnessMode::Manual:
        m_bytes[BrightnessModeByte] = 0;
        // Only byte 66 is written; bytes 67-77 stay FF.
        m_bytes[BrightnessFirstByte] = BrightnessByteForListPosition(setting.manualPosition);
        break;
    case BrightnessMode::Timed: {
        // Never more than the four entries the twelve bytes hold.
        int next = BrightnessFirstByte;
        for (const TimedBrightnessEntry &entry : setting.entries) {
            // Entries start at 66, 69, 72 and 75. The fourth entry passes, because 77 is not
            // greater than 77. A fifth would start at 78, and 80 > 77 stops the loop.
            if (next + 2 > BrightnessLastByte)
                break;
            m_bytes[size_t(next++)] = quint8(entry.hour);
            m_bytes[size_t(next++)] = quint8(entry.minute);
            m_bytes[size_t(next++)] = BrightnessByte(entry.level);
        }
        break;
    }
    case BrightnessMode::NotSet:
    case BrightnessMode::TimedCancelled:
        break;
    }
}

void ConRom::FillScanFrequency(int scanFrequency)
{
    m_bytes[ScanFrequencyByte] = ScanFrequencyCode(scanFrequency);
}

ConRom ConRom::FromSettings(const ControllerSettings &settings, const QDateTime &fixedLocalTime)
{
    ConRom record;
    record.FillTiming(settings.timing, fixedLocalTime);
    record.FillSwitch(settings.powerSwitch);
    record.FillBrightness(settings.brightness);
    record.FillScanFrequency(settings.scanFrequency);
    return record;
}

QByteArray ConRom::ToByteArray() const
{
    return QByteArray(reinterpret_cast<const char *>(m_bytes.data()), SizeBytes);
}
