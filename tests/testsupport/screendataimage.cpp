/*
 * Builds screen data images byte by byte, with big-endian fields. ValidScreenDataImage picks the
 * fewest items whose row counts each fit in 16 bits. It writes the fixed header, program and area
 * bytes, a table of item header offsets and the item headers, then the row bytes, the 0x04
 * terminator and a 16-byte trailer. Finally it sets the length field and the checksums. Tests that
 * change bytes later call SetLengthField and ResealChecksums themselves.
 */
#include "screendataimage.h"

namespace {

constexpr int MaxRows = 0xFFFF;   // the count field is 16 bits

// Sums bytes from index 3 up to, but not including, end, so the length field is never counted.
quint32 SumFrom3(const std::vector<quint8> &image, size_t end)
{
    quint32 sum = 0;
    for (size_t i = 3; i < end; ++i)
        sum += image[i];
    return sum;
}

void PutU16(std::vector<quint8> &image, int value)
{
    image.push_back(quint8(value >> 8));
    image.push_back(quint8(value));
}

void PutU32(std::vector<quint8> &image, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        image.push_back(quint8(value >> shift));
}

void PutU32At(std::vector<quint8> &image, size_t at, quint32 value)
{
    for (size_t i = 0; i < 4; ++i)
        image[at + i] = quint8(value >> (24 - 8 * i));
}

} // namespace

QByteArray ValidScreenDataImage(qsizetype sizeBytes)
{
    Q_ASSERT(sizeBytes >= 86);
    // 85 bytes around one item and its data, 17 more (an offset and a header) for
    // every further item.
    qint64 items = 1;
    // Example: 600 bytes need 1 item with 515 rows. 200000 bytes need 4 items, since 199864 rows
    // fit within 4 x 65535 but fewer items do not.
    while (sizeBytes - 85 - 17 * (items - 1) > MaxRows * items)
        ++items;
    const qint64 rows = sizeBytes - 85 - 17 * (items - 1);

    std::vector<quint8> image = {0, 0, 0, 0x00, 0xFF, 0, 0, 0, 0x11, 0, 8, 0, 8, 0, 1, 0, 1, 1};
    image.push_back(1);                  // one program, at 23
    PutU32(image, 22);
    image.insert(image.end(), {1, 0});   // one area, order play, no border
    PutU32(image, 37);                   // the area at 38
    image.insert(image.end(), {0, 0, 0, 0, 0, 0, 0, 0, 0});
    image.insert(image.end(), {1, 0, 8, 0, 8, 0, 8, 0, 0, quint8(items), 0, 0, 0});
    // The area block ends at 51 and is followed by the 4-byte offsets, so the item headers start
    // here. Each offset is written as one less than the index where its target starts.
    const size_t headers = 38 + 13 + 4 * size_t(items);
    for (qint64 i = 0; i < items; ++i)
        PutU32(image, quint32(headers + 13 * i - 1));
    size_t data = headers + 13 * size_t(items);
    std::vector<int> rowsOfItem;
    for (qint64 i = 0; i < items; ++i) {
        // The rows are split evenly, and the first rows % items items get one extra row: 7 rows
        // over 3 items become 3, 2 and 2.
        const int itemRows = int(rows / items + (i < rows % items ? 1 : 0));
        rowsOfItem.push_back(itemRows);
        image.insert(image.end(), {13, 3, 3, 0x13, 0x13});
        PutU16(image, 8);
        PutU16(image, itemRows);
        PutU32(image, quint32(data - 1));
        data += size_t(itemRows);
    }
    for (int itemRows : rowsOfItem)
        for (int row = 0; row < itemRows; ++row)
            image.push_back(quint8(image.size() * 13));
    image.push_back(0x04);
    // The zeros are placeholders for checksum 1, the sum byte and checksum 2, which
    // ResealChecksums fills in.
    image.insert(image.end(), {0, 0, 0, 0, 12, 13, 15, 4, 5, 0x02, 0xA6, 0, 0, 0, 0, 0});
    SetLengthField(image);
    ResealChecksums(image);
    return QByteArray(reinterpret_cast<const char *>(image.data()), qsizetype(image.size()));
}

void SetLengthField(std::vector<quint8> &image)
{
    // Example: a 600-byte image gets 585, written as 00 02 49.
    const size_t length = image.size() - 15;
    image[0] = quint8(length >> 16);
    image[1] = quint8(length >> 8);
    image[2] = quint8(length);
}

void ResealChecksums(std::vector<quint8> &image)
{
    const size_t size = image.size();
    // ... 04 | checksum 1 (4) | month day hour minute second (5) | ms (2) | sum (1) | checksum 2 (4)
    PutU32At(image, size - 16, SumFrom3(image, size - 16));
    image[size - 5] = quint8(SumFrom3(image, size - 5));
    PutU32At(image, size - 4, SumFrom3(image, size - 4));
}
