#pragma once

#include "comm/serialdevicemap.h"
#include "comm/serialportlist.h"

#include <QStringList>

#include <functional>
#include <optional>

// The serial ports of a Linux system: the devices Qt finds (QSerialPortInfo) and
// the devices named by COM<n> keys of the configuration that exist (pseudo
// terminals of the controller simulator, for instance), each under the port number
// that SerialDeviceMap maps back to it. A device no number leads to is left out:
// with both /dev/ttyS0 and /dev/ttyUSB0 present, number 1 means the USB adapter,
// so /dev/ttyS0 is offered only when a COM<n> key names it.
class SystemSerialPortList : public SerialPortList
{
public:
    // The system's device paths (QSerialPortInfo::availablePorts()).
    using DeviceLister = std::function<QStringList()>;

    // The system's devices and the devices the configuration names (ConfiguredSerialDevices).
    explicit SystemSerialPortList(SerialDeviceMap::ConfiguredDevice configured);
    // Tests give the devices, the key reader and the existence check.
    SystemSerialPortList(DeviceLister devices, SerialDeviceMap::ConfiguredDevice configured,
                         SerialDeviceMap::DeviceExists exists);

    QList<SerialPortEntry> AvailablePorts() const override;

private:
    DeviceLister m_devices;
    SerialDeviceMap::ConfiguredDevice m_configured;
    SerialDeviceMap::DeviceExists m_exists;
};
