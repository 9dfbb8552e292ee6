// Parses the input as a device list payload and checks that every record came from
// within it and writes back to the bytes it was read from.
#include "comm/frames/relaymessages.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray payload(reinterpret_cast<const char *>(data), qsizetype(size));
    qsizetype total = 0;
    for (const RelayDeviceRecord &record : ParseDeviceList(payload)) {
        if (record.number.size() >= 128 || record.name.size() >= 128)
            std::abort();
        total += 10 + record.number.size() + record.name.size() + record.settings.size() + record.contentName.size();
        if (!DeviceListRecord(record))
            std::abort();
    }
    if (total > payload.size())
        std::abort();
    return 0;
}
