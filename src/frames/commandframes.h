#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QTime>

#include <optional>
#include <vector>

struct Screen;

// Command frames of the controller card. Every frame is
//
//   offset  size  value
//   0       4     AA 55 AA 55   preamble
//   4       2     00 00
//   6       1     command code
//   7       n     parameters (plain binary bytes, not BCD)
//   7+n     1     04            end byte (00 for the dot frequency frame; the
//                               data start frame has none)
//
// No length field, no checksum, nothing escaped. The controller answers with single
// bytes (FrameReply).

namespace FrameReply {
constexpr char Executed = char(0x88);        // command done; after screen data: accepted
constexpr char ReadyForData = char(0x03);    // after the data start frame
constexpr char PacketReceived = char(0x80);  // LAN transfer, after every packet but the last
} // namespace FrameReply

namespace FrameCode {
constexpr quint8 TimeCalibration = 0x07;
constexpr quint8 PowerOn = 0x08;
constexpr quint8 PowerOff = 0x09;
constexpr quint8 ManualBrightness = 0x0A;
constexpr quint8 TimedBrightness = 0x0C;     // also cancels timed brightness
constexpr quint8 TimedSwitch = 0x0D;
constexpr quint8 WiFiPassword = 0x77;
constexpr quint8 DataStart = 0x78;
constexpr quint8 WiFiRename = 0x80;
constexpr quint8 Detect = 0x83;
constexpr quint8 DotFrequency = 0x86;
} // namespace FrameCode

// The electrical byte the LAN channel and the WAN announcement put in the data start frame.
constexpr quint8 LanElectricalByte = 0x04;

// Time calibration (0x07, 15 bytes): second, minute, hour, day 1-31, month 1-12,
// weekday (Monday 1 ... Sunday 7), year within the century 0-99, of `localTime`.
QByteArray MakeTimeFrame(const QDateTime &localTime);
// The same for the computer's local time now.
QByteArray MakeTimeFrame();

QByteArray MakePowerOnFrame();   // AA 55 AA 55 00 00 08 04
QByteArray MakePowerOffFrame();  // AA 55 AA 55 00 00 09 04
QByteArray MakeDetectFrame();    // AA 55 AA 55 00 00 83 04, serial only; answer: any 3 bytes
// Screen data start (0x78, 8 bytes): the electrical byte is the last byte; no end byte.
QByteArray MakeDataStartFrame(quint8 electricalByte);

// (DataPolarity << 5) | (OE << 4) | ScanMode, the three ORed as whole bytes; the
// electrical byte of the serial and WiFi channels.
quint8 ElectricalByte(const Screen &screen);

// Brightness level 1 (dimmest) to 16 (brightest) as the controller's byte:
// 0x00 for 16, 255 - 16 * level otherwise. Levels outside 1-16 are clamped.
quint8 BrightnessByte(int level);
// The byte for position 0-15 of the level list "16(最高)", "15" ... "2", "1(最低)".
quint8 BrightnessByteForListPosition(int position);

// Manual brightness (0x0A, 9 bytes) with a byte from BrightnessByte.
QByteArray MakeManualBrightnessFrame(quint8 levelByte);

// One row of a brightness timetable.
struct BrightnessEntry
{
    int hour = 0;
    int minute = 0;
    int level = 16;   // 1-16
};
constexpr int MaxBrightnessEntries = 4;

// Timed brightness (0x0C, always 20 bytes): hour, minute, level byte per entry in
// order, then 0xFF up to the 19th byte, then 04. Nothing for an empty list or more
// than four entries.
std::optional<QByteArray> MakeTimedBrightnessFrame(const std::vector<BrightnessEntry> &entries);
// Cancel timed brightness (0x0C with twelve 0xFF, 20 bytes).
QByteArray MakeCancelTimedBrightnessFrame();

// The choices of the timed power switch dialog.
enum class SwitchMode { NotChosen, SetTiming, CancelTiming };
struct SwitchGroup
{
    bool enabled = false;
    std::optional<QTime> turnOn;    // nullopt: the picker had no valid time (sent as FF FF)
    std::optional<QTime> turnOff;
};

// Timed power switch (0x0D, 17 bytes): 8 time bytes and a flag (0x0A both groups,
// 0x08 one group, 0x00 cancel); NotChosen gives the bare 8-byte frame
// AA 55 AA 55 00 00 0D 04. Nothing for SetTiming with neither group enabled.
std::optional<QByteArray> MakeTimedSwitchFrame(SwitchMode mode, const SwitchGroup &group1,
                                               const SwitchGroup &group2);

// Dot frequency (0x86, 9 bytes, ends with 00): list position 0-7 ("1MHz" ... "8MHz")
// gives the code 00 02 04 05 06 08 0A 0C; any other position (no selection) 03.
QByteArray MakeDotFrequencyFrame(int listPosition);

// WiFi rename (0x80) and password change (0x77): length N, the N bytes (8-bit text),
// 04; 9 + N bytes. Nothing when the text is longer than 255 bytes.
std::optional<QByteArray> MakeWiFiRenameFrame(const QByteArray &name);
std::optional<QByteArray> MakeWiFiPasswordFrame(const QByteArray &password);

// True when the controller answers `frame` with 0x88: every command but the
// brightness frames (0x0A, 0x0C) and the data start frame.
bool FrameAwaitsAnswer(const QByteArray &frame);
