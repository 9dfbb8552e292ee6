/*
 * Reports a file that could not be written, as an error message box that names the file in the
 * platform's own path separators.
 */
#include "shell/fileerrormessage.h"

#include "persistence/messenger.h"
#include "shell/settingtext.h"

#include <QDir>

void ShowFileWriteError(Messenger *messenger, const QString &path)
{
    if (!messenger)
        return;
    const QString text = LanguageTextOr(messenger, QStringLiteral("Prompt"), "TheFileCannotBeWritten", "无法写入文件“%1”。");
    messenger->MessageText(text.arg(QDir::toNativeSeparators(path)),
                           MessageStyle{MessageButtons::Ok, MessageIcon::Error});
}
