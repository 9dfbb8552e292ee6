#pragma once

#include "model/nodekind.h"

#include <QDateTime>
#include <QString>

class ProjectDocument;

enum class ProjectFileError {
    None,
    FileNotFound,       // loading: no such file
    Unreadable,         // loading: not a regular file, too large, or it cannot be read
    NotXml,             // loading: not a well-formed XML document with a Main element
    MissingElement,     // loading: a required element is absent
    BadItemType,        // loading: an Info whose Type names no item kind
    BadPlayTime,        // loading: a timed Play that is no valid date and time
    BadStyle,           // loading: an item's Style text is no encoding of property strings
    MissingRecord,      // saving: a node without its record
    WriteFailed,        // saving: the file cannot be written
};

// The project file (*.qzled): one XML document with a Main element holding a
// LEDDisplay per screen, a Program per program and an Area per area, each item's
// properties as one encoded Style text. Sizes and rectangles are in LED dots in the
// file and in display units in the document (divided by the zoom on saving; the
// loader stores them as read, so the document must be at zoom 1 when loading).
//
// The reader is order dependent, as the format has always been: it searches
// forward among siblings for each element name, and an element that is missing
// takes the value of the element found last at its level.
namespace ProjectFile {

// The working copy, "LEDProject.qzled" in the data directory.
QString WorkingCopyPath();

// A fixed English description of a load or save failure ("not a project file").
const char *ErrorText(ProjectFileError error);
// The same for a load into `document` that just failed, naming the item where the
// failure is one of an item ("an item's properties cannot be decoded: area \"A\" of
// program \"P\" of screen \"S\", item 2").
QString LoadErrorText(const ProjectDocument &document, ProjectFileError error);

// Moves a project file that could not be read whole out of the way, next to itself
// under a name that says so and when ("LEDProject.qzled.damaged-20261213-1530", a
// number added when that name is taken), so that nothing is written over it. The
// new path, or empty when the file cannot be moved (it is then left where it is).
QString KeepDamagedFile(const QString &path, const QDateTime &now);

// Writes every screen. With copyMedia, the media file of each text, picture and
// table item is copied to a new name ("a.bmp" → "a_.bmp") and the saved file
// refers to the copy; the items keep their own paths. An empty path means the
// working copy. The file is replaced only once the whole text is written.
ProjectFileError SaveProject(const ProjectDocument &document, const QString &path, bool copyMedia);

// The same document holding only `screenNode`'s screen. An empty path fails.
ProjectFileError SaveScreen(const ProjectDocument &document, const QString &path, NodeId screenNode);

// Appends the file's screens to `document` (the caller clears it first). On a
// failure, what was read before the failing element stays in the document; after a
// failure in an item, its area is the selected node and the item its last.
ProjectFileError LoadProject(ProjectDocument &document, const QString &path);
// The same from the file's bytes.
ProjectFileError LoadProjectText(ProjectDocument &document, const QByteArray &bytes);

// The file text SaveProject would write; *ok is false (and the text empty) when a
// node has no record.
QByteArray ProjectText(const ProjectDocument &document, NodeId onlyScreen, bool copyMedia, bool *ok);

} // namespace ProjectFile
