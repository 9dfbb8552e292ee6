#pragma once

#include <QStringList>

// brivane-cli effect --code N --size WxH [--text T | --image FILE] [--color I] --out DIR
// Writes every frame of the effect's frame sequence as DIR/frame_NNNN.png and a contact
// sheet DIR/contact.png, and prints "frames: N" last. Returns the process exit code.
int RunEffectCommand(const QStringList &args);
