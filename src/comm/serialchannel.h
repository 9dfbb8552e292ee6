#pragma once

#include "comm/framechannel.h"

#include <QString>

#include <memory>

class QSerialPort;

// Where and how the serial channel talks: the device of port number `portNumber`
// ("COM<n>", SerialDeviceMap), the line speed, the electrical byte of the screen
// (DataPolarity << 5 | OE << 4 | ScanMode) and the packet size (ComBuffer).
struct SerialSettings
{
    static constexpr int DefaultPacketSizeBytes = 512;

    int portNumber = 0;
    QString device;
    qint32 baudRate = 9600;
    quint8 electricalByte = 0;
    int packetSizeBytes = DefaultPacketSizeBytes;
};

// The serial channel to a controller card (screens with CommMode 0 and 1). Every
// exchange starts with the detect frame, answered by any 3 bytes. Commands and the
// screen data transfer then follow the controller card's serial rules:
//
//   command       write wait   answer wait   answer
//   time          1500 ms      1500 ms       exactly the one byte 0x88
//   power on      1000 ms      1500 ms       exactly 0x88
//   power off     1000 ms      1000 ms       exactly 0x88
//   brightness    1000 ms      -             none awaited
//   others        1000 ms      1000 ms       exactly 0x88
//
// An answer is every byte that arrives until the line has been quiet for
// AnswerQuietMs (at most until the answer wait ends), so a trailing byte makes a
// two-byte answer, which fails.
// Formerly CSerialPort.
class SerialChannel : public FrameChannel
{
public:
    static constexpr int DetectSettleMs = 300;
    static constexpr int AnswerReadMs = 1000;
    static constexpr int AnswerQuietMs = 100;
    // The waits for a packet to be written and to leave the line: at least these, and
    // twice the packet's wire time plus half a second on slow lines.
    static constexpr int PacketWriteTimeoutMs = 2000;
    static constexpr int TransmitEmptyWaitMs = 2000;
    static constexpr int ReadyForDataWaitMs = 60000;
    static constexpr int FinalAnswerWaitMs = 3000;

    // Milliseconds `bytes` take on a line of `baud` (start bit, 8 data bits, stop bit),
    // rounded up.
    static qint64 WireTimeMs(qint64 bytes, qint32 baud);

    explicit SerialChannel(SerialSettings settings);
    ~SerialChannel() override;
    SerialChannel(const SerialChannel &) = delete;
    SerialChannel &operator=(const SerialChannel &) = delete;

    const SerialSettings &settings() const { return m_settings; }
    int portNumber() const { return m_settings.portNumber; }

    ChannelKind kind() const override { return ChannelKind::Serial; }
    // "COM<n> (<device>)".
    QString target() const override;
    // The system's text for the last open or line-settings failure.
    QString lastSystemError() const override { return m_lastSystemError; }

    // Opens the device read/write and exclusively, sets the baud rate, 8 data bits,
    // no parity, one stop bit, no flow control, and empties both directions.
    // PortUnavailable or LineSettings on failure (the port is then closed).
    CommError Open(const TransferControl &control = {}) override;
    void Close() override;
    bool isOpen() const override;

    // Writes `data` and waits up to `timeoutMs` for it to leave; the bytes written.
    qint64 Write(const QByteArray &data, int timeoutMs, const TransferControl &control = {});
    // True when received bytes are waiting, waiting up to `timeoutMs` for them.
    bool WaitForReceived(int timeoutMs, const TransferControl &control = {});
    // Waits until the driver's output queue is empty: up to 2000 ms, longer when the
    // `bytes` just written take longer on the line.
    bool WaitForTransmitEmpty(qint64 bytes, const TransferControl &control = {});
    // Up to `maxBytes` received bytes, waiting at most 1000 ms for them to arrive.
    QByteArray Read(int maxBytes);
    // Throws away every byte received so far, in our buffer and in the driver's.
    void DiscardInput() override;
    // Discards stale input, writes the detect frame (1000 ms), settles 300 ms, waits
    // up to 1000 ms and reads 3 bytes; true when 3 bytes came.
    bool Detect(const TransferControl &control = {});

protected:
    CommandWaits WaitsOf(CommandKind kind) const override;
    TransferRules transferRules() const override;
    // Detects the controller (NoController when it does not answer).
    CommError PrepareExchange(const TransferControl &control, TransferProgress *transfer) override;
    bool WriteFrame(const QByteArray &frame, int timeoutMs, const TransferControl &control) override;
    // Every byte that arrives within `waitMs` until the line is quiet for
    // AnswerQuietMs; it must be exactly the byte `expected`.
    CommandAnswer AwaitAnswer(char expected, int waitMs, const TransferControl &control) override;
    // Writes the packet and waits until the line has sent it; no answer.
    CommError SendPacket(const QByteArray &packet, bool last, const TransferControl &control) override;

private:
    QByteArray ReadAnswer(int waitMs, const TransferControl &control);

    SerialSettings m_settings;
    std::unique_ptr<QSerialPort> m_port;
    QString m_lastSystemError;
};
