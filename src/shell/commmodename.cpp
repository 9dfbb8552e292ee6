/*
 * Turns a communication mode code from 0 to 6 into its display name, preferring the loaded
 * language text and falling back to a built-in name.
 */
#include "shell/commmodename.h"

#include "persistence/messenger.h"

#include <QStringList>

QString CommModeName(const Messenger *messenger, int mode)
{
    static const char *const builtInNames[] = {"串口通讯", "串口通讯(485)", "网络通讯", "GPRS通讯", "U盘", "WiFi", "GPRS通讯"};
    if (mode < 0 || mode > 6)
        return {};
    const QString text = messenger ? messenger->Text(QStringList{QStringLiteral("SetScreenPDlg"), QStringLiteral("CommunicationMode")},
                                                     QStringLiteral("Comm%1").arg(mode))
                                   : QString();
    // An empty language text picks the built-in entry. For example, mode 2 without a messenger
    // returns the third built-in name.
    return text.isEmpty() ? QString::fromUtf8(builtInNames[mode]) : text;
}
