/*
 * Runs each WiFi operation over its own TCP socket, reading the settings from the configuration on
 * every call. Connect runs the presence checks and connects. WiFiSendFrame then writes one command
 * frame. WiFiSendImage runs the start frame, the packets and the final answer, reporting positions
 * through TransferProgress. The socket is aborted before either function returns, whatever the
 * result. The waits block the calling thread for up to their full timeouts.
 */
#include "comm/wifilink.h"

#include "comm/addresssetting.h"
#include "comm/frames/commandframes.h"
#include "persistence/datadirectory.h"
#include "persistence/inifile.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QThread>

#include <memory>

namespace {

CommError Connect(const WiFiSettings &settings, QTcpSocket &socket)
{
    if (settings.address.isNull())
        return CommError::BadAddress;
    // The presence checks run before any socket activity, so an absent controller costs up to 13.5
    // s (six 1000 ms checks and five 1500 ms pauses).
    if (const CommError present = WiFiCheckPresence(settings); present != CommError::None)
        return present;
    socket.connectToHost(settings.address, settings.port);
    if (!socket.waitForConnected(WiFiLink::ConnectTimeoutMs)) {
        // SocketResourceError means no socket could be made, which is reported apart from a plain
        // connection failure.
        const bool noSocket = socket.error() == QAbstractSocket::SocketResourceError;
        socket.abort();
        return noSocket ? CommError::SocketCreate : CommError::ConnectFailed;
    }
    return CommError::None;
}

// Writes all of `data`, waiting up to `timeoutMs` for the socket to take it.
bool WriteAll(QTcpSocket &socket, const QByteArray &data, int timeoutMs)
{
    if (socket.write(data) != data.size())
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    // waitForBytesWritten gets only the time left, so the whole write stays within timeoutMs; an
    // early false still counts as success when the queue has emptied meanwhile.
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !socket.waitForBytesWritten(int(deadline.remainingTime())))
            return socket.bytesToWrite() == 0;
    }
    return true;
}

CommError AwaitByte(QTcpSocket &socket, char expected, int waitMs)
{
    // Bytes that are already buffered are read at once, without waiting.
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(waitMs))
        return CommError::Timeout;
    char answer = 0;
    // A failed read after readiness is treated like no answer.
    if (socket.read(&answer, 1) != 1)
        return CommError::Timeout;
    return answer == expected ? CommError::None : CommError::WrongAnswer;
}

CommError RunImageTransfer(QTcpSocket &socket, const WiFiJob &job, int packetSize, TransferProgress &progress)
{
    if (!WriteAll(socket, MakeDataStartFrame(job.electricalByte), WiFiLink::PacketWriteWaitMs))
        return CommError::ShortWrite;
    if (const CommError answer = AwaitByte(socket, FrameReply::ReadyForData, WiFiLink::ReadyForDataWaitMs);
        answer != CommError::None)
        return answer;
    progress.Set(TransferProgress::Ready);

    // Example: a 5000-byte image in 1024-byte packets gives 5 packets, each adding 46 / 5 = 9, so
    // the bar goes from 3 to 48; mid cuts the last packet to 904 bytes.
    progress.BeginPackets(TransferProgress::PacketCount(job.data.size(), packetSize));
    // packetSize must be positive, or offset never advances; FromConfig keeps only positive
    // TcpBuffer values.
    for (qsizetype offset = 0; offset < job.data.size(); offset += packetSize) {
        if (!WriteAll(socket, job.data.mid(offset, packetSize), WiFiLink::PacketWriteWaitMs))
            return CommError::ShortWrite;
        progress.PacketSent();
    }
    return AwaitByte(socket, FrameReply::Executed, WiFiLink::FinalAnswerWaitMs);
}

} // namespace

WiFiSettings WiFiSettings::FromConfig()
{
    const IniFile ini(ConfigPath());
    WiFiSettings settings;
    const QString section = QStringLiteral("WiFiLink");
    // A value that is no address stays no address, never the default access point.
    if (ini.HasKey(section, QStringLiteral("Address")))
        settings.address = AddressSetting(ini.ReadString(section, QStringLiteral("Address"), QString()));
    // A missing key reads as 25622, and a port outside 1-65535 leaves the default in place.
    const int port = ini.ReadInt(section, QStringLiteral("Port"), settings.port);
    if (port > 0 && port <= 0xFFFF)
        settings.port = quint16(port);
    // A TcpBuffer of 0 or below keeps 1024.
    const int packetSize = ini.ReadInt(QStringLiteral("WiFi"), QStringLiteral("TcpBuffer"), settings.packetSizeBytes);
    if (packetSize > 0)
        settings.packetSizeBytes = packetSize;
    return settings;
}

CommError WiFiCheckPresence(const WiFiSettings &settings)
{
    for (int check = 0; check < WiFiLink::PresenceChecks; ++check) {
        if (check > 0)
            QThread::msleep(WiFiLink::PresenceRetryPauseMs);
        if (CheckPresence(settings.address, settings.port, WiFiLink::PresenceTimeoutMs).present)
            return CommError::None;
    }
    return CommError::ControllerUnreachable;
}

CommError WiFiSendFrame(const WiFiJob &job, bool awaitsAnswer)
{
    // An empty frame fails before the configuration is read or any connection is made.
    if (job.data.isEmpty())
        return CommError::InvalidFrame;
    const WiFiSettings settings = WiFiSettings::FromConfig();
    QTcpSocket socket;
    CommError result = Connect(settings, socket);
    if (result == CommError::None) {
        // The frame write uses the 3 s answer wait as its own write limit.
        if (!WriteAll(socket, job.data, WiFiLink::AnswerWaitMs))
            result = CommError::ShortWrite;
        else if (awaitsAnswer)
            result = AwaitByte(socket, FrameReply::Executed, WiFiLink::AnswerWaitMs);
    }
    // abort drops the connection at once, without flushing, in every outcome.
    socket.abort();
    return result;
}

CommError WiFiSendImage(const WiFiJob &job, const ProgressCallback &progress)
{
    const WiFiSettings settings = WiFiSettings::FromConfig();
    TransferProgress steps(progress);
    QTcpSocket socket;
    CommError result = Connect(settings, socket);
    if (result == CommError::None)
        result = RunImageTransfer(socket, job, settings.packetSizeBytes, steps);
    socket.abort();
    // Done (50) is reported only after a full success, once the socket is already closed.
    if (result == CommError::None)
        steps.Set(TransferProgress::Done);
    return result;
}
