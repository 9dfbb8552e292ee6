#pragma once

struct Screen;

// The way a screen's commands and screen data travel, from its CommMode and
// NetworkKind: 0 and 1 serial, 2 LAN (kind 0) or WAN server (kind 1), 3 and 6
// GPRS relay, 4 USB disk, 5 WiFi. Unknown modes, and mode 2 with another kind,
// give None.
enum class ChannelKind { None, Serial, Lan, Wan, Gprs, UsbDisk, WiFi };

ChannelKind ChannelOf(const Screen &screen);
