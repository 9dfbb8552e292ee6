/*
 * Builds and reads the byte packets of the controller search: the request, the reply that reports
 * a controller's MAC, addresses, server and name, and the request that changes them. It also
 * converts MACs and IPv4 addresses to and from text. Addresses travel as big-endian 32-bit
 * numbers, read by ReadU32 and written by AppendU32. Names pass through the ANSI text conversion
 * in both directions.
 */
#include "comm/frames/controllersearchpackets.h"

#include "comm/frames/ansitext.h"

#include <QStringList>

using namespace ControllerSearchPackets;

namespace {

// Byte offsets in a search reply. The MAC takes bytes 0-5 and the three addresses bytes 6-17 in a
// row. Then come the server address, its two-byte port, the name length byte and the name.
constexpr int AddressesOffset = 6;
constexpr int ServerAddressOffset = 56;
constexpr int ServerPortOffset = 60;
constexpr int NameLengthOffset = 62;
constexpr int NameOffset = 63;
constexpr int ModifyUnusedBytes = 38;

// Big-endian: bytes C0 A8 01 0A at `offset` give 0xC0A8010A. The caller must hold four bytes
// there.
quint32 ReadU32(const QByteArray &bytes, int offset)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | quint8(bytes[offset + i]);
    return value;
}

// The inverse of ReadU32, high byte first.
void AppendU32(QByteArray &bytes, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xFF));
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
    // Anything past MaxReplyBytes is cut off before parsing.
    const QByteArray reply = datagram.left(MaxReplyBytes);
    if (reply.size() < MinReplyBytes)
        return std::nullopt;
    ControllerReport report;
    for (int i = 0; i < 6; ++i)
        report.mac[size_t(i)] = quint8(reply[i]);
    report.settings.ipAddress = ReadU32(reply, AddressesOffset);
    report.settings.subnetMask = ReadU32(reply, AddressesOffset + 4);
    report.settings.gateway = ReadU32(reply, AddressesOffset + 8);
    report.settings.serverAddress = ReadU32(reply, ServerAddressOffset);
    report.settings.serverPort = quint16(quint8(reply[ServerPortOffset]) << 8 | quint8(reply[ServerPortOffset + 1]));
    // A reply that ends at the port carries no name, and hasName tells the caller so. If the
    // declared length is 10 but only 4 name bytes arrived, the name is those 4 bytes; a NUL inside
    // ends it earlier.
    if (reply.size() > NameLengthOffset) {
        report.hasName = true;
        const int declared = quint8(reply[NameLengthOffset]);
        QByteArray name = reply.mid(NameOffset, declared);   // as far as it arrived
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
    // The length is checked before the size is written as the single length byte.
    if (name.size() > MaxNameBytes)
        return std::nullopt;
    // Layout: fixed header bytes, the MAC, the three addresses, 38 zero bytes, the server address,
    // the port (high byte first), the name length and the name.
    QByteArray request = QByteArrayLiteral("\xAA\x55\xAA\x55\x00\x00\x7F\x01");
    for (quint8 byte : mac)
        request.append(char(byte));
    AppendU32(request, settings.ipAddress);
    AppendU32(request, settings.subnetMask);
    AppendU32(request, settings.gateway);
    request.append(ModifyUnusedBytes, '\0');
    AppendU32(request, settings.serverAddress);
    request.append(char(settings.serverPort >> 8));
    request.append(char(settings.serverPort & 0xFF));
    request.append(char(name.size()));
    request.append(name);
    return request;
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
    // Six pairs and five separators make 17 characters. Each separator may be '-' or ':', chosen
    // independently, and digits may be in either case.
    if (text.size() != 17)
        return std::nullopt;
    MacAddress mac{};
    for (int i = 0; i < 6; ++i) {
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
        if (part.isEmpty() || part.size() > 3)
            return std::nullopt;
        for (QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        }
        const uint value = part.toUInt();
        if (value > 255)
            return std::nullopt;
        address = (address << 8) | value;
    }
    return address;
}
