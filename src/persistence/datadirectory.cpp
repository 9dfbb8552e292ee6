/*
 * Keeps the data directory chosen at start-up, builds paths inside it, and fills a user's data
 * directory from an installed copy.
 */
#include "persistence/datadirectory.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

QString &StoredDirectory()
{
    // Empty until SetDataDirectory is called, and while it is empty DataDirectory falls back to
    // the current working directory.
    static QString directory;
    return directory;
}

} // namespace

QString DataDirectory()
{
    const QString &stored = StoredDirectory();
    return stored.isEmpty() ? QDir::currentPath() : stored;
}

void SetDataDirectory(const QString &path)
{
    // Stored as an absolute path, so a relative path is resolved against the working directory at
    // the time of this call.
    StoredDirectory() = QDir(path).absolutePath();
}

QString DataPath(const QString &relative)
{
    QString cleaned = relative;
    cleaned.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Leading "./" segments are dropped after the separators are unified, so ".\Project\a.prj"
    // becomes "Project/a.prj" inside the data directory.
    while (cleaned.startsWith(QLatin1String("./")))
        cleaned.remove(0, 2);
    return QDir(DataDirectory()).filePath(cleaned);
}

QString ConfigPath()
{
    return DataPath(QStringLiteral("LedConfig.ini"));
}

QString UserDataDirectory()
{
    const QString own = qEnvironmentVariable("BRIVANE_DATA_DIR");
    if (!own.isEmpty())
        return own;
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::home().filePath(QStringLiteral(".local/share"));
    return QDir(base).filePath(QStringLiteral("brivane"));
}

bool SeedDataDirectory(const QString &seed, const QString &target)
{
    const QDir from(seed);
    if (!from.exists() || !QDir().mkpath(target))
        return false;
    bool ok = true;
    QDirIterator files(seed, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        const QString destination = QDir(target).filePath(from.relativeFilePath(source));
        if (QFileInfo::exists(destination))
            continue;
        // ok is and-ed last, so a failed copy does not stop the remaining files from being tried;
        // an existing destination was already skipped above.
        ok = QDir().mkpath(QFileInfo(destination).absolutePath()) && QFile::copy(source, destination) && ok;
        // Copies of read-only installed files stay writable for the operator.
        QFile::setPermissions(destination, QFile::permissions(destination) | QFileDevice::WriteOwner);
    }
    return ok;
}
