#include "shell/fileerrormessage.h"

#include "persistence/messenger.h"

#include <QDir>

void ShowFileWriteError(Messenger *messenger, const QString &path)
{
    if (!messenger)
        return;
    messenger->MessageText(QString::fromUtf8("无法写入文件“%1”。").arg(QDir::toNativeSeparators(path)),
                           MessageStyle{MessageButtons::Ok, MessageIcon::Error});
}
