#include "persistence/datadirectory.h"

#include <QDir>

namespace {

QString &StoredDirectory()
{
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
    StoredDirectory() = QDir(path).absolutePath();
}

QString DataPath(const QString &relative)
{
    QString cleaned = relative;
    cleaned.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (cleaned.startsWith(QLatin1String("./")))
        cleaned.remove(0, 2);
    return QDir(DataDirectory()).filePath(cleaned);
}

QString ConfigPath()
{
    return DataPath(QStringLiteral("LedConfig.ini"));
}
