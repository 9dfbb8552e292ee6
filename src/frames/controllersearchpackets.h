#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <utility>

// The datagrams of the controller search and addressing on the local network.
// Controllers take them on one UDP port (8003 unless configured); every
// controller on the segment receives every request.
//
// Search request: the three ASCII bytes "qzv".
//
// Search reply, one datagram per controller (only its first 200 bytes are read;
// 61 bytes or fewer are no reply):
//
//   offset  size  field
//   0       6     MAC address
//   6       4     IP address, first octet first
//   10      4     subnet mask
//   14      4     gateway
//   18      38    not used here
//   56      4     server address; 0.0.0.0 is LAN mode, anything else WAN mode
//   60      2     server port, big-endian
//   62      1     N, length of the name (only in replies longer than 62 bytes)
//   63      N     name, 8-bit text (ansitext.h); only the bytes that arrived count
//
// Modify request (71 + N bytes), which gives the controller with the MAC address
// new settings; no answer comes back:
//
//   offset  size  field
//   0       4     AA 55 AA 55
//   4       2     00 00
//   6       1     7F
//   7       1     01
//   8       6     MAC address of the controller to change
//   14      4     IP address
//   18      4     subnet mask
//   22      4     gateway
//   26      38    zero
//   64      4     server address (0.0.0.0 for LAN mode)
//   68      2     server port, big-endian
//   70      1     N, length of the name in bytes (at most 255)
//   71      N     name, 8-bit text

using MacAddress = std::array<quint8, 6>;

// The network settings of one controller. Addresses are IPv4 numbers with the
// first octet in the high byte (QHostAddress::toIPv4Address).
struct ControllerAddressing
{
    quint32 ipAddress = 0;
    quint32 subnetMask = 0;
    quint32 gateway = 0;
    quint32 serverAddress = 0;   // 0: LAN mode
    quint16 serverPort = 0;
    QString name;

    bool IsWanMode() const { return serverAddress != 0; }
    friend bool operator==(const ControllerAddressing &, const ControllerAddressing &) = default;
};

// What one controller reported in reply to a search.
struct ControllerReport
{
    MacAddress mac{};
    ControllerAddressing settings;
    bool hasName = false;   // the reply was long enough to carry the name's length
};

namespace ControllerSearchPackets {
constexpr int MaxReplyBytes = 200;
constexpr int MinReplyBytes = 62;
constexpr int ModifyHeaderBytes = 71;
constexpr int MaxNameBytes = 255;
} // namespace ControllerSearchPackets

QByteArray MakeSearchRequest();

// The controller a search reply describes; nothing for a datagram of 61 bytes or
// fewer. Only the first 200 bytes are read, and the name only as far as it
// arrived; it ends at its first NUL byte.
std::optional<ControllerReport> ParseSearchReply(const QByteArray &datagram);

// The modify request for the controller `mac`; nothing when the name takes more
// than 255 bytes as 8-bit text.
std::optional<QByteArray> MakeModifyRequest(const MacAddress &mac, const ControllerAddressing &settings);

// The controller's side, for the virtual controller: its reply to a search (with
// the whole name; nothing when the name takes more than 255 bytes), and the MAC
// address and settings of a modify request (nothing for any other datagram, also
// when fewer name bytes arrived than its length byte says).
std::optional<QByteArray> MakeSearchReply(const MacAddress &mac, const ControllerAddressing &settings);
std::optional<std::pair<MacAddress, ControllerAddressing>> ParseModifyRequest(const QByteArray &datagram);

// The name's 8-bit bytes as the requests carry them.
QByteArray ControllerNameBytes(const QString &name);

// "00-1A-2B-3C-4D-5E": upper-case hexadecimal pairs joined with "-".
QString MacText(const MacAddress &mac);
// The MAC address of such a text (either case, "-" or ":" between the pairs);
// nothing for any other text.
std::optional<MacAddress> ParseMacText(const QString &text);
// "192.168.1.20".
QString AddressText(quint32 address);
// The number of a dotted IPv4 address "a.b.c.d" with four decimal parts 0-255;
// nothing for any other text.
std::optional<quint32> ParseAddressText(const QString &text);
// The WAN server of "a.b.c.d:port": an address other than 0.0.0.0 and a port 0-65535.
std::optional<std::pair<quint32, quint16>> ParseServerText(const QString &text);
