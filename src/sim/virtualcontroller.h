#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Faults the virtual controller can play.
enum class ControllerFault {
    None,
    WrongStart,   // answers the data start frame with 0x05 instead of 0x03
    NoFinal,      // never answers the end of a screen data image
    Slow,         // holds every answer back (the transport applies the delay)
};

// The controller side of the command frames and of the screen data transfer, free of
// any transport. A stream transport (serial line, TCP) feeds whatever bytes arrive
// and writes the answer back; a datagram transport (UDP) feeds one datagram at a time.
// The image length comes from the image itself: its 24-bit length field (bytes 0-2)
// plus 15. Every command is described in words through the log callback; each
// complete image is handed to the image callback with its number (1, 2, ...) and
// answered with 0x88 only when ScreenDataValidator finds nothing wrong with it
// (0x05 otherwise, which the sender takes as a failure).
class VirtualController
{
public:
    using LogCallback = std::function<void(const QString &line)>;
    using ImageCallback = std::function<void(int number, const QByteArray &image)>;

    explicit VirtualController(ControllerFault fault = ControllerFault::None);

    void SetLog(LogCallback log) { m_log = std::move(log); }
    void SetImageSink(ImageCallback sink) { m_imageSink = std::move(sink); }

    // Stream transports: appends `bytes` and returns the answer bytes for every frame
    // or image completed by them. `idle` says the line has been quiet for a while, so
    // a frame that could still grow (the bare timed switch frame) is taken as it is.
    QByteArray FeedStream(const QByteArray &bytes, bool idle = false);
    // Datagram transports: one datagram in, the answer datagram out (may be empty).
    QByteArray FeedDatagram(const QByteArray &datagram);
    // Forgets a half-received frame or image (a new connection begins).
    void Reset();

    bool receivingImage() const { return m_receivingImage; }
    int imagesReceived() const { return m_imagesReceived; }

    // The words for one complete command frame ("power on", "brightness level 5").
    static QString Describe(const QByteArray &frame);

private:
    // The length of the frame at the start of m_pending: > 0 complete, 0 need more, < 0 garbage.
    qsizetype FrameLength(bool idle) const;
    QByteArray HandleFrame(const QByteArray &frame);
    QByteArray TakeImageBytes(QByteArray &bytes, bool datagram);
    QByteArray FinishImage();
    void Log(const QString &line) const;

    ControllerFault m_fault;
    LogCallback m_log;
    ImageCallback m_imageSink;
    QByteArray m_pending;
    bool m_receivingImage = false;
    QByteArray m_image;
    int m_imagesReceived = 0;
};
