#include "items/packplanes.h"

#include "model/effectcode.h"
#include "model/nodekind.h"

#include <array>

namespace {

enum Plane { Red, Green, Blue };

bool UsesPictureThreshold(int itemType) { return itemType == KindPicture || itemType == KindAnimation; }

// One plane of the bitmap, eight pixels to a byte, first pixel in bit 7, straight
// through the rows; a trailing group of fewer than eight pixels is dropped.
std::vector<quint8> PackPlane(const QImage &image, Plane plane, bool pictureThreshold, bool negate)
{
    const int shift = plane == Red ? 16 : plane == Green ? 8 : 0;
    const qint64 pixelCount = qint64(image.width()) * image.height();
    std::vector<quint8> bytes;
    bytes.reserve(size_t(pixelCount / 8));
    quint8 current = 0;
    int bitsInCurrent = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int component = int((line[x] >> shift) & 0xff);
            bool lit;
            if (pictureThreshold)
                lit = negate ? component <= 128 : component > 128;
            else
                lit = component >= 2;
            current = quint8((current << 1) | (lit ? 1 : 0));
            if (++bitsInCurrent == 8) {
                bytes.push_back(current);
                current = 0;
                bitsInCurrent = 0;
            }
        }
    }
    return bytes;
}

} // namespace

int PackPlanes(const QImage &bitmap, std::vector<quint8> &out, bool colourPlanes, const CInfo &item,
               const RenderContext &context)
{
    out.clear();
    if (bitmap.isNull())
        return 0;
    const QImage image = bitmap.format() == QImage::Format_RGB32 ? bitmap
                                                                 : bitmap.convertToFormat(QImage::Format_RGB32);
    const bool pictureThreshold = UsesPictureThreshold(item.type);
    const bool negate = item.colorNegate != 0;

    std::vector<Plane> planes{Red};
    if (colourPlanes && context.colors >= 1)
        planes.push_back(Green);
    if (colourPlanes && context.colors >= 2)
        planes.push_back(Blue);

    const bool wholePlanes = IsMoveEffect(item.effect) || item.type >= KindDial;
    const int itemHeight = item.heightDots();
    const int pages = (!wholePlanes && itemHeight > 0) ? image.height() / itemHeight : 0;
    if (!wholePlanes && pages == 0)
        return 0;

    std::vector<std::vector<quint8>> packed;
    for (Plane plane : planes)
        packed.push_back(PackPlane(image, plane, pictureThreshold, negate));

    if (wholePlanes) {
        for (const auto &bytes : packed)
            out.insert(out.end(), bytes.begin(), bytes.end());
    } else {
        const size_t pageBytes = packed.front().size() / size_t(pages);
        out.reserve(pageBytes * size_t(pages) * packed.size());
        for (int page = 0; page < pages; ++page) {
            for (const auto &bytes : packed) {
                const auto first = bytes.begin() + qint64(pageBytes) * page;
                out.insert(out.end(), first, first + qint64(pageBytes));
            }
        }
    }
    return int(out.size());
}
