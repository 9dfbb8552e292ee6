#include "comm/channelkind.h"

#include "model/screeninfo.h"

ChannelKind ChannelOf(const CScreenInfo &screen)
{
    switch (screen.CommMode) {
    case CommSerial:
    case CommSerialAlt:
        return ChannelKind::Serial;
    case CommNetwork:
        return screen.NetworkKind == 1 ? ChannelKind::Wan : ChannelKind::Lan;
    case CommGprs:
    case CommGprsAlt:
        return ChannelKind::Gprs;
    case CommUsb:
        return ChannelKind::UsbDisk;
    case CommWiFi:
        return ChannelKind::WiFi;
    default:
        return ChannelKind::None;
    }
}
