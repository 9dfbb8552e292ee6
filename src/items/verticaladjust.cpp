#include "items/verticaladjust.h"

#include "model/info.h"

#include <QPainter>

namespace {

// The largest stretch, in band heights, that still changes what a band shows.
constexpr int MaxStretchBands = 8;

int BandCount(const QImage &content, int bandHeightDots)
{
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
        const int height = qMin(bandHeightDots, content.height() - bandTop);
        // Beyond these a band shows nothing more: shrunk to nothing, or one row's
        // dots magnified past any reading. Bounded, a damaged value can neither
        // overflow nor ask for a giant bitmap.
        const int stretch = qBound(-height, stretchDots, MaxStretchBands * height);
        const int stretchedHeight = height + stretch;
        const QImage source = content.copy(0, bandTop, width, height);
        QPainter painter(&content);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setClipRect(0, bandTop, width, height);
        painter.fillRect(0, bandTop, width, height, Qt::black);
        if (stretchedHeight > 0) {
            const QImage stretched = source.scaled(width, stretchedHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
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

void ApplyVerticalStretchAndOffset(CInfo &item, int bandHeightDots)
{
    ApplyVerticalStretch(item.contentBitmap, item.verticalStretchDots, bandHeightDots);
    ApplyVerticalOffset(item.contentBitmap, item.verticalOffsetDots, bandHeightDots);
}
