#pragma once

#include "wan/wanserver.h"

#include <memory>

// The program's one WAN server: made on the first start from the configuration
// (the register, the packet size, the heartbeat, the staging folder Project/WAN),
// discarded when it cannot start, kept (and restartable) after a stop.
class WanServerHost
{
public:
    WanServerHost() = default;
    ~WanServerHost() = default;

    WanServer *server() const { return m_server.get(); }
    bool IsRunning() const { return m_server && m_server->IsRunning(); }
    // Starts the server on `port`, `address` kept for showing. A server that runs
    // returns None at once.
    WanServer::StartError Start(const QString &address, quint16 port);
    // Stops a running server; false when none runs.
    bool Stop();

private:
    std::unique_ptr<WanServer> m_server;
};
