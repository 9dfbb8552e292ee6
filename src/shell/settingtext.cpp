#include "shell/settingtext.h"

#include "persistence/messenger.h"

QString SettingText(const Messenger *messenger, const char *key, const char *fallbackUtf8)
{
    QString text;
    if (messenger)
        text = messenger->Text(QStringLiteral("USBSetDlg"), QString::fromLatin1(key));
    return text.isEmpty() ? QString::fromUtf8(fallbackUtf8) : text;
}
