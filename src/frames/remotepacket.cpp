/*
 * Builds and checks the packets laid out in remotepacket.h. WrapRemotePacket appends the fields in
 * layout order. LocatePayload validates received bytes once and yields the payload's offset and
 * size. Both ParseRemotePacket overloads copy that span out, and SplitRemotePacket also slices the
 * code and texts at fixed offsets that this validation has already proved in range.
 */
#include "frames/remotepacket.h"

#include <utility>

namespace {

// Three start bytes, four length bytes, three fixed bytes, the code, two text lengths, two
// checksums and the end byte make 16.
constexpr qsizetype FixedBytes = 16;   // everything but the two texts and the payload

quint8 Checksum(const quint8 *bytes, qsizetype count)
{
    // Sums modulo 256 by wrapping each addition, so bytes FF and 02 give 01.
    quint8 sum = 0;
    for (qsizetype i = 0; i < count; ++i)
        sum = quint8(sum + bytes[i]);
    return sum;
}

// The payload's position and size when the bytes pass every check.
std::optional<std::pair<qsizetype, qsizetype>> LocatePayload(const quint8 *bytes, qsizetype length)
{
    if (bytes == nullptr || length <= 17)
        return std::nullopt;
    // The big-endian length field at bytes 3-6 must equal the received length exactly, so any
    // trailing or missing bytes refuse the packet.
    const quint32 declared = (quint32(bytes[3]) << 24) | (quint32(bytes[4]) << 16) | (quint32(bytes[5]) << 8)
        | quint32(bytes[6]);
    if (qsizetype(declared) != length)
        return std::nullopt;
    const qsizetype textBytes = qsizetype(bytes[11]) + qsizetype(bytes[12]);
    // Keeps the payload size computed below from going negative, so both checksum reads stay
    // inside the buffer.
    if (textBytes + FixedBytes > length)
        return std::nullopt;
    const qsizetype headerEnd = 13 + textBytes;   // the header checksum's position
    if (Checksum(bytes, headerEnd) != bytes[headerEnd])
        return std::nullopt;
    const qsizetype payloadStart = headerEnd + 1;
    // Example: N1 = 2, N2 = 0 and length 21 put the header checksum at 15, the payload at 16..18
    // (3 bytes) and the payload checksum at 19.
    const qsizetype payloadSize = length - textBytes - FixedBytes;
    if (Checksum(bytes + payloadStart, payloadSize) != bytes[length - 2])
        return std::nullopt;
    return std::make_pair(payloadStart, payloadSize);
}

void AppendU32(QByteArray &out, quint32 value)
{
    out.append(char(value >> 24)).append(char(value >> 16)).append(char(value >> 8)).append(char(value));
}

} // namespace

std::optional<QByteArray> WrapRemotePacket(quint8 code, const QByteArray &text1, const QByteArray &text2,
                                           const QByteArray &payload)
{
    if (text1.isEmpty() && text2.isEmpty())
        return std::nullopt;
    if (text1.size() > 255 || text2.size() > 255)
        return std::nullopt;
    const qint64 total = qint64(payload.size()) + text1.size() + text2.size() + FixedBytes;
    // The total must fit the 32-bit length field; adding in qint64 keeps the sum from overflowing.
    if (total > qint64(0xFFFFFFFFu))
        return std::nullopt;
    QByteArray packet;
    packet.reserve(qsizetype(total));
    packet.append(char(0x02)).append(char(0xAA)).append(char(0x20));
    AppendU32(packet, quint32(total));
    packet.append(char(0x01)).append(char(0x00)).append(char(0x01));
    packet.append(char(code));
    packet.append(char(text1.size())).append(char(text2.size()));
    packet.append(text1).append(text2);
    // Taken over every byte appended so far, bytes 0 through the end of text 2, which is the range
    // LocatePayload recomputes.
    packet.append(char(Checksum(reinterpret_cast<const quint8 *>(packet.constData()), packet.size())));
    packet.append(payload);
    packet.append(char(Checksum(reinterpret_cast<const quint8 *>(payload.constData()), payload.size())));
    packet.append(char(0x04));
    return packet;
}

bool ParseRemotePacket(const quint8 *bytes, qsizetype length, std::vector<quint8> &payload)
{
    // Cleared first so that a refused packet leaves it empty.
    payload.clear();
    const auto located = LocatePayload(bytes, length);
    if (!located)
        return false;
    payload.assign(bytes + located->first, bytes + located->first + located->second);
    return true;
}

std::optional<QByteArray> ParseRemotePacket(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const quint8 *>(bytes.constData());
    const auto located = LocatePayload(data, bytes.size());
    if (!located)
        return std::nullopt;
    return bytes.mid(located->first, located->second);
}

std::optional<RemotePacketParts> SplitRemotePacket(const QByteArray &packet)
{
    const auto *data = reinterpret_cast<const quint8 *>(packet.constData());
    const auto located = LocatePayload(data, packet.size());
    if (!located)
        return std::nullopt;
    const qsizetype text1Size = data[11];
    const qsizetype text2Size = data[12];
    RemotePacketParts parts;
    parts.code = data[10];
    parts.text1 = packet.mid(13, text1Size);
    parts.text2 = packet.mid(13 + text1Size, text2Size);
    parts.payload = packet.mid(located->first, located->second);
    return parts;
}
