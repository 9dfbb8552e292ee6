#pragma once

#include "comm/channelkind.h"
#include "comm/lanchannel.h"
#include "comm/serialdevicemap.h"
#include "comm/serialchannel.h"
#include "comm/wifichannel.h"

#include <memory>

class ControllerChannel;
class LedConfig;
struct Screen;

// Everything the channel of one screen needs: which channel its communication mode
// chooses and the settings of each channel kind.
struct ChannelSettings
{
    ChannelKind kind = ChannelKind::None;
    SerialSettings serial;
    LanSettings lan;
    WiFiSettings wifi;
};

// The one place where channel settings come from the configuration file. From
// `screen`: the channel kind (ChannelOf), the serial port number and baud rate, the
// electrical byte. From `config`: the serial device of the port number (key COM<n>
// of section SerialPort, else /dev/ttyUSB<n-1> when `exists` finds it, else
// /dev/ttyS<n-1>) and ComBuffer; the LAN's Broadcast, Port, LocalPort and the
// PacketSize of section Wan; the WiFiLink Address and Port and TcpBuffer of
// section WiFi. An address that is not one keeps its default.
ChannelSettings ChannelSettingsFor(const Screen &screen, const LedConfig &config,
                                   const SerialDeviceMap::DeviceExists &exists = SerialDeviceMap::FileSystem());

// The serial devices the configuration names, for SerialDeviceMap.
SerialDeviceMap::ConfiguredDevice ConfiguredSerialDevices(const LedConfig &config);

// The channel that reaches a controller with these settings: the serial port, the
// LAN or the WiFi access point. Nothing for the modes that have no direct channel
// (WAN server, GPRS relay, USB disk, unknown modes).
std::unique_ptr<ControllerChannel> MakeChannel(const ChannelSettings &settings);
