/*
 * Carries controller frames as UDP broadcasts. Open binds a socket to the local port that no other
 * socket may share, WriteFrame sends one datagram, and AwaitAnswer takes the next datagram from
 * any sender as the answer. The base FrameChannel drives commands and image transfers through
 * WaitsOf, transferRules and SendPacket. Every wait goes through WaitReadable, so the
 * TransferControl can cancel it slice by slice. The socket exists only between Open and Close, and
 * isOpen reports just that.
 */
#include "comm/lanchannel.h"

#include "frames/commandframes.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

LanChannel::LanChannel(const LanSettings &settings)
    : m_settings(settings)
{
}

LanChannel::~LanChannel()
{
    Close();
}

QString LanChannel::target() const
{
    return QStringLiteral("UDP %1:%2").arg(m_settings.broadcast.toString()).arg(m_settings.port);
}

CommError LanChannel::Open(const TransferControl &control)
{
    // Reopening always starts from a fresh socket, so a second Open never leaves an old socket
    // bound to the local port.
    Close();
    ReportStage(control, TransferStep::Stage::Connecting);
    if (m_settings.broadcast.isNull())
        return CommError::BadAddress;
    m_socket = std::make_unique<QUdpSocket>();
    // Qt enables broadcast on every UDP socket it creates; a failure shows as a bind error.
    if (m_socket->bind(QHostAddress::AnyIPv4, m_settings.localPort, QAbstractSocket::DontShareAddress))
        return CommError::None;
    // The error is read before Close destroys the socket. A resource shortage maps to
    // SocketCreate, an unsupported operation to SocketBroadcast, and anything else, such as a port
    // already in use, to Bind.
    const QAbstractSocket::SocketError error = m_socket->error();
    Close();
    if (error == QAbstractSocket::SocketResourceError)
        return CommError::SocketCreate;
    if (error == QAbstractSocket::UnsupportedSocketOperationError)
        return CommError::SocketBroadcast;
    return CommError::Bind;
}

void LanChannel::Close()
{
    if (m_socket) {
        m_socket->close();
        m_socket.reset();
    }
}

bool LanChannel::isOpen() const
{
    return m_socket != nullptr;
}

bool LanChannel::WriteFrame(const QByteArray &frame, int, const TransferControl &)
{
    return m_socket->writeDatagram(frame, m_settings.broadcast, m_settings.port) == frame.size();
}

void LanChannel::DiscardInput()
{
    // A zero wait lets datagrams that have already arrived become pending before the loop drains
    // them.
    m_socket->waitForReadyRead(0);
    while (m_socket->hasPendingDatagrams())
        m_socket->receiveDatagram();
}

bool LanChannel::WaitReadable(int timeoutMs, const TransferControl &control)
{
    return WaitInSlices(timeoutMs, control, [this](int sliceMs) {
        return m_socket->hasPendingDatagrams() || m_socket->waitForReadyRead(sliceMs);
    });
}

CommandAnswer LanChannel::AwaitAnswer(char expected, int waitMs, const TransferControl &control)
{
    // WaitReadable may end without a pending datagram, and that case also counts as Timeout.
    if (!WaitReadable(waitMs, control) || !m_socket->hasPendingDatagrams())
        return {CommError::Timeout, {}};
    const QByteArray answer = m_socket->receiveDatagram().data();
    if (answer.size() != 1 || answer[0] != expected)
        return {CommError::WrongAnswer, answer};
    return {CommError::None, answer};
}

FrameChannel::CommandWaits LanChannel::WaitsOf(CommandKind kind) const
{
    // Brightness commands wait 0 ms for an answer; every other kind waits AnswerWaitMs (3000 ms).
    return {0, kind == CommandKind::Brightness ? 0 : AnswerWaitMs};
}

FrameChannel::TransferRules LanChannel::transferRules() const
{
    TransferRules rules;
    rules.startByte = LanElectricalByte;
    // A configured size of 0 or less falls back to 1024 bytes.
    rules.packetSizeBytes = m_settings.packetSizeBytes > 0 ? m_settings.packetSizeBytes
                                                           : LanSettings::DefaultPacketSizeBytes;
    rules.readyForDataMs = ReadyForDataWaitMs;
    rules.finalAnswerMs = FinalAnswerWaitMs;
    return rules;
}

CommError LanChannel::SendPacket(const QByteArray &packet, bool last, const TransferControl &control)
{
    if (!WriteFrame(packet, 0, control))
        return CommError::ShortWrite;
    // The last packet is answered by 0x88 alone; it is still awaited for 8 s here.
    if (!WaitReadable(PacketAnswerWaitMs, control))
        return CommError::Timeout;
    // With a wait of 0, AwaitAnswer only takes the datagram that WaitReadable already found, which
    // must be the single byte PacketReceived. After the last packet that datagram stays queued for
    // the final answer.
    return last ? CommError::None : AwaitAnswer(FrameReply::PacketReceived, 0, control).error;
}
