#pragma once

#include <QStringList>

// brivane-cli usb [PROJECT] [--screen NAME] --out DIR [--now TIME]: writes the USB
// disk files LedRom and ConRom of a screen, from its remembered settings, into DIR.
int RunUsbCommand(const QStringList &args);
