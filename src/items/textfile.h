#pragma once

#include <QDateTime>
#include <QString>

// The RTF files of the text items, in the project folder of the data directory.

// Creates the empty RTF file of a new text: in "Project" of the data directory
// (made when missing), named from the local time `now` as year, month, day and hour
// run together without padding ("20243108" for 10 March 2024 at 08 h), with ".rtf";
// when that name is taken, the digits followed by "(1)", "(2)", ... Returns the path as the item keeps it, relative to the data directory
// ("Project/20243108.rtf"), or an empty string when the file cannot be created.
QString CreateTextFile(const QDateTime &now);

// Where the file of a kept path is: relative paths (with '/' or '\') are taken from
// the data directory.
QString TextFilePath(const QString &keptPath);
