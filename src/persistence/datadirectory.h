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
