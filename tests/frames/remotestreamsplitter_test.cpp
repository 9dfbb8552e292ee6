/*
 * Checks RemoteStreamSplitter, which collects bytes from successive Feed calls and returns each
 * whole remote packet it finds. Packets may be merged, cut at any byte, or surrounded by stray
 * bytes. A start pattern with an impossible declared length, or a packet with a bad checksum, is
 * dropped and the search goes on. A splitter given a length limit treats larger declared lengths
 * as stray. pendingBytes reports bytes held for an incomplete packet, droppedBytes counts bytes
 * thrown away, and Reset clears what is held.
 */
#include "frames/remotestreamsplitter.h"

#include "frames/remotepacket.h"

#include "hex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 19 bytes, code 0x18.
const QByteArray Small = FromHex("02 AA 20 00 00 00 13 01 00 01 18 00 02 41 31 6D 00 00 04");

// Code 0x12 with a payload of 300 bytes that holds the packet start pattern and a
// length field that would declare a 7-byte packet.
QByteArray Large()
{
    QByteArray payload(300, 'p');
    // The decoy starts at payload offset 40, which is packet offset 56 after 16 bytes of framing
    // with text "A1".
    payload.replace(40, 7, FromHex("02 AA 20 00 00 00 07"));
    return *WrapRemotePacket(0x12, "A1", {}, payload);
}

std::vector<std::string> Codes(const std::vector<QByteArray> &packets)
{
    std::vector<std::string> codes;
    for (const QByteArray &packet : packets)
        codes.push_back(ToHex(packet.mid(10, 1)));
    return codes;
}

// Feeds the blocks in order; the codes of every packet that came out.
std::vector<std::string> Split(const std::vector<QByteArray> &blocks, RemoteStreamSplitter &splitter)
{
    std::vector<std::string> codes;
    for (const QByteArray &block : blocks)
        for (const std::string &code : Codes(splitter.Feed(block)))
            codes.push_back(code);
    return codes;
}

} // namespace

TEST(RemoteStreamSplitter, CutsMergedSplitAndDirtyStreams)
{
    const QByteArray large = Large();
    const qsizetype patternAt = 16 + 40;   // the start pattern inside the payload
    struct Case { const char *name; std::vector<QByteArray> blocks; std::vector<std::string> expected; };
    const std::vector<Case> cases = {
        {"two in one block", {Small + large}, {"18", "12"}},
        {"split inside the first seven bytes", {Small.left(3), Small.mid(3)}, {"18"}},
        {"split after the length field", {Small.left(9), Small.mid(9)}, {"18"}},
        {"second read begins with the start pattern of the payload", {large.left(patternAt), large.mid(patternAt)},
         {"12"}},
        {"split inside the payload's start pattern", {large.left(patternAt + 2), large.mid(patternAt + 2)}, {"12"}},
        {"payload cut into three reads", {large.left(100), large.mid(100, 100), large.mid(200) + Small}, {"12", "18"}},
        {"garbage before, between and after", {"xyz" + Small + "\x02\x02junk" + large + "tail"}, {"18", "12"}},
        {"loose bytes alone", {"nothing here", FromHex("02 AA")}, {}},
        {"a start cut at the end of a block", {"junk" + Small.left(1), Small.mid(1)}, {"18"}},
        {"declared length 0", {FromHex("02 AA 20 00 00 00 00") + Small}, {"18"}},
        {"declared length 17", {FromHex("02 AA 20 00 00 00 11") + Small}, {"18"}},
        {"bad checksum is dropped", {QByteArray(Small).replace(13, 1, "B") + Small}, {"18"}},
        {"start cut inside its length, then a packet", {FromHex("02 AA 20 00"), FromHex("00 00 00") + Small}, {"18"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RemoteStreamSplitter splitter;
        EXPECT_EQ(Split(c.blocks, splitter), c.expected);
    }
}

TEST(RemoteStreamSplitter, ByteByByteGivesEveryPacket)
{
    const QByteArray stream = Small + Large() + "zz" + Small;
    std::vector<QByteArray> blocks;
    for (char byte : stream)
        blocks.emplace_back(1, byte);
    RemoteStreamSplitter splitter;
    EXPECT_EQ(Split(blocks, splitter), (std::vector<std::string>{"18", "12", "18"}));
    // Every byte fed ends either in a packet or as a dropped stray, so nothing is left pending.
    EXPECT_EQ(splitter.pendingBytes(), 0);
}

TEST(RemoteStreamSplitter, DeclaredLengthAboveTheLimitIsStray)
{
    RemoteStreamSplitter splitter(1024);
    // FFFFFFFF and 0x401 = 1025 are both above the limit of 1024, so each start is stray and the
    // packet behind it is still found.
    EXPECT_EQ(Split({FromHex("02 AA 20 FF FF FF FF") + Small}, splitter), std::vector<std::string>{"18"});
    EXPECT_EQ(Split({FromHex("02 AA 20 00 00 04 01"), Small}, splitter), std::vector<std::string>{"18"});
    EXPECT_EQ(splitter.pendingBytes(), 0);

    // Within the limit the packet is collected, and no more than it declares.
    RemoteStreamSplitter collecting(1024);
    // A length of 0x400 = 1024 is allowed, so 1024 bytes are collected and then dropped on the
    // checksum. The remaining 983 'x' bytes are dropped as strays: 1024 + 983 = 2007.
    EXPECT_TRUE(collecting.Feed(FromHex("02 AA 20 00 00 04 00") + QByteArray(2000, 'x')).empty());
    EXPECT_EQ(collecting.pendingBytes(), 0);
    EXPECT_EQ(collecting.droppedBytes(), 2007);
}

TEST(RemoteStreamSplitter, ResetForgetsAnIncompletePacket)
{
    RemoteStreamSplitter splitter;
    EXPECT_TRUE(splitter.Feed(Small.left(10)).empty());
    EXPECT_EQ(splitter.pendingBytes(), 10);
    splitter.Reset();
    // After Reset the leftover 9 bytes hold no start and are dropped, so only the whole packet fed
    // next comes out.
    EXPECT_EQ(Split({Small.mid(10), Small}, splitter), std::vector<std::string>{"18"});
}
