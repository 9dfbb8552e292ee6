/*
 * Checks how remote packets are built and parsed. A packet has start bytes, a 4-byte big-endian
 * total length, a code at index 10, two length bytes and their texts, a header checksum, the
 * payload, a payload checksum and an end byte. WrapRemotePacket builds packets, and both
 * ParseRemotePacket forms must agree on which ones they accept. The vector form replaces its
 * output, and leaves it empty when it refuses.
 */
#include "frames/remotepacket.h"

#include "frames/commandframes.h"

#include "hex.h"

#include <gtest/gtest.h>

namespace {

// Worked trace: the bytes 0..14 add up to 0x16D, so the header checksum is 6D. The total of 19 is
// 16 fixed bytes + 2 for "A1" + 1 payload byte.
const char *const HeartbeatAnswer = "02 AA 20 00 00 00 13 01 00 01 18 00 02 41 31 6D 00 00 04";

} // namespace

TEST(WrapRemotePacket, LayoutWorkedOutByHand)
{
    struct Case { quint8 code; QByteArray text1, text2, payload; const char *expected; };
    const Case cases[] = {
        {0x18, {}, "A1", FromHex("00"), HeartbeatAnswer},
        // 26 bytes: 8 payload + 2 text + 16; header sum 0x19B, payload sum 0x20A.
        {0x10, {}, "SN", MakePowerOnFrame(),
         "02 AA 20 00 00 00 1A 01 00 01 10 00 02 53 4E 9B AA 55 AA 55 00 00 08 04 0A 04"},
        // Text 1 only, no payload: payload checksum 00.
        {0x26, "X", {}, {}, "02 AA 20 00 00 00 11 01 00 01 26 01 00 58 5E 00 04"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        const auto packet = WrapRemotePacket(c.code, c.text1, c.text2, c.payload);
        ASSERT_TRUE(packet.has_value());
        EXPECT_EQ(ToHex(*packet), c.expected);
    }
}

TEST(WrapRemotePacket, RefusesTwoEmptyTextsAndLongTexts)
{
    // Two empty texts are refused, and a text can be at most 255 bytes long because its length
    // sits in one byte.
    EXPECT_FALSE(WrapRemotePacket(0x10, {}, {}, MakePowerOnFrame()).has_value());
    EXPECT_FALSE(WrapRemotePacket(0x10, {}, QByteArray(256, 'a'), {}).has_value());
    EXPECT_TRUE(WrapRemotePacket(0x10, {}, QByteArray(255, 'a'), {}).has_value());
}

TEST(ParseRemotePacket, ReturnsThePayload)
{
    // 330 bytes of payload make the packet longer than one length byte could describe, so the test
    // reaches the 4-byte length field.
    const QByteArray image = QByteArray("screen data").repeated(30);
    const QByteArray packet = *WrapRemotePacket(0x83, "T1", "SERIAL-0001", image);
    const auto payload = ParseRemotePacket(packet);
    ASSERT_TRUE(payload.has_value());
    EXPECT_EQ(*payload, image);
    EXPECT_EQ(RemotePacketCodeOf(packet), 0x83);

    std::vector<quint8> vector = {9, 9, 9};   // replaced, not appended to
    // The vector starts with 9 9 9; after parsing it must hold only the payload.
    ASSERT_TRUE(ParseRemotePacket(reinterpret_cast<const quint8 *>(packet.constData()), packet.size(), vector));
    EXPECT_EQ(ToHex(vector.data(), vector.size()), ToHex(image));

    EXPECT_EQ(ToHex(*ParseRemotePacket(FromHex(HeartbeatAnswer))), "00");
}

TEST(ParseRemotePacket, Rejections)
{
    const QByteArray good = FromHex(HeartbeatAnswer);
    auto changed = [&](int index, char value) {
        QByteArray bytes = good;
        bytes[index] = value;
        return bytes;
    };
    struct Case { const char *name; QByteArray bytes; };
    const Case cases[] = {
        // Text 2 "A", no payload, both checksums right, but only 17 bytes.
        {"17 bytes", FromHex("02 AA 20 00 00 00 11 01 00 01 18 00 01 41 39 00 04")},
        {"length field differs from bytes received", good + QByteArray(1, '\0')},
        {"length field too small", changed(6, 0x12)},
        {"header checksum", changed(15, 0x6E)},
        {"payload checksum", changed(17, 0x01)},
        {"payload byte", changed(16, 0x01)},
        {"texts longer than the packet", changed(12, char(0xFF))},
        {"empty", QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ParseRemotePacket(c.bytes).has_value());
        std::vector<quint8> payload = {1};
        // Refusals also go through the pointer form, which must clear the vector it was given.
        EXPECT_FALSE(ParseRemotePacket(reinterpret_cast<const quint8 *>(c.bytes.constData()), c.bytes.size(), payload));
        EXPECT_TRUE(payload.empty());
    }
}

TEST(ParseRemotePacket, LeavesMarkersAndEndByteUnexamined)
{
    QByteArray bytes = FromHex(HeartbeatAnswer);
    bytes[0] = 0x55;
    bytes[8] = 0x7F;
    // The start bytes, the marker at 8 and the end byte are changed, and parsing still succeeds
    // once the header checksum is adjusted.
    bytes[bytes.size() - 1] = 0x00;
    // Byte 0 and 8 count in the header checksum: 0x6D - 0x02 + 0x55 + 0x7F = 0x13F.
    bytes[15] = 0x3F;
    EXPECT_EQ(ToHex(*ParseRemotePacket(bytes)), "00");
}
