#pragma once

#include "items/itemclock.h"
#include "model/item.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

// A date and time item: up to three parts (date, weekday, time of day), each with
// its format and colour, on one line or one line per part. The controller keeps the
// time itself: the item sends the formats as codes, where each part goes, and the
// glyphs (digits, separators, units, weekday names) in the item's font; the preview
// draws the parts for the time of the item's clock. The area owns it and is fitted
// to its content.
//
// Data block (big-endian; positions relative to the block, the three offsets hold
// positions within the block and the screen data builder makes them absolute):
//   0   8      flags: bit 0 date, bit 1 time, bit 2 weekday, bit 3 English weekdays
//   1   16     width of "A"      3  16  height of "A"
//   5   16     width of "年"     7  16  height of "年"
//   9   32     offset of the date code (37)
//   13  32     offset of the digit glyphs      17  32  offset of the unit glyphs
//   21  8      1
//   22  8      date colour + 1   23  8  weekday colour + 1   24  8  time colour + 1
//   25  6x16   x, y of the date, the weekday and the time
//   37  8+n    date code: length, then one byte per character (0 when disabled)
//       8+m    time code, the same way
//       ...    weekday enabled only: glyph width (a multiple of 8) and height, 8 bits
//              each, then the seven names Monday to Sunday
//       ...    digit glyphs: "0"-"9", the date separator, ":", of the size of "1"
//              with the width rounded up to a multiple of 8
//       ...    unit glyphs: 年 月 日 时 分 秒 星 期 一 二 三 四 五 六 日, of the size of
//              "年" with the width rounded up to a multiple of 8
// Glyphs are red on black at the top left, packed without colour planes.
// Formerly CDateInfo.
class DateTimeItem : public Item
{
public:
    static constexpr int PropertyCount = 15;
    static constexpr int DateCodePosition = 37;

    enum Part { DatePart = 0, WeekdayPart = 1, TimePart = 2 };
    static constexpr int PartCount = 3;
    enum Layout { SingleLine = 0, LinePerPart = 1 };

    struct PartSettings
    {
        int enabled = 0;
        QString format;
        int colorIndex = 0;
        bool operator==(const PartSettings &) const = default;
    };

    // The formats the date panel offers.
    static QStringList DateFormats();
    static QStringList WeekdayFormats();
    static QStringList TimeFormats();

    explicit DateTimeItem(ItemClock clock = SystemClock());

    // RenderAt the time of the item's clock.
    void Draw() override;
    // Builds the three texts for `now`, sizes the content to them (see ContentSizeOf),
    // draws the enabled parts in their colours, records where each went, copies the
    // content into the frame bitmap (both have the content size) and sets one page.
    void RenderAt(const QDateTime &now);
    // The data block above. Returns the bytes appended; 0 when the font is too large
    // for the one-byte sizes of the weekday glyphs.
    int EncodeData(std::vector<quint8> &out) const override;
    // The 15 strings: layout, font height, face, bold, italic, underline, then
    // enabled, format and colour of the date, the weekday and the time.
    void ExchangeProperties(QStringList &properties, bool store) override;
    std::unique_ptr<Item> Clone() const override { return std::make_unique<DateTimeItem>(*this); }
    // 38 + date code length + time code length + 1 + (weekday: 7 glyphs + 2) + 12
    // digit glyphs + colour count x 15 unit glyphs.
    qint64 DataSize(int frameCount) const override;

    // The texts of the date, the weekday and the time at `now`; empty when disabled.
    std::array<QString, PartCount> DisplayTexts(const QDateTime &now) const;
    // The content size and the positions of the parts for `texts` (see Render).
    struct Placement
    {
        QSize contentSize;
        std::array<QPoint, PartCount> positions;
    };
    Placement PlacementOf(const std::array<QString, PartCount> &texts) const;

    // The codes the controller reads its formats from.
    QString DateCode() const;
    QString TimeCode() const;
    // Glyph 10 of the digit set: the first of "/", "-", "." that the date format
    // holds after its first character, else a space.
    QString DateSeparator() const;
    quint8 Flags() const;
    bool EnglishWeekdays() const;

    std::array<PartSettings, PartCount> parts;
    int layout = SingleLine;
    // Content size of the last Render, in dots; the area is fitted to it.
    QSize contentSize{0, 0};
    // Where each part was drawn by the last Render, item coordinates in dots.
    std::array<QPoint, PartCount> positions{};
    ItemClock clock;
};
