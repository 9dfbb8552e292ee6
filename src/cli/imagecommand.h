#pragma once

#include <QStringList>

// `brivane-cli image [PROJECT.qzled] [--screen NAME] -o FILE`: loads the project (by
// default the working copy in the data directory), builds the screen data image of
// the named screen (by default the first) and writes it to FILE. `args` are the
// arguments after "image". Returns the exit code: 0 written; 1 the project could not
// be loaded, the screen is missing, the build failed (its message on standard error)
// or the file could not be written; 2 bad arguments.
int RunImageCommand(const QStringList &args);
