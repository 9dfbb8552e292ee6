/*
 * Implements the frame channel over TCP. Open runs the presence checks and then connects a fresh
 * socket. WriteFrame, DiscardInput, AwaitAnswer and SendPacket work on that socket, and Close
 * drops it. Every blocking wait goes through WaitInSlices, so a cancel in the TransferControl ends
 * it within one slice. WaitsOf and transferRules hand the fixed waits and the configured packet
 * size to the base class. Open must have succeeded before any frame method runs, since those use
 * m_socket without checking it.
 */
#include "comm/wifichannel.h"

#include <QTcpSocket>
#include <QThread>

WiFiChannel::WiFiChannel(const WiFiSettings &settings)
    : m_settings(settings)
{
}

WiFiChannel::~WiFiChannel()
{
    Close();
}

QString WiFiChannel::target() const
{
    return QStringLiteral("TCP %1:%2").arg(m_settings.address.toString()).arg(m_settings.port);
}

CommError WiFiChannel::CheckPresence(const WiFiSettings &settings, const TransferControl &control)
{
    // The loop also stops once cancelled, and the pause before every check after the first is
    // itself a cancellable wait.
    for (int check = 0; check < PresenceChecks && !control.cancelled(); ++check) {
        if (check > 0 && WaitInSlices(PresenceRetryPauseMs, control, [](int sliceMs) {
                QThread::msleep(ulong(qMax(0, sliceMs)));
                return false;
            }))
            break;
        // A cancel during the pause is caught here, before a presence check that could block for
        // up to 1000 ms.
        if (control.cancelled())
            break;
        if (::CheckPresence(settings.address, settings.port, PresenceTimeoutMs).present)
            return CommError::None;
    }
    // A cancel is reported as Cancelled even when all six checks ran and failed.
    return control.cancelled() ? CommError::Cancelled : CommError::ControllerUnreachable;
}

CommError WiFiChannel::Open(const TransferControl &control)
{
    // Reopening first drops any earlier socket.
    Close();
    ReportStage(control, TransferStep::Stage::Connecting);
    if (m_settings.address.isNull())
        return CommError::BadAddress;
    if (const CommError present = CheckPresence(m_settings, control); present != CommError::None)
        return present;
    // The socket is created here, so it belongs to the thread that calls Open.
    m_socket = std::make_unique<QTcpSocket>();
    m_socket->connectToHost(m_settings.address, m_settings.port);
    // A refused connection ends the wait at once.
    WaitInSlices(ConnectTimeoutMs, control, [this](int sliceMs) {
        // Ends on a connection or once the socket has fallen back to UnconnectedState; otherwise
        // the slices run on until 10 s pass or a cancel.
        return m_socket->waitForConnected(sliceMs) || m_socket->state() == QAbstractSocket::UnconnectedState;
    });
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        return CommError::None;
    // The error is read before Close, because Close destroys the socket.
    const bool noSocket = m_socket->error() == QAbstractSocket::SocketResourceError;
    Close();
    if (control.cancelled())
        return CommError::Cancelled;
    return noSocket ? CommError::SocketCreate : CommError::ConnectFailed;
}

void WiFiChannel::Close()
{
    if (m_socket) {
        m_socket->abort();
        m_socket.reset();
    }
}

bool WiFiChannel::isOpen() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool WiFiChannel::WriteFrame(const QByteArray &frame, int timeoutMs, const TransferControl &control)
{
    if (m_socket->write(frame) != frame.size())
        return false;
    WaitInSlices(timeoutMs, control, [this](int sliceMs) {
        // Stops slicing once everything is queued out or the connection is gone; the result below
        // is judged only by what is still waiting to be written.
        if (m_socket->bytesToWrite() == 0 || m_socket->state() != QAbstractSocket::ConnectedState)
            return true;
        m_socket->waitForBytesWritten(sliceMs);
        return m_socket->bytesToWrite() == 0;
    });
    return m_socket->bytesToWrite() == 0;
}

void WiFiChannel::DiscardInput()
{
    // A zero wait lets the socket take in whatever has already arrived, so readAll empties stale
    // bytes before the next frame.
    m_socket->waitForReadyRead(0);
    m_socket->readAll();
}

CommandAnswer WiFiChannel::AwaitAnswer(char expected, int waitMs, const TransferControl &control)
{
    // A connection the controller closed has nothing more to come.
    const bool readable = WaitInSlices(waitMs, control, [this](int sliceMs) {
        return m_socket->bytesAvailable() > 0 || m_socket->waitForReadyRead(sliceMs)
            || m_socket->state() != QAbstractSocket::ConnectedState;
    });
    // A connection closed with no data also ends the wait with true, so it is the empty buffer
    // that yields Timeout.
    if (!readable || m_socket->bytesAvailable() == 0)
        return {CommError::Timeout, {}};
    // Only one byte is read; any bytes after it stay in the socket's buffer.
    const QByteArray answer = m_socket->read(1);
    if (answer.size() != 1 || answer[0] != expected)
        return {CommError::WrongAnswer, answer};
    return {CommError::None, answer};
}

FrameChannel::CommandWaits WiFiChannel::WaitsOf(CommandKind kind) const
{
    // The second wait is 0 for brightness commands and 3000 ms for every other kind.
    return {AnswerWaitMs, kind == CommandKind::Brightness ? 0 : AnswerWaitMs};
}

FrameChannel::TransferRules WiFiChannel::transferRules() const
{
    TransferRules rules;
    rules.startByte = m_settings.electricalByte;
    // A configured packet size of 0 or below falls back to 1024 bytes.
    rules.packetSizeBytes = m_settings.packetSizeBytes > 0 ? m_settings.packetSizeBytes
                                                           : WiFiSettings::DefaultPacketSizeBytes;
    rules.startWriteMs = PacketWriteWaitMs;
    rules.readyForDataMs = ReadyForDataWaitMs;
    rules.finalAnswerMs = FinalAnswerWaitMs;
    return rules;
}

// The `last` flag is not used: every packet is written the same way and none waits for an answer.
CommError WiFiChannel::SendPacket(const QByteArray &packet, bool, const TransferControl &control)
{
    return WriteFrame(packet, PacketWriteWaitMs, control) ? CommError::None : CommError::ShortWrite;
}
