/*
 * Converts controller settings between a screen's four stored texts and typed values. Each text is
 * "mode*value": SplitMode separates the two, and each Parse function reads the value according to
 * the mode. Where the value is unreadable it falls back to default fields instead of failing. The
 * Format functions write the same layouts back. LeadingNumber and ParseClockTime give the lenient
 * number and time reading that all three parsers share.
 */
#include "model/controllersettings.h"

#include "model/screen.h"

#include <QStringList>

#include <algorithm>

namespace {

const QChar ModeSeparator = QLatin1Char('*');

// The mode number before the first "*" and the value after it; nullopt without a
// "*" or with a mode that is not a decimal number.
std::optional<std::pair<int, QString>> SplitMode(const QString &text)
{
    // Only the first "*" separates; any later stars stay in the value.
    const qsizetype star = text.indexOf(ModeSeparator);
    if (star < 0)
        return std::nullopt;
    bool ok = false;
    // Trimming lets " 2 *x" read as mode 2; toInt rejects a mode such as "2a".
    const int mode = text.left(star).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return std::make_pair(mode, text.mid(star + 1));
}

// "HH:MM" as a time of day; nullopt for anything else (including "-01:-01").
std::optional<QTime> ParseClockTime(const QString &text)
{
    // Exactly two parts are required, so "12:30:00" is rejected.
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 2)
        return std::nullopt;
    bool hourOk = false, minuteOk = false;
    const int hour = parts[0].toInt(&hourOk);
    const int minute = parts[1].toInt(&minuteOk);
    // QTime::isValid rejects -1, 24 and 60, so "-01:-01" and "24:00" give nullopt.
    if (!hourOk || !minuteOk || !QTime::isValid(hour, minute, 0))
        return std::nullopt;
    return QTime(hour, minute);
}

// "%.2d:%.2d", with -1 for both parts of an unreadable time ("-01:-01").
QString FormatClockTime(const std::optional<QTime> &time)
{
    const bool valid = time && time->isValid();
    // nullopt gives "-01:-01"; 9:05 gives "09:05".
    return QString::asprintf("%.2d:%.2d", valid ? time->hour() : -1, valid ? time->minute() : -1);
}

// The leading decimal number of `text` as the C library's atoi reads it (0 when none).
int LeadingNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    // One optional sign.
    if (end < trimmed.size() && (trimmed[end] == QLatin1Char('-') || trimmed[end] == QLatin1Char('+')))
        ++end;
    // Only ASCII digits count, since QChar::isDigit also accepts digits of other scripts.
    while (end < trimmed.size() && trimmed[end].isDigit() && trimmed[end].unicode() < 128)
        ++end;
    bool ok = false;
    // "12abc" gives 12. "abc", a lone "-" and numbers too large for int fail in toInt and give 0.
    const int value = trimmed.left(end).toInt(&ok);
    return ok ? value : 0;
}

} // namespace

bool BrightnessSetting::AddEntry(const TimedBrightnessEntry &entry)
{
    // Stops at MaxTimedEntries, four.
    if (entries.size() >= size_t(ControllerSettings::MaxTimedEntries))
        return false;
    entries.push_back(entry);
    return true;
}

ControllerSettings ControllerSettings::FromScreen(const Screen &screen)
{
    ControllerSettings settings;
    settings.timing = ParseTiming(screen.Timing);
    settings.powerSwitch = ParseSwitch(screen.Switch);
    settings.brightness = ParseBrightness(screen.Brightness);
    settings.scanFrequency = screen.ScanFrequency;
    return settings;
}

void ControllerSettings::StoreIn(Screen &screen) const
{
    screen.Timing = FormatTiming(timing);
    screen.Switch = FormatSwitch(powerSwitch);
    screen.Brightness = FormatBrightness(brightness);
    // Narrowed to quint8; the range 1-8 fits.
    screen.ScanFrequency = quint8(scanFrequency);
}

TimingSetting ControllerSettings::ParseTiming(const QString &text)
{
    TimingSetting timing;
    const auto split = SplitMode(text);
    // Without a readable mode the timing stays not chosen, with zero fields.
    if (!split)
        return timing;
    const auto &[mode, value] = *split;
    if (mode == int(TimingMode::FixedTime)) {
        timing.mode = TimingMode::FixedTime;
    } else if (mode == int(TimingMode::Offset)) {
        timing.mode = TimingMode::Offset;
        // Sign before "|", hours before ":", minutes after it.
        const qsizetype bar = value.indexOf(QLatin1Char('|'));
        // Without "|" the whole value is the amount, and the empty sign reads as "+".
        const QString sign = bar < 0 ? QString() : value.left(bar);
        const QString amount = bar < 0 ? value : value.mid(bar + 1);
        timing.negative = sign == QLatin1String("-");
        const qsizetype colon = amount.indexOf(QLatin1Char(':'));
        // "2*-|3:30" gives negative, 3 hours, 30 minutes. "2*+|300:5" clamps the hours to 255.
        timing.hours = OffsetFieldValue(LeadingNumber(colon < 0 ? amount : amount.left(colon)));
        // Without ":" the minutes are 0.
        timing.minutes = OffsetFieldValue(colon < 0 ? 0 : LeadingNumber(amount.mid(colon + 1)));
    }
    return timing;
}

QString ControllerSettings::FormatTiming(const TimingSetting &timing)
{
    switch (timing.mode) {
    case TimingMode::FixedTime:
        // A fixed time stores no value of its own, so the value is always 0.
        return QStringLiteral("1*0");
    case TimingMode::Offset:
        // The sign is always written, so "+" reads back as not negative.
        return QStringLiteral("2*%1|%2:%3")
            .arg(timing.negative ? QStringLiteral("-") : QStringLiteral("+"))
            .arg(timing.hours)
            .arg(timing.minutes);
    case TimingMode::NotChosen:
        break;
    }
    // Not chosen, and any enum value the switch does not list.
    return QStringLiteral("0*0");
}

SwitchSetting ControllerSettings::ParseSwitch(const QString &text)
{
    SwitchSetting setting;
    const auto split = SplitMode(text);
    if (!split) {
        // No "*": both groups keep their defaults, disabled at 00:00.
        setting.mode = SwitchSettingMode::NotChosen;
        return setting;
    }
    const auto &[mode, value] = *split;
    // An unknown mode still has its groups read.
    setting.mode = mode == 0 ? SwitchSettingMode::SetTiming
                   : mode == 1 ? SwitchSettingMode::CancelTiming
                               : SwitchSettingMode::NotChosen;
    const QStringList groupTexts = value.split(QLatin1Char(','));
    // Texts beyond the two groups are ignored; missing ones leave the defaults.
    for (size_t g = 0; g < setting.groups.size() && g < size_t(groupTexts.size()); ++g) {
        const QStringList fields = groupTexts[qsizetype(g)].split(QLatin1Char('|'));
        SwitchGroupSetting &group = setting.groups[g];
        // Only exactly 1 enables the group; "2" disables it.
        group.enabled = LeadingNumber(fields.value(0)) == 1;
        // A missing field means midnight, but a field that is present and unreadable gives
        // nullopt: "1|25:00" gives turn-on nullopt and turn-off 00:00.
        group.turnOn = fields.size() > 1 ? ParseClockTime(fields[1]) : QTime(0, 0);
        group.turnOff = fields.size() > 2 ? ParseClockTime(fields[2]) : QTime(0, 0);
    }
    return setting;
}

QString ControllerSettings::FormatSwitch(const SwitchSetting &setting)
{
    // Not chosen writes "-1*", which ParseSwitch reads back as not chosen.
    QString text = QString::number(int(setting.mode)) + ModeSeparator;
    for (size_t g = 0; g < setting.groups.size(); ++g) {
        const SwitchGroupSetting &group = setting.groups[g];
        if (g > 0)
            text += QLatin1Char(',');
        // An enabled group from 08:00 to 22:30 writes "1|08:00|22:30".
        text += QString::number(group.enabled ? 1 : 0) + QLatin1Char('|') + FormatClockTime(group.turnOn)
                + QLatin1Char('|') + FormatClockTime(group.turnOff);
    }
    return text;
}

BrightnessSetting ControllerSettings::ParseBrightness(const QString &text)
{
    BrightnessSetting setting;
    const auto split = SplitMode(text);
    // The range is checked before the cast, so a bad mode keeps every default. TimedCancelled has
    // no value to read.
    if (!split || split->first < 0 || split->first > int(BrightnessMode::TimedCancelled))
        return setting;
    const auto &[mode, value] = *split;
    setting.mode = BrightnessMode(mode);
    if (setting.mode == BrightnessMode::NotSet || setting.mode == BrightnessMode::Manual) {
        // Both open on the manual choice; a text that is not in the list keeps position 0.
        setting.manualPosition = std::max(0, ListPositionOfLevelText(value));
    } else if (setting.mode == BrightnessMode::Timed) {
        // Skipping empty parts makes "2*" and stray commas yield no entries.
        for (const QString &entryText : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList fields = entryText.split(QLatin1Char('|'));
            if (fields.size() != 2)
                continue;
            const std::optional<QTime> time = ParseClockTime(fields[0]);
            // The level goes through LeadingNumber, so "1(最低)" reads as 1.
            const int level = LevelOfEntryText(fields[1]);
            if (!time || level < 1 || level > LevelCount)
                continue;
            // Beyond four the controller's timetable has no room.
            if (!setting.AddEntry({time->hour(), time->minute(), level}))
                break;
        }
    }
    return setting;
}

QString ControllerSettings::FormatBrightness(const BrightnessSetting &setting)
{
    switch (setting.mode) {
    case BrightnessMode::Manual:
        // The clamp keeps an out-of-range position to a list text.
        return QStringLiteral("1*") + LevelListText(std::clamp(setting.manualPosition, 0, LevelCount - 1));
    case BrightnessMode::Timed: {
        QStringList entries;
        for (const TimedBrightnessEntry &entry : setting.entries)
            entries << QString::asprintf("%.2d:%.2d|", entry.hour, entry.minute) + LevelEntryText(entry.level);
        // With no entries the text is just "2*".
        return QStringLiteral("2*") + entries.join(QLatin1Char(','));
    }
    case BrightnessMode::TimedCancelled:
        return QStringLiteral("3*0");
    case BrightnessMode::NotSet:
        break;
    }
    return QStringLiteral("0*0");
}

QString ControllerSettings::LevelListText(int position)
{
    // Only the two ends carry labels. Position 1 shows LevelOfListPosition(1) = 15.
    if (position == 0)
        return QString::fromUtf8("16(最高)");
    if (position == LevelCount - 1)
        return QString::fromUtf8("1(最低)");
    if (position > 0 && position < LevelCount)
        return QString::number(LevelOfListPosition(position));
    return QString();
}

int ControllerSettings::ListPositionOfLevelText(const QString &text)
{
    // Only an exact text matches, so "16" without its label gives -1.
    for (int position = 0; position < LevelCount; ++position)
        if (LevelListText(position) == text)
            return position;
    return -1;
}

QString ControllerSettings::LevelEntryText(int level)
{
    // Only level 1 has a label here; 16 is written plain, unlike in the list.
    return level == 1 ? QString::fromUtf8("1(最低)") : QString::number(level);
}

int ControllerSettings::LevelOfEntryText(const QString &text)
{
    return LeadingNumber(text);
}

QString ControllerSettings::FrequencyListText(int position)
{
    if (position < 0 || position >= FrequencyCount)
        return QString();
    // Position 0 is "1MHz", position 7 is "8MHz".
    return QStringLiteral("%1MHz").arg(position + 1);
}

int ControllerSettings::OffsetFieldValue(int typed)
{
    // -1 gives 255, 256 gives 255, 42 stays 42.
    return typed < 0 || typed > MaxOffsetValue ? MaxOffsetValue : typed;
}
