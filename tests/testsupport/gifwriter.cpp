/*
 * Builds GIF89a bytes in two passes over the frames. The first pass collects a palette of the
 * first 256 distinct colours across all frames. The second writes the header, the global colour
 * table and a loop extension. Each frame then gets a graphic control extension, an image
 * descriptor and LZW data. The LZW data uses literal 9-bit codes packed least significant bit
 * first and is cut into sub-blocks of at most 255 bytes; the byte 0x3B ends the file.
 */
#include "gifwriter.h"

#include <climits>
#include <map>

namespace {

// Little-endian, as GIF requires: 300 is written as 2C 01.
void PutU16(QByteArray &out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

// Packs codes least significant bit first. Fewer than 8 bits stay in the accumulator between
// calls, so adding a 9-bit code fits easily in 32 bits.
class BitPacker
{
public:
    void Put(int code, int bits)
    {
        m_accumulator |= quint32(code) << m_bitCount;
        m_bitCount += bits;
        while (m_bitCount >= 8) {
            m_bytes.append(char(m_accumulator & 0xFF));
            m_accumulator >>= 8;
            m_bitCount -= 8;
        }
    }
    // The last partial byte is padded with zero high bits.
    QByteArray Finish()
    {
        if (m_bitCount > 0)
            m_bytes.append(char(m_accumulator & 0xFF));
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_accumulator = 0;
    int m_bitCount = 0;
};

// Uses the squared RGB distance; on ties the first palette entry wins.
int Nearest(const std::vector<QRgb> &palette, QRgb colour)
{
    int best = 0;
    int bestDistance = INT_MAX;
    for (size_t i = 0; i < palette.size(); ++i) {
        const int dr = qRed(palette[i]) - qRed(colour), dg = qGreen(palette[i]) - qGreen(colour),
                  db = qBlue(palette[i]) - qBlue(colour);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int(i);
        }
    }
    return best;
}

} // namespace

QByteArray WriteGif(const std::vector<QImage> &frames, int delayCentiseconds)
{
    if (frames.empty())
        return {};
    // The screen size comes from the first frame, while each frame's descriptor carries its own
    // size.
    const QSize size = frames.front().size();
    std::vector<QRgb> palette;
    std::map<QRgb, int> indexOf;
    std::vector<QImage> converted;
    for (const QImage &frame : frames) {
        converted.push_back(frame.convertToFormat(QImage::Format_RGB32));
        const QImage &image = converted.back();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb colour = image.pixel(x, y) | 0xFF000000u;
                // Once the palette is full, further colours get no index and are mapped with
                // Nearest when the frames are written.
                if (palette.size() < 256 && indexOf.emplace(colour, int(palette.size())).second)
                    palette.push_back(colour);
            }
    }
    // Padding to 256 entries matches the table size declared by 0xF7 below, whose size bits 7 mean
    // 2^(7+1) entries.
    palette.resize(256, qRgb(0, 0, 0));

    QByteArray out("GIF89a");
    PutU16(out, size.width());
    PutU16(out, size.height());
    out.append(char(0xF7));   // global colour table of 256 entries, 8 bits per primary
    // Background colour index 0 and no pixel aspect ratio.
    out.append(char(0));
    out.append(char(0));
    for (QRgb colour : palette) {
        out.append(char(qRed(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qBlue(colour)));
    }
    // Loop for ever: the application extension "NETSCAPE2.0" with a loop count of 0.
    out.append(QByteArray::fromHex("21FF0B") + QByteArray("NETSCAPE2.0") + QByteArray::fromHex("0301000000"));
    for (const QImage &image : converted) {
        // A graphic control extension block of 4 bytes.
        out.append(QByteArray::fromHex("21F904"));
        out.append(char(0x04));   // disposal: leave the frame in place
        PutU16(out, delayCentiseconds);
        out.append(char(0));
        out.append(char(0));
        // The image separator, followed by the frame at the origin with no local colour table.
        out.append(char(0x2C));
        PutU16(out, 0);
        PutU16(out, 0);
        PutU16(out, image.width());
        PutU16(out, image.height());
        out.append(char(0));
        out.append(char(8));      // minimum code size
        BitPacker packer;
        // After each code the decoder adds a table entry, starting from 258 entries. Clearing
        // every 250 codes keeps the table at or below 258 + 250 = 508, below 512, so the code size
        // never has to grow to 10 bits.
        constexpr int Clear = 256, End = 257, CodeBits = 9;
        int sinceClear = 0;
        packer.Put(Clear, CodeBits);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb colour = image.pixel(x, y) | 0xFF000000u;
                const auto found = indexOf.find(colour);
                packer.Put(found != indexOf.end() ? found->second : Nearest(palette, colour), CodeBits);
                if (++sinceClear == 250) {
                    packer.Put(Clear, CodeBits);
                    sinceClear = 0;
                }
            }
        packer.Put(End, CodeBits);
        const QByteArray data = packer.Finish();
        // Example: 600 bytes of data become sub-blocks of 255, 255 and 90 bytes, each preceded by
        // its length.
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        // A zero-length sub-block ends the frame's image data.
        out.append(char(0));
    }
    out.append(char(0x3B));
    return out;
}
