#include "items/packplanes.h"

#include "model/effectcode.h"
#include "model/nodekind.h"

#include <algorithm>
#include <array>

PlanePacking PlanePacking::Of(const CInfo &item)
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

// The lit test of one component: at or above the threshold, inverted by colour negate.
struct LitTest
{
    unsigned threshold;
    unsigned negate;   // 1 inverts the test
};

// One byte of one plane from eight pixels: the first pixel in bit 7.
template <int Shift>
inline quint8 PlaneByte(const QRgb *pixels, LitTest test)
{
    unsigned byte = 0;
    for (int i = 0; i < 8; ++i)
        byte = (byte << 1) | ((((pixels[i] >> Shift) & 0xFFu) >= test.threshold) ^ test.negate);
    return quint8(byte);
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
            planeStarts[0][rowOffset + size_t(b)] = PlaneByte<16>(row, test);
            if constexpr (PlaneCount > 1)
                planeStarts[1][rowOffset + size_t(b)] = PlaneByte<8>(row, test);
            if constexpr (PlaneCount > 2)
                planeStarts[2][rowOffset + size_t(b)] = PlaneByte<0>(row, test);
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
    constexpr int Shifts[3] = {16, 8, 0};   // red, green, blue within 0xAARRGGBB
    qint64 bitIndex = 0;
    std::array<unsigned, 3> accumulator{};
    for (int y = 0; y < rowsSent; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < width; ++x, ++bitIndex) {
            for (int p = 0; p < planeCount; ++p)
                accumulator[p] = (accumulator[p] << 1) | ((((row[x] >> Shifts[p]) & 0xFFu) >= test.threshold) ^ test.negate);
            if ((bitIndex & 7) == 7) {
                const size_t byteIndex = size_t(bitIndex >> 3);
                for (int p = 0; p < planeCount; ++p)
                    planes[size_t(p) * planeBytes + byteIndex] = quint8(accumulator[p]);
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
    const LitTest test{picture ? 129u : 2u, picture && packing.colourNegate ? 1u : 0u};

    // Whole pages in page order; the whole bitmap as one page in whole-plane order.
    const size_t pageBytes = size_t(planeBytes / pages);
    out.resize(pageBytes * size_t(pages) * size_t(planeCount));
    if (width % 8 == 0) {
        const int pageRows = pageOrder ? packing.itemHeightDots : rowsSent;
        PackAligned(pixels, planeCount, pages, pageRows, test, out.data());
    } else {
        PackUnaligned(pixels, planeCount, pages, rowsSent, test, out.data());
    }
    return int(out.size());
}
