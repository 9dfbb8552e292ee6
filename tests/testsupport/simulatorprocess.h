#pragma once

#include "freeport.h"

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

// brivane-sim on loopback, started for one test and stopped with SIGTERM (or after
// two minutes at the latest). The constructor returns once it printed "ready", with
// the endpoints it printed ("serial: /dev/pts/5", "udp: 127.0.0.1:9004").
class SimulatorProcess
{
public:
    explicit SimulatorProcess(const QStringList &arguments);
    ~SimulatorProcess() { Stop(); }

    QString endpoint(const QString &channel) const { return m_endpoints.value(channel); }
    quint16 port(const QString &channel) const;

    // Waits up to `timeoutMs` until the simulator printed a line containing `text`
    // (a frame the channel does not await an answer for may still be on its way).
    bool WaitForLine(const QString &text, int timeoutMs = 10000);
    // Stops the simulator and returns every line it printed.
    QStringList Stop();

private:
    QProcess m_process;
    QMap<QString, QString> m_endpoints;
    QStringList m_output;
};
