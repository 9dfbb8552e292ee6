#pragma once

#include "sim/relayserver.h"

#include <QHostAddress>
#include <QThread>

#include <memory>
#include <optional>

// The relay simulator on a thread of its own with an event loop, so that it runs
// beside the virtual controllers' polling loop. Owned by brivane-sim's main().
class RelayThread
{
public:
    ~RelayThread();

    // Starts the thread and listens on `address`:`port`; nothing when the port
    // cannot be had. The log is called on the relay's thread.
    static std::unique_ptr<RelayThread> Start(RelayOptions options, RelayServer::Log log, const QHostAddress &address,
                                              quint16 port);
    quint16 port() const { return m_port; }

private:
    RelayThread() = default;

    QThread m_thread;
    RelayServer *m_server = nullptr;   // lives on m_thread, deleted there
    quint16 m_port = 0;
};

// The relay options of brivane-sim's command line: one option and its value.
// Returns false when `option` is no relay option; `error` is set when the value is bad.
bool ParseRelayOption(const QString &option, const QString &value, RelayOptions &options, QString &error);
