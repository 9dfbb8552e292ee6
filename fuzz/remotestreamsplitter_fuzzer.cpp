// Feeds the stream splitter with the input cut into blocks whose sizes come from the
// input itself, and checks that every packet it gives passes the packet checks and
// that it never holds more than its limit.
#include "frames/remotepacket.h"
#include "frames/remotestreamsplitter.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    constexpr qsizetype Limit = 4096;
    RemoteStreamSplitter splitter(Limit);
    const qsizetype blockSize = 1 + data[0] % 64;   // the first byte picks the read size
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    for (qsizetype at = 0; at < stream.size(); at += blockSize) {
        for (const QByteArray &packet : splitter.Feed(stream.mid(at, blockSize))) {
            if (!ParseRemotePacket(packet) || packet.size() > Limit)
                std::abort();
        }
        if (splitter.pendingBytes() > Limit)
            std::abort();
    }
    return 0;
}
