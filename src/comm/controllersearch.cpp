/*
 * Runs the LAN controller search. One UDP socket, bound to the local port, sends search and modify
 * requests to the configured target. Each incoming datagram that parses as a reply becomes a
 * controllerFound signal. Open must come before Search or Modify, which otherwise return Bind.
 * Close defers deleting the socket, so it can run from inside a reply handler.
 */
#include "comm/controllersearch.h"

#include "comm/addresssetting.h"
#include "persistence/ledconfig.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

QString ControllerSearchSettings::targetText() const
{
    return QStringLiteral("UDP %1:%2").arg(target.toString()).arg(port);
}

ControllerSearchSettings ControllerSearchSettingsFor(const LedConfig &config)
{
    ControllerSearchSettings settings;
    settings.target = AddressSetting(config.LanBroadcast());
    settings.port = config.LanSearchPort();
    settings.localPort = config.LanLocalPort();
    return settings;
}

ControllerSearch::ControllerSearch(const ControllerSearchSettings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
}

ControllerSearch::~ControllerSearch()
{
    Close();
}

CommError ControllerSearch::Open()
{
    // Reopening drops any previous socket first.
    Close();
    m_socket = std::make_unique<QUdpSocket>();
    // Qt enables broadcast on every UDP socket it creates.
    if (!m_socket->bind(QHostAddress::AnyIPv4, m_settings.localPort, QAbstractSocket::DontShareAddress)) {
        const QAbstractSocket::SocketError error = m_socket->error();
        m_socket.reset();
        // A resource error means no socket could be made. Any other bind failure, such as the port
        // already being in use under DontShareAddress, counts as Bind.
        return error == QAbstractSocket::SocketResourceError ? CommError::SocketCreate : CommError::Bind;
    }
    connect(m_socket.get(), &QUdpSocket::readyRead, this, &ControllerSearch::ReadReplies);
    return CommError::None;
}

void ControllerSearch::Close()
{
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    m_socket->close();
    // Later, since a listener of a reply may close the search.
    m_socket.release()->deleteLater();
}

CommError ControllerSearch::Search()
{
    return SendRequest(MakeSearchRequest());
}

CommError ControllerSearch::Modify(const MacAddress &mac, const ControllerAddressing &settings)
{
    const std::optional<QByteArray> request = MakeModifyRequest(mac, settings);
    if (!request)
        return CommError::InvalidFrame;
    return SendRequest(*request);
}

CommError ControllerSearch::SendRequest(const QByteArray &request)
{
    if (!m_socket)
        return CommError::Bind;
    // A null target comes from a configured address that did not parse, and then nothing is sent.
    if (m_settings.target.isNull())
        return CommError::BadAddress;
    // writeDatagram returns -1 on failure, so any count other than the request size counts as
    // ShortWrite.
    if (m_socket->writeDatagram(request, m_settings.target, m_settings.port) != request.size())
        return CommError::ShortWrite;
    return CommError::None;
}

void ControllerSearch::ReadReplies()
{
    // The socket may go while a listener handles a reply.
    while (m_socket && m_socket->hasPendingDatagrams()) {
        // Datagrams longer than MaxReplyBytes are cut short, and data that ParseSearchReply does
        // not accept yields no report.
        const QByteArray datagram = m_socket->receiveDatagram(ControllerSearchPackets::MaxReplyBytes).data();
        if (const std::optional<ControllerReport> report = ParseSearchReply(datagram))
            emit controllerFound(*report);
    }
}
