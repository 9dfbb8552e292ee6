/*
 * Checks how ChannelSettingsFor reads a screen and LedConfig.ini into ChannelSettings, and how
 * MakeChannel turns those settings into a channel. Each test writes LedConfig.ini into a temporary
 * data directory before reading it. Only the serial, LAN and WiFi kinds get a channel from
 * MakeChannel. Values in the file that cannot be used fall back to defaults, or leave the address
 * null. The serial device is found through the COM key, or else through an existence check that
 * the caller passes in.
 */
#include "comm/channelsettings.h"

#include "comm/controllerchannel.h"
#include "model/screen.h"
#include "persistence/datadirectory.h"
#include "persistence/ledconfig.h"

#include "tempdatadir.h"

#include <gtest/gtest.h>

// One function chooses the channel of a screen's communication mode.
TEST(MakeChannel, ChoosesTheChannelOfTheCommunicationMode)
{
    TempDataDir dir;
    // Both network targets point at loopback, and only COM2 has a device, which matches PortNumber
    // 2 below.
    dir.WriteFile(QStringLiteral("LedConfig.ini"),
                  "[SerialPort]\nCOM2=/dev/pts/77\n[Lan]\nBroadcast=127.0.0.1\nPort=9004\n"
                  "[WiFiLink]\nAddress=127.0.0.1\nPort=9005\n");
    SetDataDirectory(dir.path());
    struct Case
    {
        int commMode;
        int networkKind;
        ChannelKind kind;
        const char *target;   // nullptr: no channel
    };
    const Case cases[] = {
        {CommSerial, 0, ChannelKind::Serial, "COM2 (/dev/pts/77)"},
        {CommSerialAlt, 0, ChannelKind::Serial, "COM2 (/dev/pts/77)"},
        {CommNetwork, 0, ChannelKind::Lan, "UDP 127.0.0.1:9004"},
        {CommWiFi, 0, ChannelKind::WiFi, "TCP 127.0.0.1:9005"},
        {CommNetwork, 1, ChannelKind::Wan, nullptr},
        {CommNetwork, 2, ChannelKind::None, nullptr},
        {CommGprs, 0, ChannelKind::Gprs, nullptr},
        {CommGprsAlt, 0, ChannelKind::Gprs, nullptr},
        {CommUsb, 0, ChannelKind::UsbDisk, nullptr},
        {9, 0, ChannelKind::None, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.commMode * 10 + c.networkKind);
        Screen screen;
        screen.CommMode = quint8(c.commMode);
        screen.NetworkKind = quint8(c.networkKind);
        // Port 2 selects the COM2 key, so both serial cases expect the device /dev/pts/77.
        screen.PortNumber = 2;
        const ChannelSettings settings = ChannelSettingsFor(screen, LedConfig());
        EXPECT_EQ(settings.kind, c.kind);
        const std::unique_ptr<ControllerChannel> channel = MakeChannel(settings);
        // A channel exists exactly when a target text is expected, so Wan, Gprs, UsbDisk and None
        // must give nullptr.
        ASSERT_EQ(channel != nullptr, c.target != nullptr);
        if (!channel)
            continue;
        EXPECT_EQ(channel->kind(), c.kind);
        EXPECT_EQ(channel->target(), QString::fromLatin1(c.target));
        // MakeChannel only builds the channel; it has not been opened yet.
        EXPECT_FALSE(channel->isOpen());
    }
}

// The serial settings come from the screen and the configuration; the device of a
// port without a COM key is the USB adapter when it exists, else the built-in port.
TEST(ChannelSettings, SerialSettingsOfTheScreen)
{
    TempDataDir dir;
    // The spaces around the COM7 value are trimmed, and ComBuffer becomes packetSizeBytes.
    dir.WriteFile(QStringLiteral("LedConfig.ini"), "[SerialPort]\nCOM7= /dev/pts/5 \nComBuffer=256\n");
    SetDataDirectory(dir.path());
    Screen screen;
    screen.CommMode = CommSerial;
    screen.para2 = 19200;
    screen.ScanMode = 3;
    screen.OE = 1;
    struct Case
    {
        int portNumber;
        bool usbExists;
        const char *device;
    };
    // For a port without a COM key, port 3 maps to /dev/ttyUSB2 or /dev/ttyS2, depending on
    // whether the USB device exists. Port 0 gets no device at all.
    const Case cases[] = {
        {7, false, "/dev/pts/5"},
        {3, true, "/dev/ttyUSB2"},
        {3, false, "/dev/ttyS2"},
        {0, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.portNumber);
        screen.PortNumber = quint8(c.portNumber);
        const auto exists = [&c](const QString &device) { return c.usbExists && device.startsWith(QStringLiteral("/dev/ttyUSB")); };
        const SerialSettings settings = ChannelSettingsFor(screen, LedConfig(), exists).serial;
        EXPECT_EQ(settings.portNumber, c.portNumber);
        EXPECT_EQ(settings.device, QString::fromLatin1(c.device));
        EXPECT_EQ(settings.baudRate, 19200);
        // ScanMode 3 together with OE 1 is expected to give 0x13.
        EXPECT_EQ(settings.electricalByte, 0x13);
        EXPECT_EQ(settings.packetSizeBytes, 256);
    }
}

// Ports that are none keep their defaults; an address that is none stays none, so the
// channel refuses it instead of reaching every controller on the segment or the
// default access point.
TEST(ChannelSettings, UnusablePortsKeepTheirDefaultsUnusableAddressesAreRefused)
{
    TempDataDir dir;
    dir.WriteFile(QStringLiteral("LedConfig.ini"),
                  "[Lan]\nBroadcast=nowhere\nPort=70000\nLocalPort=0\n[WiFiLink]\nAddress=300.1.1.1\nPort=-4\n");
    SetDataDirectory(dir.path());
    // A default Screen is enough, because the LAN and WiFi settings come only from the
    // configuration.
    const ChannelSettings settings = ChannelSettingsFor(Screen(), LedConfig());
    EXPECT_TRUE(settings.lan.broadcast.isNull());
    EXPECT_EQ(settings.lan.port, 8004);
    EXPECT_EQ(settings.lan.localPort, 10001);
    EXPECT_TRUE(settings.wifi.address.isNull());
    EXPECT_EQ(settings.wifi.port, 25622);
}
