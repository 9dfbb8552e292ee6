/*
 * Checks how controller search packets are built and read: the three-byte search request, a
 * controller's reply, and the request that changes a controller's addressing. It also checks the
 * text forms of MAC, IP and server addresses. Replies are given as hex text and turned into bytes
 * with FromHex. ReplyHead is the 62-byte fixed part that the name length and name follow. Cut and
 * padded replies show that parsing reads only what arrived, stops a name at its first NUL and
 * looks no further than 200 bytes.
 */
#include "frames/controllersearchpackets.h"

#include "hex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// `count` times the byte `pair`, as ToHex writes bytes ("11 11 11").
std::string Repeated(const char *pair, int count)
{
    // Pairs are joined by single spaces with no leading or trailing space, so the result can be
    // concatenated with " " like the other hex text.
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? " " : "") + std::string(pair);
    return text;
}

// A reply up to the server port: MAC 00-1A-2B-3C-4D-5E, 127.0.1.20, 255.0.0.0,
// gateway 127.0.1.1, 38 unused bytes the controller fills with 0x11, server
// 127.0.2.5 port 10002 (27 12). 62 bytes.
const std::string ReplyHead = "00 1A 2B 3C 4D 5E 7F 00 01 14 FF 00 00 00 7F 00 01 01 " + Repeated("11", 38)
                              + " 7F 00 02 05 27 12";

// Packs four octets with the first one highest, so Ip(127, 0, 1, 20) compares equal to the parsed
// 32-bit address.
constexpr quint32 Ip(int a, int b, int c, int d)
{
    return quint32(a) << 24 | quint32(b) << 16 | quint32(c) << 8 | quint32(d);
}

} // namespace

TEST(ControllerSearchPackets, SearchRequestIsThreeLetters)
{
    EXPECT_EQ(ToHex(MakeSearchRequest()), "71 7A 76");
}

TEST(ControllerSearchPackets, ReplyFieldsInTheirPlaces)
{
    // Name length 4 and "门口" in GBK: C3 C5 BF DA.
    const std::optional<ControllerReport> report = ParseSearchReply(FromHex(ReplyHead + " 04 C3 C5 BF DA"));
    ASSERT_TRUE(report);
    EXPECT_EQ(MacText(report->mac), QStringLiteral("00-1A-2B-3C-4D-5E"));
    EXPECT_EQ(report->settings.ipAddress, Ip(127, 0, 1, 20));
    EXPECT_EQ(report->settings.subnetMask, Ip(255, 0, 0, 0));
    EXPECT_EQ(report->settings.gateway, Ip(127, 0, 1, 1));
    EXPECT_EQ(report->settings.serverAddress, Ip(127, 0, 2, 5));
    EXPECT_EQ(report->settings.serverPort, 10002);
    EXPECT_TRUE(report->settings.IsWanMode());
    EXPECT_TRUE(report->hasName);
    EXPECT_EQ(report->settings.name, QStringLiteral("门口"));
}

TEST(ControllerSearchPackets, ShortAndOddRepliesAreReadOnlyAsFarAsTheyGo)
{
    struct Case { const char *what; std::string hex; bool listed; bool hasName; QString name; };
    const std::string longName = Repeated("41", 200);
    const Case cases[] = {
        {"61 bytes are no reply", ReplyHead.substr(0, ReplyHead.size() - 3), false, false, {}},
        {"62 bytes: no name", ReplyHead, true, false, {}},
        {"63 bytes: an empty name", ReplyHead + " 00", true, true, {}},
        {"the name declares 10 bytes, 4 arrived", ReplyHead + " 0A C3 C5 BF DA", true, true, QStringLiteral("门口")},
        {"the declared length but not the name arrived", ReplyHead + " 09", true, true, {}},
        {"the name ends at its first NUL", ReplyHead + " 05 41 42 00 43 44", true, true, QStringLiteral("AB")},
        // 63 + 200 bytes arrive; only the first 200 are read, so 137 letters are left.
        {"only 200 bytes are read", ReplyHead + " C8 " + longName, true, true, QString(137, QLatin1Char('A'))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ControllerReport> report = ParseSearchReply(FromHex(c.hex));
        ASSERT_EQ(report.has_value(), c.listed);
        if (!report)
            continue;
        EXPECT_EQ(report->hasName, c.hasName);
        EXPECT_EQ(report->settings.name, c.name);
        EXPECT_EQ(report->settings.serverPort, 10002);
    }
    // An empty datagram is no reply.
    EXPECT_FALSE(ParseSearchReply(QByteArray()));
}

TEST(ControllerSearchPackets, ZeroServerAddressIsLanMode)
{
    // The last 17 characters of ReplyHead are the six server bytes, and the cut keeps the space
    // before them. Zeros there mean LAN mode with port 0.
    const std::string lan = ReplyHead.substr(0, ReplyHead.size() - 17) + "00 00 00 00 00 00";
    const std::optional<ControllerReport> report = ParseSearchReply(FromHex(lan));
    ASSERT_TRUE(report);
    EXPECT_FALSE(report->settings.IsWanMode());
    EXPECT_EQ(report->settings.serverPort, 0);
}

TEST(ControllerSearchPackets, ModifyRequestCarriesEveryField)
{
    const MacAddress mac{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    // The modify request carries an 8-byte head, the MAC, the IP, mask and gateway, 38 zero bytes,
    // then the 6 server bytes. With the length byte that makes 71 bytes before the name, so the
    // length sits at index 70.
    const std::string head = "AA 55 AA 55 00 00 7F 01 00 1A 2B 3C 4D 5E 7F 00 01 1E FF 00 00 00 7F 00 01 01 "
                             + Repeated("00", 38);
    struct Case { const char *what; ControllerAddressing settings; std::string expected; };
    // The port is written high byte first, so 10002 becomes 27 12 and 65535 becomes FF FF. In LAN
    // mode the server bytes and the length are all zero.
    const Case cases[] = {
        {"LAN mode, no name: 71 bytes ending in a zero length",
         {Ip(127, 0, 1, 30), Ip(255, 0, 0, 0), Ip(127, 0, 1, 1), 0, 0, QString()},
         head + " 00 00 00 00 00 00 00"},
        {"WAN mode to 127.0.2.5:10002, two Chinese characters take 4 bytes",
         {Ip(127, 0, 1, 30), Ip(255, 0, 0, 0), Ip(127, 0, 1, 1), Ip(127, 0, 2, 5), 10002, QStringLiteral("门口")},
         head + " 7F 00 02 05 27 12 04 C3 C5 BF DA"},
        {"a port above 32767 stays unsigned",
         {Ip(127, 0, 1, 30), Ip(255, 0, 0, 0), Ip(127, 0, 1, 1), Ip(127, 0, 2, 5), 65535, QStringLiteral("A")},
         head + " 7F 00 02 05 FF FF 01 41"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QByteArray> request = MakeModifyRequest(mac, c.settings);
        ASSERT_TRUE(request);
        EXPECT_EQ(ToHex(*request), c.expected);
    }
}

TEST(ControllerSearchPackets, NameLongerThanItsLengthByteIsRefused)
{
    const MacAddress mac{1, 2, 3, 4, 5, 6};
    ControllerAddressing settings;
    settings.name = QString(255, QLatin1Char('A'));
    const std::optional<QByteArray> longest = MakeModifyRequest(mac, settings);
    ASSERT_TRUE(longest);
    // 255 one-byte characters just fit: 71 + 255 bytes, with FF as the length.
    EXPECT_EQ(longest->size(), 71 + 255);
    EXPECT_EQ(quint8(longest->at(70)), 0xFF);
    // 128 characters of two GBK bytes each make 256 bytes, one more than the length byte can hold,
    // so the request is refused.
    settings.name = QString(128, QChar(0x95E8));   // 门: 256 bytes
    EXPECT_FALSE(MakeModifyRequest(mac, settings));
}

TEST(ControllerSearchPackets, MacTexts)
{
    EXPECT_EQ(MacText(MacAddress{0x00, 0x0A, 0xB1, 0xFF, 0x10, 0x9C}), QStringLiteral("00-0A-B1-FF-10-9C"));
    struct Case { const char *text; std::optional<MacAddress> mac; };
    // Either - or : separates the six groups, and hex case does not matter. Five groups, a
    // trailing separator, a non-hex digit, another separator such as + and a leading sign are all
    // refused.
    const Case cases[] = {
        {"00-0A-B1-FF-10-9C", MacAddress{0x00, 0x0A, 0xB1, 0xFF, 0x10, 0x9C}},
        {"00:0a:b1:ff:10:9c", MacAddress{0x00, 0x0A, 0xB1, 0xFF, 0x10, 0x9C}},
        {"00-0A-B1-FF-10", std::nullopt},
        {"00-0A-B1-FF-10-9C-", std::nullopt},
        {"00-0A-B1-FF-10-9G", std::nullopt},
        {"00-0A+B1-FF-10-9C", std::nullopt},
        {"+0-0A-B1-FF-10-9C", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseMacText(QString::fromLatin1(c.text)), c.mac);
    }
}

TEST(ControllerSearchPackets, AddressTexts)
{
    EXPECT_EQ(AddressText(Ip(127, 0, 1, 20)), QStringLiteral("127.0.1.20"));
    EXPECT_EQ(AddressText(0), QStringLiteral("0.0.0.0"));
    struct Case { const char *text; std::optional<quint32> address; };
    // Leading zeros are accepted, as in 127.000.0.001. An octet above 255, too few or too many
    // parts, an empty part, a sign, a trailing space, four digits and empty text are refused.
    const Case cases[] = {
        {"127.0.1.20", Ip(127, 0, 1, 20)}, {"255.0.0.0", Ip(255, 0, 0, 0)}, {"0.0.0.0", 0u},
        {"127.000.0.001", Ip(127, 0, 0, 1)},     {"256.1.1.1", std::nullopt},            {"1.2.3", std::nullopt},
        {"1.2.3.4.5", std::nullopt},           {"1..3.4", std::nullopt},               {"1.2.3.-4", std::nullopt},
        {"1.2.3.4 ", std::nullopt},            {"1.2.3.1000", std::nullopt},           {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseAddressText(QString::fromLatin1(c.text)), c.address);
    }
}

TEST(ControllerSearchPackets, ServerTexts)
{
    struct Case { const char *text; std::optional<std::pair<quint32, quint16>> server; };
    const Case cases[] = {
        {"127.0.2.5:10002", std::pair{Ip(127, 0, 2, 5), quint16(10002)}},
        {"127.0.113.5:0", std::pair{Ip(127, 0, 113, 5), quint16(0)}},
        {"127.0.2.5:65535", std::pair{Ip(127, 0, 2, 5), quint16(65535)}},
        {"127.0.2.5", std::nullopt},        {"127.0.2.5:", std::nullopt},      {"127.0.2.5:65536", std::nullopt},
        {"127.0.2.5:+1", std::nullopt},     {"127.0.2.5:1 ", std::nullopt},    {"0.0.0.0:10002", std::nullopt},
        {"127.0.0:10002", std::nullopt},    {":10002", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseServerText(QString::fromLatin1(c.text)), c.server);
    }
}

// The controller's side: its reply reads back as it was made, and a modify request
// is taken only whole.
TEST(ControllerSearchPackets, ControllerSide)
{
    const MacAddress mac{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    const ControllerAddressing wan{Ip(127, 0, 1, 20), Ip(255, 0, 0, 0), Ip(127, 0, 1, 1), Ip(127, 0, 2, 5), 10002,
                                   QStringLiteral("门口")};
    // Unlike replies from a real controller, a reply made here fills the 38 unused bytes with 00.
    // Otherwise it matches ReplyHead plus the name.
    const std::optional<QByteArray> reply = MakeSearchReply(mac, wan);
    ASSERT_TRUE(reply);
    EXPECT_EQ(ToHex(*reply), "00 1A 2B 3C 4D 5E 7F 00 01 14 FF 00 00 00 7F 00 01 01 " + Repeated("00", 38)
                                 + " 7F 00 02 05 27 12 04 C3 C5 BF DA");
    ControllerAddressing tooLong = wan;
    tooLong.name = QString(256, QLatin1Char('A'));
    // A 256-byte name cannot be given a length byte, so no reply is made.
    EXPECT_FALSE(MakeSearchReply(mac, tooLong));

    const QByteArray request = *MakeModifyRequest(mac, wan);
    const auto modify = ParseModifyRequest(request);
    ASSERT_TRUE(modify);
    EXPECT_EQ(modify->first, mac);
    EXPECT_EQ(modify->second, wan);
    EXPECT_FALSE(ParseModifyRequest(request.left(request.size() - 1)));   // a name byte missing
    // Cutting at 70 bytes drops the length byte as well. Byte 6 is the command byte 7F, and any
    // other value such as 7E is refused.
    EXPECT_FALSE(ParseModifyRequest(request.left(70)));
    QByteArray otherCode = request;
    otherCode[6] = char(0x7E);
    EXPECT_FALSE(ParseModifyRequest(otherCode));
}

// Every length a reply can be cut to: listed from 62 bytes on, with as much of the
// name as arrived and never more than the first 200 bytes hold.
TEST(ControllerSearchPackets, EveryCutOfAReplyIsReadWithinItsBytes)
{
    // A name that declares 255 bytes, all 'N', and 10 bytes more than it declares.
    const QByteArray whole = FromHex(ReplyHead + " FF") + QByteArray(265, 'N');
    for (int size = 0; size <= whole.size(); ++size) {
        SCOPED_TRACE(size);
        const std::optional<ControllerReport> report = ParseSearchReply(whole.left(size));
        ASSERT_EQ(report.has_value(), size >= 62);
        if (!report)
            continue;
        EXPECT_EQ(report->hasName, size >= 63);
        // The name is however many of bytes 63 to 200 arrived. A cut at 100 gives 37 characters,
        // and any cut of 200 or more gives 137.
        EXPECT_EQ(report->settings.name.size(), std::clamp(size, 63, 200) - 63);
    }
}
