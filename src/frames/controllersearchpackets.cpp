/*
 * Encodes and decodes the controller search and modify datagrams, and converts MAC addresses, IPv4
 * addresses and "address:port" server texts to and from text. A search reply and a modify request
 * carry the same field sequence, the request only preceded by an 8-byte prefix, so ReadFields and
 * AppendFields serve both through a Layout of offsets. The program builds search requests and
 * modify requests and parses replies. MakeSearchReply and ParseModifyRequest are their mirror
 * images for the controller's side. Names pass through ControllerNameBytes and FromAnsiText.
 */
#include "frames/controllersearchpackets.h"

#include "frames/ansitext.h"

#include <QStringList>

#include <algorithm>

using namespace ControllerSearchPackets;

namespace {

// Where the fields of a search reply and of a modify request begin; both carry 38
// bytes between the gateway and the server address.
struct Layout
{
    int mac;
    int addresses;   // IP address, subnet mask, gateway
    int server;      // address, then port
    int nameLength;
    int name;
};
// Reply offsets: the MAC address (6 bytes), three 4-byte addresses ending at 18, 38 unused bytes
// up to the server at 56, port at 60, length at 62. The modify layout is the same shifted by the
// 8-byte prefix.
constexpr Layout ReplyLayout{0, 6, 56, 62, 63};
constexpr Layout ModifyLayout{8, 14, 64, 70, 71};
// AppendFields writes this many zero bytes, and both layouts' server offsets depend on it, so
// changing it means changing both.
constexpr int UnusedBytes = 38;

// ParseModifyRequest requires these exact 8 bytes, which is why ModifyLayout starts at offset 8.
const QByteArray ModifyPrefix = QByteArrayLiteral("\xAA\x55\xAA\x55\x00\x00\x7F\x01");

// Big-endian: bytes 0A 00 00 01 give 0x0A000001, first octet in the high byte. There is no bounds
// check, so callers must have checked the length.
quint32 ReadU32(const QByteArray &bytes, int offset)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | quint8(bytes[offset + i]);
    return value;
}

// Writes the high byte first, the inverse of ReadU32.
void AppendU32(QByteArray &bytes, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xFF));
}

// The MAC address, the addresses and the server of `packet` laid out as `layout`,
// which the caller has checked to be long enough.
void ReadFields(const QByteArray &packet, const Layout &layout, MacAddress &mac, ControllerAddressing &settings)
{
    for (int i = 0; i < 6; ++i)
        mac[size_t(i)] = quint8(packet[layout.mac + i]);
    settings.ipAddress = ReadU32(packet, layout.addresses);
    settings.subnetMask = ReadU32(packet, layout.addresses + 4);
    settings.gateway = ReadU32(packet, layout.addresses + 8);
    settings.serverAddress = ReadU32(packet, layout.server);
    // Big-endian port: bytes 1F 43 give 0x1F43 = 8003.
    settings.serverPort = quint16(quint8(packet[layout.server + 4]) << 8 | quint8(packet[layout.server + 5]));
}

// The fields from the MAC address to the name's bytes, appended to `packet`.
void AppendFields(QByteArray &packet, const MacAddress &mac, const ControllerAddressing &settings, const QByteArray &name)
{
    for (quint8 byte : mac)
        packet.append(char(byte));
    AppendU32(packet, settings.ipAddress);
    AppendU32(packet, settings.subnetMask);
    AppendU32(packet, settings.gateway);
    packet.append(UnusedBytes, '\0');
    AppendU32(packet, settings.serverAddress);
    packet.append(char(settings.serverPort >> 8));
    packet.append(char(settings.serverPort & 0xFF));
    // char keeps only the low byte, so callers reject names over MaxNameBytes before calling.
    packet.append(char(name.size()));
    packet.append(name);
}

// 0-15 of a hexadecimal digit, -1 for any other character.
int HexDigit(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    return -1;
}

} // namespace

QByteArray MakeSearchRequest()
{
    return QByteArrayLiteral("qzv");
}

std::optional<ControllerReport> ParseSearchReply(const QByteArray &datagram)
{
    // Bytes past 200 are dropped, so with the name at 63 at most 137 name bytes are read.
    const QByteArray reply = datagram.left(MaxReplyBytes);
    // 62 bytes are exactly enough for the fields up to the end of the port at offset 60.
    if (reply.size() < MinReplyBytes)
        return std::nullopt;
    ControllerReport report;
    ReadFields(reply, ReplyLayout, report.mac, report.settings);
    // A 62-byte reply has no length byte and leaves hasName false and the name empty.
    if (reply.size() > ReplyLayout.nameLength) {
        report.hasName = true;
        const int declared = quint8(reply[ReplyLayout.nameLength]);
        // mid stops at the end of the data: a declared length 10 in a 68-byte reply yields the 5
        // bytes at 63-67.
        QByteArray name = reply.mid(ReplyLayout.name, declared);   // as far as it arrived
        if (const qsizetype end = name.indexOf('\0'); end >= 0)
            name.truncate(end);
        report.settings.name = FromAnsiText(name);
    }
    return report;
}

QByteArray ControllerNameBytes(const QString &name)
{
    return ToAnsiText(name);
}

std::optional<QByteArray> MakeModifyRequest(const MacAddress &mac, const ControllerAddressing &settings)
{
    const QByteArray name = ControllerNameBytes(settings.name);
    // A longer name would not fit the one-byte length field.
    if (name.size() > MaxNameBytes)
        return std::nullopt;
    QByteArray request = ModifyPrefix;
    AppendFields(request, mac, settings, name);
    return request;
}

std::optional<QByteArray> MakeSearchReply(const MacAddress &mac, const ControllerAddressing &settings)
{
    const QByteArray name = ControllerNameBytes(settings.name);
    if (name.size() > MaxNameBytes)
        return std::nullopt;
    QByteArray reply;
    // No prefix, so the reply is 63 + N bytes and parses back with hasName set.
    AppendFields(reply, mac, settings, name);
    return reply;
}

std::optional<std::pair<MacAddress, ControllerAddressing>> ParseModifyRequest(const QByteArray &datagram)
{
    // The length byte sits at offset 70, so the 71-byte header must be there before it is read.
    if (datagram.size() < ModifyHeaderBytes || !datagram.startsWith(ModifyPrefix))
        return std::nullopt;
    const int nameBytes = quint8(datagram[ModifyLayout.nameLength]);
    // Trailing bytes after the name are accepted. Unlike ParseSearchReply, the name is not cut at
    // a NUL.
    if (datagram.size() < ModifyHeaderBytes + nameBytes)
        return std::nullopt;
    std::pair<MacAddress, ControllerAddressing> modify;
    ReadFields(datagram, ModifyLayout, modify.first, modify.second);
    modify.second.name = FromAnsiText(datagram.mid(ModifyLayout.name, nameBytes));
    return modify;
}

QString MacText(const MacAddress &mac)
{
    QStringList pairs;
    for (quint8 byte : mac)
        pairs << QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    return pairs.join(QLatin1Char('-'));
}

std::optional<MacAddress> ParseMacText(const QString &text)
{
    // 17 is six pairs of two digits plus five separators.
    if (text.size() != 17)
        return std::nullopt;
    MacAddress mac{};
    for (int i = 0; i < 6; ++i) {
        // Separators sit at 2, 5, 8, 11 and 14. Each is checked on its own, so "-" and ":" may be
        // mixed.
        if (i > 0 && text[i * 3 - 1] != QLatin1Char('-') && text[i * 3 - 1] != QLatin1Char(':'))
            return std::nullopt;
        const int high = HexDigit(text[i * 3]);
        const int low = HexDigit(text[i * 3 + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        mac[size_t(i)] = quint8(high << 4 | low);
    }
    return mac;
}

QString AddressText(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

std::optional<quint32> ParseAddressText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    quint32 address = 0;
    for (const QString &part : parts) {
        // Only 1 to 3 ASCII digits pass, so toUInt cannot fail on signs or spaces. Leading zeros
        // are kept, so "010" reads as 10.
        if (part.isEmpty() || part.size() > 3)
            return std::nullopt;
        for (QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        }
        const uint value = part.toUInt();
        // Three digits still allow values such as 256 or 999.
        if (value > 255)
            return std::nullopt;
        // The first part ends up in the high byte, as AddressText expects.
        address = (address << 8) | value;
    }
    return address;
}

std::optional<std::pair<quint32, quint16>> ParseServerText(const QString &text)
{
    // The last colon splits, so the text left of it goes whole to ParseAddressText.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    const std::optional<quint32> address = ParseAddressText(text.left(colon));
    const QString portText = text.mid(colon + 1);
    const bool digits = !portText.isEmpty() && portText.size() <= 5
                        && std::all_of(portText.begin(), portText.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    // Up to five digits allow 99999, which the range check below refuses.
    const uint port = portText.toUInt();
    if (!address || *address == 0 || !digits || port > 0xFFFF)
        return std::nullopt;
    return std::pair{*address, quint16(port)};
}
