#pragma once

#include <QStringList>

// `brivane-cli border --pattern N --length L --out FILE.png [--zoom Z]`: writes the
// four strips of program border pattern N, each L dots long, as one PNG: top,
// bottom, left and right strip from top to bottom on a grey ground, two dots apart.
// The left and right strips are shown lying down (along to the right, across
// downwards). `args` are the arguments after "border". Returns the exit code: 0
// written, 1 the file could not be written, 2 bad arguments.
int RunBorderCommand(const QStringList &args);
