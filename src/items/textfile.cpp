/*
 * Creates the empty RTF file of a new text item and resolves kept paths. CreateTextFile finds a
 * free name under "Project" in the data directory, creates the file and returns the relative path;
 * TextFilePath later passes that path through DataPath.
 */
#include "items/textfile.h"

#include "persistence/datadirectory.h"

#include <QDir>
#include <QFile>

namespace {

const QString TextFolder = QStringLiteral("Project");
// Beyond this many names of one hour something is wrong with the folder.
constexpr int MaxNameCounter = 100000;

} // namespace

QString CreateTextFile(const QDateTime &now)
{
    if (!QDir().mkpath(DataPath(TextFolder)))
        return {};
    const QDate date = now.date();
    const QString digits = QString::number(date.year()) + QString::number(date.month()) + QString::number(date.day())
                           + QString::number(now.time().hour());
    QString kept = TextFolder + QLatin1Char('/') + digits + QStringLiteral(".rtf");
    // Tries the plain name, then "(1)" up to "(100000)"; after that it gives up with an empty
    // string.
    for (int counter = 1; QFile::exists(DataPath(kept)); ++counter) {
        if (counter > MaxNameCounter)
            return {};
        kept = TextFolder + QLatin1Char('/') + digits + QStringLiteral("(%1).rtf").arg(counter);
    }
    QFile file(DataPath(kept));
    // NewOnly makes the open fail if the file appeared after the exists check, so an existing file
    // is never truncated.
    if (!file.open(QIODevice::NewOnly | QIODevice::WriteOnly))
        return {};
    return kept;
}

QString TextFilePath(const QString &keptPath)
{
    return DataPath(keptPath);
}
