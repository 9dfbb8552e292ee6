/*
 * Builds the list of serial ports the program offers. It takes the device paths Qt reports and the
 * existing devices named by configured keys, and files each one under the port number a
 * SerialDeviceMap gives it, sorted by that number. The one-argument constructor wires in the
 * system lister and the file-system existence check. The other constructor takes both as
 * functions.
 */
#include "comm/systemserialportlist.h"

#include <QSerialPortInfo>

#include <map>
#include <utility>

namespace {

QStringList SystemDevices()
{
    QStringList devices;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        devices.append(info.systemLocation());
    return devices;
}

} // namespace

SystemSerialPortList::SystemSerialPortList(SerialDeviceMap::ConfiguredDevice configured)
    : SystemSerialPortList(SystemDevices, std::move(configured), SerialDeviceMap::FileSystem())
{
}

SystemSerialPortList::SystemSerialPortList(DeviceLister devices, SerialDeviceMap::ConfiguredDevice configured,
                                           SerialDeviceMap::DeviceExists exists)
    : m_devices(std::move(devices)), m_configured(std::move(configured)), m_exists(std::move(exists))
{
}

QList<SerialPortEntry> SystemSerialPortList::AvailablePorts() const
{
    const SerialDeviceMap map(m_configured, m_exists);
    std::map<int, QString> byNumber;
    // An empty lister gives no system devices, and a device whose port number is 0 or below is
    // dropped.
    for (const QString &device : m_devices ? m_devices() : QStringList()) {
        if (const int portNumber = map.PortNumberOf(device); portNumber > 0)
            byNumber.emplace(portNumber, device);
    }
    // emplace keeps the first device stored under a number, so a system device found above wins
    // over a configured device with the same number.
    for (const int portNumber : map.ConfiguredPortNumbers()) {
        const QString device = map.DeviceName(portNumber);
        if (map.Exists(device))
            byNumber.emplace(portNumber, device);
    }
    QList<SerialPortEntry> entries;
    for (const auto &[portNumber, device] : byNumber)
        entries.append({portNumber, device});
    return entries;
}
