#pragma once

#include <QString>
#include <QtGlobal>

// Communication modes of a screen (CommMode).
enum CommModeCode : int {
    CommSerial = 0,
    CommSerialAlt = 1,
    CommNetwork = 2,   // NetworkKind 0: LAN broadcast, 1: WAN server
    CommGprs = 3,
    CommUsb = 4,
    CommWiFi = 5,
    CommGprsAlt = 6,
};

// Values a new screen takes from the configuration file (scan mode 1's section and
// the serial port section). The shell and the command-line tool read them; tests
// pass their own.
struct ScreenDefaults
{
    quint8 colors = 0;
    quint8 oe = 1;
    quint8 dataPolarity = 0;
    quint32 baudRate = 9600;
};

// One LED screen. Width and Height are in display units (LED dots x zoom) while the
// screen is in the model; the project file and everything sent hold LED dots.
// Formerly CScreenInfo.
struct Screen
{
    quint16 Width = 320;
    quint16 Height = 64;
    QString Name = QStringLiteral("显示屏1");
    quint8 Colors = 0;           // 0 red, 1 red+green, 2 full colour
    quint8 ScanMode = 1;
    quint8 OE = 1;               // 0 active low, 1 active high
    quint8 DataPolarity = 0;     // 0 positive, 1 negative
    quint8 RowOrder = 1;
    quint8 Controller = 0;       // card type number; 0 self-adapting
    qint32 Pixels = 0;           // 1 swaps red and green for colour indexes 0 and 1
    quint8 CommMode = CommUsb;
    quint8 NetworkKind = 0;      // with CommMode 2: 0 direct LAN, 1 WAN server
    quint8 PortNumber = 1;       // serial port n ("COM%d") for the other modes
    quint32 para2 = 9600;        // serial baud rate
    QString Timing = QStringLiteral("0*+|1:10");
    QString Switch = QStringLiteral("1*0|00:00|00:00,0|00:00|00:00");
    QString Brightness = QStringLiteral("0*16");
    quint8 ScanFrequency = 4;

    Screen() = default;
    explicit Screen(const ScreenDefaults &defaults)
        : Colors(defaults.colors), OE(defaults.oe), DataPolarity(defaults.dataPolarity), para2(defaults.baudRate)
    {
    }

    bool operator==(const Screen &) const = default;

    bool UsesWanServer() const { return CommMode == CommNetwork && NetworkKind == 1; }
    // The para1 value of the screen: NetworkKind for mode 2, PortNumber otherwise.
    quint8 para1() const { return CommMode == CommNetwork ? NetworkKind : PortNumber; }
};
