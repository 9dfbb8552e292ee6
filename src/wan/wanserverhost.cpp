/*
 * Owns the program's single WAN server and passes start and stop to it; the server, and the
 * register it is given, are built on demand from one configuration.
 */
#include "wan/wanserverhost.h"

#include "persistence/ledconfig.h"

WanServer::StartError WanServerHost::Start(const QString &address, quint16 port)
{
    if (IsRunning())
        return WanServer::StartError::None;
    // Only a first start, or one after a failed start, reads the configuration; a stopped server
    // restarts with the settings and register it was made with.
    if (!m_server) {
        const LedConfig config;
        auto deviceRegister = std::make_shared<WanDeviceRegister>(WanRegisterSettings::From(config));
        // A register that cannot be opened leaves the list to the devices that connect.
        deviceRegister->Open();
        m_server = std::make_unique<WanServer>(WanServerSettings::From(config), std::move(deviceRegister));
    }
    const WanServer::StartError error = m_server->Start(address, port);
    if (error != WanServer::StartError::None)
        m_server.reset();
    return error;
}

bool WanServerHost::Stop()
{
    if (!IsRunning())
        return false;
    m_server->Stop();
    return true;
}
