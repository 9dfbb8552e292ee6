#pragma once

#include "comm/framechannel.h"

#include <QHostAddress>

#include <memory>

class QUdpSocket;

// Where the LAN channel sends and listens (keys Broadcast, Port, LocalPort of
// section Lan) and how large its packets are (PacketSize of section Wan).
struct LanSettings
{
    static constexpr int DefaultPacketSizeBytes = 1024;

    QHostAddress broadcast{QStringLiteral("255.255.255.255")};
    quint16 port = 8004;
    quint16 localPort = 10001;
    int packetSizeBytes = DefaultPacketSizeBytes;
};

// The LAN channel: command frames and screen data images by UDP broadcast to every
// controller on the segment; the first answer that arrives decides, and an answer
// is one datagram that must be exactly the awaited byte. Opening binds the local
// port exclusively; the socket is made on the thread that opens the channel.
//
//   frame           answer          wait
//   command         0x88            3 s (brightness: none)
//   data start      0x03            60 s  (electrical byte 0x04)
//   each packet     0x80            8 s   (the last packet: nothing, still 8 s)
//   after the last  0x88            42 s
// Formerly CLanChannel.
class LanChannel : public FrameChannel
{
public:
    static constexpr int AnswerWaitMs = 3000;
    static constexpr int ReadyForDataWaitMs = 60000;
    static constexpr int PacketAnswerWaitMs = 8000;
    static constexpr int FinalAnswerWaitMs = 42000;

    explicit LanChannel(const LanSettings &settings);
    ~LanChannel() override;
    LanChannel(const LanChannel &) = delete;
    LanChannel &operator=(const LanChannel &) = delete;

    const LanSettings &settings() const { return m_settings; }

    ChannelKind kind() const override { return ChannelKind::Lan; }
    // "UDP <broadcast>:<port>".
    QString target() const override;

    // Creates the UDP socket with broadcast enabled and binds it to the local port
    // on any local address, not shared. SocketCreate or Bind on failure.
    CommError Open(const TransferControl &control = {}) override;
    void Close() override;
    bool isOpen() const override;

protected:
    CommandWaits WaitsOf(CommandKind kind) const override;
    TransferRules transferRules() const override;
    // Drops every datagram that arrived unasked.
    void DiscardInput() override;
    // One datagram; the time-out does not apply.
    bool WriteFrame(const QByteArray &frame, int timeoutMs, const TransferControl &control) override;
    // The first datagram within `waitMs`, whoever sent it; it must be exactly `expected`.
    CommandAnswer AwaitAnswer(char expected, int waitMs, const TransferControl &control) override;
    // One datagram, then up to 8 s for the next datagram: 0x80 after every packet but
    // the last; after the last one it is left for the final answer.
    CommError SendPacket(const QByteArray &packet, bool last, const TransferControl &control) override;

private:
    bool WaitReadable(int timeoutMs, const TransferControl &control);

    LanSettings m_settings;
    std::unique_ptr<QUdpSocket> m_socket;
};
