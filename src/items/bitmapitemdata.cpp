/*
 * Turns a bitmap item's content into its packed data block, either from the whole content bitmap
 * or band by band through a caller's row drawer. EncodeBitmapItem packs the content bitmap
 * directly for plain effects, and for frame effects steps a local EffectEngine through its frame
 * sequence, packing the item-sized frame after each step. EncodeBitmapItemInBands draws a limited
 * slice of rows at a time and packs it. In page order each band's bytes are appended; otherwise
 * they are copied to the band's offset in every plane. Both resize `out` back to its starting size
 * on any failure.
 */
#include "items/bitmapitemdata.h"

#include "items/packplanes.h"
#include "model/effectcode.h"
#include "model/item.h"
#include "effects/effectengine.h"

#include <QImage>

#include <algorithm>

int EncodeBitmapItem(const Item &item, std::vector<quint8> &out)
{
    const PlanePacking packing = PlanePacking::Of(item);
    if (item.contentBitmap.isNull() || item.widthDots() <= 0 || item.heightDots() <= 0)
        return 0;
    // Below StretchEffect the content is sent as it stands, one packing of the whole bitmap, with
    // no frames.
    if (item.effect < StretchEffect)
        return AppendPlanes(item.contentBitmap, out, true, packing);
    // The frame is a fresh local image sized to the item, not the content, so the item's own
    // frameBitmap is never drawn on here.
    QImage frame(item.widthDots(), item.heightDots(), QImage::Format_RGB32);
    if (frame.isNull())
        return 0;
    frame.fill(Qt::black);
    EffectEngine engine;
    engine.Setup(&item.contentBitmap, &frame, item.effect, item.colorIndex);
    const size_t start = out.size();
    // Each sequence value is drawn from page 0 and packed straight after the previous frame, so
    // the block is the frame count times one frame's packed size.
    for (int value : engine.FrameSequence()) {
        engine.Step(0, value);
        // One frame that packs to nothing drops every frame already appended, so the caller gets
        // the whole sequence or no bytes.
        if (AppendPlanes(frame, out, true, packing) == 0) {
            out.resize(start);
            return 0;
        }
    }
    return int(out.size() - start);
}

int EncodeBitmapItemInBands(const Item &item, QSize contentDots, const ContentRowsDrawer &drawRows,
                            std::vector<quint8> &out)
{
    // Frame effects need the whole content at once, so banding is refused before `out` is touched.
    if (item.effect >= StretchEffect)
        return -1;
    const int width = contentDots.width(), height = contentDots.height();
    if (width <= 0 || height <= 0 || item.widthDots() <= 0 || item.heightDots() <= 0)
        return 0;
    const PlanePacking packing = PlanePacking::Of(item);
    const bool pageOrder = packing.UsesPageOrder();
    // Bands end on a page in page order, so that each band packs to whole pages in
    // their place; in whole-plane order on a multiple of eight rows, so that each
    // band's bits start on a byte.
    const int unit = pageOrder ? packing.itemHeightDots : 8;
    // In page order only whole pages are sent: 100 content rows with 32-row pages send 96 rows and
    // drop the last 4.
    const int rowsSent = pageOrder ? height / unit * unit : height;
    if (rowsSent <= 0)
        return 0;
    // As many units as ContentBandDots allows at this width, at least one and no more than the
    // content needs. Width 1024, unit 8: 2097152 / 1024 / 8 = 256 units, 2048-row bands; 1000 rows
    // cap this at 125 units, one band.
    const qint64 units = qBound(qint64(1), ContentBandDots / width / unit, qint64(rowsSent + unit - 1) / unit);
    const int bandRows = int(units) * unit;

    const int planeCount = packing.PlaneCount(true);
    // One plane of all sent rows; in whole-plane order `out` is grown up front to planeCount such
    // planes, and each band is copied into its slot.
    const size_t planeBytes = size_t(qint64(width) * rowsSent / 8);
    const size_t start = out.size();
    if (!pageOrder)
        out.resize(start + planeBytes * size_t(planeCount));
    std::vector<quint8> packed;
    for (int top = 0; top < rowsSent; top += bandRows) {
        QImage band(width, qMin(bandRows, rowsSent - top), QImage::Format_RGB32);
        if (band.isNull()) {
            out.resize(start);
            return 0;
        }
        band.fill(Qt::black);
        drawRows(band, top);
        if (pageOrder) {
            if (AppendPlanes(band, out, true, packing) == 0) {
                out.resize(start);
                return 0;
            }
            continue;
        }
        // Whole-plane order: the band's part of each plane begins at its first dot.
        const int bytes = PackPlanes(band, packed, true, packing);
        // PackPlanes writes the band's planes one after another, each an equal share of `bytes`.
        const size_t bandPlaneBytes = size_t(bytes / planeCount);
        // The band starts top x width dots into each plane; top is a multiple of 8, so this is a
        // whole byte. Width 100, top 16: offset 200.
        const size_t offset = size_t(qint64(top) * width / 8);
        // A band that packs to nothing or would spill past its plane slot drops the whole
        // pre-grown output.
        if (bytes == 0 || offset + bandPlaneBytes > planeBytes) {
            out.resize(start);
            return 0;
        }
        for (int p = 0; p < planeCount; ++p)
            std::copy_n(packed.begin() + qint64(size_t(p) * bandPlaneBytes), bandPlaneBytes,
                        out.begin() + qint64(start + size_t(p) * planeBytes + offset));
    }
    return int(out.size() - start);
}
