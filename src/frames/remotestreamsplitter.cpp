#include "frames/remotestreamsplitter.h"

#include "frames/remotepacket.h"

#include <algorithm>

namespace {

constexpr char StartBytes[] = {char(0x02), char(0xAA), char(0x20)};
constexpr qsizetype StartSize = 3;
constexpr qsizetype LengthFieldEnd = 7;   // start bytes and the 4-byte length
constexpr qsizetype MinPacketBytes = 18;  // ParseRemotePacket takes nothing shorter

// Where the next packet start begins at or after `from`: a whole start, or a start
// cut off by the end of the data. -1 when there is none.
qsizetype FindStart(const QByteArray &data, qsizetype from)
{
    const qsizetype whole = data.indexOf(QByteArrayView(StartBytes, StartSize), from);
    if (whole >= 0)
        return whole;
    for (qsizetype size = StartSize - 1; size > 0; --size) {
        const qsizetype at = data.size() - size;
        if (at >= from && QByteArrayView(data).sliced(at) == QByteArrayView(StartBytes, size))
            return at;
    }
    return -1;
}

bool StartsLikePacket(const QByteArray &bytes)
{
    const qsizetype size = std::min(bytes.size(), StartSize);
    return QByteArrayView(bytes).first(size) == QByteArrayView(StartBytes, size);
}

qsizetype DeclaredLength(const QByteArray &bytes)
{
    const quint32 length = (quint32(quint8(bytes[3])) << 24) | (quint32(quint8(bytes[4])) << 16)
        | (quint32(quint8(bytes[5])) << 8) | quint32(quint8(bytes[6]));
    return qsizetype(length);
}

} // namespace

RemoteStreamSplitter::RemoteStreamSplitter(qsizetype maxPacketBytes)
    : m_maxPacketBytes(std::max(maxPacketBytes, MinPacketBytes))
{
}

void RemoteStreamSplitter::Reset()
{
    m_pending.clear();
    m_expectedBytes = 0;
}

std::vector<QByteArray> RemoteStreamSplitter::Feed(const QByteArray &block)
{
    std::vector<QByteArray> packets;
    QByteArray data = block;
    qsizetype at = 0;
    qsizetype startInData = -1;   // where m_pending began when it began in `data`
    while (at < data.size()) {
        if (m_pending.isEmpty()) {
            const qsizetype start = FindStart(data, at);
            if (start < 0) {
                m_droppedBytes += data.size() - at;
                break;
            }
            m_droppedBytes += start - at;
            at = start;
            startInData = start;
        }
        if (m_pending.size() < LengthFieldEnd) {
            const qsizetype take = std::min(LengthFieldEnd - m_pending.size(), data.size() - at);
            m_pending.append(data.constData() + at, take);
            at += take;
            const bool started = StartsLikePacket(m_pending);
            if (started && m_pending.size() < LengthFieldEnd)
                break;   // the length arrives with the next block
            const qsizetype declared = started ? DeclaredLength(m_pending) : 0;
            if (!started || declared < MinPacketBytes || declared > m_maxPacketBytes) {
                // Not a packet after all: search again from the byte after this start.
                ++m_droppedBytes;
                if (startInData >= 0) {
                    at = startInData + 1;
                } else {   // the start came with an earlier block
                    data = m_pending.mid(1) + data.mid(at);
                    at = 0;
                }
                Reset();
                continue;
            }
            m_expectedBytes = declared;
        }
        const qsizetype take = std::min(m_expectedBytes - m_pending.size(), data.size() - at);
        m_pending.append(data.constData() + at, take);
        at += take;
        if (m_pending.size() == m_expectedBytes) {
            if (ParseRemotePacket(m_pending))
                packets.push_back(m_pending);
            else
                m_droppedBytes += m_pending.size();
            Reset();
        }
    }
    return packets;
}
