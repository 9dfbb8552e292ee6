#include "items/verticaladjust.h"

#include "model/info.h"

#include <QPainter>

namespace {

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
        const int stretchedHeight = height + stretchDots;
        const QImage source = content.copy(0, bandTop, width, height);
        QPainter painter(&content);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setClipRect(0, bandTop, width, height);
        painter.fillRect(0, bandTop, width, height, Qt::black);
        if (stretchedHeight > 0) {
            const QImage stretched = source.scaled(width, stretchedHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            painter.drawImage(QPoint(0, bandTop - stretchDots / 2), stretched);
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
        painter.drawImage(QPoint(0, bandTop + offsetDots), source);
    }
}

void ApplyVerticalStretchAndOffset(CInfo &item, int bandHeightDots)
{
    ApplyVerticalStretch(item.contentBitmap, item.verticalStretchDots, bandHeightDots);
    ApplyVerticalOffset(item.contentBitmap, item.verticalOffsetDots, bandHeightDots);
}
