#pragma once

#include "comm/commerror.h"
#include "comm/transferprogress.h"

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>

#include <memory>

class QUdpSocket;

// Where the LAN channel sends and listens: section Lan of the configuration (keys
// Broadcast, Port, LocalPort) and the packet size PacketSize of section Wan.
struct LanSettings
{
    QHostAddress broadcast{QStringLiteral("255.255.255.255")};
    quint16 port = 8004;
    quint16 localPort = 10001;
    int packetSizeBytes = 1024;

    static LanSettings FromConfig();
};

// The LAN channel: command frames and screen data images by UDP broadcast to every
// controller on the segment; the first answer that arrives decides. Lives for one
// operation (on the caller's stack for a command, owned by the worker for a
// transfer); each operation binds the local port exclusively and closes the socket
// before it returns. The socket is created on the thread that calls the operation.
class CLanChannel
{
public:
    static constexpr int AnswerWaitMs = 3000;
    static constexpr int ReadyForDataWaitMs = 60000;
    static constexpr int PacketAnswerWaitMs = 8000;
    static constexpr int FinalAnswerWaitMs = 42000;

    // Reads LanSettings::FromConfig().
    CLanChannel();
    explicit CLanChannel(const LanSettings &settings);
    ~CLanChannel();
    CLanChannel(const CLanChannel &) = delete;
    CLanChannel &operator=(const CLanChannel &) = delete;

    const LanSettings &settings() const { return m_settings; }

    // Creates the UDP socket with broadcast enabled and binds it to the local port
    // on any local address, not shared. SocketCreate or Bind on failure.
    CommError Open();
    void Close();

    // Each sends one datagram and, but for brightness, waits up to 3 s for a
    // datagram that is exactly the byte 0x88.
    CommError SendTimeCalibration(const QDateTime &localTime = QDateTime::currentDateTime());
    CommError SendPowerOn();
    CommError SendPowerOff();
    // A frame of a settings dialog that the controller answers (timed switch, dot frequency).
    CommError SendFrame(const QByteArray &frame);
    // Manual, timed or cancelled brightness: succeeds once the datagram is out.
    CommError SendBrightness(const QByteArray &frame);

    // The screen data transfer: start frame AA 55 AA 55 00 00 78 04, 0x03 within
    // 60 s (progress 3), packets of PacketSize bytes each answered by 0x80 within
    // 8 s (the last one by nothing), then 0x88 within 42 s (progress 50).
    CommError SendImage(const QByteArray &image, const ProgressCallback &progress = {});

private:
    CommError Exchange(const QByteArray &frame, bool awaitsAnswer);
    CommError RunImageTransfer(const QByteArray &image, TransferProgress &progress);
    bool SendDatagram(const QByteArray &datagram);
    bool WaitReadable(int timeoutMs);
    CommError ReceiveByte(char expected);

    LanSettings m_settings;
    std::unique_ptr<QUdpSocket> m_socket;
};
