/*
 * Fits a font built from a font record to a character cell exactly the record's height, then draws
 * text in that cell with every dot fully on or off. The constructor builds the face (BaseFont) and
 * asks CachedFit for a pixel size and baseline. FitToCell finds these by measuring the reference
 * text's ink at trial sizes: drawn at small sizes, taken from outlines at large ones, and from
 * ascent and descent when no ink appears. Fits are shared through one mutex-guarded cache. Draw
 * paints with the fitted font, then thresholds the painted cell with the same rule MeasureInk uses
 * to find ink.
 */
#include "items/textrasteriser.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>

namespace {

// Ink rows of the reference text relative to the baseline (top negative), as the
// non-antialiased font draws them; empty when the font draws nothing.
struct InkRows
{
    int top = 0;
    // bottom below top gives a height of 0, which callers read as "no ink".
    int bottom = -1;
    int height() const { return bottom - top + 1; }
};

struct FittedCell
{
    int pixelSize = 1;
    int baselineDots = 0;
};

const QString &ReferenceText()
{
    static const QString text = QStringLiteral("国Hgjpqy");
    return text;
}

QFont BaseFont(const FontRecord &record)
{
    QFont font(record.faceName);
    // NoAntialias keeps the glyph edges from being grey, so the threshold in ThresholdToDots
    // changes few dots.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferQuality));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    // A weight of 0 or below is taken as normal; the result is kept in QFont's 1-1000 range.
    font.setWeight(QFont::Weight(qBound(1, record.weight <= 0 ? FontRecord::WeightNormal : record.weight, 1000)));
    font.setItalic(record.italic != 0);
    font.setUnderline(record.underline != 0);
    font.setStrikeOut(record.strikeOut != 0);
    return font;
}

InkRows MeasureInk(QFont font, int pixelSize)
{
    font.setPixelSize(pixelSize);
    // Underline and strike-out lines would count as ink and make the fitted glyphs smaller, so
    // they are left out of the measurement only.
    font.setUnderline(false);
    font.setStrikeOut(false);
    const QFontMetrics metrics(font);
    // The image leaves a margin of one pixel size on each side and puts the baseline halfway down,
    // so ascenders and descenders cannot fall off it. For example, pixel size 16 gives an image 72
    // rows high with the baseline on row 36.
    const int width = metrics.horizontalAdvance(ReferenceText()) + 2 * pixelSize + 4;
    const int height = 4 * pixelSize + 8;
    const int baseline = 2 * pixelSize + 4;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(QColor(255, 255, 255));
        painter.drawText(QPoint(pixelSize, baseline), ReferenceText());
    }
    InkRows ink;
    bool found = false;
    for (int y = 0; y < height; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // Same rule as ThresholdToDots: any component of 2 or more is a dot that will be lit.
            if (qRed(line[x]) >= 2 || qGreen(line[x]) >= 2 || qBlue(line[x]) >= 2) {
                if (!found)
                    ink.top = y - baseline;
                ink.bottom = y - baseline;
                found = true;
                // One lit dot is enough to mark a row, so the rest of the row is skipped.
                break;
            }
        }
    }
    return found ? ink : InkRows{};
}

// Above this pixel size the ink is taken from the glyph outlines instead of being
// drawn: a dot more or less no longer matters, and drawing would need huge images.
constexpr int DrawnInkLimitPx = 96;
// Also the upper bound CellHeightOf puts on record heights.
constexpr int MaxCellHeightDots = 65535;
// Bounds each walk in FitByMetrics and FitToCell, so a font whose size changes do not settle still
// gives a result after at most 64 steps each way.
constexpr int MaxWalkSteps = 64;

InkRows OutlineInk(QFont font, int pixelSize)
{
    font.setPixelSize(pixelSize);
    const QRect bounds = QFontMetrics(font).tightBoundingRect(ReferenceText());
    if (bounds.isEmpty())
        return {};
    return {bounds.top(), bounds.bottom()};
}

InkRows Ink(const QFont &font, int pixelSize)
{
    return pixelSize <= DrawnInkLimitPx ? MeasureInk(font, pixelSize) : OutlineInk(font, pixelSize);
}

// Without any ink (no usable face at all) the face's own ascent and descent decide.
FittedCell FitByMetrics(QFont font, int cellHeight)
{
    const auto lineHeight = [&font](int size) {
        font.setPixelSize(size);
        const QFontMetrics metrics(font);
        return metrics.ascent() + metrics.descent();
    };
    int size = cellHeight;
    // Walks down to the first size whose ascent plus descent fits the cell, then up while the next
    // size still fits.
    for (int step = 0; step < MaxWalkSteps && size > 1 && lineHeight(size) > cellHeight; ++step)
        --size;
    for (int step = 0; step < MaxWalkSteps && lineHeight(size + 1) <= cellHeight; ++step)
        ++size;
    font.setPixelSize(size);
    // Without ink the baseline is the ascent, so the line box rather than the glyphs starts on the
    // cell's first row.
    return {size, QFontMetrics(font).ascent()};
}

FittedCell FitToCell(const QFont &font, int cellHeight)
{
    InkRows ink = Ink(font, cellHeight);
    if (ink.height() <= 0)
        return FitByMetrics(font, cellHeight);
    // Start from the size at which the ink would fill the cell if it grew in
    // proportion; it does not quite (hinting, bitmap strikes), so then walk down to
    // the first size that fits and up while the next size still fits.
    int size = qMax(1, int(qint64(cellHeight) * cellHeight / ink.height()));
    ink = Ink(font, size);
    for (int step = 0; step < MaxWalkSteps && size > 1 && (ink.height() <= 0 || ink.height() > cellHeight); ++step)
        ink = Ink(font, --size);
    for (int step = 0; step < MaxWalkSteps; ++step) {
        const InkRows larger = Ink(font, size + 1);
        if (larger.height() <= 0 || larger.height() > cellHeight)
            break;
        ++size;
        ink = larger;
    }
    if (ink.height() <= 0)
        return FitByMetrics(font, cellHeight);
    // -ink.top is the number of ink rows above the baseline, so the top row of ink lands on the
    // cell's first row.
    return {size, qMax(0, -ink.top)};
}

FittedCell CachedFit(const FontRecord &record, const QFont &font, int cellHeight)
{
    static QMutex mutex;
    static QHash<QString, FittedCell> cache;
    // The key holds both the requested face name and the family actually resolved, so two names
    // that fall back to the same face are still cached apart.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(record.faceName, QFontInfo(font).family())
                            .arg(font.weight())
                            .arg(int(font.italic()))
                            .arg(cellHeight);
    // The cache is shared by every caller in the process. The lock is held while fitting, so one
    // key is fitted only once even when several threads ask for it.
    QMutexLocker lock(&mutex);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    const FittedCell fitted = FitToCell(font, cellHeight);
    cache.insert(key, fitted);
    return fitted;
}

} // namespace

int CellHeightOf(const FontRecord &record)
{
    if (record.height == 0)
        return FontRecord{}.height;
    // Taking the magnitude in 64 bits keeps the most negative int from overflowing.
    return int(qMin<qint64>(qAbs(qint64(record.height)), MaxCellHeightDots));
}

TextRasteriser::TextRasteriser(const FontRecord &record, int characterSpacingDots)
    : m_font(BaseFont(record)), m_cellHeightDots(CellHeightOf(record)), m_spacingDots(qMax(0, characterSpacingDots))
{
    const FittedCell fitted = CachedFit(record, m_font, m_cellHeightDots);
    // The pixel size is set before the average width is measured, so the stretch is computed for
    // the fitted size.
    m_font.setPixelSize(fitted.pixelSize);
    m_baselineDots = fitted.baselineDots;
    if (record.width > 0) {
        const int natural = QFontMetrics(m_font).averageCharWidth();
        if (natural > 0)
            m_font.setStretch(qBound(1, (record.width * 100 + natural / 2) / natural, 4000));
    }
    if (m_spacingDots > 0)
        m_font.setLetterSpacing(QFont::AbsoluteSpacing, m_spacingDots);
}

QSize TextRasteriser::Extent(const QString &text) const
{
    // The height is the cell height, not the font's line height.
    return QSize(QFontMetrics(m_font).horizontalAdvance(text), m_cellHeightDots);
}

void TextRasteriser::Draw(QImage &target, QPoint cellTopLeft, const QString &text, QRgb colour) const
{
    if (target.isNull() || text.isEmpty())
        return;
    Q_ASSERT(target.format() == QImage::Format_RGB32);
    // Italic and wide glyphs may reach a little beyond their advance.
    const int margin = m_cellHeightDots;
    // The margin widens the clip only sideways; vertically the cell rows clip the text exactly.
    const QRect cell = QRect(cellTopLeft.x() - margin, cellTopLeft.y(), Extent(text).width() + 2 * margin,
                             m_cellHeightDots)
                           .intersected(target.rect());
    if (cell.isEmpty())
        return;
    {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setClipRect(cell);
        painter.setFont(m_font);
        painter.setPen(QColor::fromRgb(colour));
        painter.drawText(QPoint(cellTopLeft.x(), cellTopLeft.y() + m_baselineDots), text);
    }
    // Only the cell is thresholded, so dots of the target outside it are left untouched.
    ThresholdToDots(target, cell);
}

void ThresholdToDots(QImage &image, const QRect &area)
{
    if (image.isNull())
        return;
    Q_ASSERT(image.format() == QImage::Format_RGB32);
    // The region is clipped to the image, so an area partly outside it is safe to pass.
    const QRect region = (area.isEmpty() ? image.rect() : area).intersected(image.rect());
    for (int y = region.top(); y <= region.bottom(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = region.left(); x <= region.right(); ++x) {
            const QRgb c = line[x];
            line[x] = qRgb(qRed(c) >= 2 ? 255 : 0, qGreen(c) >= 2 ? 255 : 0, qBlue(c) >= 2 ? 255 : 0);
        }
    }
}
