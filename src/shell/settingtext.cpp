#include "shell/settingtext.h"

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

QString BrightnessListText(const Messenger *messenger, int position)
{
    if (position == 0)
        return SettingText(messenger, "HighestBrightness", "16(最高)");
    if (position == ControllerSettings::LevelCount - 1)
        return SettingText(messenger, "LowestBrightness", "1(最低)");
    return ControllerSettings::LevelListText(position);
}

QString BrightnessLevelText(const Messenger *messenger, int level)
{
    return level == 1 ? SettingText(messenger, "LowestBrightness", "1(最低)") : ControllerSettings::LevelEntryText(level);
}
