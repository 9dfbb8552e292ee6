/*
 * Turns remembered controller settings into command frames by mapping each setting's values onto
 * the matching builder of commandframes.h. ScanFrequencyCode reads its code back out of the frame
 * it builds, so the code matches what that frame carries.
 */
#include "frames/settingframes.h"

#include "frames/commandframes.h"

namespace {

// The parameter byte of the dot frequency frame, after the preamble, 00 00 and the code.
constexpr int DotFrequencyCodeOffset = 7;

SwitchGroup ToFrameGroup(const SwitchGroupSetting &group)
{
    return SwitchGroup{group.enabled, group.turnOn, group.turnOff};
}

} // namespace

std::optional<QByteArray> MakeBrightnessFrame(const BrightnessSetting &setting)
{
    switch (setting.mode) {
    // NotSet falls through to manual and uses the remembered list position.
    case BrightnessMode::NotSet:
    case BrightnessMode::Manual:
        return MakeManualBrightnessFrame(BrightnessByteForListPosition(setting.manualPosition));
    case BrightnessMode::Timed: {
        std::vector<BrightnessEntry> entries;
        for (const TimedBrightnessEntry &entry : setting.entries)
            entries.push_back({entry.hour, entry.minute, entry.level});
        return MakeTimedBrightnessFrame(entries);
    }
    case BrightnessMode::TimedCancelled:
        return MakeCancelTimedBrightnessFrame();
    }
    // Reached only for a mode value outside the listed enumerators.
    return std::nullopt;
}

std::optional<QByteArray> MakeSwitchFrame(const SwitchSetting &setting)
{
    // Any setting mode other than set timing or cancel timing is sent as not chosen.
    const SwitchMode mode = setting.mode == SwitchSettingMode::SetTiming      ? SwitchMode::SetTiming
                            : setting.mode == SwitchSettingMode::CancelTiming ? SwitchMode::CancelTiming
                                                                              : SwitchMode::NotChosen;
    return MakeTimedSwitchFrame(mode, ToFrameGroup(setting.groups[0]), ToFrameGroup(setting.groups[1]));
}

QByteArray MakeScanFrequencyFrame(int scanFrequency)
{
    // Setting values 1-8 become the builder's 0-7.
    return MakeDotFrequencyFrame(scanFrequency - 1);
}

quint8 ScanFrequencyCode(int scanFrequency)
{
    return quint8(MakeScanFrequencyFrame(scanFrequency).at(DotFrequencyCodeOffset));
}
