#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

// Cuts the byte stream of a TCP connection into remote packets (remotepacket.h).
// Blocks may hold several packets, a part of one, or bytes between packets. A
// packet start 02 AA 20 announces its total length in its next four bytes; once a
// start is seen, the bytes that follow belong to that packet until its length is
// reached, whatever they contain, so payloads holding the start pattern survive
// being cut across reads. Bytes outside packets are dropped, and so is a complete
// packet that fails the checks of ParseRemotePacket. A start whose length is too
// small to be a packet or larger than the limit is taken for stray bytes, and the
// search for the next start goes on one byte after it. Memory is bounded by the
// limit. Owned and fed by one thread.
class RemoteStreamSplitter
{
public:
    static constexpr qsizetype DefaultMaxPacketBytes = qsizetype(64) * 1024 * 1024;

    explicit RemoteStreamSplitter(qsizetype maxPacketBytes = DefaultMaxPacketBytes);

    // Takes the next received block; returns the packets it completed, in order.
    std::vector<QByteArray> Feed(const QByteArray &block);
    // Forgets a packet that is incomplete (a new connection starts).
    void Reset();

    // Bytes of the packet being collected.
    qsizetype pendingBytes() const { return m_pending.size(); }
    // Bytes dropped so far: stray bytes and invalid packets.
    qint64 droppedBytes() const { return m_droppedBytes; }

private:
    qsizetype m_maxPacketBytes;
    QByteArray m_pending;         // the packet being collected, from its start bytes
    qsizetype m_expectedBytes = 0; // its declared length once its first seven bytes are in
    qint64 m_droppedBytes = 0;
};
