/*
 * Checks that ChannelOf picks the channel kind from a screen's CommMode and NetworkKind.
 * NetworkKind changes the result for mode 2, where 1 gives Wan and 2 gives None. Mode 7 also gives
 * None.
 */
#include "comm/channelkind.h"

#include "model/screen.h"

#include <gtest/gtest.h>

TEST(ChannelKind, FollowsCommModeAndNetworkKind)
{
    struct Case { quint8 mode, kind; ChannelKind expected; };
    const Case cases[] = {
        {0, 0, ChannelKind::Serial}, {1, 0, ChannelKind::Serial}, {2, 0, ChannelKind::Lan},
        {2, 1, ChannelKind::Wan},    {3, 0, ChannelKind::Gprs},   {6, 0, ChannelKind::Gprs},
        {4, 0, ChannelKind::UsbDisk}, {5, 0, ChannelKind::WiFi},  {7, 0, ChannelKind::None},
        {5, 1, ChannelKind::WiFi},    {2, 2, ChannelKind::None},
    };
    for (const Case &c : cases) {
        // The trace packs both inputs into one number, so mode 2 with kind 1 shows as 21.
        SCOPED_TRACE(int(c.mode) * 10 + c.kind);
        Screen screen;
        screen.CommMode = c.mode;
        screen.NetworkKind = c.kind;
        EXPECT_EQ(ChannelOf(screen), c.expected);
    }
}
