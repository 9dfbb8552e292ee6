#include "comm/frames/remotepacketstream.h"

#include "comm/frames/remotepacket.h"

namespace {

constexpr char Magic[] = {'\x02', '\xAA', '\x20'};

// Index of the first possible packet start at or after `from`: a full 02 AA 20, or a
// prefix of it at the very end of the buffer. The buffer's size when there is none.
qsizetype NextStart(const QByteArray &buffer, qsizetype from)
{
    for (qsizetype i = from; i < buffer.size(); ++i) {
        qsizetype matched = 0;
        while (matched < 3 && i + matched < buffer.size() && buffer[i + matched] == Magic[matched])
            ++matched;
        if (matched == 3 || i + matched == buffer.size())
            return i;
    }
    return buffer.size();
}

} // namespace

std::optional<QByteArray> RemotePacketSplitter::Next()
{
    for (;;) {
        const qsizetype start = NextStart(m_buffer, 0);
        if (start > 0)
            m_buffer.remove(0, start);
        if (m_buffer.size() < 7)
            return std::nullopt;
        const auto *bytes = reinterpret_cast<const quint8 *>(m_buffer.constData());
        const quint32 declared = (quint32(bytes[3]) << 24) | (quint32(bytes[4]) << 16) | (quint32(bytes[5]) << 8)
                                 | quint32(bytes[6]);
        if (declared < MinPacketBytes || declared > quint64(m_maxPacketBytes)) {
            m_buffer.remove(0, 1);
            continue;
        }
        if (m_buffer.size() < qsizetype(declared))
            return std::nullopt;
        QByteArray packet = m_buffer.left(declared);
        if (ParseRemotePacket(packet)) {
            m_buffer.remove(0, declared);
            return packet;
        }
        // A header that looked right but whose checksums do not match: look for the
        // next start inside it rather than trusting its length.
        m_buffer.remove(0, 1);
    }
}
