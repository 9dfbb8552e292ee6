/*
 * Runs one serial operation per call on a controller card. Exchange opens the port, detects the
 * controller, writes a command frame, optionally awaits one reply byte and closes the port.
 * SendImage wraps RunImageTransfer the same way: it sends the start frame, waits for the ready
 * byte, streams the image in packets and awaits the final reply. Write, Read and Detect need Open
 * first and otherwise return empty results. Port number, baud rate and electrical byte are taken
 * from the screen record at construction.
 */
#include "comm/serialport.h"

#include "comm/frames/commandframes.h"
#include "comm/serialdevicemap.h"
#include "model/screeninfo.h"
#include "persistence/datadirectory.h"
#include "persistence/inifile.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QThread>

#include <sys/ioctl.h>
#include <termios.h>

namespace {

constexpr int DetectWriteTimeoutMs = 1000;
constexpr int DetectAnswerWaitMs = 1000;
constexpr int StartWriteTimeoutMs = 1000;
constexpr int PacketWriteTimeoutMs = 2000;
constexpr int DetectAnswerBytes = 3;

// Bytes still in the driver's output queue; 0 when the driver cannot tell.
int PendingOutputBytes(qintptr handle)
{
    int pending = 0;
    if (handle < 0 || ::ioctl(int(handle), TIOCOUTQ, &pending) != 0)
        return 0;
    return pending;
}

} // namespace

CSerialPort::CSerialPort(const CScreenInfo &screen)
    : m_portNumber(screen.PortNumber), m_baudRate(qint32(screen.para2)), m_electricalByte(ElectricalByte(screen))
{
}

CSerialPort::~CSerialPort()
{
    Close();
}

QString CSerialPort::DeviceName(int portNumber)
{
    return SerialDeviceMap().DeviceName(portNumber);
}

int CSerialPort::PacketSizeBytes()
{
    // The configuration is read on every call, so an edited ComBuffer applies to the next
    // transfer; 0 or a negative value gives 512.
    const int configured = IniFile(ConfigPath()).ReadInt(QStringLiteral("SerialPort"), QStringLiteral("ComBuffer"),
                                                         DefaultPacketSizeBytes);
    return configured > 0 ? configured : DefaultPacketSizeBytes;
}

CommError CSerialPort::Open()
{
    // Closing first means every Open starts from a new QSerialPort.
    Close();
    m_lastSystemError.clear();
    const QString device = DeviceName(m_portNumber);
    if (device.isEmpty())
        return CommError::PortUnavailable;
    m_port = std::make_unique<QSerialPort>();
    m_port->setPortName(device);
    if (!m_port->open(QIODevice::ReadWrite)) {
        m_lastSystemError = m_port->errorString();
        m_port.reset();
        return CommError::PortUnavailable;
    }
    const bool configured = m_port->setBaudRate(m_baudRate) && m_port->setDataBits(QSerialPort::Data8)
        && m_port->setParity(QSerialPort::NoParity) && m_port->setStopBits(QSerialPort::OneStop)
        && m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        m_lastSystemError = m_port->errorString();
        Close();
        return CommError::LineSettings;
    }
    // Drops stale bytes and resets the error state left from setup.
    m_port->clear(QSerialPort::AllDirections);
    m_port->clearError();
    return CommError::None;
}

void CSerialPort::Close()
{
    if (m_port) {
        m_port->close();
        m_port.reset();
    }
}

bool CSerialPort::isOpen() const
{
    return m_port && m_port->isOpen();
}

qint64 CSerialPort::Write(const QByteArray &data, int timeoutMs)
{
    if (!isOpen())
        return 0;
    const qint64 queued = m_port->write(data);
    if (queued < 0)
        return 0;
    const QDeadlineTimer deadline(timeoutMs);
    // Timeouts of waitForBytesWritten only retry until the deadline. Any other port error stops
    // the loop at once, and the unsent bytes are left out of the returned count.
    while (m_port->bytesToWrite() > 0 && !deadline.hasExpired()) {
        if (!m_port->waitForBytesWritten(int(deadline.remainingTime())) && m_port->error() != QSerialPort::NoError
            && m_port->error() != QSerialPort::TimeoutError)
            break;
    }
    return queued - m_port->bytesToWrite();
}

bool CSerialPort::WaitForReceived(int timeoutMs)
{
    if (!isOpen())
        return false;
    if (m_port->bytesAvailable() > 0)
        return true;
    // A single wait with no slicing: nothing interrupts it before timeoutMs.
    return m_port->waitForReadyRead(timeoutMs) && m_port->bytesAvailable() > 0;
}

bool CSerialPort::WaitForTransmitEmpty()
{
    if (!isOpen())
        return false;
    // One 2000 ms deadline covers both phases: emptying QSerialPort's buffer and then the driver's
    // queue.
    const QDeadlineTimer deadline(TransmitEmptyWaitMs);
    while (m_port->bytesToWrite() > 0) {
        if (deadline.hasExpired())
            return false;
        m_port->waitForBytesWritten(int(deadline.remainingTime()));
    }
    // The bytes have left our buffer; wait until the driver has sent them as well.
    while (PendingOutputBytes(m_port->handle()) > 0) {
        if (deadline.hasExpired())
            return false;
        // TIOCOUTQ only reports the queue, so it is polled every 2 ms.
        QThread::msleep(2);
    }
    return true;
}

QByteArray CSerialPort::Read(int maxBytes)
{
    QByteArray received;
    if (!isOpen() || maxBytes <= 0)
        return received;
    // One AnswerReadMs deadline covers all the bytes, not each byte.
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

bool CSerialPort::Detect()
{
    const QByteArray frame = MakeDetectFrame();
    if (Write(frame, DetectWriteTimeoutMs) != frame.size())
        return false;
    QThread::msleep(DetectSettleMs);
    if (!WaitForReceived(DetectAnswerWaitMs))
        return false;
    // Any three bytes count; their values are not checked.
    return Read(DetectAnswerBytes).size() == DetectAnswerBytes;
}

CommError CSerialPort::AwaitByte(char expected, int waitMs)
{
    if (!WaitForReceived(waitMs))
        return CommError::Timeout;
    // Reads exactly one byte; any bytes after it are not examined.
    const QByteArray answer = Read(1);
    if (answer.size() != 1)
        return CommError::Timeout;
    return answer[0] == expected ? CommError::None : CommError::WrongAnswer;
}

CommError CSerialPort::Exchange(const QByteArray &frame, int writeTimeoutMs, int answerWaitMs)
{
    // An empty frame is refused before the port is opened.
    if (frame.isEmpty())
        return CommError::InvalidFrame;
    CommError result = Open();
    if (result == CommError::None) {
        if (!Detect())
            result = CommError::NoController;
        else if (Write(frame, writeTimeoutMs) != frame.size())
            result = CommError::ShortWrite;
        else if (answerWaitMs > 0)
            result = AwaitByte(FrameReply::Executed, answerWaitMs);
    }
    // Closed on every path, success or not.
    Close();
    return result;
}

CommError CSerialPort::SendTimeCalibration(const QDateTime &localTime)
{
    return Exchange(MakeTimeFrame(localTime), 1500, 1500);
}

CommError CSerialPort::SendPowerOn()
{
    return Exchange(MakePowerOnFrame(), 1000, 1500);
}

CommError CSerialPort::SendPowerOff()
{
    return Exchange(MakePowerOffFrame(), 1000, 1000);
}

CommError CSerialPort::SendBrightness(const QByteArray &frame)
{
    return Exchange(frame, 1000, 0);
}

CommError CSerialPort::SendFrame(const QByteArray &frame)
{
    return Exchange(frame, 1000, 1000);
}

CommError CSerialPort::SendImage(const QByteArray &image, const ProgressCallback &progress)
{
    TransferProgress steps(progress);
    CommError result = Open();
    if (result == CommError::None)
        result = RunImageTransfer(image, steps);
    Close();
    // Done is reported only on success, after the port has been closed.
    if (result == CommError::None)
        steps.Set(TransferProgress::Done);
    return result;
}

CommError CSerialPort::RunImageTransfer(const QByteArray &image, TransferProgress &progress)
{
    if (!Detect())
        return CommError::NoController;
    progress.Set(TransferProgress::Detected);

    const QByteArray start = MakeDataStartFrame(m_electricalByte);
    if (Write(start, StartWriteTimeoutMs) != start.size())
        return CommError::ShortWrite;
    // A reply byte other than ReadyForData fails the transfer with WrongAnswer.
    if (const CommError answer = AwaitByte(FrameReply::ReadyForData, ReadyForDataWaitMs); answer != CommError::None)
        return answer;
    progress.Set(TransferProgress::Ready);

    const int packetSize = PacketSizeBytes();
    progress.BeginPackets(TransferProgress::PacketCount(image.size(), packetSize));
    // Packets are the image cut at packetSize: 1300 bytes with 512-byte packets go as 512, 512 and
    // 276 bytes.
    for (qsizetype offset = 0; offset < image.size(); offset += packetSize) {
        const QByteArray packet = image.mid(offset, packetSize);
        if (Write(packet, PacketWriteTimeoutMs) != packet.size())
            return CommError::ShortWrite;
        // Each packet must leave the driver before the next is written, and a drain timeout counts
        // as a short write.
        if (!WaitForTransmitEmpty())
            return CommError::ShortWrite;
        progress.PacketSent();
    }
    // The final reply gets FinalAnswerWaitMs, counted from after the last packet has left the
    // line.
    return AwaitByte(FrameReply::Executed, FinalAnswerWaitMs);
}
