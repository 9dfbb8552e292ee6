#include "comm/lanchannel.h"

#include "comm/addresssetting.h"
#include "comm/frames/commandframes.h"
#include "persistence/datadirectory.h"
#include "persistence/inifile.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

LanSettings LanSettings::FromConfig()
{
    const IniFile ini(ConfigPath());
    LanSettings settings;
    const QString section = QStringLiteral("Lan");
    // A value that is no address (NUL bytes, a typing error) stays no address: the
    // channel refuses it rather than broadcasting to the whole segment instead.
    if (ini.HasKey(section, QStringLiteral("Broadcast")))
        settings.broadcast = AddressSetting(ini.ReadString(section, QStringLiteral("Broadcast"), QString()));
    const int port = ini.ReadInt(section, QStringLiteral("Port"), settings.port);
    if (port > 0 && port <= 0xFFFF)
        settings.port = quint16(port);
    const int localPort = ini.ReadInt(section, QStringLiteral("LocalPort"), settings.localPort);
    if (localPort > 0 && localPort <= 0xFFFF)
        settings.localPort = quint16(localPort);
    const int packetSize = ini.ReadInt(QStringLiteral("Wan"), QStringLiteral("PacketSize"), settings.packetSizeBytes);
    if (packetSize > 0)
        settings.packetSizeBytes = packetSize;
    return settings;
}

CLanChannel::CLanChannel()
    : CLanChannel(LanSettings::FromConfig())
{
}

CLanChannel::CLanChannel(const LanSettings &settings)
    : m_settings(settings)
{
}

CLanChannel::~CLanChannel()
{
    Close();
}

CommError CLanChannel::Open()
{
    Close();
    if (m_settings.broadcast.isNull())
        return CommError::BadAddress;
    m_socket = std::make_unique<QUdpSocket>();
    // Qt enables broadcast on every UDP socket it creates; a failure shows as a bind error.
    if (m_socket->bind(QHostAddress::AnyIPv4, m_settings.localPort, QAbstractSocket::DontShareAddress))
        return CommError::None;
    const QAbstractSocket::SocketError error = m_socket->error();
    Close();
    if (error == QAbstractSocket::SocketResourceError)
        return CommError::SocketCreate;
    if (error == QAbstractSocket::UnsupportedSocketOperationError)
        return CommError::SocketBroadcast;
    return CommError::Bind;
}

void CLanChannel::Close()
{
    if (m_socket) {
        m_socket->close();
        m_socket.reset();
    }
}

bool CLanChannel::SendDatagram(const QByteArray &datagram)
{
    return m_socket->writeDatagram(datagram, m_settings.broadcast, m_settings.port) == datagram.size();
}

bool CLanChannel::WaitReadable(int timeoutMs)
{
    return m_socket->hasPendingDatagrams() || m_socket->waitForReadyRead(timeoutMs);
}

// Takes the first datagram waiting, whoever sent it; it must be exactly `expected`.
CommError CLanChannel::ReceiveByte(char expected)
{
    if (!m_socket->hasPendingDatagrams())
        return CommError::Timeout;
    const QNetworkDatagram datagram = m_socket->receiveDatagram();
    const QByteArray answer = datagram.data();
    if (answer.size() != 1)
        return CommError::WrongAnswer;
    return answer[0] == expected ? CommError::None : CommError::WrongAnswer;
}

CommError CLanChannel::Exchange(const QByteArray &frame, bool awaitsAnswer)
{
    if (frame.isEmpty())
        return CommError::InvalidFrame;
    CommError result = Open();
    if (result == CommError::None) {
        if (!SendDatagram(frame))
            result = CommError::ShortWrite;
        else if (awaitsAnswer)
            result = WaitReadable(AnswerWaitMs) ? ReceiveByte(FrameReply::Executed) : CommError::Timeout;
    }
    Close();
    return result;
}

CommError CLanChannel::SendTimeCalibration(const QDateTime &localTime)
{
    return Exchange(MakeTimeFrame(localTime), true);
}

CommError CLanChannel::SendPowerOn()
{
    return Exchange(MakePowerOnFrame(), true);
}

CommError CLanChannel::SendPowerOff()
{
    return Exchange(MakePowerOffFrame(), true);
}

CommError CLanChannel::SendFrame(const QByteArray &frame)
{
    return Exchange(frame, true);
}

CommError CLanChannel::SendBrightness(const QByteArray &frame)
{
    return Exchange(frame, false);
}

CommError CLanChannel::SendImage(const QByteArray &image, const ProgressCallback &progress)
{
    TransferProgress steps(progress);
    CommError result = Open();
    if (result == CommError::None)
        result = RunImageTransfer(image, steps);
    Close();
    if (result == CommError::None)
        steps.Set(TransferProgress::Done);
    return result;
}

CommError CLanChannel::RunImageTransfer(const QByteArray &image, TransferProgress &progress)
{
    if (!SendDatagram(MakeDataStartFrame(LanElectricalByte)))
        return CommError::ShortWrite;
    if (!WaitReadable(ReadyForDataWaitMs))
        return CommError::Timeout;
    if (const CommError answer = ReceiveByte(FrameReply::ReadyForData); answer != CommError::None)
        return answer;
    progress.Set(TransferProgress::Ready);

    const int packetSize = m_settings.packetSizeBytes > 0 ? m_settings.packetSizeBytes : 1024;
    progress.BeginPackets(TransferProgress::PacketCount(image.size(), packetSize));
    for (qsizetype offset = 0; offset < image.size(); offset += packetSize) {
        const bool last = offset + packetSize >= image.size();
        if (!SendDatagram(image.mid(offset, packetSize)))
            return CommError::ShortWrite;
        // The last packet is answered by 0x88 alone; it is still awaited for 8 s here.
        if (!WaitReadable(PacketAnswerWaitMs))
            return CommError::Timeout;
        if (!last) {
            if (const CommError answer = ReceiveByte(FrameReply::PacketReceived); answer != CommError::None)
                return answer;
        }
        progress.PacketSent();
    }
    if (!WaitReadable(FinalAnswerWaitMs))
        return CommError::Timeout;
    return ReceiveByte(FrameReply::Executed);
}
