#include "tempdatadir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void TempDataDir::WriteFile(const QString &name, const QByteArray &text) const
{
    const QString path = filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
}

QByteArray TempDataDir::ReadFile(const QString &name) const
{
    QFile file(filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
