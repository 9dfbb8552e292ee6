/*
 * Checks the mapping between COM port numbers and device files, and the list of ports offered to
 * the user, on a made-up machine whose configuration keys and existing device files each test
 * supplies. SerialDeviceMap takes two callbacks: one gives the configured device for a number, the
 * other tells whether a file exists. SystemSerialPortList also takes an enumeration callback. The
 * tests cross-check the two, so every offered entry must resolve back to its own device through
 * its number.
 */
#include "comm/serialdevicemap.h"
#include "comm/systemserialportlist.h"

#include <QSet>

#include <gtest/gtest.h>

#include <map>

namespace {

// A made-up machine: the COM<n> keys of the configuration and the device files.
struct Machine
{
    std::map<int, QString> keys;
    QSet<QString> devices;

    SerialDeviceMap::ConfiguredDevice Keys() const
    {
        // The init-capture copies the map, so the returned function keeps working after this
        // Machine is destroyed. A number with no key yields an empty QString.
        return [keys = keys](int portNumber) {
            const auto found = keys.find(portNumber);
            return found == keys.end() ? QString() : found->second;
        };
    }
    SerialDeviceMap::DeviceExists Files() const
    {
        return [devices = devices](const QString &device) { return devices.contains(device); };
    }
};

QString Dev(const char *name)
{
    return QStringLiteral("/dev/") + QString::fromLatin1(name);
}

} // namespace

TEST(SerialDeviceMap, NumberToDeviceAndBack)
{
    Machine machine;
    machine.keys = {{7, QStringLiteral("/dev/pts/5")}};
    machine.devices = {Dev("ttyS0"), Dev("ttyS1"), Dev("ttyUSB0"), Dev("pts/5")};
    const SerialDeviceMap map(machine.Keys(), machine.Files());
    struct Case
    {
        int portNumber;
        const char *device;
    };
    // A key wins; else the USB adapter when it exists; else the built-in port.
    for (const Case &c : {Case{1, "/dev/ttyUSB0"}, Case{2, "/dev/ttyS1"}, Case{7, "/dev/pts/5"}, Case{9, "/dev/ttyS8"},
                          Case{0, ""}, Case{256, ""}}) {
        SCOPED_TRACE(c.portNumber);
        // Number 1 resolves to /dev/ttyUSB0 because that file exists, and 2 to /dev/ttyS1 because
        // /dev/ttyUSB1 does not. Number 9 gives /dev/ttyS8 although no such file exists, and 0 and
        // 256 give an empty name.
        EXPECT_EQ(map.DeviceName(c.portNumber), QString::fromLatin1(c.device));
        // The round trip is checked only for numbers from 1 to MaxPortNumber, because numbers
        // outside that range have no device to map back from.
        if (c.portNumber >= 1 && c.portNumber <= SerialDeviceMap::MaxPortNumber)
            EXPECT_EQ(map.PortNumberOf(map.DeviceName(c.portNumber)), c.portNumber);
    }
    // /dev/ttyS0 is shadowed by /dev/ttyUSB0, and nothing names /dev/ttyACM0.
    EXPECT_EQ(map.PortNumberOf(Dev("ttyS0")), 0);
    EXPECT_EQ(map.PortNumberOf(Dev("ttyACM0")), 0);
    // Only numbers with a configuration key are reported here, not the numbers resolved through
    // existing files.
    EXPECT_EQ(map.ConfiguredPortNumbers(), QList<int>{7});
}

TEST(SystemSerialPortList, OffersEveryReachableDeviceUnderItsNumber)
{
    struct Case
    {
        const char *name;
        std::map<int, QString> keys;
        QStringList found;                  // what the system enumerates, in its order
        QSet<QString> files;
        QList<SerialPortEntry> expected;
    };
    const Case cases[] = {
        {"built-in ports, sorted by number", {}, {Dev("ttyS1"), Dev("ttyS0")}, {Dev("ttyS0"), Dev("ttyS1")},
         {{1, Dev("ttyS0")}, {2, Dev("ttyS1")}}},
        {"USB adapter takes number 1 from ttyS0", {}, {Dev("ttyS0"), Dev("ttyUSB0"), Dev("ttyS1")},
         {Dev("ttyS0"), Dev("ttyUSB0"), Dev("ttyS1")}, {{1, Dev("ttyUSB0")}, {2, Dev("ttyS1")}}},
        {"a key brings the shadowed port back", {{5, Dev("ttyS0")}}, {Dev("ttyS0"), Dev("ttyUSB0")},
         {Dev("ttyS0"), Dev("ttyUSB0")}, {{1, Dev("ttyUSB0")}, {5, Dev("ttyS0")}}},
        {"a configured pseudo terminal is offered, a missing one is not",
         {{7, QStringLiteral("/dev/pts/3")}, {8, QStringLiteral("/dev/pts/9")}}, {},
         {QStringLiteral("/dev/pts/3")}, {{7, QStringLiteral("/dev/pts/3")}}},
        {"a device no number reaches is left out", {}, {Dev("ttyACM0")}, {Dev("ttyACM0")}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Machine machine{c.keys, c.files};
        // The enumeration callback returns the case's list as given, so its order is the system's
        // order. The expected lists show the result sorted by port number anyway.
        const SystemSerialPortList list([found = c.found] { return found; }, machine.Keys(), machine.Files());
        const QList<SerialPortEntry> ports = list.AvailablePorts();
        EXPECT_EQ(ports, c.expected);
        // Every entry opens its own device again through the number.
        const SerialDeviceMap map(machine.Keys(), machine.Files());
        for (const SerialPortEntry &entry : ports) {
            EXPECT_EQ(map.DeviceName(entry.portNumber), entry.device);
            // An entry's name is always COM followed by its number, whatever device it points to.
            EXPECT_EQ(entry.name(), QStringLiteral("COM%1").arg(entry.portNumber));
        }
    }
}
