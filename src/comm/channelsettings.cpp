/*
 * Builds one screen's channel settings from the screen and the configuration, then turns those
 * settings into a concrete channel. ChannelSettingsFor fills the serial, LAN and WiFi blocks
 * whatever kind was chosen, so MakeChannel only has to pick one of them by kind.
 */
#include "comm/channelsettings.h"

#include "comm/addresssetting.h"
#include "frames/commandframes.h"
#include "model/screen.h"
#include "persistence/ledconfig.h"

SerialDeviceMap::ConfiguredDevice ConfiguredSerialDevices(const LedConfig &config)
{
    // The lambda captures the configuration by value, so it stays usable after the caller's object
    // is gone.
    return [config](int portNumber) { return config.SerialPortDevice(portNumber); };
}

ChannelSettings ChannelSettingsFor(const Screen &screen, const LedConfig &config,
                                   const SerialDeviceMap::DeviceExists &exists)
{
    ChannelSettings settings;
    settings.kind = ChannelOf(screen);

    settings.serial.portNumber = screen.PortNumber;
    settings.serial.device = SerialDeviceMap(ConfiguredSerialDevices(config), exists).DeviceName(screen.PortNumber);
    // The screen's para2 field holds the serial baud rate.
    settings.serial.baudRate = qint32(screen.para2);
    settings.serial.electricalByte = ElectricalByte(screen);
    settings.serial.packetSizeBytes = config.SerialPacketBytes();

    // A value that is no address stays no address: the channel refuses it rather
    // than sending to the default peer instead.
    settings.lan.broadcast = AddressSetting(config.LanBroadcast());
    settings.lan.port = config.LanPort();
    settings.lan.localPort = config.LanLocalPort();
    settings.lan.packetSizeBytes = config.WanPacketBytes();

    settings.wifi.address = AddressSetting(config.WiFiLinkAddress());
    settings.wifi.port = config.WiFiLinkPort();
    settings.wifi.packetSizeBytes = config.WiFiPacketBytes();
    settings.wifi.electricalByte = ElectricalByte(screen);
    return settings;
}

std::unique_ptr<ControllerChannel> MakeChannel(const ChannelSettings &settings)
{
    switch (settings.kind) {
    case ChannelKind::Serial: return std::make_unique<SerialChannel>(settings.serial);
    case ChannelKind::Lan: return std::make_unique<LanChannel>(settings.lan);
    case ChannelKind::WiFi: return std::make_unique<WiFiChannel>(settings.wifi);
    // Wan, Gprs, UsbDisk and None yield a null pointer, so callers must check for a missing
    // channel.
    default: return nullptr;
    }
}
