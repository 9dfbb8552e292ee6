#pragma once

#include <QByteArray>

#include <optional>

// Cuts a byte stream into whole remote packets. A TCP read may hold half a packet,
// two packets or the tail of one and the head of the next; the splitter keeps what
// it has and hands out one complete packet at a time, read to the length its header
// declares. Bytes that do not start a packet, and a declared length outside the
// accepted range, are skipped up to the next 02 AA 20, so the stream recovers from
// noise without ever waiting for a length it will not accept.
class RemotePacketSplitter
{
public:
    static constexpr qsizetype MinPacketBytes = 18;

    explicit RemotePacketSplitter(qsizetype maxPacketBytes = 64 * 1024) : m_maxPacketBytes(maxPacketBytes) {}

    void Append(const QByteArray &bytes) { m_buffer.append(bytes); }
    void Append(const char *bytes, qsizetype size) { m_buffer.append(bytes, size); }

    // The next whole packet that passes ParseRemotePacket; nothing while more bytes
    // are needed.
    std::optional<QByteArray> Next();

    // Bytes held that do not yet form a packet.
    qsizetype pending() const { return m_buffer.size(); }
    void Clear() { m_buffer.clear(); }

private:
    QByteArray m_buffer;
    qsizetype m_maxPacketBytes;
};
