/*
 * Backs the MediaFiles functions. HeldPath builds the relative "Project/<name>" form that items
 * keep, and Resolve turns any held path back into a path on this machine. Remove,
 * CopyIntoProjectFolder and NewDatedFile take held paths or return them, and go to the disk only
 * through Resolve. The functions that write make the project folder first.
 */
#include "persistence/mediafiles.h"

#include "persistence/datadirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString ProjectFolderName = QStringLiteral("Project");
// Beyond this many files of one hour something is wrong with the folder.
constexpr int MaxNameCounter = 100000;

// Always joins with '/', so a returned path has one form whatever the platform; Resolve still
// accepts '\' in paths stored earlier.
QString HeldPath(const QString &fileName)
{
    return ProjectFolderName + QLatin1Char('/') + fileName;
}

} // namespace

namespace MediaFiles {

QString ProjectFolder()
{
    return DataPath(ProjectFolderName);
}

QString Resolve(const QString &path)
{
    QString cleaned = path;
    // Backslashes become '/' before the absolute check, so "Project\a.jpg" resolves the same as
    // "Project/a.jpg".
    cleaned.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::isAbsolutePath(cleaned) ? cleaned : DataPath(cleaned);
}

bool Remove(const QString &path)
{
    if (path.isEmpty())
        return true;
    const QString file = Resolve(path);
    // A file that is already gone counts as removed.
    return !QFile::exists(file) || QFile::remove(file);
}

std::optional<QString> CopyIntoProjectFolder(const QString &sourcePath)
{
    const QFileInfo source(sourcePath);
    if (!source.isFile() || !QDir().mkpath(ProjectFolder()))
        return std::nullopt;
    const QString held = HeldPath(source.fileName());
    const QString target = Resolve(held);
    // canonicalFilePath is empty for a missing target, so this matches only when the source really
    // is the held copy; without it the remove before the rename would delete the source itself.
    if (QFileInfo(target).canonicalFilePath() == source.canonicalFilePath())
        return held;
    // Copied beside the target first, so a failed copy leaves the earlier one intact.
    const QString partial = target + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a leftover ".part" from a failed earlier run must go
    // first.
    QFile::remove(partial);
    if (!QFile::copy(sourcePath, partial)) {
        QFile::remove(partial);
        return std::nullopt;
    }
    // QFile::rename also refuses an existing target, hence the earlier copy is removed just before
    // the rename.
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        return std::nullopt;
    }
    return held;
}

std::optional<QString> NewDatedFile(const QDateTime &now, const QString &extension)
{
    if (!QDir().mkpath(ProjectFolder()))
        return std::nullopt;
    const QDate date = now.date();
    const QString digits = QStringLiteral("%1%2%3%4").arg(date.year()).arg(date.month()).arg(date.day()).arg(now.time().hour());
    QString name = digits + extension;
    // The plain name is tried first, then "(1)" onward; when "(100000)" is also taken, the counter
    // reaches 100001 and the search gives up.
    for (int counter = 1; QFile::exists(Resolve(HeldPath(name))); ++counter) {
        if (counter > MaxNameCounter)
            return std::nullopt;
        name = QStringLiteral("%1(%2)%3").arg(digits).arg(counter).arg(extension);
    }
    return HeldPath(name);
}

std::optional<QString> CreateDatedFile(const QDateTime &now, const QString &extension)
{
    const std::optional<QString> held = NewDatedFile(now, extension);
    if (!held)
        return std::nullopt;
    QFile file(Resolve(*held));
    // NewOnly fails if the name was taken after the existence check, so a returned path is always
    // a file this call made.
    if (!file.open(QIODevice::NewOnly | QIODevice::WriteOnly))
        return std::nullopt;
    return held;
}

} // namespace MediaFiles
