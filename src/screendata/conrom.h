#pragma once

#include "model/controllersettings.h"

#include <QByteArray>
#include <QDateTime>

#include <array>

// The 81-byte settings record `ConRom` that the USB disk carries to the controller
// beside `LedRom`: time calibration, timed power switch, brightness and scan
// frequency together. A new record holds the initial content; each Fill function
// writes the bytes of one settings page. All values are single bytes.
//
//   offset      content
//   0           time calibration: 1 fixed time (bytes 1-7), 0 offset or not chosen
//   1           fixed: second (FF unreadable)    offset: 1 when negative, else 0
//   2, 3        fixed: minute, hour (FF unreadable)
//   4, 5        fixed: day of month, month 1-12 (0 unreadable)
//   6           fixed: weekday, Monday 1 … Sunday 7 (FF unreadable)
//   7           fixed: year within the century 0-99
//   8-13        0
//   14, 15      offset: hours, minutes
//   16          1
//   17-24       power switch: on hour, on minute, off hour, off minute of the first
//               enabled group, then of the second (FF FF FF FF with one group; FF for
//               an unreadable value)
//   25          power switch byte count: 10 two groups, 8 one group, 0 none or cancelled
//   26-63       0
//   64          1
//   65          brightness: 0 manual, 1 timed, cancelled or not chosen
//   66-77       manual: 66 = level byte; timed: up to four entries of hour, minute,
//               level byte; unused bytes FF
//   78, 79      FF
//   80          scan frequency code (1MHz 00, 2MHz 02, 3MHz 04, 4MHz 05, 5MHz 06,
//               6MHz 08, 7MHz 0A, 8MHz 0C)
class ConRom
{
public:
    static constexpr int SizeBytes = 81;

    // All zero but byte 16 = 1, byte 64 = 1 and bytes 66-79 = FF.
    ConRom();

    // Bytes 0-15. `fixedLocalTime` is the time the operator plugs the disk in (the
    // picker's time, not the time of writing); only FixedTime reads it.
    void FillTiming(const TimingSetting &timing, const QDateTime &fixedLocalTime);
    // Bytes 17-25.
    void FillSwitch(const SwitchSetting &setting);
    // Bytes 65-77; NotSet leaves the initial content.
    void FillBrightness(const BrightnessSetting &setting);
    // Byte 80 from `ScanFrequency` 1-8.
    void FillScanFrequency(int scanFrequency);

    // A record filled by all four pages.
    static ConRom FromSettings(const ControllerSettings &settings, const QDateTime &fixedLocalTime);

    const std::array<quint8, SizeBytes> &bytes() const { return m_bytes; }
    QByteArray ToByteArray() const;

private:
    std::array<quint8, SizeBytes> m_bytes{};
};
