/*
 * Packs a screen's project file and the media files its items name into a 7z archive, and unpacks
 * such an archive into the data directory's Project folder. Both are done by running the external
 * archiver in a child process. Compress writes the project file first, so the archive holds it as
 * saved for that screen. Both directions go through Run, which bounds the archiver's run time and
 * judges its exit code.
 */
#include "comm/gprsarchive.h"

#include "model/item.h"
#include "model/projectdocument.h"
#include "persistence/datadirectory.h"
#include "persistence/inifile.h"
#include "persistence/projectfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// 7z's exit codes: 0 done, 1 done with warnings (a file it could not read), 2 and
// up fatal.
constexpr int LastAcceptableExitCode = 1;

QString AbsoluteMediaPath(const QString &path)
{
    QString cleaned = path;
    // Backslashes become slashes before the check, so a stored path such as "Media\a.bmp" is taken
    // as relative and placed under the data directory.
    cleaned.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::isAbsolutePath(cleaned) ? cleaned : DataPath(cleaned);
}

} // namespace

GprsArchive::GprsArchive(QString archiverProgram) : m_program(std::move(archiverProgram))
{
}

GprsArchive GprsArchive::FromConfig()
{
    const IniFile ini(ConfigPath());
    QString program = ini.ReadString(QStringLiteral("GPRS"), QStringLiteral("Archiver"), QStringLiteral("7z"));
    // An empty value in the file also falls back to "7z".
    return GprsArchive(program.isEmpty() ? QStringLiteral("7z") : program);
}

QString GprsArchive::ArchivePath()
{
    return DataPath(QStringLiteral("Project/GPRS/qzvLED.7z"));
}

QString GprsArchive::ProjectFilePath()
{
    return DataPath(QStringLiteral("Project/LEDProject.qzled"));
}

QStringList GprsArchive::ScreenFiles(const ProjectDocument &document, NodeId screenNode)
{
    QStringList files{ProjectFilePath()};
    for (const NodeId programNode : document.childrenOf(screenNode)) {
        for (const Area *area : document.AreasOf(programNode)) {
            for (const auto &item : area->Infos) {
                // Only these kinds are asked for a source file, and only when their text is set.
                const bool hasSourceFile = item->type == KindText || item->type == KindPicture || item->type == KindTable;
                if (hasSourceFile && !item->text.isEmpty())
                    files << AbsoluteMediaPath(item->text);
            }
        }
    }
    return files;
}

QStringList GprsArchive::CompressArguments(const QString &archivePath, const QStringList &files)
{
    return QStringList{QStringLiteral("a"), archivePath} + files;
}

QStringList GprsArchive::ExtractArguments(const QString &archivePath, const QString &targetFolder)
{
    return {QStringLiteral("e"), archivePath, QStringLiteral("-o") + targetFolder, QStringLiteral("-y")};
}

bool GprsArchive::Compress(const ProjectDocument &document, NodeId screenNode) const
{
    // The archive's folder may not exist yet.
    QDir().mkpath(QFileInfo(ArchivePath()).absolutePath());
    if (ProjectFile::SaveScreen(document, ProjectFilePath(), screenNode) != ProjectFileError::None)
        return false;
    // The archiver's "a" command adds to an existing archive, so an old archive would keep the
    // files of an earlier screen.
    if (QFile::exists(ArchivePath()) && !QFile::remove(ArchivePath()))
        return false;
    return Run(CompressArguments(ArchivePath(), ScreenFiles(document, screenNode)));
}

bool GprsArchive::Extract() const
{
    if (!QFileInfo(ArchivePath()).isFile())
        return false;
    // "e" drops stored folders, "-o" names the target and "-y" answers every prompt with yes, so
    // the run never waits for input.
    return Run(ExtractArguments(ArchivePath(), DataPath(QStringLiteral("Project"))));
}

bool GprsArchive::Run(const QStringList &arguments) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(m_program, arguments);
    // This is also false when the program could not start. After a timeout the process is killed
    // and given one more second to end.
    if (!process.waitForFinished(ToolTimeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() <= LastAcceptableExitCode;
}
