/*
 * Builds the controller card's command frames as raw bytes. FrameStart writes the seven-byte head
 * (preamble, two zero bytes, command code), and each maker appends its parameter bytes and, for
 * most frames, the end byte. Makers that return std::optional give nullopt when the input cannot
 * fit the frame's fixed layout. BrightnessByte turns a level 1-16 into the byte that the manual
 * and the timed brightness frames both carry. FrameAwaitsAnswer reads the code back at offset 6 to
 * tell a sender whether to wait for the 0x88 reply.
 */
#include "frames/commandframes.h"

#include "model/screen.h"

#include <algorithm>
#include <array>

namespace {

constexpr char EndByte = 0x04;
constexpr int CodeOffset = 6;

QByteArray FrameStart(quint8 code)
{
    QByteArray frame;
    // Twenty bytes is the longest frame built here (timed brightness), so no maker has to grow the
    // buffer.
    frame.reserve(20);
    frame.append(char(0xAA)).append(char(0x55)).append(char(0xAA)).append(char(0x55));
    frame.append(char(0x00)).append(char(0x00));
    frame.append(char(code));
    return frame;
}

QByteArray SimpleFrame(quint8 code)
{
    return FrameStart(code).append(EndByte);
}

void AppendTime(QByteArray &frame, const std::optional<QTime> &time)
{
    // A missing or invalid time becomes FF FF, so each time still takes exactly two bytes and the
    // switch frame keeps its 17-byte size.
    if (time && time->isValid()) {
        frame.append(char(time->hour()));
        frame.append(char(time->minute()));
    } else {
        frame.append(char(0xFF)).append(char(0xFF));
    }
}

void AppendGroup(QByteArray &frame, const SwitchGroup &group)
{
    AppendTime(frame, group.turnOn);
    AppendTime(frame, group.turnOff);
}

std::optional<QByteArray> TextFrame(quint8 code, const QByteArray &text)
{
    // The length goes out as a single byte, so 255 is the longest text it can state; anything
    // longer gets no frame at all rather than a wrong length.
    if (text.size() > 255)
        return std::nullopt;
    QByteArray frame = FrameStart(code);
    frame.append(char(text.size()));
    frame.append(text);
    frame.append(EndByte);
    return frame;
}

} // namespace

QByteArray MakeTimeFrame(const QDateTime &localTime)
{
    const QDateTime local = localTime.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    QByteArray frame = FrameStart(FrameCode::TimeCalibration);
    frame.append(char(time.second()));
    frame.append(char(time.minute()));
    frame.append(char(time.hour()));
    frame.append(char(date.day()));
    frame.append(char(date.month()));
    // Qt's dayOfWeek already gives Monday 1 through Sunday 7, so the value is sent unchanged.
    frame.append(char(date.dayOfWeek()));   // Qt counts Monday 1 ... Sunday 7, as the card does
    // The extra +100 and second modulo keep the result in 0-99 even for a negative year: -5 % 100
    // is -5, plus 100 is 95, and 95 % 100 is 95.
    frame.append(char(((date.year() % 100) + 100) % 100));
    frame.append(EndByte);
    return frame;
}

QByteArray MakeTimeFrame()
{
    return MakeTimeFrame(QDateTime::currentDateTime());
}

QByteArray MakePowerOnFrame()
{
    return SimpleFrame(FrameCode::PowerOn);
}

QByteArray MakePowerOffFrame()
{
    return SimpleFrame(FrameCode::PowerOff);
}

QByteArray MakeDetectFrame()
{
    return SimpleFrame(FrameCode::Detect);
}

QByteArray MakeDataStartFrame(quint8 electricalByte)
{
    return FrameStart(FrameCode::DataStart).append(char(electricalByte));
}

quint8 ElectricalByte(const Screen &screen)
{
    // The fields are shifted into place and ORed, so a field wider than its slot spills into the
    // bits of the next one.
    return quint8((screen.DataPolarity << 5) | (screen.OE << 4) | screen.ScanMode);
}

quint8 BrightnessByte(int level)
{
    level = std::clamp(level, 1, 16);
    // Worked values: level 1 gives 255 - 16 = 239, level 15 gives 255 - 240 = 15, and level 16
    // gives 0x00 instead of the -1 the formula would produce.
    return level == 16 ? 0x00 : quint8(255 - 16 * level);
}

quint8 BrightnessByteForListPosition(int position)
{
    // The list runs from brightest to dimmest, so position 0 maps to level 16 (byte 0x00) and
    // position 15 maps to level 1 (byte 239).
    return BrightnessByte(16 - std::clamp(position, 0, 15));
}

QByteArray MakeManualBrightnessFrame(quint8 levelByte)
{
    return FrameStart(FrameCode::ManualBrightness).append(char(levelByte)).append(EndByte);
}

std::optional<QByteArray> MakeTimedBrightnessFrame(const std::vector<BrightnessEntry> &entries)
{
    if (entries.empty() || entries.size() > size_t(MaxBrightnessEntries))
        return std::nullopt;
    QByteArray frame = FrameStart(FrameCode::TimedBrightness);
    for (const BrightnessEntry &entry : entries) {
        frame.append(char(entry.hour));
        frame.append(char(entry.minute));
        frame.append(char(BrightnessByte(entry.level)));
    }
    // The seven head bytes plus three per entry are padded with 0xFF up to 19 bytes. One entry
    // gives 10 bytes plus nine 0xFF; four entries reach exactly 19 with no padding. The end byte
    // then makes 20.
    while (frame.size() < 19)
        frame.append(char(0xFF));
    frame.append(EndByte);
    return frame;
}

QByteArray MakeCancelTimedBrightnessFrame()
{
    QByteArray frame = FrameStart(FrameCode::TimedBrightness);
    // Twelve 0xFF after the seven head bytes give the same 19 bytes as a padded timetable, so the
    // cancel frame is also 20 bytes long.
    frame.append(QByteArray(12, char(0xFF)));
    frame.append(EndByte);
    return frame;
}

std::optional<QByteArray> MakeTimedSwitchFrame(SwitchMode mode, const SwitchGroup &group1,
                                               const SwitchGroup &group2)
{
    QByteArray frame = FrameStart(FrameCode::TimedSwitch);
    switch (mode) {
    case SwitchMode::NotChosen:
        break;
    case SwitchMode::CancelTiming:
        frame.append(QByteArray(8, char(0x00)));
        frame.append(char(0x00));
        break;
    case SwitchMode::SetTiming:
        if (group1.enabled && group2.enabled) {
            AppendGroup(frame, group1);
            AppendGroup(frame, group2);
            frame.append(char(0x0A));
        } else if (group1.enabled || group2.enabled) {
            // With only one group enabled, that group always goes first, whichever slot it came
            // from, and the second slot is filled with FF FF FF FF.
            AppendGroup(frame, group1.enabled ? group1 : group2);
            frame.append(QByteArray(4, char(0xFF)));
            frame.append(char(0x08));
        } else {
            return std::nullopt;
        }
        break;
    }
    frame.append(EndByte);
    return frame;
}

QByteArray MakeDotFrequencyFrame(int listPosition)
{
    static constexpr std::array<quint8, 8> Codes = {0x00, 0x02, 0x04, 0x05, 0x06, 0x08, 0x0A, 0x0C};
    // A position outside 0-7 picks 0x03. This frame ends with 0x00 and does not append EndByte.
    const quint8 code = listPosition >= 0 && listPosition < int(Codes.size()) ? Codes[size_t(listPosition)] : 0x03;
    return FrameStart(FrameCode::DotFrequency).append(char(code)).append(char(0x00));
}

std::optional<QByteArray> MakeWiFiRenameFrame(const QByteArray &name)
{
    return TextFrame(FrameCode::WiFiRename, name);
}

std::optional<QByteArray> MakeWiFiPasswordFrame(const QByteArray &password)
{
    return TextFrame(FrameCode::WiFiPassword, password);
}

bool FrameAwaitsAnswer(const QByteArray &frame)
{
    // A frame of six bytes or fewer has no code byte to read, so it is treated as not waiting for
    // a reply.
    if (frame.size() <= CodeOffset)
        return false;
    const quint8 code = quint8(frame[CodeOffset]);
    return code != FrameCode::ManualBrightness && code != FrameCode::TimedBrightness
        && code != FrameCode::DataStart;
}
