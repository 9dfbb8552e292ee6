#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <map>

// Which Linux device a serial port number ("COM<n>") stands for, and back. Port
// number n is the device the caller configured for it (key "COM<n>" of section
// SerialPort, e.g. COM7=/dev/pts/5); without one it is /dev/ttyUSB<n-1>
// when that device exists, else /dev/ttyS<n-1>. The way back is the same rule
// asked for every number, so a number found for a device always opens that
// device again. Answers are remembered for the life of the object: make one per
// operation.
class SerialDeviceMap
{
public:
    static constexpr int MaxPortNumber = 255;   // a screen keeps its port number in 8 bits

    // The COM<n> key's value for n (empty when absent), and whether a device exists.
    using ConfiguredDevice = std::function<QString(int portNumber)>;
    using DeviceExists = std::function<bool(const QString &device)>;

    // The file system.
    static DeviceExists FileSystem();

    SerialDeviceMap(ConfiguredDevice configured, DeviceExists exists = FileSystem());

    // The device of port number `portNumber`; empty outside 1..MaxPortNumber.
    QString DeviceName(int portNumber) const;
    // The smallest port number whose device is `device`; 0 when no number leads
    // there (e.g. /dev/ttyS0 while /dev/ttyUSB0 exists and no key names it).
    int PortNumberOf(const QString &device) const;
    // The numbers that have a COM<n> key, in increasing order.
    QList<int> ConfiguredPortNumbers() const;
    bool Exists(const QString &device) const;

private:
    QString Configured(int portNumber) const;

    ConfiguredDevice m_configured;
    DeviceExists m_exists;
    mutable std::map<int, QString> m_configuredCache;
    mutable std::map<QString, bool> m_existsCache;
};
