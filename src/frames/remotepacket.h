#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>
#include <vector>

// The remote packet: the envelope the WAN server and the GPRS relay session put
// around command frames, screen data and text commands.
//
//   offset        size  field
//   0             3     02 AA 20
//   3             4     total length in bytes, unsigned 32-bit big-endian (P + N1 + N2 + 16)
//   7             3     01 00 01
//   10            1     packet code
//   11            1     N1, length of text 1
//   12            1     N2, length of text 2
//   13            N1    text 1 (8-bit characters, no terminator)
//   13+N1         N2    text 2
//   13+N1+N2      1     header checksum: low 8 bits of the sum of bytes 0 .. 12+N1+N2
//   14+N1+N2      P     payload
//   14+N1+N2+P    1     payload checksum: low 8 bits of the sum of the payload bytes
//   15+N1+N2+P    1     04

namespace RemotePacketCode {
constexpr quint8 Registration = 0x02;
constexpr quint8 CommandFrame = 0x10;
constexpr quint8 Heartbeat = 0x18;
constexpr quint8 HeartbeatInterval = 0x22;
constexpr quint8 FirmwareAnnouncement = 0x26;
constexpr quint8 ScreenDataAnnouncement = 0x27;
constexpr quint8 FirmwareImage = 0x82;
constexpr quint8 ScreenDataImage = 0x83;
} // namespace RemotePacketCode

// The packet around `payload`; nothing when both texts are empty or a text is
// longer than 255 bytes.
std::optional<QByteArray> WrapRemotePacket(quint8 code, const QByteArray &text1, const QByteArray &text2,
                                           const QByteArray &payload);

// Checks `length` bytes received at `bytes` and, when they form a packet, replaces
// the contents of `payload` with its payload. Accepted when length > 17, the length
// field equals `length`, N1 + N2 + 16 <= length, the header checksum matches and the
// byte at length - 2 is the payload checksum; bytes 0-2, 7-9 and the last byte are
// not examined. `payload` is left empty on failure.
bool ParseRemotePacket(const quint8 *bytes, qsizetype length, std::vector<quint8> &payload);
// The same checks; the payload as a new array, or nothing.
std::optional<QByteArray> ParseRemotePacket(const QByteArray &bytes);

// The packet code of a packet that ParseRemotePacket accepted.
inline quint8 RemotePacketCodeOf(const QByteArray &packet) { return packet.size() > 10 ? quint8(packet[10]) : 0; }

// The parts of a packet that ParseRemotePacket accepts.
struct RemotePacketParts
{
    quint8 code = 0;
    QByteArray text1;
    QByteArray text2;
    QByteArray payload;
};

// The code, both texts and the payload of `packet`; nothing when ParseRemotePacket
// refuses it.
std::optional<RemotePacketParts> SplitRemotePacket(const QByteArray &packet);
