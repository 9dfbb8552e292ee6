/*
 * Lays a picture or table bitmap out as tiles of the visible rectangle on one content bitmap,
 * arranged by effect, and counts its pages. LoadMedia or SetTable fills the source bitmap that
 * Draw reads. Draw sizes the content through PictureContentSize, which uses the same tile counts
 * that Draw paints.
 */
#include "items/pictureitem.h"

#include "items/bitmapitemdata.h"
#include "items/picturefile.h"
#include "items/tablefile.h"
#include "items/tablepainter.h"
#include "items/verticaladjust.h"
#include "model/effectcode.h"
#include "persistence/mediafiles.h"

#include <QPainter>

namespace {

bool IsSideways(int effect)
{
    // The paused left and right moves place the tiles side by side, one item width each.
    return effect == MoveLeftPausedEffect || effect == MoveRightPausedEffect;
}

bool IsStrip(int effect)
{
    // The continuous left and right moves join the picture's row bands end to end.
    return effect == MoveLeftEffect || effect == MoveRightEffect;
}

qint64 Ceiling(qint64 numerator, qint64 denominator)
{
    return (numerator + denominator - 1) / denominator;
}

int NumberOf(const QString &s)
{
    // Text that is not a number reads as 0, which the callers then clamp.
    return s.trimmed().toInt();
}

} // namespace

PictureItem::PictureItem(int itemType) : Item(itemType) {}

QSize PictureItem::ScaledSize() const
{
    if (sourceBitmap.isNull() || widthDots() <= 0 || heightDots() <= 0)
        return {};
    const int sw = sourceBitmap.width(), sh = sourceBitmap.height();
    // Zoom to height keeps the picture's width and takes the visible height, zoom to width does
    // the reverse, and zoom to item fills the whole item.
    switch (zoomMode) {
    case ZoomToHeight: return QSize(sw, visibleRect.height());
    case ZoomToWidth: return QSize(visibleRect.width(), sh);
    case ZoomToItem: return QSize(widthDots(), heightDots());
    default: return QSize(sw, sh);
    }
}

QSize PictureItem::PictureContentSize() const
{
    const QSize scaled = ScaledSize();
    const int vw = visibleRect.width(), vh = visibleRect.height();
    if (scaled.isEmpty() || vw <= 0 || vh <= 0)
        return {};
    // For example, a 300 x 100 picture in a 128 x 32 visible rectangle gives 3 columns and 4 rows,
    // so the sideways layout is 128 x 12 = 1536 dots wide.
    const qint64 columns = Ceiling(scaled.width(), vw);
    const qint64 rows = Ceiling(scaled.height(), vh);
    const qint64 iw = widthDots();
    qint64 w = 0, h = 0;
    if (IsSideways(effect)) {
        w = iw * columns * rows;
        h = vh;
    } else if (IsStrip(effect)) {
        // The 4 bands of 300 dots with a zero left edge give 1200 dots, rounded up to a multiple
        // of 8.
        w = (qint64(scaled.width()) * rows + 2 * qint64(visibleRect.left) + 7) / 8 * 8;
        h = vh;
    } else {
        w = iw;
        // Otherwise the 12 tiles stack in one column of item width: 4 x 32 x 3 = 384 dots high.
        h = rows * vh * columns;
    }
    return QSize(ClampedContentDots(w), ClampedContentDots(h));
}

void PictureItem::Draw()
{
    currentPage = 0;
    // Page state and the length flag are reset first, so an early return leaves no stale pages.
    pageCount = -1;
    m_tooLong = false;
    const QSize content = PictureContentSize();
    m_tooLong = !FitsContentLimit(content);
    if (content.isEmpty() || m_tooLong || !ResetBitmaps(content.width(), content.height())) {
        contentBitmap = QImage();
        frameBitmap = QImage();
        return;
    }
    const QSize scaledSize = ScaledSize();
    // Scaled pictures are resampled smoothly; a picture at its own size is copied.
    const QImage scaled = scaledSize == sourceBitmap.size()
                              ? sourceBitmap
                              : sourceBitmap.scaled(scaledSize, Qt::IgnoreAspectRatio,
                                                    zoomMode == ZoomOriginal ? Qt::FastTransformation
                                                                             : Qt::SmoothTransformation);
    const int vw = visibleRect.width(), vh = visibleRect.height();
    const int x0 = visibleRect.left;
    const int iw = widthDots();
    const int columns = int(Ceiling(scaled.width(), vw));
    const int rows = int(Ceiling(scaled.height(), vh));

    QPainter painter(&contentBitmap);
    // Source mode copies the pixels as they are, without blending them into the black beneath.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // A tile past the picture's right or bottom edge keeps the black it starts with.
    const auto tile = [&](int k) {
        // Tile k is column k % columns and row k / columns of the scaled picture, read row by row.
        return QRect((k % columns) * vw, (k / columns) * vh, vw, vh).intersected(scaled.rect());
    };
    if (IsSideways(effect)) {
        for (int k = 0; k < columns * rows; ++k)
            painter.drawImage(QPoint(x0 + k * iw, 0), scaled, tile(k));
    } else if (IsStrip(effect)) {
        for (int i = 0; i < rows; ++i) {
            const QRect source = QRect(0, i * vh, scaled.width(), vh).intersected(scaled.rect());
            painter.drawImage(QPoint(x0 + i * scaled.width(), 0), scaled, source);
        }
    } else {
        for (int k = 0; k < columns * rows; ++k)
            painter.drawImage(QPoint(x0, k * vh), scaled, tile(k));
    }
    painter.end();

    ApplyVerticalStretchAndOffset(*this, vh);
    ShowPage(0);
    currentPage = 0;
    if (zoomMode == ZoomToItem) {
        pageCount = 1;
    } else {
        const qint64 pageDots = qint64(iw) * heightDots();
        // Pages are the content area over one item's area, rounded up: 128 x 384 content in a 128
        // x 32 item gives 12.
        pageCount = int(Ceiling(qint64(contentBitmap.width()) * contentBitmap.height(), pageDots));
    }
}

int PictureItem::EncodeData(std::vector<quint8> &out) const
{
    return EncodeBitmapItem(*this, out);
}

void PictureItem::ExchangeProperties(QStringList &properties, bool store)
{
    const bool picture = type != KindTable;
    if (store) {
        properties = QStringList{text, QString::number(zoomMode), QString::number(effect), QString::number(speed),
                                 QString::number(holdTimeSeconds)};
        if (picture)
            properties << QString::number(colorNegate);
        return;
    }
    // Tables carry five strings and pictures a sixth, colour negate; any other count leaves the
    // item unchanged.
    if (properties.size() != (picture ? PicturePropertyCount : TablePropertyCount))
        return;
    const QStringList &p = properties;
    // Numbers from a file are kept to the ranges the panels offer.
    text = p[0];
    zoomMode = qBound(0, NumberOf(p[1]), ZoomModeCount - 1);
    effect = quint8(qBound(int(FirstEffectCode), NumberOf(p[2]), int(LastEffectCode)));
    speed = quint8(qBound(1, NumberOf(p[3]), 15));
    holdTimeSeconds = quint8(qBound(0, NumberOf(p[4]), 255));
    if (picture)
        colorNegate = NumberOf(p[5]) != 0 ? 1 : 0;
}

bool PictureItem::LoadMedia()
{
    // Cleared first, so a failed load leaves no earlier picture behind.
    sourceBitmap = QImage();
    if (text.isEmpty())
        return false;
    const QString path = MediaFiles::Resolve(text);
    if (type == KindTable) {
        const std::optional<TableGrid> grid = TableFile::Read(path);
        return grid && SetTable(*grid);
    }
    std::optional<QImage> picture = PictureFile::Load(path);
    if (!picture)
        return false;
    sourceBitmap = std::move(*picture);
    return true;
}

bool PictureItem::SetTable(const TableGrid &grid)
{
    QImage drawn = TablePainter::SourceBitmap(grid);
    if (drawn.isNull())
        return false;
    // The grid is kept only once it has been drawn, so a failed drawing leaves the previous table
    // in place.
    table = grid;
    sourceBitmap = std::move(drawn);
    return true;
}
