/*
 * Looks up texts of the loaded language through the messenger and falls back to built-in UTF-8
 * text when none is found. The speed and brightness list helpers build their entries on top of
 * this lookup.
 */
#include "shell/settingtext.h"

#include "items/displaysettings.h"
#include "model/controllersettings.h"
#include "persistence/messenger.h"

QString LanguageTextOr(const Messenger *messenger, const QString &section, const char *key, const char *fallbackUtf8)
{
    QString text;
    if (messenger)
        text = messenger->Text(section, QString::fromLatin1(key));
    return text.isEmpty() ? QString::fromUtf8(fallbackUtf8) : text;
}

QString SettingText(const Messenger *messenger, const char *key, const char *fallbackUtf8)
{
    return LanguageTextOr(messenger, QStringLiteral("USBSetDlg"), key, fallbackUtf8);
}

QString SpeedListText(const Messenger *messenger, int listIndex)
{
    const QString number = QString::number(SpeedFromListIndex(listIndex));
    const QString section = QStringLiteral("MyBottomView/ProgramDlg");
    // Only the two ends of the speed range get a word: the speed whose value equals FastestSpeed
    // or SlowestSpeed is shown as the number followed by the word in parentheses.
    if (SpeedFromListIndex(listIndex) == FastestSpeed)
        return number + QLatin1Char('(') + LanguageTextOr(messenger, section, "Fastest", "最快") + QLatin1Char(')');
    if (SpeedFromListIndex(listIndex) == SlowestSpeed)
        return number + QLatin1Char('(') + LanguageTextOr(messenger, section, "Slowest", "最慢") + QLatin1Char(')');
    return number;
}

QString BrightnessListText(const Messenger *messenger, int position)
{
    // Position 0 and the last position get a translated word; the positions between keep
    // ControllerSettings' own list text.
    if (position == 0)
        return SettingText(messenger, "HighestBrightness", "16(最高)");
    if (position == ControllerSettings::LevelCount - 1)
        return SettingText(messenger, "LowestBrightness", "1(最低)");
    return ControllerSettings::LevelListText(position);
}

QString BrightnessLevelText(const Messenger *messenger, int level)
{
    // Only level 1 is translated; every other level uses the ControllerSettings entry text.
    return level == 1 ? SettingText(messenger, "LowestBrightness", "1(最低)") : ControllerSettings::LevelEntryText(level);
}
