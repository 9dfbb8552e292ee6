#pragma once

#include "model/nodekind.h"

#include <QString>
#include <QStringList>

class ProjectDocument;

// The project archive that travels with a GPRS upload and comes back as a device's
// stored program: "Project/GPRS/qzvLED.7z" in the data directory, made and unpacked
// by an external 7z archiver (key Archiver of section GPRS; "7z" by default, found
// on the PATH). The archiver runs with an argument list, never through a shell.
class GprsArchive
{
public:
    static constexpr int ToolTimeoutMs = 10000;

    explicit GprsArchive(QString archiverProgram);
    static GprsArchive FromConfig();

    // "Project/GPRS/qzvLED.7z" and "Project/LEDProject.qzled" of the data directory.
    static QString ArchivePath();
    static QString ProjectFilePath();

    // The files packed for a screen: the project file, then the source files of the
    // screen's text, picture and table items that have one (animations are left out),
    // each as an absolute path.
    static QStringList ScreenFiles(const ProjectDocument &document, NodeId screenNode);

    // Writes the project file holding only `screenNode`, deletes an old archive and
    // packs the files of ScreenFiles into a new one. False when the project file
    // cannot be written, or the archiver cannot start, runs longer than ToolTimeoutMs
    // (it is then stopped) or reports a fatal error.
    bool Compress(const ProjectDocument &document, NodeId screenNode) const;
    // Unpacks the archive into the "Project" folder without the stored folders,
    // overwriting what is there. False when there is no archive or the archiver fails.
    bool Extract() const;

    // The archiver's arguments, as they are passed.
    static QStringList CompressArguments(const QString &archivePath, const QStringList &files);
    static QStringList ExtractArguments(const QString &archivePath, const QString &targetFolder);

private:
    bool Run(const QStringList &arguments) const;

    QString m_program;
};
