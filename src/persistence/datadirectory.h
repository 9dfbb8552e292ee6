#pragma once

#include <QString>

// The program's data directory: LedConfig.ini, Language/, Project/ and Skin/ live
// in it, and every relative path of the system is taken from it. It is the
// working directory unless the command line names another (--data-dir).
// Set once at start-up, before any other thread runs; read from any thread after.
QString DataDirectory();
void SetDataDirectory(const QString &path);

// `relative` (with '/' or '\' separators) inside the data directory.
QString DataPath(const QString &relative);

// The configuration file, ".\LedConfig.ini".
QString ConfigPath();

// The operator's own data directory of an installed program: $BRIVANE_DATA_DIR,
// else "brivane" in $XDG_DATA_HOME (~/.local/share by default).
QString UserDataDirectory();

// Copies every file of `seed` (folders included) into `target` where `target` has
// no file of that name yet, so that what the operator has is never overwritten.
// False when a folder cannot be made or a file cannot be copied.
bool SeedDataDirectory(const QString &seed, const QString &target);
