/*
 * Tests how a screen data identity is read: from the last bytes of a built image and from a
 * seven-byte heartbeat payload. The same file checks which ChannelKind a screen's CommMode and
 * NetworkKind select.
 */
#include "comm/frames/screendataidentity.h"

#include "comm/channelkind.h"
#include "model/screeninfo.h"

#include "hex.h"

#include <gtest/gtest.h>

TEST(ScreenDataIdentity, TakesTheTrailerTimeStamp)
{
    // 20 bytes: the identity sits at 8 .. 14 (length - 12 .. length - 6).
    const QByteArray image = FromHex("00 00 05 01 FF 00 00 00 03 0A 08 1E 0F 01 F4 99 99 99 99 99");
    const auto identity = ScreenDataIdentity::OfImage(image);
    ASSERT_TRUE(identity.has_value());
    // Bytes 03 0A 08 1E 0F read as 3, 10, 8, 30 and 15, and the pair 01 F4 reads as 500.
    EXPECT_EQ(identity->text(), QStringLiteral("3.10.8.30.15.500"));
    // The heartbeat payload holding the same seven bytes compares equal to the identity taken from
    // the image.
    EXPECT_EQ(ScreenDataIdentity::FromHeartbeat(FromHex("03 0A 08 1E 0F 01 F4")), identity);
    // An image needs at least 12 bytes: 11 gives no identity, while 12 puts the identity at bytes
    // 0 to 6.
    EXPECT_FALSE(ScreenDataIdentity::OfImage(QByteArray(11, '\0')).has_value());
    EXPECT_TRUE(ScreenDataIdentity::OfImage(QByteArray(12, '\0')).has_value());
    // A heartbeat one byte short of seven gives no identity.
    EXPECT_FALSE(ScreenDataIdentity::FromHeartbeat(FromHex("03 0A 08 1E 0F 01")).has_value());
}

TEST(ChannelKind, FollowsCommModeAndNetworkKind)
{
    struct Case { quint8 mode, kind; ChannelKind expected; };
    // Mode 2 depends on the network kind: 0 is Lan, 1 is Wan and 2 is None. Mode 5 is WiFi for
    // either kind, modes 3 and 6 are both Gprs, and mode 7 is None.
    const Case cases[] = {
        {0, 0, ChannelKind::Serial}, {1, 0, ChannelKind::Serial}, {2, 0, ChannelKind::Lan},
        {2, 1, ChannelKind::Wan},    {3, 0, ChannelKind::Gprs},   {6, 0, ChannelKind::Gprs},
        {4, 0, ChannelKind::UsbDisk}, {5, 0, ChannelKind::WiFi},  {7, 0, ChannelKind::None},
        {5, 1, ChannelKind::WiFi},    {2, 2, ChannelKind::None},
    };
    for (const Case &c : cases) {
        // The trace reads as mode and kind in one number, for example 21 for mode 2, kind 1.
        SCOPED_TRACE(int(c.mode) * 10 + c.kind);
        CScreenInfo screen;
        screen.CommMode = c.mode;
        screen.NetworkKind = c.kind;
        EXPECT_EQ(ChannelOf(screen), c.expected);
    }
}
