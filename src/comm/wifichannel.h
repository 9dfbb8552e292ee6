#pragma once

#include "comm/framechannel.h"
#include "comm/presencecheck.h"

#include <QHostAddress>

#include <memory>

class QTcpSocket;

// Where the WiFi channel connects (keys Address and Port of section WiFiLink, the
// controller's own access point), its packet size (TcpBuffer of section WiFi) and
// the screen's electrical byte for the data start frame.
struct WiFiSettings
{
    static constexpr int DefaultPacketSizeBytes = 1024;

    QHostAddress address{QStringLiteral("192.168.47.1")};
    quint16 port = 25622;
    int packetSizeBytes = DefaultPacketSizeBytes;
    quint8 electricalByte = 0;
};

// The WiFi channel: commands and screen data images over TCP to a controller whose
// access point the computer has joined (joining it is the WiFi window's work).
// Opening checks that the controller is there (up to six presence checks 1500 ms
// apart, ControllerUnreachable after the last) and connects; the socket is made on
// the thread that opens the channel.
//
//   frame           answer   wait
//   command         0x88     3 s (brightness: none)
//   data start      0x03     60 s
//   each packet     -        8 s for the socket to take it
//   after the last  0x88     42 s
class WiFiChannel : public FrameChannel
{
public:
    static constexpr int PresenceChecks = 6;
    static constexpr int PresenceRetryPauseMs = 1500;
    static constexpr int PresenceTimeoutMs = 1000;
    static constexpr int ConnectTimeoutMs = 10000;
    static constexpr int AnswerWaitMs = 3000;
    static constexpr int ReadyForDataWaitMs = 60000;
    static constexpr int PacketWriteWaitMs = 8000;
    static constexpr int FinalAnswerWaitMs = 42000;

    explicit WiFiChannel(const WiFiSettings &settings);
    ~WiFiChannel() override;
    WiFiChannel(const WiFiChannel &) = delete;
    WiFiChannel &operator=(const WiFiChannel &) = delete;

    const WiFiSettings &settings() const { return m_settings; }

    ChannelKind kind() const override { return ChannelKind::WiFi; }
    // "TCP <address>:<port>".
    QString target() const override;

    // The presence checks, then the TCP connection. ControllerUnreachable,
    // SocketCreate or ConnectFailed on failure.
    CommError Open(const TransferControl &control = {}) override;
    void Close() override;
    bool isOpen() const override;

    // Up to six presence checks of the controller, 1500 ms apart; ControllerUnreachable
    // when none succeeded. Blocks up to about 13.5 s unless cancelled.
    static CommError CheckPresence(const WiFiSettings &settings, const TransferControl &control = {});

protected:
    CommandWaits WaitsOf(CommandKind kind) const override;
    TransferRules transferRules() const override;
    void DiscardInput() override;
    // Writes all of `frame`, waiting up to `timeoutMs` for the socket to take it.
    bool WriteFrame(const QByteArray &frame, int timeoutMs, const TransferControl &control) override;
    // One byte within `waitMs`, which must be `expected`.
    CommandAnswer AwaitAnswer(char expected, int waitMs, const TransferControl &control) override;
    // Writes the packet within 8 s; no answer.
    CommError SendPacket(const QByteArray &packet, bool last, const TransferControl &control) override;

    WiFiSettings m_settings;
    std::unique_ptr<QTcpSocket> m_socket;
};
