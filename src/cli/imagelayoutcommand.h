#pragma once

#include <QStringList>

// `brivane-cli inspect FILE`: decodes a screen data image and prints its structure:
// the header fields, each program with its play mode and border block, each area
// with its position and border byte, each item header with the size of its data
// block, the build time and the verdict on the length field and the checksums;
// then every fault ScreenDataValidator finds, one "fault: ..." line each.
// Returns the exit code: 0 decoded with no fault; 1 the file cannot be read or
// decoded, or a fault was found (the structure is printed all the same); 2 bad
// arguments.
int RunInspectCommand(const QStringList &args);
