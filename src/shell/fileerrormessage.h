#pragma once

#include <QString>

class Messenger;

// How the shell reports a file that could not be created or written (the USB disk
// files): a fixed text naming the file, error icon, caption "Prompt".
void ShowFileWriteError(Messenger *messenger, const QString &path);
