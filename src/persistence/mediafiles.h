#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The media files of text, picture and table items: copies and new files in the
// project folder "Project" of the data directory. Paths are kept as the items hold
// them: relative ones ("Project/a.jpg", '/' or '\' separators) are taken from the
// data directory, absolute ones stand as they are.
namespace MediaFiles {

// The project folder, "Project" in the data directory.
QString ProjectFolder();
// `path` as an item holds it, made a path on this machine.
QString Resolve(const QString &path);
// Deletes the file of `path` as an item holds it; an empty path deletes nothing.
// False when the file is there and stays.
bool Remove(const QString &path);

// Copies `sourcePath` into the project folder under its own file name, replacing an
// earlier copy of that name, and returns the copy's path as items hold it
// ("Project/<name>"). A source that already is that copy is left alone. Nothing
// (and no partial copy) when the folder cannot be made or the file cannot be copied.
std::optional<QString> CopyIntoProjectFolder(const QString &sourcePath);

// A new, not yet existing file name in the project folder for a file made at `now`:
// year, month, day and hour as plain decimal numbers without separators or leading
// zeros ("2024359" for 5 March 2024, 9 o'clock) and `extension` (".tab"); when that
// name is taken, "<digits>(1)<extension>", "(2)", ... The folder is made when
// missing; nothing when it cannot be (or every counter up to 100000 is taken).
// Returned as items hold it ("Project/...").
std::optional<QString> NewDatedFile(const QDateTime &now, const QString &extension);
// NewDatedFile, created empty; nothing when the file cannot be created.
std::optional<QString> CreateDatedFile(const QDateTime &now, const QString &extension);

} // namespace MediaFiles
