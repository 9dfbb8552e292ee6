#pragma once

#include <QByteArray>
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
    // Writes `text` as LedConfig.ini with the peers the channels send to, Broadcast
    // of [Lan], Address of [WiFiLink] and IP of [GPRS], on 127.0.0.1 where `text`
    // does not set them: a test never reaches the shipped broadcast address, access
    // point or relay server.
    void WriteConfig(const QByteArray &text) const;

private:
    QTemporaryDir m_dir;
};

// `text` of a LedConfig.ini with the keys of WriteConfig added where it lacks them
// (section and key names compare without case, as the configuration reads them).
QByteArray WithLoopbackPeers(const QByteArray &text);
