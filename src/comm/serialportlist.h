#pragma once

#include <QList>
#include <QString>

// One serial port the computer offers: the port number a screen stores
// (PortNumber), the name the lists show ("COM<n>") and the device it opens.
struct SerialPortEntry
{
    int portNumber = 0;
    QString device;

    QString name() const { return QStringLiteral("COM%1").arg(portNumber); }
    friend bool operator==(const SerialPortEntry &, const SerialPortEntry &) = default;
};

// The serial ports of the computer, for the screen parameter dialog's port list.
// The system's answer comes from SystemSerialPortList; tests give their own.
class SerialPortList
{
public:
    virtual ~SerialPortList() = default;

    // The ports present now, each number once, in increasing port number order.
    virtual QList<SerialPortEntry> AvailablePorts() const = 0;
};
