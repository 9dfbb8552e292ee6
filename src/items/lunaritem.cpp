/*
 * Renders the lunar date of the item's clock as one line of text, and encodes the font height, the
 * colour and a fixed set of glyphs for the controller. Draw reads the clock once and passes the
 * moment to RenderAt, which sets contentSize before drawing. The property strings carry the colour
 * and the font.
 */
#include "items/lunaritem.h"

#include "items/clockglyphs.h"
#include "items/colourtable.h"
#include "items/lunarcalendar.h"
#include "items/textrasteriser.h"
#include "model/nodekind.h"

#include <QImage>

#include <algorithm>

namespace {

// A date outside the lunar year table has no text; the content keeps one byte of
// width so that the item can still be sent (the controller names the date itself).
constexpr int MinContentWidthDots = 8;

} // namespace

LunarItem::LunarItem(ItemClock itemClock) : Item(KindLunar), clock(std::move(itemClock))
{
    // An empty std::function would throw when Draw calls it, so it is replaced by the system
    // clock.
    if (!clock)
        clock = SystemClock();
}

QStringList LunarItem::GlyphTexts()
{
    // The list is built once and shared, and its order is the glyph order in the data block.
    static const QStringList texts = QString::fromUtf8("月 初 一 二 三 四 五 六 七 八 九 十 廿").split(QLatin1Char(' '));
    return texts;
}

QSize LunarItem::GlyphSize() const
{
    const QSize year = MeasureText(font, QString::fromUtf8("年"));
    return QSize(RoundUpTo8(year.width()), year.height());
}

void LunarItem::Draw() { RenderAt(clock()); }

void LunarItem::RenderAt(const QDateTime &now)
{
    const QString text = LunarText(now.date());
    const TextRasteriser rasteriser(font);
    const QSize extent = rasteriser.Extent(text);
    // An empty text for a date outside the table still gets 8 dots; a 37-dot text becomes 40.
    const QSize size(std::max(MinContentWidthDots, RoundUpTo8(extent.width())), extent.height());
    contentSize = size;
    // contentSize is set before this check, so it reports the size even when no bitmap is made.
    if (!StartContent(*this, size))
        return;
    rasteriser.Draw(contentBitmap, QPoint(0, 0), text, ColourOf(colorIndex, renderContext.pixels));
    FinishContent(*this);
}

int LunarItem::EncodeData(std::vector<quint8> &out) const
{
    std::vector<quint8> block;
    AppendU16(block, font.height);
    AppendU16(block, font.height);
    AppendU32(block, GlyphPosition);
    AppendU8(block, colorIndex + 1);
    AppendGlyphs(block, font, GlyphTexts(), GlyphSize());
    out.insert(out.end(), block.begin(), block.end());
    // Only this item's block is counted, since `out` may already hold other data.
    return int(block.size());
}

qint64 LunarItem::DataSize(int) const
{
    return qint64(renderContext.colourCount()) * GlyphCount * GlyphBytes(GlyphSize()) + GlyphPosition;
}

void LunarItem::ExchangeProperties(QStringList &properties, bool store)
{
    if (store) {
        properties = QStringList{QString::number(colorIndex), font.faceName, QString::number(font.height),
                                 PropertyFlag(font.weight == FontRecord::WeightBold), PropertyFlag(font.italic != 0),
                                 PropertyFlag(font.underline != 0)};
        return;
    }
    // A list of the wrong length is ignored, and the item keeps its current values.
    if (properties.size() != PropertyCount)
        return;
    const QStringList &p = properties;
    colorIndex = qBound(0, PropertyNumber(p[0]), ColourIndexCountMax - 1);
    ReadFontProperties(font, p[1], p[2], p[3], p[4], p[5]);
}
