/*
 * Maps serial port numbers to device paths. A configured device wins; otherwise /dev/ttyUSB<n-1>
 * is used when the exists check finds it, else /dev/ttyS<n-1>. Both lookups are cached per object,
 * so repeated and reverse queries reuse earlier answers.
 */
#include "comm/serialdevicemap.h"

#include <QFileInfo>

#include <utility>

SerialDeviceMap::DeviceExists SerialDeviceMap::FileSystem()
{
    return [](const QString &device) { return QFileInfo::exists(device); };
}

SerialDeviceMap::SerialDeviceMap(ConfiguredDevice configured, DeviceExists exists)
    : m_configured(std::move(configured)), m_exists(std::move(exists))
{
}

QString SerialDeviceMap::Configured(int portNumber) const
{
    const auto found = m_configuredCache.find(portNumber);
    if (found != m_configuredCache.end())
        return found->second;
    // Trimmed and cached even when empty, so an absent key is asked for only once.
    const QString device = m_configured ? m_configured(portNumber).trimmed() : QString();
    m_configuredCache.emplace(portNumber, device);
    return device;
}

bool SerialDeviceMap::Exists(const QString &device) const
{
    const auto found = m_existsCache.find(device);
    if (found != m_existsCache.end())
        return found->second;
    const bool exists = m_exists && m_exists(device);
    m_existsCache.emplace(device, exists);
    return exists;
}

QString SerialDeviceMap::DeviceName(int portNumber) const
{
    if (portNumber < 1 || portNumber > MaxPortNumber)
        return {};
    const QString configured = Configured(portNumber);
    if (!configured.isEmpty())
        return configured;
    // Port number 5 tries /dev/ttyUSB4, then falls back to /dev/ttyS4 without checking that it
    // exists.
    const QString usb = QStringLiteral("/dev/ttyUSB%1").arg(portNumber - 1);
    if (Exists(usb))
        return usb;
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
}

int SerialDeviceMap::PortNumberOf(const QString &device) const
{
    if (device.isEmpty())
        return 0;
    // The reverse lookup runs the forward rule for every number, so it returns the smallest
    // matching number, and opening that number leads back to the same device.
    for (int portNumber = 1; portNumber <= MaxPortNumber; ++portNumber) {
        if (DeviceName(portNumber) == device)
            return portNumber;
    }
    return 0;
}

QList<int> SerialDeviceMap::ConfiguredPortNumbers() const
{
    QList<int> numbers;
    for (int portNumber = 1; portNumber <= MaxPortNumber; ++portNumber) {
        if (!Configured(portNumber).isEmpty())
            numbers.append(portNumber);
    }
    return numbers;
}
