#pragma once

#include "items/itemclock.h"
#include "model/item.h"

#include <QDateTime>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

// A timing item: the days, hours, minutes and seconds between now and a target
// moment, optionally after a caption. The controller counts with its own clock; the
// item sends the target, which units to show, where caption and number go, and the
// glyphs of the digits, the caption and the unit labels. The preview counts with
// the item's clock. The area owns it and is fitted to its content.
//
// Data block (big-endian; positions relative to the block; the offset at 25 holds a
// position within the block, which the screen data builder makes absolute):
//   0   8   flags: bit 0 second unit, bit 1 minute unit, bit 2 hour unit, bit 3 day
//           unit, bit 4 units shown, bit 5 caption not empty, bit 6 two lines
//   1   16  width of "A"          3  16  height of "A"
//   5   8   caption colour + 1    6  8   time colour + 1
//   7   16  caption x   9 16 caption y   11 16 time x   13 16 time y
//   15  16  caption width   17, 19, 21, 23  16 each: day, hour, minute, second
//           label widths (all as measured)
//   25  32  offset of the glyphs (36)
//   29  8   target second, 30 minute, 31 hour (0xFF when the target is invalid)
//   32  8   target day, 33 month 1-12, 34 weekday Sunday 1 ... Saturday 7 (0 when
//           invalid)
//   35  8   target year - 2000, low 8 bits
//   36  ... digits "0"-"9" of the size of "1"; the caption (when not empty); the day,
//           hour, minute and second labels; each glyph's width rounded up to a
//           multiple of 8, red on black, packed without colour planes
// Formerly CTimingInfo.
class TimingItem : public Item
{
public:
    static constexpr int PropertyCount = 20;
    static constexpr int GlyphPosition = 36;
    // The count is kept below this many days; a farther target is moved here.
    static constexpr int MaxDays = 999;
    static constexpr qint64 SecondsPerDay = 86400;
    static constexpr qint64 DefaultLeadSeconds = 30 * SecondsPerDay;

    enum Unit { DayUnit = 0, HourUnit = 1, MinuteUnit = 2, SecondUnit = 3 };
    static constexpr int UnitCount = 4;
    enum Layout { SingleLine = 0, TwoLines = 1 };
    enum Alignment { AlignLeft = 0, AlignCentre = 1, AlignRight = 2 };

    struct UnitSettings
    {
        int enabled = 0;
        QString label;
        bool operator==(const UnitSettings &) const = default;
    };

    // The target starts 30 days after the clock's current time.
    explicit TimingItem(ItemClock clock = SystemClock());

    // RenderAt the time of the item's clock.
    void Draw() override;
    // Builds the display text for `now` (moving a target 999 days or more away to
    // exactly 999 days after `now`, see targetMoved), lays caption and time out,
    // draws them in their colours, copies the content into the frame bitmap (both of
    // the content size) and sets one page.
    void RenderAt(const QDateTime &now);
    int EncodeData(std::vector<quint8> &out) const override;
    // The 20 strings: target "yyyy-MM-dd HH:mm:ss", time colour, caption, caption
    // colour, face, height, bold, italic, underline, alignment, units shown, then
    // enabled and label of days, hours, minutes and seconds, and the layout.
    void ExchangeProperties(QStringList &properties, bool store) override;
    std::unique_ptr<Item> Clone() const override { return std::make_unique<TimingItem>(*this); }
    // The size of the data block as EncodeData writes it.
    qint64 DataSize(int frameCount) const override;

    // The text of the count at `now`, e.g. "  1天 2时 3分 4秒".
    QString DisplayText(const QDateTime &now) const;
    quint8 Flags() const;
    // The content size and where caption and time go, for the time text `timeText`.
    struct Placement
    {
        QSize contentSize;
        QPoint captionAt;
        QPoint timeAt;
    };
    Placement PlacementOf(const QString &timeText) const;

    int layout = SingleLine;
    int alignment = AlignLeft;     // of the caption in two-line layout
    int unitsShown = 1;
    int timeColorIndex = 0;
    int captionColorIndex = 0;
    QDateTime target;
    QString caption;
    std::array<UnitSettings, UnitCount> units;
    // Content size of the last Render, in dots; the area is fitted to it.
    QSize contentSize{0, 0};
    QPoint timeAt;                 // where the last Render drew the time
    QPoint captionAt;              // and the caption
    // Set by the Render that moved a far target to 999 days; the panel reports it
    // (TimeIntervalOver999) and clears it.
    bool targetMoved = false;
    ItemClock clock;
};
