#pragma once

#include <QColor>
#include <QString>
#include <QTextCharFormat>

// How a text item's rich text is held in a QTextDocument, shared by the RTF reader
// and writer, the text editors and the layout. Sizes are LED dots, kept as the
// format's pixel size: the sign has no inches, and the files measure in twips and
// half-points taken at 96 dots per inch, where 1440 twips make an inch.
namespace RichText {

constexpr int TwipsPerInch = 1440;
constexpr int DotsPerInch = 96;
// The whole number of twips one dot covers: 1440 / 96 = 15.
constexpr int TwipsPerDot = TwipsPerInch / DotsPerInch;

// A length in twips as whole dots (integer division, as measured heights are).
constexpr int DotsFromTwips(qint64 twips)
{
    const qint64 dots = twips / TwipsPerDot;
    return int(dots > 65535 ? 65535 : dots < -65535 ? -65535 : dots);
}
constexpr qint64 TwipsFromDots(int dots) { return qint64(dots) * TwipsPerDot; }
// A font size in half-points (the RTF \fs unit) as a cell height in dots, rounded:
// \fs24 (12 pt) is 16 dots. At least 1, at most 65535.
constexpr int DotsFromHalfPoints(qint64 halfPoints)
{
    const qint64 dots = (halfPoints * 10 + TwipsPerDot / 2) / TwipsPerDot;
    return int(dots < 1 ? 1 : dots > 65535 ? 65535 : dots);
}
// And back: 16 dots are \fs24; an odd dot count rounds up (13 dots: \fs20).
constexpr int HalfPointsFromDots(int dots) { return int((qint64(dots) * TwipsPerDot + 5) / 10); }

// What text without its own settings is drawn with.
constexpr int DefaultSizeDots = 16;
QString DefaultFace();

// The face of a character format: its first family, else DefaultFace().
QString FaceOf(const QTextCharFormat &format);
// Its cell height in dots: the pixel size, else a point size taken at 96 dots per
// inch, else DefaultSizeDots.
int SizeDotsOf(const QTextCharFormat &format);
void SetFace(QTextCharFormat &format, const QString &face);
void SetSizeDots(QTextCharFormat &format, int dots);
// The text colour set on a format; invalid for the automatic colour.
QColor ColourOf(const QTextCharFormat &format);

} // namespace RichText
