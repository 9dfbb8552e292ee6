#include "items/packplanes.h"

#include "model/effectcode.h"
#include "model/nodekind.h"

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

    // Lit when the component reaches `threshold`; with the picture test and colour
    // negate, lit when it stays below it. Components are compared as 0-255.
    const bool picture = packing.UsesPictureThreshold();
    const bool negate = picture && packing.colourNegate;
    const int threshold = picture ? 129 : 2;

    std::array<std::vector<quint8>, 3> planes;
    for (int p = 0; p < planeCount; ++p)
        planes[p].resize(size_t(planeBytes));
    constexpr int Shifts[3] = {16, 8, 0}; // red, green, blue within 0xAARRGGBB

    qint64 bitIndex = 0;
    std::array<unsigned, 3> accumulator{};
    for (int y = 0; y < rowsSent; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < width; ++x, ++bitIndex) {
            const QRgb pixel = row[x];
            for (int p = 0; p < planeCount; ++p) {
                const bool lit = (int((pixel >> Shifts[p]) & 0xFF) >= threshold) != negate;
                accumulator[p] = (accumulator[p] << 1) | (lit ? 1u : 0u);
            }
            if ((bitIndex & 7) == 7) {
                const size_t byteIndex = size_t(bitIndex >> 3);
                for (int p = 0; p < planeCount; ++p) {
                    planes[p][byteIndex] = quint8(accumulator[p]);
                    accumulator[p] = 0;
                }
            }
        }
    }

    out.reserve(size_t(planeBytes) * size_t(planeCount));
    if (!pageOrder) {
        for (int p = 0; p < planeCount; ++p)
            out.insert(out.end(), planes[p].begin(), planes[p].end());
    } else {
        const size_t pageBytes = size_t(planeBytes / pages);
        for (int page = 0; page < pages; ++page)
            for (int p = 0; p < planeCount; ++p) {
                const auto first = planes[p].begin() + qint64(page) * qint64(pageBytes);
                out.insert(out.end(), first, first + qint64(pageBytes));
            }
    }
    return int(out.size());
}
