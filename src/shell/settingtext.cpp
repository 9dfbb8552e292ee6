#include "shell/settingtext.h"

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
