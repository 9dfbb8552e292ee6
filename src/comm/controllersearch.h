#pragma once

#include "comm/commerror.h"
#include "frames/controllersearchpackets.h"

#include <QHostAddress>
#include <QMetaType>
#include <QObject>

#include <memory>

class LedConfig;
class QUdpSocket;

// Where the search and address requests go and where the replies come back: the
// LAN's broadcast address (Broadcast of section Lan), the controllers' search port
// (SearchPort) and the local port (LocalPort), which the LAN channel uses as well.
struct ControllerSearchSettings
{
    QHostAddress target{QStringLiteral("255.255.255.255")};
    quint16 port = 8003;
    quint16 localPort = 10001;

    // "UDP 255.255.255.255:8003".
    QString targetText() const;
};

// The settings of `config`; an address that is not one stays null, and the search
// then refuses to send.
ControllerSearchSettings ControllerSearchSettingsFor(const LedConfig &config);

// The controller search on the local network: one UDP socket bound to the local
// port for as long as the object is open, the search and modify requests sent from
// it, and every reply that arrives reported as a controller. Replies are read in
// the owner's event loop, so whoever listens to controllerFound runs on the
// owner's thread. The search window and the command-line tool own one each.
class ControllerSearch : public QObject
{
    Q_OBJECT
public:
    explicit ControllerSearch(const ControllerSearchSettings &settings, QObject *parent = nullptr);
    ~ControllerSearch() override;

    const ControllerSearchSettings &settings() const { return m_settings; }
    bool isOpen() const { return m_socket != nullptr; }

    // Binds the local port on every local address, not shared (broadcast is on).
    // SocketCreate or Bind on failure; the object then stays closed.
    CommError Open();
    void Close();

    // Sends the search request; the replies arrive as controllerFound.
    CommError Search();
    // Sends the modify request of `settings` for the controller `mac`; no answer
    // comes. InvalidFrame when the name is too long for the request.
    CommError Modify(const MacAddress &mac, const ControllerAddressing &settings);

signals:
    // A reply of a controller (every reply, also repeated ones).
    void controllerFound(const ControllerReport &report);

private:
    CommError SendRequest(const QByteArray &request);
    void ReadReplies();

    ControllerSearchSettings m_settings;
    std::unique_ptr<QUdpSocket> m_socket;
};

Q_DECLARE_METATYPE(ControllerReport)
