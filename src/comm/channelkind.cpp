/*
 * Maps a screen's communication mode onto the channel kind that carries its commands and data. For
 * network mode, the network kind decides the channel kind.
 */
#include "comm/channelkind.h"

#include "model/screen.h"

ChannelKind ChannelOf(const Screen &screen)
{
    switch (screen.CommMode) {
    case CommSerial:
    case CommSerialAlt:
        return ChannelKind::Serial;
    case CommNetwork:
        // Only kinds 0 and 1 exist; any other kind is reached by nothing.
        return screen.NetworkKind == 0   ? ChannelKind::Lan
               : screen.NetworkKind == 1 ? ChannelKind::Wan
                                         : ChannelKind::None;
    case CommGprs:
    case CommGprsAlt:
        return ChannelKind::Gprs;
    case CommUsb:
        return ChannelKind::UsbDisk;
    case CommWiFi:
        return ChannelKind::WiFi;
    // Any mode outside the listed ones has no channel.
    default:
        return ChannelKind::None;
    }
}
