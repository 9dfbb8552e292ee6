/*
 * Shared helpers of the clock-like items: measuring text, drawing glyphs red on black and packing
 * them as bare one-plane bitmaps, weekday and unit glyph texts, filling date formats, big-endian
 * byte writers and reading font properties. AppendGlyph draws each glyph into its own fresh
 * bitmap, so glyphs never overlap or inherit earlier dots. StartContent and FinishContent bracket
 * the drawing of an item's content. The first allocates and blackens the content bitmap. The
 * second copies it into the frame and sets one page.
 */
#include "items/clockglyphs.h"

#include "items/packplanes.h"
#include "items/textrasteriser.h"

#include <QDate>
#include <QImage>

namespace {

constexpr QRgb GlyphRed = 0xFFFF0000;
constexpr int MaxCodeBytes = 255;
constexpr int MinFontHeight = 1;
constexpr int MaxFontHeight = 300;

const char *const ChineseWeekdays[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
const char *const EnglishWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// Keeps only the last two digits: year 2024 gives "24", 7 gives "07".
QString TwoDigits(int value) { return QStringLiteral("%1").arg(value % 100, 2, 10, QLatin1Char('0')); }

} // namespace

QSize MeasureText(const FontRecord &font, const QString &text)
{
    return TextRasteriser(font).Extent(text);
}

qint64 GlyphBytes(QSize size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return 0;
    // 12 x 16 dots are 192 bits, 24 bytes; 12 x 13 = 156 dots give 19 bytes, the last 4 dots
    // uncounted.
    return qint64(size.width()) * size.height() / 8;
}

int AppendGlyph(std::vector<quint8> &out, const FontRecord &font, const QString &text, QSize size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return 0;
    QImage glyph(size, QImage::Format_RGB32);
    if (glyph.isNull())
        return 0;
    glyph.fill(Qt::black);
    TextRasteriser(font).Draw(glyph, QPoint(0, 0), text, GlyphRed);
    // Only the red plane: glyphs carry no colour of their own, the block says it.
    PlanePacking packing;
    // PackPlanes is called with false below, so the glyph packs to the one bit per dot that
    // GlyphBytes predicts.
    packing.itemType = KindDate;
    std::vector<quint8> packed;
    const int count = PackPlanes(glyph, packed, false, packing);
    out.insert(out.end(), packed.begin(), packed.end());
    return count;
}

int AppendGlyphs(std::vector<quint8> &out, const FontRecord &font, const QStringList &texts, QSize size)
{
    int count = 0;
    for (const QString &text : texts)
        count += AppendGlyph(out, font, text, size);
    return count;
}

QString WeekdayName(int dayOfWeek, bool english)
{
    // Days outside 1-7 give an empty name instead of reading past the seven-entry tables.
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return QString();
    return QString::fromUtf8(english ? EnglishWeekdays[dayOfWeek - 1] : ChineseWeekdays[dayOfWeek - 1]);
}

QStringList WeekdayNames(bool english)
{
    QStringList names;
    for (int day = 1; day <= 7; ++day)
        names << WeekdayName(day, english);
    return names;
}

bool IsEnglishWeekdayFormat(const QString &format) { return format == QLatin1String("Mon"); }

QStringList UnitGlyphTexts()
{
    // Split once on spaces into the fifteen unit texts and kept; each call returns a copy.
    static const QStringList texts = QString::fromUtf8("年 月 日 时 分 秒 星 期 一 二 三 四 五 六 日").split(QLatin1Char(' '));
    return texts;
}

QStringList DigitTexts()
{
    QStringList digits;
    for (char c = '0'; c <= '9'; ++c)
        digits << QString(QLatin1Char(c));
    return digits;
}

QString FormatDate(const QString &format, const QDate &date)
{
    QString text = format;
    // An invalid date leaves the pattern letters untouched.
    if (!date.isValid())
        return text;
    // YYYY is replaced before YY; in the other order a four-digit pattern would be taken as two YY
    // pairs.
    text.replace(QLatin1String("YYYY"), QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')));
    text.replace(QLatin1String("YY"), TwoDigits(date.year()));
    text.replace(QLatin1String("MM"), TwoDigits(date.month()));
    text.replace(QLatin1String("DD"), TwoDigits(date.day()));
    return text;
}

void AppendU8(std::vector<quint8> &out, int value) { out.push_back(quint8(value & 0xFF)); }

void AppendU16(std::vector<quint8> &out, int value)
{
    // High byte first; only the low 16 bits of `value` are written.
    out.push_back(quint8((value >> 8) & 0xFF));
    out.push_back(quint8(value & 0xFF));
}

void AppendU32(std::vector<quint8> &out, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(quint8((value >> shift) & 0xFF));
}

void AppendCode(std::vector<quint8> &out, const QString &code)
{
    // The length is one byte: a longer code (only a damaged file has one) is cut.
    const QString sent = code.left(MaxCodeBytes);
    // The length byte counts characters, and each character sends one byte, its low 8 bits, so it
    // equals the bytes that follow.
    AppendU8(out, int(sent.size()));
    for (const QChar c : sent)
        out.push_back(quint8(c.unicode() & 0xFF));
}

bool StartContent(Item &item, QSize contentDots)
{
    item.currentPage = 0;
    item.contentBitmap = QImage(contentDots, QImage::Format_RGB32);
    // On failure the frame is nulled too and pageCount set to -1, so no frame from an earlier
    // render stays beside the failed content.
    if (item.contentBitmap.isNull()) {
        item.frameBitmap = QImage();
        item.pageCount = -1;
        return false;
    }
    item.contentBitmap.fill(Qt::black);
    return true;
}

void FinishContent(Item &item)
{
    // QImage::copy gives a separate image, so later drawing on the content does not reach the
    // frame.
    item.frameBitmap = item.contentBitmap.copy();
    item.pageCount = 1;
}

// toInt gives 0 for text that is not a number, so an empty or damaged property reads as 0.
int PropertyNumber(const QString &text) { return text.trimmed().toInt(); }

QString PropertyFlag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

void ReadFontProperties(FontRecord &font, const QString &face, const QString &height, const QString &bold,
                        const QString &italic, const QString &underline)
{
    font.faceName = face;
    // Out-of-range heights are clamped: "0" gives 1 and "999" gives 300.
    font.height = qBound(MinFontHeight, PropertyNumber(height), MaxFontHeight);
    font.weight = bold == QLatin1String("1") ? FontRecord::WeightBold : FontRecord::WeightNormal;
    font.italic = italic == QLatin1String("1") ? 1 : 0;
    font.underline = underline == QLatin1String("1") ? 1 : 0;
}
