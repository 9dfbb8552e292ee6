/*
 * Turns a received screen data image into a verdict and pictures of its items. Decode copies the
 * bytes once, runs ScreenDataValidator and records its findings as faults. If the reader produced
 * a layout, it walks programs, areas and items to count them. Only for a valid image does it send
 * bitmap and animation items to DecodeItem, and it notes other area types with their block size.
 * DecodeItem picks the frame, strip or page layout of a block and hands the matching bit planes to
 * PlanesToImage, which builds one RGB32 image per frame, strip or page.
 */
#include "sim/signpictures.h"

#include "items/packplanes.h"
#include "model/effectcode.h"
#include "screendata/screendataformat.h"
#include "screendata/screendatavalidator.h"

#include <QColor>

namespace {

using namespace ScreenDataFormat;

// The number of bit planes the layout's colour setting packs into, as PlanePacking reports it;
// every item of the image is cut into this many planes.
int PlaneCountOf(int colors)
{
    PlanePacking packing;
    packing.colors = colors;
    return packing.PlaneCount(true);
}

// A picture of `widthDots` x `heightDots` from the bit planes at `planes` (each
// `planeBytes` long, red first), starting at bit `firstBit` of every plane. Bits
// beyond the end of a plane (the group of fewer than eight dots that is never sent)
// stay dark.
QImage PlanesToImage(const std::vector<const quint8 *> &planes, qint64 planeBytes, qint64 firstBit, int widthDots,
                     int heightDots)
{
    QImage image(widthDots, heightDots, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < heightDots; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < widthDots; ++x) {
            // Dots are packed row after row, most significant bit first: with firstBit 0 and width
            // 16, dot (3,1) is bit 19, which is byte 2, shifted right by 7-3=4.
            const qint64 bit = firstBit + qint64(y) * widthDots + x;
            const qint64 byte = bit >> 3;
            if (byte >= planeBytes)
                continue;
            // Plane 0 lights red, plane 1 green and plane 2 blue. With a single plane a dot is red
            // or black; with two it can be red, green or yellow.
            int components[3] = {0, 0, 0};
            for (size_t p = 0; p < planes.size(); ++p)
                components[p] = (planes[p][byte] >> (7 - (bit & 7))) & 1 ? 255 : 0;
            row[x] = qRgb(components[0], components[1], components[2]);
        }
    }
    return image;
}

// Positions counted from 1, so the first item of the second area of program 1 is named "p1-a2-i1",
// the prefix of all its picture names.
struct ItemPlace
{
    int program = 0;
    int area = 0;
    int item = 0;
    QString Name() const { return QStringLiteral("p%1-a%2-i%3").arg(program).arg(area).arg(item); }
};

// Pictures of one bitmap or animation item of a valid image, whose data block has
// the size its header gives.
void DecodeItem(const std::vector<quint8> &bytes, const ScreenDataLayout::Area &area, const ScreenDataLayout::Item &item,
                int planeCount, const ItemPlace &place, SignPictureResult &result)
{
    const int areaWidth = area.widthDots;
    const int areaHeight = area.heightDots;
    // dataIndex is the offset of the item's block within the whole image, so every plane pointer
    // below is relative to it.
    const quint8 *block = bytes.data() + item.dataIndex;

    // Frames one after another, each its planes in turn (frame effects, animations).
    auto decodeFrames = [&](int frames) {
        // For frames every plane covers the whole area: a 64x16 area gives 128 bytes per plane,
        // and with 3 planes frame f starts at byte f*384.
        const qint64 planeBytes = qint64(areaWidth) * areaHeight / 8;
        for (int f = 0; f < frames; ++f) {
            std::vector<const quint8 *> planes;
            for (int p = 0; p < planeCount; ++p)
                planes.push_back(block + (qint64(f) * planeCount + p) * planeBytes);
            result.pictures.push_back({QStringLiteral("%1-frame%2").arg(place.Name()).arg(f + 1),
                                       PlanesToImage(planes, planeBytes, 0, areaWidth, areaHeight)});
        }
    };

    const int effect = item.effect;
    // Animation areas and frame-group effects are tested first because countField is their frame
    // count and their frames are area-sized; widthField is not used for them.
    if (area.typeCode == AnimationArea || EffectGroupOf(effect) == EffectGroup::Frame) {
        decodeFrames(item.countField);
        return;
    }
    const int contentWidth = item.widthField;
    if (IsMoveEffect(effect)) {
        // Whole-plane order: the content strip of countField rows, red, green, blue.
        const int rows = item.countField;
        // A 128-dot strip of 16 rows gives 256 bytes per plane, so with 3 planes green starts at
        // byte 256 and blue at byte 512.
        const qint64 planeBytes = qint64(contentWidth) * rows / 8;
        std::vector<const quint8 *> planes;
        for (int p = 0; p < planeCount; ++p)
            planes.push_back(block + p * planeBytes);
        result.pictures.push_back({place.Name() + QStringLiteral("-strip"), PlanesToImage(planes, planeBytes, 0, contentWidth, rows)});
        return;
    }
    // Page order: red page 1, green page 1, blue page 1, red page 2, ... Each page is
    // a slice of its plane, so the planes are put together again before reading.
    const int pages = item.countField;
    // planeBytes covers all pages of one colour: content 32 dots wide, 3 pages and an area 16 dots
    // high give 192 bytes per plane and 64 per page.
    const qint64 planeBytes = qint64(contentWidth) * pages * areaHeight / 8;
    const qint64 pageBytes = planeBytes / pages;
    std::vector<std::vector<quint8>> wholePlanes(static_cast<size_t>(planeCount));
    for (int page = 0; page < pages; ++page)
        for (int p = 0; p < planeCount; ++p) {
            // Pages come first and planes within them: with 3 planes and 64-byte pages, page 2
            // green (page 1, p 1) starts at (1*3+1)*64 = 256.
            const quint8 *first = block + (qint64(page) * planeCount + p) * pageBytes;
            wholePlanes[size_t(p)].insert(wholePlanes[size_t(p)].end(), first, first + pageBytes);
        }
    std::vector<const quint8 *> planes;
    for (const auto &plane : wholePlanes)
        planes.push_back(plane.data());
    // Each page reads the rebuilt plane from bit page*width*height. For 32x16 pages, page 2 starts
    // at bit 512, which is byte 64, the start of its own slice.
    for (int page = 0; page < pages; ++page)
        result.pictures.push_back({QStringLiteral("%1-page%2").arg(place.Name()).arg(page + 1),
                                   PlanesToImage(planes, pageBytes * pages, qint64(page) * contentWidth * areaHeight,
                                                 contentWidth, areaHeight)});
}

} // namespace

// The summary is appended to the faults only when it is non-empty, since Decode leaves it empty
// when the layout could not be read.
QString SignPictureResult::Verdict() const
{
    if (valid)
        return QStringLiteral("valid: ") + summary;
    return QStringLiteral("invalid: ") + faults.join(QStringLiteral("; "))
           + (summary.isEmpty() ? QString() : QStringLiteral("; ") + summary);
}

SignPictureResult SignPictures::Decode(const QByteArray &image)
{
    SignPictureResult result;
    // The validator takes a vector, and the same copy is used by DecodeItem, so item dataIndex
    // values index into it directly.
    const std::vector<quint8> bytes(image.begin(), image.end());
    const ScreenDataValidation validation = ScreenDataValidator::Validate(bytes);
    for (const ScreenDataFinding &finding : validation.findings)
        result.faults << ScreenDataFindingText(finding);
    // The layout can be read even when the validator rejects the image; such an image still gets
    // counts and a summary, but no pictures.
    result.valid = validation.ok();
    if (!validation.read.ok())
        return result;

    const ScreenDataLayout &layout = validation.read.layout;
    const int planeCount = PlaneCountOf(layout.colors);
    int areas = 0, items = 0;
    for (size_t p = 0; p < layout.programs.size(); ++p) {
        const ScreenDataLayout::Program &program = layout.programs[p];
        for (size_t a = 0; a < program.areas.size(); ++a) {
            const ScreenDataLayout::Area &area = program.areas[a];
            ++areas;
            for (size_t i = 0; i < area.items.size(); ++i) {
                ++items;
                // A card shows nothing of an image it refused.
                if (!result.valid)
                    continue;
                const ItemPlace place{int(p + 1), int(a + 1), int(i + 1)};
                if (area.typeCode == BitmapArea || area.typeCode == AnimationArea)
                    DecodeItem(bytes, area, area.items[i], planeCount, place, result);
                else
                    result.notes << QStringLiteral("item %1: clock-like data block of %2 bytes (area type %3)")
                                        .arg(place.Name())
                                        .arg(qulonglong(area.items[i].dataBytes))
                                        .arg(area.typeCode);
            }
        }
    }
    // Adds "s" for any count other than one: "1 area", "2 areas", "0 items".
    auto plural = [](int count, const char *word) {
        return QStringLiteral("%1 %2%3").arg(count).arg(QString::fromLatin1(word), count == 1 ? QString() : QStringLiteral("s"));
    };
    // The counts include items skipped for an invalid image, so the summary describes the layout
    // rather than what was drawn.
    result.summary = QStringLiteral("%1 bytes, %2, %3, %4, %5 x %6 dots, %7")
                         .arg(image.size())
                         .arg(plural(int(layout.programs.size()), "program"), plural(areas, "area"), plural(items, "item"))
                         .arg(layout.widthDots)
                         .arg(layout.heightDots)
                         .arg(plural(planeCount, "colour plane"));
    return result;
}
