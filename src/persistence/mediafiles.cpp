#include "persistence/mediafiles.h"

#include "persistence/datadirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString ProjectFolderName = QStringLiteral("Project");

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
    cleaned.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::isAbsolutePath(cleaned) ? cleaned : DataPath(cleaned);
}

void Remove(const QString &path)
{
    if (!path.isEmpty())
        QFile::remove(Resolve(path));
}

std::optional<QString> CopyIntoProjectFolder(const QString &sourcePath)
{
    const QFileInfo source(sourcePath);
    if (!source.isFile() || !QDir().mkpath(ProjectFolder()))
        return std::nullopt;
    const QString held = HeldPath(source.fileName());
    const QString target = Resolve(held);
    if (QFileInfo(target).canonicalFilePath() == source.canonicalFilePath())
        return held;
    // Copied beside the target first, so a failed copy leaves the earlier one intact.
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(sourcePath, partial)) {
        QFile::remove(partial);
        return std::nullopt;
    }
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
    for (int counter = 1; QFile::exists(Resolve(HeldPath(name))); ++counter)
        name = QStringLiteral("%1(%2)%3").arg(digits).arg(counter).arg(extension);
    return HeldPath(name);
}

} // namespace MediaFiles
