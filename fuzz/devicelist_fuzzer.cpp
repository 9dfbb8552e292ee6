// Parses the input as a device list payload and checks that the records together
// fit within it, that no length reads past the signed byte's range, and that every
// record can be written again.
#include "frames/relaymessages.h"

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
