#pragma once

#include "comm/commerror.h"
#include "comm/transferprogress.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

class QSerialPort;
struct CScreenInfo;

// The serial channel to a controller card (screens with CommMode 0 and 1). Lives for
// one operation: constructed from the screen record (it keeps a copy of the port
// number, the baud rate and the electrical byte), then one command or one screen
// data transfer, each of which opens the port, detects the controller, exchanges
// and closes the port again. The port is created on the thread that calls Open, so
// a worker thread may own the object; two threads never share one.
//
// Port number n is the device SerialDeviceMap gives for it (key "COM<n>" of section
// SerialPort of the configuration, else /dev/ttyUSB<n-1> when present, else
// /dev/ttyS<n-1>).
class CSerialPort
{
public:
    static constexpr int DefaultPacketSizeBytes = 512;   // SerialPort/ComBuffer
    static constexpr int DetectSettleMs = 300;
    static constexpr int AnswerReadMs = 1000;
    static constexpr int TransmitEmptyWaitMs = 2000;
    static constexpr int ReadyForDataWaitMs = 60000;
    static constexpr int FinalAnswerWaitMs = 3000;

    explicit CSerialPort(const CScreenInfo &screen);
    ~CSerialPort();
    CSerialPort(const CSerialPort &) = delete;
    CSerialPort &operator=(const CSerialPort &) = delete;

    // The device of serial port `portNumber` (SerialDeviceMap); empty outside 1-255.
    static QString DeviceName(int portNumber);
    // Packet size of the serial transfer: ComBuffer of section SerialPort, 512 when
    // absent or not positive.
    static int PacketSizeBytes();

    int portNumber() const { return m_portNumber; }
    // The system's text for the last open or line-settings failure.
    QString lastSystemError() const { return m_lastSystemError; }

    // Opens the device read/write and exclusively, sets the baud rate, 8 data bits,
    // no parity, one stop bit, no flow control, and empties both directions.
    // PortUnavailable or LineSettings on failure (the port is then closed).
    CommError Open();
    void Close();
    bool isOpen() const;

    // Writes `data` and waits up to `timeoutMs` for it to leave; the bytes written.
    qint64 Write(const QByteArray &data, int timeoutMs);
    // True when received bytes are waiting, waiting up to `timeoutMs` for them.
    bool WaitForReceived(int timeoutMs);
    // Waits up to 2000 ms until the driver's output queue is empty.
    bool WaitForTransmitEmpty();
    // Up to `maxBytes` received bytes, waiting at most 1000 ms for them to arrive.
    QByteArray Read(int maxBytes);
    // Writes the detect frame (1000 ms), settles 300 ms, waits up to 1000 ms and reads
    // 3 bytes; true when 3 bytes came. The open port stays open.
    bool Detect();

    // The commands. Each opens the port, detects the controller (NoController),
    // writes the frame and, but for brightness, waits for exactly one byte 0x88;
    // the port is closed whatever the outcome.
    CommError SendTimeCalibration(const QDateTime &localTime = QDateTime::currentDateTime());
    CommError SendPowerOn();
    CommError SendPowerOff();
    // Manual, timed or cancelled brightness: succeeds once the frame was written.
    CommError SendBrightness(const QByteArray &frame);
    // The timed switch and dot frequency frames of the settings dialogs (answer 0x88
    // within 1000 ms).
    CommError SendFrame(const QByteArray &frame);

    // The screen data transfer: open, detect (progress 2), start frame with the
    // electrical byte, 0x03 within 60 s (progress 3), the image in ComBuffer-sized
    // packets each drained before the next, 0x88 within 3 s (progress 50).
    // `progress` is called on the calling thread.
    CommError SendImage(const QByteArray &image, const ProgressCallback &progress = {});

private:
    CommError Exchange(const QByteArray &frame, int writeTimeoutMs, int answerWaitMs);
    CommError RunImageTransfer(const QByteArray &image, TransferProgress &progress);
    CommError AwaitByte(char expected, int waitMs);

    int m_portNumber = 0;
    qint32 m_baudRate = 9600;
    quint8 m_electricalByte = 0;
    std::unique_ptr<QSerialPort> m_port;
    QString m_lastSystemError;
};
