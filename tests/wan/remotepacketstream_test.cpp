/*
 * Tests RemotePacketSplitter, which cuts a byte stream into whole remote packets. Bytes go in
 * through Append, whole packets come out of Next until it returns none, and pending() reports the
 * bytes kept for later. The cases cover noise, a damaged header, declared lengths out of range,
 * and packets split across reads. Packets are compared as hex text through ToHex and FromHex.
 */
#include "comm/frames/remotepacketstream.h"

#include "hex.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Heartbeat answer to "A1" and a power-on command to "SN", worked out by hand.
const char *const Answer = "02 AA 20 00 00 00 13 01 00 01 18 00 02 41 31 6D 00 00 04";
const char *const PowerOn = "02 AA 20 00 00 00 1A 01 00 01 10 00 02 53 4E 9B AA 55 AA 55 00 00 08 04 0A 04";

std::vector<std::string> Drain(RemotePacketSplitter &splitter)
{
    std::vector<std::string> packets;
    // Takes packets until Next returns none, so each case sees every whole packet in one read.
    while (auto packet = splitter.Next())
        packets.push_back(ToHex(*packet));
    return packets;
}

} // namespace

TEST(RemotePacketSplitter, CutsStreamsIntoWholePackets)
{
    struct Case
    {
        const char *name;
        std::string stream;
        std::vector<std::string> expected;
    };
    const std::string answer = Answer;
    const std::string powerOn = PowerOn;
    const Case cases[] = {
        {"two packets in one read", answer + " " + powerOn, {answer, powerOn}},
        {"noise before a packet", "FF 00 02 AA " + answer, {answer}},
        // The header checksum 6D turned into 6E: the packet is skipped, the next one found.
        {"damaged packet, then a whole one",
         "02 AA 20 00 00 00 13 01 00 01 18 00 02 41 31 6E 00 00 04 " + powerOn, {powerOn}},
        {"declared length below a packet's size", "02 AA 20 00 00 00 05 " + answer, {answer}},
        {"declared length beyond the limit", "02 AA 20 00 01 00 00 " + answer, {answer}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh splitter per case, with a limit of 1024 that the "beyond the limit" case
        // declares a length above.
        RemotePacketSplitter splitter(1024);
        splitter.Append(FromHex(c.stream));
        EXPECT_EQ(Drain(splitter), c.expected);
    }
}

TEST(RemotePacketSplitter, WaitsForTheDeclaredLengthAcrossReads)
{
    RemotePacketSplitter splitter;
    // PowerOn followed by the first five bytes of Answer.
    const QByteArray packet = FromHex(PowerOn) + FromHex(Answer).left(5);
    // Feeds PowerOn one byte at a time, all but its last byte; no packet may come out before it is
    // complete.
    for (qsizetype i = 0; i + 1 < FromHex(PowerOn).size(); ++i) {
        splitter.Append(packet.mid(i, 1));
        ASSERT_FALSE(splitter.Next().has_value()) << "after byte " << i;
    }
    // One append brings the last byte of PowerOn together with the five head bytes of Answer.
    splitter.Append(packet.mid(FromHex(PowerOn).size() - 1));
    const auto first = splitter.Next();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(ToHex(*first), PowerOn);
    // The head of the next packet stays for the next read.
    EXPECT_FALSE(splitter.Next().has_value());
    // Only the five bytes of Answer's head remain buffered.
    EXPECT_EQ(splitter.pending(), 5);
    splitter.Append(FromHex(Answer).mid(5));
    const auto second = splitter.Next();
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(ToHex(*second), Answer);
}
