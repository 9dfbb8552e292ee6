/*
 * Draws an analogue dial clock item and serialises it into its controller data block. Geometry()
 * turns the visible rectangle, shape and hour mark size into a DialGeometry, which DrawFace,
 * HandImage and RenderAt paint with. EncodeData packs the face, 120 hand images, the second-hand
 * lines and the date and weekday glyphs, and DataSize predicts the same byte count. EncodeData
 * writes datePosition and weekdayPosition as RenderAt last stored them, so a render has to come
 * before encoding. ExchangeProperties stores or loads the 46-string property list.
 */
#include "items/dialclockitem.h"

#include "items/clockglyphs.h"
#include "items/colourtable.h"
#include "items/dialgeometry.h"
#include "items/packplanes.h"
#include "items/textrasteriser.h"
#include "model/nodekind.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace {

constexpr int MaxByteField = 255;
constexpr int MaxSetting = 255;
constexpr int MinFontHeight = 1;
constexpr int MaxFontHeight = 300;
constexpr int MaxFontWeight = 1000;
// Hour digits are drawn in a 12-dot cell of the item's face, their top left 6 dots
// (10, 11 and 12: 9 dots) left of and 6 dots above the mark position.
constexpr int DigitMarkCellDots = 12;
// How far inside radius R a line mark's inner end lies; 3, 6, 9 and 12 use the longer inset.
constexpr int LineMarkInsetDots = 6;
constexpr int QuarterLineMarkInsetDots = 8;

// The dial draws the colour table without the red and green exchange; an index
// outside 0-6 draws red.
QRgb DialColour(int colourIndex) { return ColourOf(colourIndex, 0); }

// EncodeData refuses the whole dial when any 8-bit field would not hold its value unchanged.
bool FitsByte(int value) { return value >= 0 && value <= MaxByteField; }

// Overwrites four reserved bytes with `value`, most significant byte first: 754 becomes 00 00 02
// F2.
void Patch32(std::vector<quint8> &block, size_t at, size_t value)
{
    for (int i = 0; i < 4; ++i)
        block[at + size_t(i)] = quint8((value >> (24 - 8 * i)) & 0xFF);
}

int QuarterHour(int hour) { return hour % 3 == 0; }

} // namespace

QStringList DialClockItem::DateFormats()
{
    return QString::fromUtf8("YYYY年MM月DD日|YY年MM月DD日|MM/DD/YYYY|YYYY/MM/DD|YYYY-MM-DD|YYYY.MM.DD").split(QLatin1Char('|'));
}

QStringList DialClockItem::WeekdayFormats() { return {QString::fromUtf8("星期"), QStringLiteral("Mon")}; }

// A null clock falls back to the system clock. The units stay disabled; only their texts are
// preset.
DialClockItem::DialClockItem(ItemClock itemClock) : Item(KindDial), clock(std::move(itemClock))
{
    if (!clock)
        clock = SystemClock();
    textUnits[FixedTextUnit].text = QString::fromUtf8("北京");
    textUnits[DateUnit].text = QStringLiteral("YYYY.MM.DD");
    textUnits[WeekdayUnit].text = QString::fromUtf8("星期");
}

DialGeometry DialClockItem::Geometry() const { return DialGeometry(visibleRect, shape, hourMark.sizeDots); }

bool DialClockItem::EnglishWeekdays() const { return IsEnglishWeekdayFormat(textUnits[WeekdayUnit].text); }

quint8 DialClockItem::Flags() const
{
    return quint8((textUnits[DateUnit].enabled ? 0x01 : 0) | (textUnits[WeekdayUnit].enabled ? 0x02 : 0)
                  | (EnglishWeekdays() ? 0x04 : 0));
}

// Example: YYYY年MM月DD日 becomes YYYYnnMMyyDDrr and MM/DD/YYYY becomes MM.DD.YYYY; a disabled date
// unit gives an empty code.
QString DialClockItem::DateCode() const
{
    if (!textUnits[DateUnit].enabled)
        return QString();
    QString code = textUnits[DateUnit].text;
    code.replace(QString::fromUtf8("年"), QStringLiteral("nn"));
    code.replace(QString::fromUtf8("月"), QStringLiteral("yy"));
    code.replace(QString::fromUtf8("日"), QStringLiteral("rr"));
    code.replace(QLatin1Char('/'), QLatin1Char('.'));
    code.replace(QLatin1Char('-'), QLatin1Char('.'));
    code.remove(QLatin1Char('\\'));
    return code;
}

// Separators are tried in the fixed order slash, dot, dash, not by position: MM/DD/YYYY gives '/',
// YYYY-MM-DD gives '-', and YYYY年MM月DD日 falls back to a space.
QString DialClockItem::DateSeparator() const
{
    const QString afterFirst = textUnits[DateUnit].text.mid(1);
    for (const char *separator : {"/", ".", "-"})
        if (afterFirst.contains(QLatin1String(separator)))
            return QLatin1String(separator);
    return QStringLiteral(" ");
}

// An unknown unit gives an empty string, which RenderAt skips; the weekday passes Qt's dayOfWeek,
// 1 for Monday.
QString DialClockItem::UnitText(int unit, const QDateTime &now) const
{
    switch (unit) {
    case FixedTextUnit: return textUnits[FixedTextUnit].text;
    case DateUnit: return FormatDate(textUnits[DateUnit].text, now.date());
    case WeekdayUnit: return WeekdayName(now.date().dayOfWeek(), EnglishWeekdays());
    default: return QString();
    }
}

// Centres the text horizontally, then adds the unit's x and y adjustments; the fixed text is
// centred in the upper half, and the date and weekday share the lower half.
QPoint DialClockItem::UnitPosition(int unit, QSize extent) const
{
    const int vw = visibleRect.width(), vh = visibleRect.height();
    const int tw = extent.width(), th = extent.height();
    const TextUnit &u = textUnits[size_t(unit)];
    const int x = (vw - tw) / 2 + u.x;
    if (unit == FixedTextUnit)
        return QPoint(x, (vh / 2 - th) / 2 + u.y);
    if (unit == DateUnit) {
        // With the weekday shown, the date's band loses the weekday font height. Example: vh 64,
        // weekday font 16, text 12: f = 16, y = 32 + 2 = 34.
        const int f = textUnits[WeekdayUnit].enabled ? vh / 2 - textUnits[WeekdayUnit].font.height : vh / 2;
        return QPoint(x, vh / 2 + (f - th) / 2 + u.y);
    }
    // Below a shown date, the weekday starts after the date font height. Example: vh 64, text and
    // date font 16: e = 16, y = 16 + 0 + 32 + 1 = 49; without the date, y = 8 + 32 = 40.
    const int e = vh / 2 - th;
    if (textUnits[DateUnit].enabled) {
        const int dh = textUnits[DateUnit].font.height;
        return QPoint(x, dh + (e - dh) / 2 + vh / 2 + u.y + 1);
    }
    return QPoint(x, e / 2 + vh / 2 + u.y);
}

// Paints the marks, the minute scale and, if asked, the fixed text over the image without clearing
// it; RenderAt passes false because its unit loop draws the fixed text.
void DialClockItem::DrawFace(QImage &image, bool withFixedText) const
{
    const DialGeometry geometry = Geometry();
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        FontRecord digitFont = font;
        digitFont.height = DigitMarkCellDots;
        const TextRasteriser digits(digitFont);
        for (int hour = 1; hour <= 12; ++hour) {
            const Mark &mark = QuarterHour(hour) ? quarterMark : hourMark;
            const QColor colour = QColor::fromRgb(DialColour(mark.colorIndex));
            const QPoint at = geometry.MarkPosition(hour);
            if (mark.shape == DigitMark) {
                // A paint device takes one active painter at a time, and the rasteriser draws into
                // the same image, so the painter pauses around each digit. begin() resets the
                // painter's settings, which is why the render hint is set again.
                painter.end();
                digits.Draw(image, at - QPoint(hour >= 10 ? 9 : 6, 6), QString::number(hour), colour.rgb());
                painter.begin(&image);
                painter.setRenderHint(QPainter::Antialiasing, false);
            } else if (mark.shape == LineMark) {
                painter.setPen(QPen(colour, 1));
                const int inset = QuarterHour(hour) ? QuarterLineMarkInsetDots : LineMarkInsetDots;
                painter.drawLine(at, geometry.MarkLineEnd(hour, inset));
            } else {
                // A mark size of 0 still draws a filled dot of radius 1.
                const int r = std::max(1, mark.sizeDots);
                painter.setPen(QPen(colour, 1));
                painter.setBrush(colour);
                painter.drawEllipse(at, r, r);
                painter.setBrush(Qt::NoBrush);
            }
        }
        if (minuteScale) {
            for (int minute = 0; minute < 60; ++minute) {
                // Every fifth minute coincides with an hour mark and is skipped; each other minute
                // gets a 2 x 2 red square whose lower right dot is the minute position.
                if (minute % 5 == 0)
                    continue;
                const QPoint at = geometry.MinutePosition(minute);
                painter.fillRect(QRect(at.x() - 1, at.y() - 1, 2, 2), QColor(255, 0, 0));
            }
        }
    }
    // Drawn after the painter's scope closes, so no painter is active while the rasteriser writes.
    const TextUnit &fixed = textUnits[FixedTextUnit];
    if (withFixedText && fixed.enabled && !fixed.text.isEmpty()) {
        const TextRasteriser rasteriser(fixed.font);
        rasteriser.Draw(image, UnitPosition(FixedTextUnit, rasteriser.Extent(fixed.text)), fixed.text,
                        DialColour(fixed.colorIndex));
    }
}

QImage DialClockItem::FaceImage() const
{
    // A zero size or a failed allocation yields a null image, which is returned as it is.
    QImage face(std::max(0, widthDots()), std::max(0, heightDots()), QImage::Format_RGB32);
    if (face.isNull())
        return face;
    face.fill(Qt::black);
    DrawFace(face, true);
    return face;
}

namespace {

void DrawHand(QImage &image, const std::array<QPoint, 4> &corners, QRgb rgb)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor colour = QColor::fromRgb(rgb);
    painter.setPen(QPen(colour, 1));
    painter.setBrush(colour);
    painter.drawPolygon(QPolygon(QList<QPoint>(corners.begin(), corners.end())));
}

void DrawSecondHand(QImage &image, const QLine &line, int width, QRgb rgb)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor::fromRgb(rgb), std::max(1, width), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(line);
}

} // namespace

// Example: t = 37 is the hour hand at 7:24, and t = 75 is the minute hand at minute 15; seconds
// are 0.
std::array<QPoint, 4> DialClockItem::HandCorners(int t) const
{
    const DialGeometry geometry = Geometry();
    if (t < 60)
        return geometry.HourHand(t / 5, 12 * (t % 5), 0, hourHand.width);
    return geometry.MinuteHand(t - 60, 0, minuteHand.width);
}

// EncodeData cuts this bitmap to the hand's HandBox before packing.
QImage DialClockItem::HandImage(int t) const
{
    QImage image(std::max(0, widthDots()), std::max(0, heightDots()), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::black);
    DrawHand(image, HandCorners(t), DialColour(t < 60 ? hourHand.colorIndex : minuteHand.colorIndex));
    return image;
}

void DialClockItem::Draw() { RenderAt(clock()); }

void DialClockItem::RenderAt(const QDateTime &now)
{
    // A failure leaves empty bitmaps and pageCount -1; success gives one page, starting at page 0.
    currentPage = 0;
    if (widthDots() <= 0 || heightDots() <= 0 || !ResetBitmaps(widthDots(), heightDots())) {
        contentBitmap = QImage();
        frameBitmap = QImage();
        pageCount = -1;
        return;
    }
    const QTime time = now.time();
    const DialGeometry geometry = Geometry();
    // The face goes down without its fixed text, which the unit loop draws; the hands follow in
    // the order hour, minute, second, each over the last.
    DrawFace(contentBitmap, false);
    DrawHand(contentBitmap, geometry.HourHand(time.hour(), time.minute(), time.second(), hourHand.width),
             DialColour(hourHand.colorIndex));
    DrawHand(contentBitmap, geometry.MinuteHand(time.minute(), time.second(), minuteHand.width),
             DialColour(minuteHand.colorIndex));
    DrawSecondHand(contentBitmap, geometry.SecondLine(time.second()), secondHand.width,
                   DialColour(secondHand.colorIndex));
    // The text units lie on top of the hands.
    for (int unit = 0; unit < TextUnitCount; ++unit) {
        const TextUnit &u = textUnits[size_t(unit)];
        const QString text = UnitText(unit, now);
        if (!u.enabled || text.isEmpty())
            continue;
        const TextRasteriser rasteriser(u.font);
        const QPoint at = UnitPosition(unit, rasteriser.Extent(text));
        // Positions refresh only for a shown, non-empty unit; EncodeData writes whatever the last
        // render left.
        if (unit == DateUnit)
            datePosition = at;
        else if (unit == WeekdayUnit)
            weekdayPosition = at;
        rasteriser.Draw(contentBitmap, at, text, DialColour(u.colorIndex));
    }
    {
        QPainter painter(&frameBitmap);
        // The item-sized content is scaled to the visible rectangle's size, at its left edge and
        // row 0.
        painter.drawImage(QRect(visibleRect.left, 0, visibleRect.width(), visibleRect.height()), contentBitmap);
    }
    pageCount = 1;
}

namespace {

// The glyph sizes of a dial block, as measured (not rounded).
struct DialGlyphSizes
{
    QSize weekday;   // "星期一" or "AAAA" in the weekday unit's font
    QSize digit;     // "1" in the date unit's font
    QSize unit;      // "年" in the date unit's font
};

// Each glyph set is sized by one sample text: digits and separators take the size of 1, and the
// unit glyphs take that of 年.
DialGlyphSizes GlyphSizesOf(const DialClockItem &dial)
{
    const FontRecord &dateFont = dial.textUnits[DialClockItem::DateUnit].font;
    const FontRecord &weekdayFont = dial.textUnits[DialClockItem::WeekdayUnit].font;
    return {MeasureText(weekdayFont, dial.EnglishWeekdays() ? QStringLiteral("AAAA") : QString::fromUtf8("星期一")),
            MeasureText(dateFont, QStringLiteral("1")), MeasureText(dateFont, QString::fromUtf8("年"))};
}

} // namespace

// The block is built locally and appended to `out` only at the end, so a refusal (return 0) leaves
// `out` untouched; success returns the block's size.
int DialClockItem::EncodeData(std::vector<quint8> &out) const
{
    const int w = widthDots(), h = heightDots();
    if (w <= 0 || h <= 0)
        return 0;
    const DialGeometry geometry = Geometry();
    const DialGlyphSizes sizes = GlyphSizesOf(*this);
    const TextUnit &date = textUnits[DateUnit];
    const TextUnit &weekday = textUnits[WeekdayUnit];
    const TextUnit &fixed = textUnits[FixedTextUnit];
    // The weekday glyph size is checked only when that unit is shown, since otherwise no weekday
    // glyphs are written.
    if (!FitsByte(date.font.height) || !FitsByte(fixed.font.height)
        || (weekday.enabled && (!FitsByte(sizes.weekday.width()) || !FitsByte(sizes.weekday.height()))))
        return 0;

    const PlanePacking packing = PlanePacking::Of(*this);
    std::vector<quint8> block;
    AppendU32(block, HandTablePosition);
    AppendU8(block, hourHand.colorIndex + 1);
    AppendU8(block, minuteHand.colorIndex + 1);
    AppendU8(block, secondHand.colorIndex + 1);
    AppendU8(block, Flags());
    // Half the date font height, rounded down: 25 stores 12.
    AppendU8(block, date.font.height / 2);
    AppendU8(block, date.font.height);
    AppendU8(block, fixed.font.height);
    AppendU8(block, fixed.font.height);
    // Offsets are reserved as zero and patched with block.size() just before the part they point
    // to is appended.
    const size_t dateCodeOffsetAt = block.size();
    AppendU32(block, 0);
    const size_t digitOffsetAt = block.size();
    AppendU32(block, 0);
    const size_t unitOffsetAt = block.size();
    AppendU32(block, 0);
    // A text moved (or too wide) past the face's left or top edge starts at 0: the
    // fields hold no negative positions.
    const auto position = [](int dots) { return qBound(0, dots, 0xFFFF); };
    AppendU16(block, position(datePosition.x()));
    AppendU16(block, position(datePosition.y()));
    AppendU8(block, date.colorIndex + 1);
    AppendU16(block, position(weekdayPosition.x()));
    AppendU16(block, position(weekdayPosition.y()));
    AppendU8(block, weekday.colorIndex + 1);
    // 4 + 4 + 4 + 12 + 5 + 5 = 34 bytes so far, so the hand table starts here.
    Q_ASSERT(block.size() == HandTablePosition);
    // 480 zero bytes for the 120 table entries, each patched as its hand image is appended.
    block.resize(block.size() + 4 * HandImageCount, 0);
    for (int second = 0; second < 60; ++second) {
        const QLine line = geometry.SecondLine(second);
        // 60 lines of 4 bytes: 514 + 240 = 754. A coordinate outside 0-255 refuses the dial.
        for (int value : {line.x1(), line.y1(), line.x2(), line.y2()}) {
            if (!FitsByte(value))
                return 0;
            AppendU8(block, value);
        }
    }
    Q_ASSERT(block.size() == FacePosition);

    std::vector<quint8> packed;
    if (PackPlanes(FaceImage(), packed, true, packing) <= 0)
        return 0;
    block.insert(block.end(), packed.begin(), packed.end());
    for (int t = 0; t < HandImageCount; ++t) {
        // The entry points at this image's 4-byte box header, not at its pixel data.
        Patch32(block, HandTablePosition + 4 * size_t(t), block.size());
        const QRect box = DialGeometry::HandBox(HandCorners(t));
        // A box whose left rounds below 0 fails this check too.
        for (int value : {box.left(), box.top(), box.width(), box.height()})
            if (!FitsByte(value))
                return 0;
        AppendU8(block, box.left());
        AppendU8(block, box.top());
        AppendU8(block, box.width());
        AppendU8(block, box.height());
        // Parts of the box beyond the item come out black.
        PackPlanes(HandImage(t).copy(box), packed, true, packing);
        block.insert(block.end(), packed.begin(), packed.end());
    }

    Patch32(block, dateCodeOffsetAt, block.size());
    AppendCode(block, DateCode());
    AppendU8(block, 0);
    if (weekday.enabled) {
        AppendU8(block, sizes.weekday.width());
        AppendU8(block, sizes.weekday.height());
        AppendGlyphs(block, weekday.font, WeekdayNames(EnglishWeekdays()), sizes.weekday);
    } else {
        AppendU8(block, 0);
    }
    Patch32(block, digitOffsetAt, block.size());
    // Ten digits plus the separator twice give the 12 glyphs DataSize counts.
    AppendGlyphs(block, date.font, DigitTexts() << DateSeparator() << DateSeparator(), sizes.digit);
    Patch32(block, unitOffsetAt, block.size());
    AppendGlyphs(block, date.font, UnitGlyphTexts(), sizes.unit);
    out.insert(out.end(), block.begin(), block.end());
    return int(block.size());
}

// Mirrors EncodeData's layout arithmetically, without packing, with `planes` colour planes per
// image; the frame count is unused, and -1 means an empty item.
qint64 DialClockItem::DataSize(int) const
{
    const int w = widthDots(), h = heightDots();
    if (w <= 0 || h <= 0)
        return -1;
    const qint64 planes = renderContext.colourCount();
    const DialGlyphSizes sizes = GlyphSizesOf(*this);
    // Example: 64 x 32 dots with 2 planes gives 2 x 2048 / 8 = 512 face bytes, 1266 with the
    // header.
    qint64 size = FacePosition + planes * (qint64(w) * h / 8);
    for (int t = 0; t < HandImageCount; ++t) {
        const QRect box = DialGeometry::HandBox(HandCorners(t));
        // Box widths are multiples of 8, so width x height / 8 is exact per plane; the 4 is the
        // box header.
        size += 4 + planes * (qint64(box.width()) * box.height() / 8);
    }
    // A length byte, one byte per character, then the terminating 0.
    size += 1 + DateCode().size() + 1;
    size += textUnits[WeekdayUnit].enabled ? 2 + 7 * GlyphBytes(sizes.weekday) : 1;
    size += 12 * GlyphBytes(sizes.digit) + 15 * GlyphBytes(sizes.unit);
    return size;
}

// store replaces `properties` with the current settings. Loading reads them back, clamping numbers
// into range, and ignores a list that is not exactly 46 long.
void DialClockItem::ExchangeProperties(QStringList &properties, bool store)
{
    if (store) {
        properties = QStringList{PropertyFlag(shape == Oval), PropertyFlag(minuteScale != 0)};
        for (const Mark *mark : {&hourMark, &quarterMark})
            properties << QString::number(mark->sizeDots) << QString::number(mark->colorIndex)
                       << QString::number(mark->shape);
        for (const Hand *hand : {&hourHand, &minuteHand, &secondHand})
            properties << QString::number(hand->width) << QString::number(hand->colorIndex);
        for (const TextUnit &unit : textUnits)
            properties << QString::number(unit.enabled) << unit.text << unit.font.faceName
                       << QString::number(unit.font.height) << QString::number(unit.colorIndex)
                       << QString::number(unit.font.weight) << QString::number(unit.font.italic)
                       << QString::number(unit.font.underline) << QString::number(unit.x)
                       << QString::number(unit.y);
        properties << PropertyFlag(lastFlag != 0) << lastString;
        return;
    }
    if (properties.size() != PropertyCount)
        return;
    const QStringList &p = properties;
    const auto colour = [](const QString &s) { return qBound(0, PropertyNumber(s), ColourIndexCountMax - 1); };
    const auto setting = [](const QString &s) { return qBound(0, PropertyNumber(s), MaxSetting); };
    // Only the exact string 1 selects the oval shape or the minute scale.
    shape = p[0] == QLatin1String("1") ? Oval : Round;
    minuteScale = p[1] == QLatin1String("1") ? 1 : 0;
    // Index trace: marks use 2-7, hands 8-13, and the text units 14-43 in tens, leaving 44 and 45.
    int i = 2;
    for (Mark *mark : {&hourMark, &quarterMark}) {
        mark->sizeDots = setting(p[i]);
        mark->colorIndex = colour(p[i + 1]);
        mark->shape = qBound(int(DotMark), PropertyNumber(p[i + 2]), int(LineMark));
        i += 3;
    }
    for (Hand *hand : {&hourHand, &minuteHand, &secondHand}) {
        hand->width = setting(p[i]);
        hand->colorIndex = colour(p[i + 1]);
        i += 2;
    }
    for (TextUnit &unit : textUnits) {
        const int enabled = PropertyNumber(p[i]);
        // A negative enabled field leaves the unit unchanged, but its ten strings are still
        // stepped over.
        if (enabled >= 0) {
            unit.enabled = enabled != 0 ? 1 : 0;
            unit.text = p[i + 1];
            unit.font.faceName = p[i + 2];
            unit.font.height = qBound(MinFontHeight, PropertyNumber(p[i + 3]), MaxFontHeight);
            unit.colorIndex = colour(p[i + 4]);
            unit.font.weight = qBound(0, PropertyNumber(p[i + 5]), MaxFontWeight);
            unit.font.italic = PropertyNumber(p[i + 6]) != 0 ? 1 : 0;
            unit.font.underline = PropertyNumber(p[i + 7]) != 0 ? 1 : 0;
            unit.x = PropertyNumber(p[i + 8]);
            unit.y = PropertyNumber(p[i + 9]);
        }
        i += 10;
    }
    lastFlag = p[44] == QLatin1String("1") ? 1 : 0;
    lastString = p[45];
}
