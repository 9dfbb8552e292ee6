/*
 * Drives a controller card over a Linux serial device for the frame exchange layer. Open sets up
 * an 8N1 line. Detect writes the detect frame and accepts any three answer bytes. The protected
 * overrides supply the command waits, transfer rules, answers and packet sends. Each blocking wait
 * runs through WaitInSlices with a lambda that waits at most one slice and returns true once it
 * can stop. PortFailed ends waits on a lost port, and the driver's output queue, read with
 * TIOCOUTQ, tells when written bytes have left the line.
 */
#include "comm/serialchannel.h"

#include "frames/commandframes.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QThread>

#include <sys/ioctl.h>
#include <termios.h>

#include <utility>

namespace {

// A port whose device went away (or any other hard error) has nothing more to give.
bool PortFailed(const QSerialPort &port)
{
    // TimeoutError is excluded because Qt's waitFor calls set it whenever a wait just runs out;
    // only other errors mean the port is lost.
    return port.error() != QSerialPort::NoError && port.error() != QSerialPort::TimeoutError;
}

constexpr int DetectWriteTimeoutMs = 1000;
constexpr int DetectAnswerWaitMs = 1000;
constexpr int StartWriteTimeoutMs = 1000;
constexpr int BitsPerByte = 10;
constexpr int DetectAnswerBytes = 3;

// Bytes still in the driver's output queue; 0 when the driver cannot tell.
int PendingOutputBytes(qintptr handle)
{
    int pending = 0;
    // A negative handle means no open port; an ioctl failure reads as an empty queue, so callers
    // stop waiting instead of spinning.
    if (handle < 0 || ::ioctl(int(handle), TIOCOUTQ, &pending) != 0)
        return 0;
    return pending;
}

// The wire time of `bytes` at `baud` in microseconds, rounded up.
qint64 WireTimeUs(qint64 bytes, qint32 baud)
{
    if (baud <= 0 || bytes <= 0)
        return 0;
    // Adding baud - 1 before dividing rounds up: 512 bytes at 9600 baud give 5,120,000,000 / 9600
    // = 533,333.3, so 533,334 microseconds.
    return (bytes * BitsPerByte * 1000000 + baud - 1) / baud;
}

} // namespace

qint64 SerialChannel::WireTimeMs(qint64 bytes, qint32 baud)
{
    // Rounds up again, so 533,334 microseconds become 534 ms.
    return (WireTimeUs(bytes, baud) + 999) / 1000;
}

SerialChannel::SerialChannel(SerialSettings settings)
    : m_settings(std::move(settings))
{
}

SerialChannel::~SerialChannel()
{
    Close();
}

QString SerialChannel::target() const
{
    return QStringLiteral("COM%1 (%2)").arg(m_settings.portNumber).arg(m_settings.device);
}

CommError SerialChannel::Open(const TransferControl &control)
{
    Close();
    ReportStage(control, TransferStep::Stage::Connecting);
    m_lastSystemError.clear();
    if (m_settings.device.isEmpty())
        return CommError::PortUnavailable;
    m_port = std::make_unique<QSerialPort>();
    m_port->setPortName(m_settings.device);
    if (!m_port->open(QIODevice::ReadWrite)) {
        m_lastSystemError = m_port->errorString();
        m_port.reset();
        return CommError::PortUnavailable;
    }
    const bool configured = m_port->setBaudRate(m_settings.baudRate) && m_port->setDataBits(QSerialPort::Data8)
        && m_port->setParity(QSerialPort::NoParity) && m_port->setStopBits(QSerialPort::OneStop)
        && m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        m_lastSystemError = m_port->errorString();
        Close();
        return CommError::LineSettings;
    }
    // Stale bytes are dropped in both directions and the error state is reset, so PortFailed
    // judges only failures that come later.
    m_port->clear(QSerialPort::AllDirections);
    m_port->clearError();
    return CommError::None;
}

void SerialChannel::Close()
{
    if (m_port) {
        m_port->close();
        m_port.reset();
    }
}

bool SerialChannel::isOpen() const
{
    return m_port && m_port->isOpen();
}

qint64 SerialChannel::Write(const QByteArray &data, int timeoutMs, const TransferControl &control)
{
    if (!isOpen())
        return 0;
    const qint64 queued = m_port->write(data);
    if (queued < 0)
        return 0;
    WaitInSlices(timeoutMs, control, [this](int sliceMs) {
        if (m_port->bytesToWrite() == 0 || PortFailed(*m_port))
            return true;
        m_port->waitForBytesWritten(sliceMs);
        return m_port->bytesToWrite() == 0;
    });
    // Bytes still buffered when the wait ends are not counted, so a timeout gives a short count
    // that callers compare with the frame size.
    return queued - m_port->bytesToWrite();
}

bool SerialChannel::WaitForReceived(int timeoutMs, const TransferControl &control)
{
    if (!isOpen())
        return false;
    const bool waited = WaitInSlices(timeoutMs, control, [this](int sliceMs) {
        return m_port->bytesAvailable() > 0 || (m_port->waitForReadyRead(sliceMs) && m_port->bytesAvailable() > 0)
            || PortFailed(*m_port);
    });
    // Checked again because the lambda also stops on a failed port with nothing received.
    return waited && m_port->bytesAvailable() > 0;
}

bool SerialChannel::WaitForTransmitEmpty(qint64 bytes, const TransferControl &control)
{
    if (!isOpen())
        return false;
    // Twice the wire time plus 500 ms, never under TransmitEmptyWaitMs: 512 bytes at 9600 baud
    // take 534 ms, giving 1568 and so 2000 ms; at 1200 baud they take 4267 ms, giving 9034 ms.
    const int waitMs = int(qMax<qint64>(TransmitEmptyWaitMs, 2 * WireTimeMs(bytes, m_settings.baudRate) + 500));
    const bool waited = WaitInSlices(waitMs, control, [this](int sliceMs) {
        if (PortFailed(*m_port))
            return true;
        if (m_port->bytesToWrite() > 0) {
            m_port->waitForBytesWritten(sliceMs);
            return false;
        }
        // The bytes have left our buffer; the driver still sends what it holds. Sleep
        // for the wire time of what is left (within the slice) rather than polling,
        // to the microsecond: a whole millisecond more is an idle gap on a fast line.
        const int pending = PendingOutputBytes(m_port->handle());
        if (pending == 0)
            return true;
        // The sleep is clamped between 50 microseconds and the slice; e.g. 3 bytes pending at
        // 115200 baud sleep 261 microseconds.
        QThread::usleep(ulong(qBound(qint64(50), WireTimeUs(pending, m_settings.baudRate), qint64(sliceMs) * 1000)));
        return PendingOutputBytes(m_port->handle()) == 0;
    });
    return waited && !PortFailed(*m_port);
}

QByteArray SerialChannel::Read(int maxBytes)
{
    QByteArray received;
    if (!isOpen() || maxBytes <= 0)
        return received;
    // The deadline is fixed at AnswerReadMs whatever the caller's wait, and covers all bytes
    // together rather than each one.
    const QDeadlineTimer deadline(AnswerReadMs);
    while (received.size() < maxBytes) {
        if (m_port->bytesAvailable() > 0) {
            received.append(m_port->read(maxBytes - received.size()));
            continue;
        }
        if (deadline.hasExpired() || !m_port->waitForReadyRead(int(deadline.remainingTime())))
            break;
    }
    return received;
}

void SerialChannel::DiscardInput()
{
    if (!isOpen())
        return;
    // Bytes the driver has already handed over sit in our buffer; the rest in the driver's.
    m_port->waitForReadyRead(0);
    m_port->readAll();
    m_port->clear(QSerialPort::Input);
}

bool SerialChannel::Detect(const TransferControl &control)
{
    // Stale input is thrown away first so that leftover bytes cannot pass for the detect answer.
    DiscardInput();
    const QByteArray frame = MakeDetectFrame();
    if (Write(frame, DetectWriteTimeoutMs, control) != frame.size())
        return false;
    QThread::msleep(DetectSettleMs);
    if (!WaitForReceived(DetectAnswerWaitMs, control))
        return false;
    return Read(DetectAnswerBytes).size() == DetectAnswerBytes;
}

QByteArray SerialChannel::ReadAnswer(int waitMs, const TransferControl &control)
{
    const QDeadlineTimer deadline(waitMs);
    if (!WaitForReceived(waitMs, control))
        return {};
    QByteArray answer = m_port->readAll();
    while (!deadline.hasExpired() && !control.cancelled()) {
        // Each round waits at most AnswerQuietMs for more bytes. For example, with waitMs 1000, a
        // byte at 200 ms and another at 250 ms followed by silence, the read ends near 350 ms with
        // two bytes.
        const int quietMs = int(qMin<qint64>(AnswerQuietMs, deadline.remainingTime()));
        if (!m_port->waitForReadyRead(quietMs))
            break;
        answer.append(m_port->readAll());
    }
    return answer;
}

CommandAnswer SerialChannel::AwaitAnswer(char expected, int waitMs, const TransferControl &control)
{
    const QByteArray answer = ReadAnswer(waitMs, control);
    if (answer.isEmpty())
        return {CommError::Timeout, answer};
    // Two or more bytes fail even when the first one is the expected byte.
    if (answer.size() != 1 || answer[0] != expected)
        return {CommError::WrongAnswer, answer};
    return {CommError::None, answer};
}

FrameChannel::CommandWaits SerialChannel::WaitsOf(CommandKind kind) const
{
    switch (kind) {
    // Pairs of write wait and answer wait as in the class comment's table; Brightness has 0 for no
    // awaited answer.
    case CommandKind::TimeCalibration: return {1500, 1500};
    case CommandKind::PowerOn: return {1000, 1500};
    case CommandKind::Brightness: return {1000, 0};
    default: return {1000, 1000};
    }
}

FrameChannel::TransferRules SerialChannel::transferRules() const
{
    TransferRules rules;
    rules.startByte = m_settings.electricalByte;
    // A configured size of 0 or less falls back to 512 bytes.
    rules.packetSizeBytes = m_settings.packetSizeBytes > 0 ? m_settings.packetSizeBytes
                                                           : SerialSettings::DefaultPacketSizeBytes;
    rules.startWriteMs = StartWriteTimeoutMs;
    rules.readyForDataMs = ReadyForDataWaitMs;
    rules.finalAnswerMs = FinalAnswerWaitMs;
    return rules;
}

CommError SerialChannel::PrepareExchange(const TransferControl &control, TransferProgress *transfer)
{
    if (!Detect(control))
        return CommError::NoController;
    if (transfer)
        transfer->Set(TransferProgress::Detected);
    return CommError::None;
}

bool SerialChannel::WriteFrame(const QByteArray &frame, int timeoutMs, const TransferControl &control)
{
    return Write(frame, timeoutMs, control) == frame.size();
}

CommError SerialChannel::SendPacket(const QByteArray &packet, bool, const TransferControl &control)
{
    const int writeMs =
        int(qMax<qint64>(PacketWriteTimeoutMs, 2 * WireTimeMs(packet.size(), m_settings.baudRate) + 500));
    // The packet must also drain from the driver before this returns, so the next packet starts
    // only once this one is on the wire; the last flag changes nothing here.
    if (Write(packet, writeMs, control) != packet.size() || !WaitForTransmitEmpty(packet.size(), control))
        return CommError::ShortWrite;
    return CommError::None;
}
