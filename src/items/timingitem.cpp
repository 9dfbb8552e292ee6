/*
 * Counts the days, hours, minutes and seconds between a moment and a target, draws that count
 * after an optional caption, and packs what the controller needs to draw it itself. RenderAt first
 * caps a far target, then builds the text (DisplayText), positions caption and time (PlacementOf)
 * and draws them. It keeps contentSize, captionAt and timeAt, which EncodeData writes into the
 * block header. EncodeData and DataSize both take their glyph list from GlyphsOf, so the size
 * DataSize reports is the size EncodeData writes. ExchangeProperties turns the settings into the
 * 20 property strings and reads them back.
 */
#include "items/timingitem.h"

#include "items/clockglyphs.h"
#include "items/colourtable.h"
#include "items/textrasteriser.h"
#include "model/nodekind.h"

#include <QImage>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString TargetFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
constexpr int TargetTextLength = 19;

// A target typed as "%d-%d-%d %d:%d:%d"; invalid when any field is out of range.
QDateTime ParseTarget(const QString &text)
{
    // The match is anchored only at the start, so text after the seconds is ignored;
    // ExchangeProperties also requires exactly 19 characters.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([+-]?\\d+)-\\s*([+-]?\\d+)-\\s*([+-]?\\d+)\\s+([+-]?\\d+):\\s*([+-]?\\d+):\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return QDateTime();
    const auto field = [&match](int i) { return match.captured(i).toInt(); };
    const QDate date(field(1), field(2), field(3));
    const QTime time(field(4), field(5), field(6));
    // QDate and QTime reject out-of-range fields such as month 13 or minute 60, so such a target
    // is invalid rather than carried over into the next field.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

// Right-aligned in `width` characters, padded with spaces.
QString Number(qint64 value, int width) { return QStringLiteral("%1").arg(value, width); }

} // namespace

TimingItem::TimingItem(ItemClock itemClock) : Item(KindTiming), clock(std::move(itemClock))
{
    // A null clock is replaced, so Draw can always call it.
    if (!clock)
        clock = SystemClock();
    target = clock().addSecs(DefaultLeadSeconds);
    // Only the day unit starts enabled.
    units[DayUnit] = {1, QString::fromUtf8("天")};
    units[HourUnit] = {0, QString::fromUtf8("时")};
    units[MinuteUnit] = {0, QString::fromUtf8("分")};
    units[SecondUnit] = {0, QString::fromUtf8("秒")};
}

QString TimingItem::DisplayText(const QDateTime &now) const
{
    qint64 d = now.secsTo(target);
    // An invalid target or moment shows a count of zero.
    if (!target.isValid() || !now.isValid())
        d = 0;
    // A count of 999 days or more, whichever side of the target it lies, is shown as exactly 999
    // days, so the days never need more than three digits.
    if (qAbs(d / SecondsPerDay) >= MaxDays)
        d = MaxDays * SecondsPerDay;
    // Integer division truncates toward zero; each unit is the magnitude of the
    // remainder, so the text is the same before and after the target.
    const qint64 days = qAbs(d / SecondsPerDay);
    // Worked example, one second past 1 day 1:01:00 before the target: d = -90061, d / 86400 = -1,
    // d / 3600 = -25, so hours = |-25 + 24| = 1. In the same way minutes = |-1501 + 1500| = 1 and
    // seconds = |-90061 + 90060| = 1.
    const qint64 hours = qAbs(d / 3600 - 24 * (d / SecondsPerDay));
    const qint64 minutes = qAbs(d / 60 - 60 * (d / 3600));
    const qint64 seconds = qAbs(d - 60 * (d / 60));
    const auto label = [this](int unit) { return unitsShown ? units[size_t(unit)].label : QString(); };
    QString text = Number(days, 3) + label(DayUnit);
    // Days are always shown. Each smaller unit that is enabled also brings in every larger one, so
    // enabling only seconds still shows hours and minutes.
    if (units[SecondUnit].enabled || units[MinuteUnit].enabled || units[HourUnit].enabled)
        text += Number(hours, 2) + label(HourUnit);
    if (units[SecondUnit].enabled || units[MinuteUnit].enabled)
        text += Number(minutes, 2) + label(MinuteUnit);
    if (units[SecondUnit].enabled)
        text += Number(seconds, 2) + label(SecondUnit);
    return text;
}

quint8 TimingItem::Flags() const
{
    return quint8((units[SecondUnit].enabled ? 0x01 : 0) | (units[MinuteUnit].enabled ? 0x02 : 0)
                  | (units[HourUnit].enabled ? 0x04 : 0) | (units[DayUnit].enabled ? 0x08 : 0)
                  | (unitsShown ? 0x10 : 0) | (caption.isEmpty() ? 0 : 0x20) | (layout == TwoLines ? 0x40 : 0));
}

TimingItem::Placement TimingItem::PlacementOf(const QString &timeText) const
{
    const TextRasteriser rasteriser(font);
    const int captionWidth = caption.isEmpty() ? 0 : rasteriser.Extent(caption).width();
    const QSize time = rasteriser.Extent(timeText);
    Placement placement;
    if (layout == TwoLines) {
        const int width = std::max(captionWidth, time.width());
        // Both rows are one cell high, since Extent always gives the cell height.
        const int height = 2 * time.height();
        placement.contentSize = QSize(width, height);
        const int captionX = alignment == AlignCentre ? (width - captionWidth) / 2
                             : alignment == AlignRight ? width - captionWidth
                                                       : 0;
        placement.captionAt = QPoint(captionX, 0);
        // The time is right-aligned on the second row; only the caption follows `alignment`.
        placement.timeAt = QPoint(width - time.width(), height / 2);
        return placement;
    }
    // The numbers start on a byte boundary after the caption; the content is wide
    // enough for them even where that gap makes the line longer than measured.
    const int timeX = RoundUpTo8(captionWidth);
    const int measured = rasteriser.Extent(caption + timeText).width();
    placement.contentSize = QSize(RoundUpTo8(std::max(measured, timeX + time.width())), time.height());
    placement.captionAt = QPoint(0, 0);
    placement.timeAt = QPoint(timeX, 0);
    return placement;
}

void TimingItem::Draw() { RenderAt(clock()); }

void TimingItem::RenderAt(const QDateTime &now)
{
    // The target itself is moved before the text is built, so the text, the packed target and
    // targetMoved agree.
    if (target.isValid() && now.isValid() && qAbs(now.secsTo(target) / SecondsPerDay) >= MaxDays) {
        target = now.addSecs(MaxDays * SecondsPerDay);
        targetMoved = true;
    }
    const QString timeText = DisplayText(now);
    const Placement placement = PlacementOf(timeText);
    contentSize = placement.contentSize;
    captionAt = placement.captionAt;
    timeAt = placement.timeAt;
    // When the content cannot be started nothing is drawn, but the size and positions just
    // computed are kept.
    if (!StartContent(*this, contentSize))
        return;
    const TextRasteriser rasteriser(font);
    rasteriser.Draw(contentBitmap, captionAt, caption, ColourOf(captionColorIndex, renderContext.pixels));
    rasteriser.Draw(contentBitmap, timeAt, timeText, ColourOf(timeColorIndex, renderContext.pixels));
    FinishContent(*this);
}

namespace {

// The glyphs of a timing block after the digits: the caption when there is one,
// then the four labels, each with its width rounded up to a multiple of 8.
struct TimingGlyph
{
    QString text;
    QSize size;
};

std::vector<TimingGlyph> GlyphsOf(const TimingItem &item)
{
    std::vector<TimingGlyph> glyphs;
    const QSize one = MeasureText(item.font, QStringLiteral("1"));
    for (const QString &digit : DigitTexts())
        glyphs.push_back({digit, QSize(RoundUpTo8(one.width()), one.height())});
    const auto add = [&](const QString &text) {
        const QSize measured = text.isEmpty() ? QSize(0, 0) : MeasureText(item.font, text);
        glyphs.push_back({text, QSize(RoundUpTo8(measured.width()), measured.height())});
    };
    if (!item.caption.isEmpty())
        add(item.caption);
    // Each label adds a glyph even when empty (0 by 0), so the caption, when there is one, is
    // followed by the four labels in unit order.
    for (const TimingItem::UnitSettings &unit : item.units)
        add(unit.label);
    return glyphs;
}

int MeasuredWidth(const FontRecord &font, const QString &text)
{
    return text.isEmpty() ? 0 : MeasureText(font, text).width();
}

} // namespace

int TimingItem::EncodeData(std::vector<quint8> &out) const
{
    std::vector<quint8> block;
    const QSize letterA = MeasureText(font, QStringLiteral("A"));
    AppendU8(block, Flags());
    AppendU16(block, letterA.width());
    AppendU16(block, letterA.height());
    // Colour indices are sent one higher than the item keeps them.
    AppendU8(block, captionColorIndex + 1);
    AppendU8(block, timeColorIndex + 1);
    AppendU16(block, captionAt.x());
    AppendU16(block, captionAt.y());
    AppendU16(block, timeAt.x());
    AppendU16(block, timeAt.y());
    // The widths sent are as measured; only the glyphs themselves are rounded up to multiples of
    // 8.
    AppendU16(block, MeasuredWidth(font, caption));
    for (const UnitSettings &unit : units)
        AppendU16(block, MeasuredWidth(font, unit.label));
    AppendU32(block, GlyphPosition);
    if (target.isValid()) {
        const QDate date = target.date();
        const QTime time = target.time();
        AppendU8(block, time.second());
        AppendU8(block, time.minute());
        AppendU8(block, time.hour());
        AppendU8(block, date.day());
        AppendU8(block, date.month());
        // Qt numbers Monday 1 to Sunday 7; % 7 + 1 turns Sunday into 1 and Saturday into 7.
        AppendU8(block, date.dayOfWeek() % 7 + 1);
        AppendU8(block, date.year() - 2000);
    } else {
        for (int value : {0xFF, 0xFF, 0xFF, 0, 0, 0, 0})
            AppendU8(block, value);
    }
    // The header fields add up to exactly 36 bytes, the offset written at 25.
    Q_ASSERT(block.size() == GlyphPosition);
    for (const TimingGlyph &glyph : GlyphsOf(*this))
        AppendGlyph(block, font, glyph.text, glyph.size);
    out.insert(out.end(), block.begin(), block.end());
    // The block is appended to `out`, and its own size is returned.
    return int(block.size());
}

qint64 TimingItem::DataSize(int) const
{
    // The frame count is not used. The sum must follow EncodeData: the fixed header plus each
    // glyph of GlyphsOf.
    qint64 size = GlyphPosition;
    for (const TimingGlyph &glyph : GlyphsOf(*this))
        size += GlyphBytes(glyph.size);
    return size;
}

void TimingItem::ExchangeProperties(QStringList &properties, bool store)
{
    if (store) {
        // Bold is stored only as "weight differs from normal".
        properties = QStringList{target.isValid() ? target.toString(TargetFormat) : QString(),
                                 QString::number(timeColorIndex),
                                 caption,
                                 QString::number(captionColorIndex),
                                 font.faceName,
                                 QString::number(font.height),
                                 PropertyFlag(font.weight != FontRecord::WeightNormal),
                                 PropertyFlag(font.italic != 0),
                                 PropertyFlag(font.underline != 0),
                                 QString::number(alignment),
                                 QString::number(unitsShown)};
        // Each unit adds two strings, so the list comes to 11 + 8 + 1 = 20.
        for (const UnitSettings &unit : units)
            properties << QString::number(unit.enabled) << unit.label;
        properties << QString::number(layout);
        return;
    }
    // A list of any other length changes nothing.
    if (properties.size() != PropertyCount)
        return;
    const QStringList &p = properties;
    // A target of another length, or one that does not parse, keeps the current target.
    if (p[0].size() == TargetTextLength) {
        if (const QDateTime parsed = ParseTarget(p[0]); parsed.isValid())
            target = parsed;
    }
    timeColorIndex = qBound(0, PropertyNumber(p[1]), ColourIndexCountMax - 1);
    caption = p[2];
    captionColorIndex = qBound(0, PropertyNumber(p[3]), ColourIndexCountMax - 1);
    ReadFontProperties(font, p[4], p[5], p[6], p[7], p[8]);
    alignment = qBound(int(AlignLeft), PropertyNumber(p[9]), int(AlignRight));
    // Any text other than "0" shows the units, while a unit is enabled only by exactly "1".
    unitsShown = p[10] == QLatin1String("0") ? 0 : 1;
    for (int unit = 0; unit < UnitCount; ++unit) {
        units[size_t(unit)].enabled = p[11 + 2 * unit] == QLatin1String("1") ? 1 : 0;
        units[size_t(unit)].label = p[12 + 2 * unit];
    }
    // Any layout number other than TwoLines reads as single line.
    layout = PropertyNumber(p[19]) == TwoLines ? TwoLines : SingleLine;
}
