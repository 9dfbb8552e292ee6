#pragma once

#include <QSize>
#include <QtGlobal>

#include <functional>
#include <vector>

class Item;
class QImage;

// The width and count fields of the item header are 16 bits wide: a bitmap item
// whose content is wider or taller than this cannot be sent (and is not made).
constexpr int MaxBitmapContentDots = 65535;

// Whether a content of `size` fits those fields.
inline bool FitsContentLimit(QSize size)
{
    return size.width() <= MaxBitmapContentDots && size.height() <= MaxBitmapContentDots;
}
// A laid-out extent as a content side: beyond what fits it counts as just over the
// limit, so that it is refused without overflowing an int.
inline int ClampedContentDots(qint64 dots)
{
    return int(qMin<qint64>(dots, qint64(MaxBitmapContentDots) + 1));
}

// The data block of a bitmap item (subtitle, text, picture, table), appended to
// `out`: for effects below 25 the packed content bitmap (PackPlanes, colour planes,
// page order); for the frame effects every frame of the effect's frame sequence,
// drawn by a temporary EffectEngine from the content into an item-sized frame and
// packed, one after another (the item's own frame bitmap, which the preview shows,
// is left alone). Colour planes by the item's render context. Returns the bytes
// appended; 0 without a content bitmap or item size, or when a frame packs to
// nothing.
int EncodeBitmapItem(const Item &item, std::vector<quint8> &out);

// Draws rows [top, top + band.height()) of an item's content into `band`, which is
// as wide as the content, Format_RGB32 and black: the same dots Render draws there.
using ContentRowsDrawer = std::function<void(QImage &band, int top)>;

// Most dots of content drawn at once when an item packs band by band: 8 MiB of
// 32-bit pixels. A smaller content is drawn in one band.
constexpr qint64 ContentBandDots = qint64(1) << 21;

// EncodeBitmapItem for an item whose bitmaps are released and whose content of
// `contentDots` `drawRows` can draw a band of rows at a time: each band is drawn,
// packed to its place and let go, so that no more than ContentBandDots (or one page
// in page order, or eight rows) of the content is drawn at once. -1, with `out`
// unchanged, for the frame effects, which draw from the whole content; 0 as
// EncodeBitmapItem gives it.
int EncodeBitmapItemInBands(const Item &item, QSize contentDots, const ContentRowsDrawer &drawRows,
                            std::vector<quint8> &out);
