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
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferQuality));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    font.setWeight(QFont::Weight(qBound(1, record.weight <= 0 ? FontRecord::WeightNormal : record.weight, 1000)));
    font.setItalic(record.italic != 0);
    font.setUnderline(record.underline != 0);
    font.setStrikeOut(record.strikeOut != 0);
    return font;
}

InkRows MeasureInk(QFont font, int pixelSize)
{
    font.setPixelSize(pixelSize);
    font.setUnderline(false);
    font.setStrikeOut(false);
    const QFontMetrics metrics(font);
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
            if (qRed(line[x]) >= 2 || qGreen(line[x]) >= 2 || qBlue(line[x]) >= 2) {
                if (!found)
                    ink.top = y - baseline;
                ink.bottom = y - baseline;
                found = true;
                break;
            }
        }
    }
    return found ? ink : InkRows{};
}

// Without any ink (no usable face at all) the face's own ascent and descent decide.
FittedCell FitByMetrics(QFont font, int cellHeight)
{
    FittedCell best{1, 0};
    for (int size = 1; size <= 2 * cellHeight + 4; ++size) {
        font.setPixelSize(size);
        const QFontMetrics metrics(font);
        if (metrics.ascent() + metrics.descent() <= cellHeight)
            best = {size, metrics.ascent()};
    }
    return best;
}

FittedCell FitToCell(const QFont &font, int cellHeight)
{
    // The ink grows with the pixel size, but not strictly (hinting, bitmap strikes),
    // so walk from an estimate down to the first size that fits, then up while the
    // next size still fits.
    int size = cellHeight;
    InkRows ink = MeasureInk(font, size);
    if (ink.height() <= 0)
        return FitByMetrics(font, cellHeight);
    while (size > 1 && ink.height() > cellHeight)
        ink = MeasureInk(font, --size);
    for (int step = 0; step < cellHeight + 8; ++step) {
        const InkRows larger = MeasureInk(font, size + 1);
        if (larger.height() <= 0 || larger.height() > cellHeight)
            break;
        ++size;
        ink = larger;
    }
    return {size, qMax(0, -ink.top)};
}

FittedCell CachedFit(const FontRecord &record, const QFont &font, int cellHeight)
{
    static QMutex mutex;
    static QHash<QString, FittedCell> cache;
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(record.faceName, QFontInfo(font).family())
                            .arg(font.weight())
                            .arg(int(font.italic()))
                            .arg(cellHeight);
    QMutexLocker lock(&mutex);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    const FittedCell fitted = FitToCell(font, cellHeight);
    cache.insert(key, fitted);
    return fitted;
}

} // namespace

TextRasteriser::TextRasteriser(const FontRecord &record, int characterSpacingDots)
    : m_font(BaseFont(record)), m_cellHeightDots(qMax(1, record.height)), m_spacingDots(qMax(0, characterSpacingDots))
{
    const FittedCell fitted = CachedFit(record, m_font, m_cellHeightDots);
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
    return QSize(QFontMetrics(m_font).horizontalAdvance(text), m_cellHeightDots);
}

void TextRasteriser::Draw(QImage &target, QPoint cellTopLeft, const QString &text, QRgb colour) const
{
    if (target.isNull() || text.isEmpty())
        return;
    Q_ASSERT(target.format() == QImage::Format_RGB32);
    // Italic and wide glyphs may reach a little beyond their advance.
    const int margin = m_cellHeightDots;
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
    ThresholdToDots(target, cell);
}

void ThresholdToDots(QImage &image, const QRect &area)
{
    if (image.isNull())
        return;
    Q_ASSERT(image.format() == QImage::Format_RGB32);
    const QRect region = (area.isEmpty() ? image.rect() : area).intersected(image.rect());
    for (int y = region.top(); y <= region.bottom(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = region.left(); x <= region.right(); ++x) {
            const QRgb c = line[x];
            line[x] = qRgb(qRed(c) >= 2 ? 255 : 0, qGreen(c) >= 2 ? 255 : 0, qBlue(c) >= 2 ? 255 : 0);
        }
    }
}
