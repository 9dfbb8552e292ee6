#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh data directory for one test: files written there vanish with the object.
class TempDataDir
{
public:
    TempDataDir() { m_dir.setAutoRemove(true); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // Writes `text` (UTF-8) to `name`, creating folders on the way.
    void WriteFile(const QString &name, const QByteArray &text) const;
    QByteArray ReadFile(const QString &name) const;

private:
    QTemporaryDir m_dir;
};
