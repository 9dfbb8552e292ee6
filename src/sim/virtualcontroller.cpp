/*
 * Plays the controller end of the command protocol over bytes from any transport. FrameLength
 * measures the frame at the head of m_pending, which opens with a fixed preamble and a code byte.
 * HandleFrame logs it through Describe and picks the reply. A data start frame switches to image
 * mode: TakeImageBytes collects bytes until the total declared in the image's first three bytes is
 * reached, then FinishImage validates the image, hands it to the sink and answers. m_pending,
 * m_receivingImage and m_image carry this state between calls, and Reset clears it; the fault
 * setting changes the data start and image end replies.
 */
#include "sim/virtualcontroller.h"

#include "frames/commandframes.h"
#include "screendata/screendatavalidator.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <array>

namespace {

// Every frame opens with these six bytes, and the code byte follows at CodeIndex.
const QByteArray Preamble("\xAA\x55\xAA\x55\x00\x00", 6);
constexpr qsizetype CodeIndex = 6;
// A declared total outside MinImageBytes..MaxImageBytes is treated as no usable length field.
constexpr qsizetype MinImageBytes = 18;
constexpr qsizetype MaxImageBytes = 64 * 1024 * 1024;
const QByteArray DetectAnswer("\x51\x5A\x56", 3);
// No reply byte of the protocol says no; a sender takes any byte other than the one
// it waits for as a failure.
constexpr char Refused = char(0x05);

// QByteArray::at gives a signed char; this returns it as 0-255 so comparisons with codes and 0xFF
// work.
quint8 At(const QByteArray &bytes, qsizetype index)
{
    return quint8(bytes.at(index));
}

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Only 0xFF in both bytes prints as unset; hour 7, minute 5 prints "07:05".
QString ClockText(quint8 hour, quint8 minute)
{
    if (hour == 0xFF && minute == 0xFF)
        return QStringLiteral("--:--");
    return TwoDigits(hour) + QLatin1Char(':') + TwoDigits(minute);
}

// The level 1-16 a brightness byte stands for.
int LevelOf(quint8 levelByte)
{
    // 0 means the brightest level; otherwise 0x0F gives (255-15)/16 = 15 and 0xEF gives 1.
    return levelByte == 0 ? 16 : (255 - levelByte) / 16;
}

// The declared total length of an image whose first three bytes have arrived, or 0.
qsizetype DeclaredImageBytes(const QByteArray &image)
{
    if (image.size() < 3)
        return 0;
    // A 24-bit big-endian field plus 15: bytes 00 00 C6 declare 198+15 = 213 bytes. The sum is
    // never below 15, so a result of 0 can only mean out of range.
    const qsizetype total = ((qsizetype(At(image, 0)) << 16) | (qsizetype(At(image, 1)) << 8) | At(image, 2)) + 15;
    return total >= MinImageBytes && total <= MaxImageBytes ? total : 0;
}

} // namespace

VirtualController::VirtualController(ControllerFault fault)
    : m_fault(fault)
{
}

void VirtualController::Log(const QString &line) const
{
    if (m_log)
        m_log(line);
}

void VirtualController::Reset()
{
    // The image count is kept, so images keep their numbers across connections.
    m_pending.clear();
    m_image.clear();
    m_receivingImage = false;
}

QString VirtualController::Describe(const QByteArray &frame)
{
    const quint8 code = At(frame, CodeIndex);
    switch (code) {
    case FrameCode::TimeCalibration: {
        // Bytes 7 to 13 hold second, minute, hour, day, month, weekday and year since 2000,
        // printed here in date order.
        const int year = 2000 + At(frame, 13);
        QString text = QStringLiteral("time calibration %1-%2-%3 %4:%5:%6")
                           .arg(year)
                           .arg(TwoDigits(At(frame, 11)), TwoDigits(At(frame, 10)), TwoDigits(At(frame, 9)),
                                TwoDigits(At(frame, 8)), TwoDigits(At(frame, 7)));
        // A card keeps the weekday it is told; say so when it disagrees with the date.
        const QDate date(year, At(frame, 11), At(frame, 10));
        // QDate numbers Monday 1 to Sunday 7; an impossible date is reported as a mismatch too.
        if (!date.isValid() || date.dayOfWeek() != At(frame, 12))
            text += QStringLiteral(" (weekday byte %1 does not match)").arg(At(frame, 12));
        return text;
    }
    case FrameCode::PowerOn:
        return QStringLiteral("power on");
    case FrameCode::PowerOff:
        return QStringLiteral("power off");
    case FrameCode::ManualBrightness:
        return QStringLiteral("brightness level %1").arg(LevelOf(At(frame, 7)));
    case FrameCode::TimedBrightness: {
        QStringList entries;
        // At most four entries of hour, minute and level in bytes 7 to 18 (i = 7, 10, 13, 16); an
        // hour of 0xFF ends the list early.
        for (qsizetype i = 7; i + 2 < 19; i += 3) {
            if (At(frame, i) == 0xFF)
                break;
            entries << QStringLiteral("%1 level %2").arg(ClockText(At(frame, i), At(frame, i + 1))).arg(LevelOf(At(frame, i + 2)));
        }
        return entries.isEmpty() ? QStringLiteral("cancel timed brightness")
                                 : QStringLiteral("timed brightness ") + entries.join(QStringLiteral(", "));
    }
    case FrameCode::TimedSwitch: {
        if (frame.size() == 8)
            return QStringLiteral("timed switch (no mode)");
        // Flag 0x00 cancels and 0x0A adds a second on/off window; any other flag shows the first
        // window only.
        const quint8 flag = At(frame, 15);
        if (flag == 0x00)
            return QStringLiteral("timed switch cancelled");
        QString text = QStringLiteral("timed switch on %1 off %2")
                           .arg(ClockText(At(frame, 7), At(frame, 8)), ClockText(At(frame, 9), At(frame, 10)));
        if (flag == 0x0A)
            text += QStringLiteral(", on %1 off %2")
                        .arg(ClockText(At(frame, 11), At(frame, 12)), ClockText(At(frame, 13), At(frame, 14)));
        return text;
    }
    case FrameCode::DotFrequency: {
        // The position in the table gives the frequency: byte 0x05 is entry 4, so 4MHz. An
        // unlisted byte is shown in hex.
        static constexpr std::array<quint8, 8> Codes = {0x00, 0x02, 0x04, 0x05, 0x06, 0x08, 0x0A, 0x0C};
        for (size_t i = 0; i < Codes.size(); ++i) {
            if (Codes[i] == At(frame, 7))
                return QStringLiteral("dot frequency %1MHz").arg(i + 1);
        }
        return QStringLiteral("dot frequency code 0x%1").arg(At(frame, 7), 2, 16, QLatin1Char('0'));
    }
    case FrameCode::WiFiRename:
        // Byte 7 is the text length and the text starts at byte 8.
        return QStringLiteral("wifi rename \"%1\"").arg(QString::fromLatin1(frame.mid(8, At(frame, 7))));
    case FrameCode::WiFiPassword:
        return QStringLiteral("wifi password \"%1\"").arg(QString::fromLatin1(frame.mid(8, At(frame, 7))));
    case FrameCode::DataStart:
        return QStringLiteral("screen data start (electrical byte 0x%1)").arg(At(frame, 7), 2, 16, QLatin1Char('0'));
    case FrameCode::Detect:
        return QStringLiteral("detect");
    default:
        return QStringLiteral("unknown command 0x%1").arg(code, 2, 16, QLatin1Char('0'));
    }
}

qsizetype VirtualController::FrameLength(bool idle) const
{
    const qsizetype available = m_pending.size();
    const qsizetype compared = std::min(available, Preamble.size());
    // Only the part of the preamble received so far is compared, so a frame split across reads
    // counts as "need more", not garbage.
    if (m_pending.left(compared) != Preamble.left(compared))
        return -1;
    // The code byte has not arrived yet.
    if (available <= CodeIndex)
        return 0;
    // Codes with no case here are 8 bytes: preamble, code and one more byte.
    qsizetype length = 8;
    switch (At(m_pending, CodeIndex)) {
    case FrameCode::TimeCalibration: length = 15; break;
    case FrameCode::ManualBrightness: length = 9; break;
    case FrameCode::TimedBrightness: length = 20; break;
    case FrameCode::DotFrequency: length = 9; break;
    case FrameCode::WiFiRename:
    case FrameCode::WiFiPassword:
        if (available < 8)
            return 0;
        // A length byte of 5 gives 14 bytes: preamble, code, length, five text bytes and one
        // closing byte.
        length = 9 + At(m_pending, 7);
        break;
    case FrameCode::TimedSwitch:
        // AA 55 AA 55 00 00 0D 04 alone, or 8 time bytes, a flag and 04. A first hour
        // of 4 looks like the bare frame's end byte, so what follows decides.
        if (available >= 17 && At(m_pending, 16) == 0x04)
            length = 17;
        else if (available >= 8 && At(m_pending, 7) == 0x04 && (idle || (available > 8 && At(m_pending, 8) == 0xAA)))
            length = 8;
        else if (available >= 17)
            length = 17;
        else
            return 0;
        break;
    default:
        break;
    }
    // A complete frame is reported only once all its bytes are here; a shorter buffer waits for
    // more.
    return length > 0 && available >= length ? length : 0;
}

QByteArray VirtualController::HandleFrame(const QByteArray &frame)
{
    const quint8 code = At(frame, CodeIndex);
    Log(Describe(frame));
    switch (code) {
    case FrameCode::Detect:
        return DetectAnswer;
    case FrameCode::DataStart:
        // The WrongStart fault refuses and stays in frame mode, so the image bytes that follow are
        // parsed as frames.
        if (m_fault == ControllerFault::WrongStart)
            return QByteArray(1, Refused);
        // From here on, stream bytes go to the image instead of the frame parser.
        m_receivingImage = true;
        m_image.clear();
        return QByteArray(1, FrameReply::ReadyForData);
    case FrameCode::ManualBrightness:
    // Brightness frames get no reply byte at all.
    case FrameCode::TimedBrightness:
        return {};
    default:
        return QByteArray(1, FrameReply::Executed);
    }
}

QByteArray VirtualController::FinishImage()
{
    // Incremented before the sink is called, so the first image is number 1.
    ++m_imagesReceived;
    m_receivingImage = false;
    Log(QStringLiteral("image %1: %2 bytes").arg(m_imagesReceived).arg(m_image.size()));
    // A card takes only an image it can play.
    const bool valid = ScreenDataValidator::Validate(std::vector<quint8>(m_image.begin(), m_image.end())).ok();
    if (m_imageSink)
        m_imageSink(m_imagesReceived, m_image);
    m_image.clear();
    // With NoFinal the image is still counted and handed to the sink; only the reply is withheld.
    if (m_fault == ControllerFault::NoFinal)
        return {};
    return QByteArray(1, valid ? FrameReply::Executed : Refused);
}

// Moves image bytes from `bytes` into the image; the answer when the image is complete.
QByteArray VirtualController::TakeImageBytes(QByteArray &bytes, bool datagram)
{
    // With fewer than three bytes stored, the length is read from the stored bytes joined to the
    // new chunk: an empty image and a chunk starting 00 00 C6 give 213.
    qsizetype wanted = DeclaredImageBytes(m_image.size() >= 3 ? m_image : m_image + bytes.left(3));
    if (wanted == 0)
        wanted = MaxImageBytes;
    // Never takes more than the image still needs, so bytes after its end stay in `bytes` for the
    // caller to parse as frames.
    const qsizetype take = std::min(bytes.size(), wanted - m_image.size());
    m_image.append(bytes.left(take));
    bytes.remove(0, take);
    if (m_image.size() >= wanted)
        return FinishImage();
    // Each datagram of a partial image is acknowledged; stream transports get nothing until the
    // image is complete.
    return datagram ? QByteArray(1, FrameReply::PacketReceived) : QByteArray();
}

QByteArray VirtualController::FeedStream(const QByteArray &bytes, bool idle)
{
    QByteArray answers;
    QByteArray incoming = bytes;
    // An image without a usable length field ends when the line falls quiet.
    if (idle && incoming.isEmpty() && m_receivingImage && !m_image.isEmpty() && DeclaredImageBytes(m_image) == 0)
        return FinishImage();
    // The loop also runs with no new input while a pending frame might already be complete, for
    // example after garbage before it was dropped.
    while (!incoming.isEmpty() || (!m_pending.isEmpty() && !m_receivingImage)) {
        if (m_receivingImage) {
            if (incoming.isEmpty())
                break;
            answers.append(TakeImageBytes(incoming, false));
            continue;
        }
        m_pending.append(incoming);
        incoming.clear();
        const qsizetype length = FrameLength(idle);
        if (length < 0) {
            // Not a frame: drop bytes up to the next preamble start.
            const qsizetype next = m_pending.indexOf(char(0xAA), 1);
            m_pending = next < 0 ? QByteArray() : m_pending.mid(next);
            continue;
        }
        if (length == 0)
            break;
        const QByteArray frame = m_pending.left(length);
        // Bytes after a data start frame in the same chunk become image bytes on the next pass,
        // because HandleFrame has just set m_receivingImage.
        incoming = m_pending.mid(length);   // what follows may be image bytes
        m_pending.clear();
        answers.append(HandleFrame(frame));
    }
    return answers;
}

QByteArray VirtualController::FeedDatagram(const QByteArray &datagram)
{
    if (m_receivingImage) {
        QByteArray bytes = datagram;
        return TakeImageBytes(bytes, true);
    }
    m_pending = datagram;
    // A datagram must be exactly one frame. Idle is passed because nothing more will join it, so a
    // bare timed switch frame is accepted.
    const qsizetype length = FrameLength(true);
    const QByteArray frame = m_pending;
    m_pending.clear();
    // Garbage, an incomplete frame and a datagram with bytes after its frame are all logged and
    // left unanswered.
    if (length <= 0 || length != frame.size()) {
        Log(QStringLiteral("ignored datagram of %1 bytes").arg(frame.size()));
        return {};
    }
    return HandleFrame(frame);
}
