/*
 * Reads and writes the face, the cell height in dots and the colour of a QTextCharFormat. Sizes
 * are kept as the pixel-size property, and a point size is read at 96 dots per inch.
 */
#include "items/rtf/richtextformat.h"

#include <QBrush>

namespace RichText {

QString DefaultFace()
{
    // The face of text without a family of its own, as used by FaceOf and by the RTF reader.
    return QStringLiteral("宋体");
}

QString FaceOf(const QTextCharFormat &format)
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.front().isEmpty())
        return families.front();
    return DefaultFace();
}

int SizeDotsOf(const QTextCharFormat &format)
{
    // A pixel size wins over a point size and is capped at 65535.
    if (format.hasProperty(QTextFormat::FontPixelSize)) {
        const int pixels = format.intProperty(QTextFormat::FontPixelSize);
        if (pixels > 0)
            return qMin(pixels, 65535);
    }
    if (format.hasProperty(QTextFormat::FontPointSize)) {
        const double points = format.doubleProperty(QTextFormat::FontPointSize);
        // Rounded to nearest, for example 12 pt is 12 × 96 / 72 = 16 dots.
        if (points > 0)
            return qBound(1, int(points * DotsPerInch / 72.0 + 0.5), 65535);
    }
    return DefaultSizeDots;
}

void SetFace(QTextCharFormat &format, const QString &face)
{
    format.setFontFamilies(QStringList{face});
}

void SetSizeDots(QTextCharFormat &format, int dots)
{
    // The point size is removed so that SizeDotsOf reads the pixel size just set.
    format.clearProperty(QTextFormat::FontPointSize);
    format.setProperty(QTextFormat::FontPixelSize, qBound(1, dots, 65535));
}

QColor ColourOf(const QTextCharFormat &format)
{
    if (!format.hasProperty(QTextFormat::ForegroundBrush))
        return {};
    const QBrush brush = format.foreground();
    // A brush without a style counts as the automatic colour, the same as no brush at all.
    return brush.style() == Qt::NoBrush ? QColor() : brush.color();
}

} // namespace RichText
