#include "items/packplanes.h"

#include "model/effectcode.h"
#include "model/nodekind.h"

#include <algorithm>

PlanePacking PlanePacking::Of(const Item &item)
{
    PlanePacking packing;
    packing.itemType = item.type;
    packing.effect = item.effect;
    packing.colourNegate = item.colorNegate != 0;
    packing.itemHeightDots = item.heightDots();
    packing.colors = item.renderContext.colors;
    return packing;
}

bool PlanePacking::UsesPageOrder() const
{
    return itemType >= KindSubtitle && itemType <= KindTable && !IsMoveEffect(effect);
}

int PlanePacking::PlaneCount(bool colourPlanes) const
{
    if (!colourPlanes)
        return 1;
    return colors >= 2 ? 3 : colors == 1 ? 2 : 1;
}

namespace {

// The lit test: components from 2 on, or with the picture threshold from 129 on,
// inverted by colour negate.
struct LitTest
{
    bool picture;
    quint32 negate;   // LitMask inverts the test
};

constexpr quint32 LitMask = 0x00808080u;   // the top bit of red, green and blue

// The lit test of a pixel's three components at once, in their top bits (red bit
// 23, green bit 15, blue bit 7). Each component's low bits are added to 0x7F so
// that its top bit says whether any of them is set, without a carry into the next
// component: >= 2 is "top bit or bits 1-6", >= 129 is "top bit and bits 0-6".
inline quint32 LitBits(QRgb pixel, LitTest test)
{
    if (test.picture) {
        const quint32 low = ((pixel & 0x007F7F7Fu) + 0x007F7F7Fu) & LitMask;
        return (pixel & low & LitMask) ^ test.negate;
    }
    const quint32 low = ((pixel & 0x007E7E7Eu) + 0x007F7F7Fu) & LitMask;
    return ((pixel | low) & LitMask) ^ test.negate;
}

// Eight pixels' lit bits, the first pixel highest: each component's eight bits
// stand side by side without overlapping, red's byte in bits 23-30, green's in
// 15-22, blue's in 7-14.
inline quint32 EightPixels(const QRgb *pixels, LitTest test)
{
    quint32 bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 1) | LitBits(pixels[i], test);
    return bits;
}

// Rows whose width is a multiple of 8: every byte lies within one row, so each
// plane byte goes straight to its place in the output, without a copy of the planes.
// planeStarts[p] is where plane p of the current page begins.
template <int PlaneCount>
void PackAlignedRows(const QImage &pixels, int firstRow, int rows, LitTest test, quint8 *const planeStarts[3])
{
    const int bytesPerRow = pixels.width() / 8;
    for (int y = 0; y < rows; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(firstRow + y));
        const size_t rowOffset = size_t(y) * size_t(bytesPerRow);
        for (int b = 0; b < bytesPerRow; ++b, row += 8) {
            const quint32 bits = EightPixels(row, test);
            planeStarts[0][rowOffset + size_t(b)] = quint8(bits >> 23);
            if constexpr (PlaneCount > 1)
                planeStarts[1][rowOffset + size_t(b)] = quint8(bits >> 15);
            if constexpr (PlaneCount > 2)
                planeStarts[2][rowOffset + size_t(b)] = quint8(bits >> 7);
        }
    }
}

void PackAligned(const QImage &pixels, int planeCount, int pages, int pageRows, LitTest test, quint8 *out)
{
    const size_t pageBytes = size_t(pixels.width() / 8) * size_t(pageRows);
    for (int page = 0; page < pages; ++page) {
        quint8 *pageStart = out + size_t(page) * pageBytes * size_t(planeCount);
        quint8 *const planeStarts[3] = {pageStart, pageStart + pageBytes, pageStart + 2 * pageBytes};
        const int firstRow = page * pageRows;
        switch (planeCount) {
        case 1: PackAlignedRows<1>(pixels, firstRow, pageRows, test, planeStarts); break;
        case 2: PackAlignedRows<2>(pixels, firstRow, pageRows, test, planeStarts); break;
        default: PackAlignedRows<3>(pixels, firstRow, pageRows, test, planeStarts); break;
        }
    }
}

// Any width: the bits run straight through the bitmap, so a byte may span two rows.
// The planes are packed whole and then cut into pages of planeBytes / pages bytes.
void PackUnaligned(const QImage &pixels, int planeCount, int pages, int rowsSent, LitTest test, quint8 *out)
{
    const int width = pixels.width();
    const size_t planeBytes = size_t(qint64(width) * rowsSent / 8);
    std::vector<quint8> planes(planeBytes * size_t(planeCount));
    constexpr int Shifts[3] = {23, 15, 7};   // red, green and blue of EightPixels
    qint64 bitIndex = 0;
    quint32 bits = 0;
    for (int y = 0; y < rowsSent; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < width; ++x, ++bitIndex) {
            bits = (bits << 1) | LitBits(row[x], test);
            if ((bitIndex & 7) == 7) {
                const size_t byteIndex = size_t(bitIndex >> 3);
                for (int p = 0; p < planeCount; ++p)
                    planes[size_t(p) * planeBytes + byteIndex] = quint8(bits >> Shifts[p]);
                bits = 0;
            }
        }
    }
    const size_t pageBytes = planeBytes / size_t(pages);
    for (int page = 0; page < pages; ++page)
        for (int p = 0; p < planeCount; ++p) {
            std::copy_n(planes.begin() + qint64(size_t(p) * planeBytes + size_t(page) * pageBytes), pageBytes, out);
            out += pageBytes;
        }
}

} // namespace

int PackPlanes(const QImage &bitmap, std::vector<quint8> &out, bool colourPlanes, const PlanePacking &packing)
{
    out.clear();
    return AppendPlanes(bitmap, out, colourPlanes, packing);
}

int AppendPlanes(const QImage &bitmap, std::vector<quint8> &out, bool colourPlanes, const PlanePacking &packing)
{
    if (bitmap.isNull())
        return 0;
    const QImage pixels = bitmap.format() == QImage::Format_RGB32 || bitmap.format() == QImage::Format_ARGB32
                              ? bitmap
                              : bitmap.convertToFormat(QImage::Format_RGB32);
    const int width = pixels.width();
    const int height = pixels.height();
    const bool pageOrder = packing.UsesPageOrder();
    const int pages = pageOrder ? (packing.itemHeightDots > 0 ? height / packing.itemHeightDots : 0) : 1;
    if (pages <= 0)
        return 0;

    // Page order never sends the rows below the last whole page.
    const int rowsSent = pageOrder ? pages * packing.itemHeightDots : height;
    const qint64 planeBytes = qint64(width) * rowsSent / 8;
    const int planeCount = packing.PlaneCount(colourPlanes);

    // Lit when the component reaches the threshold; with the picture test and colour
    // negate, lit when it stays below it. Components are compared as 0-255.
    const bool picture = packing.UsesPictureThreshold();
    const LitTest test{picture, picture && packing.colourNegate ? LitMask : 0u};

    // Whole pages in page order; the whole bitmap as one page in whole-plane order.
    const size_t pageBytes = size_t(planeBytes / pages);
    const size_t start = out.size();
    const size_t bytes = pageBytes * size_t(pages) * size_t(planeCount);
    out.resize(start + bytes);
    if (width % 8 == 0) {
        const int pageRows = pageOrder ? packing.itemHeightDots : rowsSent;
        PackAligned(pixels, planeCount, pages, pageRows, test, out.data() + start);
    } else {
        PackUnaligned(pixels, planeCount, pages, rowsSent, test, out.data() + start);
    }
    return int(bytes);
}
