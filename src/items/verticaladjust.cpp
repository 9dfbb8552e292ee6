/*
 * Stretches and shifts rendered content band by band, and maps rows of the adjusted result back to
 * rows of the unadjusted content. ApplyVerticalStretch and ApplyVerticalOffset each copy a band,
 * clear it to black and redraw it clipped to that band, so nothing spills into a neighbour.
 * AdjustedRowSources replays the same scaling on a column of row numbers, so a caller can build
 * any slice of the adjusted image without adjusting the whole content. DrawAdjustedRows uses it to
 * draw only the needed unadjusted rows, once, and copy them into place. Stretch comes before
 * offset, both in the bitmap and in the row mapping.
 */
#include "items/verticaladjust.h"

#include "model/item.h"

#include <QPainter>

#include <climits>
#include <cstring>

namespace {

// The largest stretch, in band heights, that still changes what a band shows.
constexpr int MaxStretchBands = 8;

int BandCount(const QImage &content, int bandHeightDots)
{
    // Rounds up so a short last band still counts: 100 rows in bands of 32 give (100 + 31) / 32 =
    // 4 bands.
    return (content.height() + bandHeightDots - 1) / bandHeightDots;
}

} // namespace

void ApplyVerticalStretch(QImage &content, int stretchDots, int bandHeightDots)
{
    if (content.isNull() || stretchDots == 0 || bandHeightDots <= 0)
        return;
    const int width = content.width();
    const int bands = BandCount(content, bandHeightDots);
    for (int band = 0; band < bands; ++band) {
        const int bandTop = band * bandHeightDots;
        // Only the last band can be shorter: with 100 rows and bands of 32, band 3 has 100 - 96 =
        // 4 rows.
        const int height = qMin(bandHeightDots, content.height() - bandTop);
        // Beyond these a band shows nothing more: shrunk to nothing, or one row's
        // dots magnified past any reading. Bounded, a damaged value can neither
        // overflow nor ask for a giant bitmap.
        const int stretch = qBound(-height, stretchDots, MaxStretchBands * height);
        const int stretchedHeight = height + stretch;
        // The band is copied before painting starts, because the painter then overwrites the very
        // rows the scaled image is made from.
        const QImage source = content.copy(0, bandTop, width, height);
        QPainter painter(&content);
        // Source mode replaces pixels instead of blending them, so cleared rows are exactly black
        // and dots keep their exact colours.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // A stretched band is taller than its slot; the clip keeps it from painting over the bands
        // above and below.
        painter.setClipRect(0, bandTop, width, height);
        painter.fillRect(0, bandTop, width, height, Qt::black);
        if (stretchedHeight > 0) {
            const QImage stretched = source.scaled(width, stretchedHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            // Drawing at minus half the stretch centres the result: height 32 with stretch 8 is
            // drawn 40 tall from bandTop - 4 and clipped to 32 rows. Stretch -8 gives 24 rows
            // drawn from bandTop + 4, with 4 black rows above and below.
            painter.drawImage(QPoint(0, bandTop - stretch / 2), stretched);
        }
    }
}

void ApplyVerticalOffset(QImage &content, int offsetDots, int bandHeightDots)
{
    if (content.isNull() || offsetDots == 0 || bandHeightDots <= 0)
        return;
    const int width = content.width();
    const int bands = BandCount(content, bandHeightDots);
    for (int band = 0; band < bands; ++band) {
        const int bandTop = band * bandHeightDots;
        const int height = qMin(bandHeightDots, content.height() - bandTop);
        const QImage source = content.copy(0, bandTop, width, height);
        QPainter painter(&content);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setClipRect(0, bandTop, width, height);
        painter.fillRect(0, bandTop, width, height, Qt::black);
        // A band moved by its height or more is all black; bounded, a damaged value
        // cannot overflow the position.
        painter.drawImage(QPoint(0, bandTop + qBound(-height, offsetDots, height)), source);
    }
}

std::vector<int> AdjustedRowSources(int contentHeightDots, int bandHeightDots, int stretchDots, int offsetDots,
                                    int firstRow, int rowCount)
{
    // Every row starts as -1, black. A negative rowCount gives an empty vector.
    std::vector<int> sources(size_t(qMax(0, rowCount)), -1);
    if (bandHeightDots <= 0)
        return sources;
    // The stretched rows of a band of each height, as ApplyVerticalStretch scales them:
    // a one dot wide column that holds its row numbers, scaled the same way.
    std::vector<int> stretchedFrom;
    // The lookup table is rebuilt only when a row's band height differs from the previous one, so
    // all full bands share one table.
    int mappedHeight = -1;
    for (int i = 0; i < rowCount; ++i) {
        const int row = firstRow + i;
        if (row < 0 || row >= contentHeightDots)
            continue;
        // Rounds the row down to the top of its band: row 70 in bands of 32 gives 64.
        const int bandTop = row / bandHeightDots * bandHeightDots;
        const int height = qMin(bandHeightDots, contentHeightDots - bandTop);
        // Offset last: the row shows what stretching put `offset` rows above it.
        const int offsetRow = row - bandTop - qBound(-height, offsetDots, height);
        if (offsetRow < 0 || offsetRow >= height)
            continue;
        if (stretchDots == 0) {
            sources[size_t(i)] = bandTop + offsetRow;
            continue;
        }
        const int stretch = qBound(-height, stretchDots, MaxStretchBands * height);
        const int stretchedHeight = height + stretch;
        if (stretchedHeight <= 0)
            continue;
        if (mappedHeight != height) {
            // Each pixel holds its own row index in the low 24 bits. Scaling it with the same
            // nearest-neighbour call as the bitmap copies pixels without blending, so each scaled
            // pixel names the source row it came from.
            QImage column(1, height, QImage::Format_RGB32);
            for (int y = 0; y < height; ++y)
                column.setPixel(0, y, 0xFF000000u | quint32(y));
            const QImage scaled = column.scaled(1, stretchedHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            stretchedFrom.assign(size_t(stretchedHeight), -1);
            // Rows the scaled column does not reach keep -1.
            for (int y = 0; y < scaled.height() && y < stretchedHeight; ++y)
                stretchedFrom[size_t(y)] = int(scaled.pixel(0, y) & 0x00FFFFFFu);
            mappedHeight = height;
        }
        // Undoes the centring: stretched row 0 was drawn at bandTop - stretch / 2. With stretch 8,
        // band row 0 is stretched row 4; with stretch -8 it is stretched row -4, which is black.
        const int stretchedRow = offsetRow + stretch / 2;
        if (stretchedRow >= 0 && stretchedRow < stretchedHeight && stretchedFrom[size_t(stretchedRow)] >= 0)
            sources[size_t(i)] = bandTop + stretchedFrom[size_t(stretchedRow)];
    }
    return sources;
}

void DrawAdjustedRows(QImage &band, int top, int contentHeightDots, int bandHeightDots, int stretchDots,
                      int offsetDots, const std::function<void(QImage &, int)> &drawUnadjusted)
{
    // Without any adjustment the content is drawn straight into the band.
    if (stretchDots == 0 && offsetDots == 0) {
        drawUnadjusted(band, top);
        return;
    }
    const std::vector<int> sources =
        AdjustedRowSources(contentHeightDots, bandHeightDots, stretchDots, offsetDots, top, band.height());
    // The smallest and largest source rows bound the one image that drawUnadjusted fills.
    int firstRow = INT_MAX, lastRow = -1;
    for (int source : sources)
        if (source >= 0) {
            firstRow = qMin(firstRow, source);
            lastRow = qMax(lastRow, source);
        }
    // Every row is black, so the band is left as it was given.
    if (lastRow < 0)
        return;
    // Rows between the first and last source row are drawn even if no band row shows them.
    QImage unadjusted(band.width(), lastRow - firstRow + 1, band.format());
    // If the allocation fails, the band is left untouched.
    if (unadjusted.isNull())
        return;
    unadjusted.fill(Qt::black);
    drawUnadjusted(unadjusted, firstRow);
    // Whole scan lines are copied because the unadjusted image has the band's width and format.
    const size_t rowBytes = size_t(band.bytesPerLine());
    for (int y = 0; y < band.height(); ++y)
        if (const int source = sources[size_t(y)]; source >= 0)
            std::memcpy(band.scanLine(y), unadjusted.constScanLine(source - firstRow), rowBytes);
}

void ApplyVerticalStretchAndOffset(Item &item, int bandHeightDots)
{
    // Stretch first, then offset: the order AdjustedRowSources assumes.
    ApplyVerticalStretch(item.contentBitmap, item.verticalStretchDots, bandHeightDots);
    ApplyVerticalOffset(item.contentBitmap, item.verticalOffsetDots, bandHeightDots);
}
