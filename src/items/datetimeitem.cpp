/*
 * Implements DateTimeItem: building the part texts for a time, laying them out, drawing the
 * preview content and encoding the controller's block of codes, positions and glyph sets.
 * DisplayTexts feeds PlacementOf, whose content size and positions RenderAt stores. EncodeData
 * sends those stored positions, so they reflect the last RenderAt. DataSize adds up the block
 * length from the same glyph sizes that EncodeData measures. ExchangeProperties converts the
 * fifteen property strings in either direction.
 */
#include "items/datetimeitem.h"

#include "items/clockglyphs.h"
#include "items/colourtable.h"
#include "items/textrasteriser.h"
#include "model/nodekind.h"

#include <QDate>
#include <QImage>

#include <algorithm>

namespace {

constexpr int MaxByteField = 255;

QString Utf8(const char *text) { return QString::fromUtf8(text); }

// An empty part takes no room: it has neither width nor height.
QSize Measured(const TextRasteriser &rasteriser, const QString &text)
{
    return text.isEmpty() ? QSize(0, 0) : rasteriser.Extent(text);
}

// Pads hour, minute and second to two digits: 5 gives "05".
QString TwoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

} // namespace

QStringList DateTimeItem::DateFormats()
{
    return Utf8("YYYY年MM月DD日|YY年MM月DD日|MM/DD/YYYY|MM/DD/YY|YYYY/MM/DD|YYYY-MM-DD|YYYY.MM.DD|YY/MM/DD|YY-MM-DD|"
                "YY.MM.DD")
        .split(QLatin1Char('|'));
}

QStringList DateTimeItem::WeekdayFormats() { return {Utf8("星期"), QStringLiteral("Mon")}; }

QStringList DateTimeItem::TimeFormats()
{
    return Utf8("HH时mm分|HH时mm分ss秒|HH:mm|HH:mm:ss").split(QLatin1Char('|'));
}

DateTimeItem::DateTimeItem(ItemClock itemClock) : Item(KindDate), clock(std::move(itemClock))
{
    // An empty clock falls back to the system clock, so Draw always has a time to call.
    if (!clock)
        clock = SystemClock();
    // Defaults: date and weekday off, time on as HH:mm, all in colour index 0.
    parts[DatePart] = {0, QStringLiteral("YYYY-MM-DD"), 0};
    parts[WeekdayPart] = {0, Utf8("星期"), 0};
    parts[TimePart] = {1, QStringLiteral("HH:mm"), 0};
}

bool DateTimeItem::EnglishWeekdays() const { return IsEnglishWeekdayFormat(parts[WeekdayPart].format); }

std::array<QString, DateTimeItem::PartCount> DateTimeItem::DisplayTexts(const QDateTime &now) const
{
    std::array<QString, PartCount> texts;
    const QDate date = now.date();
    const QTime time = now.time();
    if (parts[DatePart].enabled)
        texts[DatePart] = FormatDate(parts[DatePart].format, date);
    if (parts[WeekdayPart].enabled)
        texts[WeekdayPart] = WeekdayName(date.dayOfWeek(), EnglishWeekdays());
    if (parts[TimePart].enabled) {
        QString text = parts[TimePart].format;
        // Each token is replaced on its own, so a format without ss shows no seconds.
        text.replace(QLatin1String("HH"), TwoDigits(time.hour()));
        text.replace(QLatin1String("mm"), TwoDigits(time.minute()));
        text.replace(QLatin1String("ss"), TwoDigits(time.second()));
        texts[TimePart] = text;
    }
    return texts;
}

DateTimeItem::Placement DateTimeItem::PlacementOf(const std::array<QString, PartCount> &texts) const
{
    const TextRasteriser rasteriser(font);
    Placement placement;
    int w = 0, h = 0;
    if (layout == SingleLine) {
        // Parts are joined with single spaces. Trimming and collapsing double spaces remove the
        // gaps that disabled parts leave: date and time alone give "date time" instead of "date
        // time".
        QString line = (texts[DatePart] + QLatin1Char(' ') + texts[WeekdayPart] + QLatin1Char(' ') + texts[TimePart])
                           .trimmed();
        line.replace(QLatin1String("  "), QLatin1String(" "));
        const QSize extent = Measured(rasteriser, line);
        // Width is rounded up to whole bytes of a row: 61 dots become 64.
        w = RoundUpTo8(extent.width());
        h = extent.height();
    } else {
        for (const QString &text : texts) {
            const QSize extent = Measured(rasteriser, text);
            w = std::max(w, RoundUpTo8(extent.width()));
            h += extent.height();
        }
    }
    // The area keeps at least its height; its width follows the text.
    h = std::max(h, heightDots());
    placement.contentSize = QSize(w, h);

    if (layout == SingleLine) {
        // The line is centred vertically on the font height, not on the measured extent.
        const int y = (h - font.height) / 2;
        int x = 0;
        for (int part = 0; part < PartCount; ++part) {
            if (texts[part].isEmpty())
                continue;
            placement.positions[part] = QPoint(x, y);
            // Each part starts after the previous text plus one space, which matches the joined
            // line measured above.
            x += rasteriser.Extent(texts[part] + QLatin1Char(' ')).width();
        }
        return placement;
    }
    const int shown = int(std::count_if(texts.begin(), texts.end(), [](const QString &t) { return !t.isEmpty(); }));
    if (shown == 0)
        return placement;
    // The stacked height is split into equal bands, one per shown part, each text centred in its
    // band. For h 48 and two 16-row texts, the bands are 24 rows and the tops are 4 and 28.
    const int band = h / shown;
    int bandTop = 0;
    for (int part = 0; part < PartCount; ++part) {
        if (texts[part].isEmpty())
            continue;
        const QSize extent = rasteriser.Extent(texts[part]);
        placement.positions[part] = QPoint((w - extent.width()) / 2, (band - extent.height()) / 2 + bandTop);
        bandTop += band;
    }
    return placement;
}

void DateTimeItem::Draw() { RenderAt(clock()); }

void DateTimeItem::RenderAt(const QDateTime &now)
{
    const std::array<QString, PartCount> texts = DisplayTexts(now);
    const Placement placement = PlacementOf(texts);
    contentSize = placement.contentSize;
    positions = placement.positions;
    // When the content cannot be allocated, the size and positions are already updated but nothing
    // is drawn.
    if (!StartContent(*this, contentSize))
        return;
    const TextRasteriser rasteriser(font);
    for (int part = 0; part < PartCount; ++part)
        rasteriser.Draw(contentBitmap, positions[part], texts[part],
                        ColourOf(parts[part].colorIndex, renderContext.pixels));
    FinishContent(*this);
}

QString DateTimeItem::DateCode() const
{
    if (!parts[DatePart].enabled)
        return QString();
    QString code = parts[DatePart].format;
    // Units become two-letter codes (年 nn, 月 yy, 日 rr): YYYY年MM月DD日 is sent as YYYYnnMMyyDDrr.
    code.replace(Utf8("年"), QStringLiteral("nn"));
    code.replace(Utf8("月"), QStringLiteral("yy"));
    code.replace(Utf8("日"), QStringLiteral("rr"));
    return code;
}

QString DateTimeItem::TimeCode() const
{
    if (!parts[TimePart].enabled)
        return QString();
    QString code = parts[TimePart].format;
    // Both this hour character and 时 map to zz.
    code.replace(QChar(0x6642), QStringLiteral("zz"));   // 時
    code.replace(Utf8("时"), QStringLiteral("zz"));
    code.replace(Utf8("分"), QStringLiteral("ff"));
    code.replace(Utf8("秒"), QStringLiteral("SS"));
    return code;
}

QString DateTimeItem::DateSeparator() const
{
    // The first character is skipped, and the first of "/", "-", "." found wins: YYYY-MM-DD gives
    // "-", while the unit formats give a space.
    const QString afterFirst = parts[DatePart].format.mid(1);
    for (const char *separator : {"/", "-", "."})
        if (afterFirst.contains(QLatin1String(separator)))
            return QLatin1String(separator);
    return QStringLiteral(" ");
}

quint8 DateTimeItem::Flags() const
{
    return quint8((parts[DatePart].enabled ? 0x01 : 0) | (parts[TimePart].enabled ? 0x02 : 0)
                  | (parts[WeekdayPart].enabled ? 0x04 : 0) | (EnglishWeekdays() ? 0x08 : 0));
}

namespace {

// The glyph sizes of a date and time block.
struct DateGlyphSizes
{
    QSize letterA;     // "A" as measured
    QSize year;        // "年" as measured
    QSize digit;       // "1", width rounded up to a multiple of 8
    QSize unit;        // "年", width rounded up to a multiple of 8
    QSize weekday;     // the widest name, width rounded up to a multiple of 8
};

DateGlyphSizes GlyphSizesOf(const FontRecord &font, bool englishWeekdays)
{
    DateGlyphSizes sizes;
    sizes.letterA = MeasureText(font, QStringLiteral("A"));
    sizes.year = MeasureText(font, QString::fromUtf8("年"));
    const QSize one = MeasureText(font, QStringLiteral("1"));
    sizes.digit = QSize(RoundUpTo8(one.width()), one.height());
    sizes.unit = QSize(RoundUpTo8(sizes.year.width()), sizes.year.height());
    // English names are sized by four A's and Chinese ones by the first name, so all seven share
    // one cell.
    const QSize widest = MeasureText(font, englishWeekdays ? QStringLiteral("AAAA") : QString::fromUtf8("星期一"));
    sizes.weekday = QSize(RoundUpTo8(widest.width()), widest.height());
    return sizes;
}

} // namespace

int DateTimeItem::EncodeData(std::vector<quint8> &out) const
{
    const DateGlyphSizes sizes = GlyphSizesOf(font, EnglishWeekdays());
    const bool weekday = parts[WeekdayPart].enabled != 0;
    // The weekday glyph size travels in single bytes.
    if (weekday && (sizes.weekday.width() > MaxByteField || sizes.weekday.height() > MaxByteField))
        return 0;
    std::vector<quint8> block;
    AppendU8(block, Flags());
    AppendU16(block, sizes.letterA.width());
    AppendU16(block, sizes.letterA.height());
    AppendU16(block, sizes.year.width());
    AppendU16(block, sizes.year.height());
    // The date code offset is fixed. The digit and unit offsets are written as zero placeholders
    // and patched once their glyphs' places are known.
    AppendU32(block, DateCodePosition);
    const size_t digitOffsetAt = block.size();
    AppendU32(block, 0);
    const size_t unitOffsetAt = block.size();
    AppendU32(block, 0);
    AppendU8(block, 1);
    for (int part : {DatePart, WeekdayPart, TimePart})
        AppendU8(block, parts[part].colorIndex + 1);
    for (int part : {DatePart, WeekdayPart, TimePart}) {
        AppendU16(block, positions[part].x());
        AppendU16(block, positions[part].y());
    }
    // The fixed part must end exactly where the date code begins.
    Q_ASSERT(block.size() == DateCodePosition);
    AppendCode(block, DateCode());
    AppendCode(block, TimeCode());
    if (weekday) {
        AppendU8(block, sizes.weekday.width());
        AppendU8(block, sizes.weekday.height());
        AppendGlyphs(block, font, WeekdayNames(EnglishWeekdays()), sizes.weekday);
    }
    // Writes a big-endian 32-bit value over a placeholder; offsets count from the block's start,
    // and `out` receives the block only at the end.
    const auto patch = [&block](size_t at, size_t value) {
        for (int i = 0; i < 4; ++i)
            block[at + size_t(i)] = quint8((value >> (24 - 8 * i)) & 0xFF);
    };
    patch(digitOffsetAt, block.size());
    // Twelve glyphs of the digit size: the ten digits, the date separator, then ":".
    AppendGlyphs(block, font, DigitTexts() << DateSeparator() << QStringLiteral(":"), sizes.digit);
    patch(unitOffsetAt, block.size());
    AppendGlyphs(block, font, UnitGlyphTexts(), sizes.unit);
    out.insert(out.end(), block.begin(), block.end());
    return int(block.size());
}

qint64 DateTimeItem::DataSize(int) const
{
    const DateGlyphSizes sizes = GlyphSizesOf(font, EnglishWeekdays());
    // 39 bytes are the 37-byte fixed part and the two code length bytes; YYYY-MM-DD and HH:mm add
    // 10 + 5.
    qint64 size = 38 + DateCode().size() + TimeCode().size() + 1;
    if (parts[WeekdayPart].enabled)
        size += 7 * GlyphBytes(sizes.weekday) + 2;
    size += 12 * GlyphBytes(sizes.digit);
    size += qint64(renderContext.colourCount()) * 15 * GlyphBytes(sizes.unit);
    return size;
}

void DateTimeItem::ExchangeProperties(QStringList &properties, bool store)
{
    if (store) {
        properties = QStringList{QString::number(layout),
                                 QString::number(font.height),
                                 font.faceName,
                                 PropertyFlag(font.weight == FontRecord::WeightBold),
                                 PropertyFlag(font.italic != 0),
                                 PropertyFlag(font.underline != 0)};
        for (const PartSettings &part : parts)
            properties << QString::number(part.enabled) << part.format << QString::number(part.colorIndex);
        return;
    }
    // A list of any other length is ignored, and every setting stays as it was.
    if (properties.size() != PropertyCount)
        return;
    const QStringList &p = properties;
    // Only 1 selects a line per part; any other number gives a single line.
    layout = PropertyNumber(p[0]) == LinePerPart ? LinePerPart : SingleLine;
    // Properties store the height before the face, so p[2] and p[1] are swapped into
    // ReadFontProperties' face, height order.
    ReadFontProperties(font, p[2], p[1], p[3], p[4], p[5]);
    for (int part = 0; part < PartCount; ++part) {
        const int first = 6 + 3 * part;
        // Any nonzero number enables the part and is stored as 1.
        parts[size_t(part)].enabled = PropertyNumber(p[first]) != 0 ? 1 : 0;
        parts[size_t(part)].format = p[first + 1];
        // Colour indexes outside 0-6 are clamped into the table's range.
        parts[size_t(part)].colorIndex = qBound(0, PropertyNumber(p[first + 2]), ColourIndexCountMax - 1);
    }
}
