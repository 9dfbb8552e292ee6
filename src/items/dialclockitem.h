#pragma once

#include "items/itemclock.h"
#include "model/item.h"

#include <QLine>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class DialGeometry;

// An analogue dial clock: a round or oval face with hour marks and an optional
// minute scale, hour, minute and second hands, and up to three text units (a fixed
// text, the date, the weekday). The controller keeps the time: the item sends the
// face, every hour and minute hand position as an image, the second-hand lines, and
// the date and weekday as a code and glyphs. The preview draws the clock at the
// time of the item's clock. The area owns it.
//
// Data block (big-endian; positions relative to the block; the offsets at 0, 12, 16,
// 20 and the 120 at 34 hold positions within the block, which the screen data
// builder makes absolute):
//   0    32      offset of the hand image table (34)
//   4    8       hour hand colour + 1   5  minute hand colour + 1   6  second hand
//   7    8       flags: bit 0 date unit, bit 1 weekday unit, bit 2 English weekdays
//   8    8       date font height / 2   9  date font height
//   10   8       fixed text font height, 11 the same again
//   12   32      offset of the date code   16  32 digit glyphs   20  32 unit glyphs
//   24   16      date x    26 16 date y    28 8 date colour + 1
//   29   16      weekday x 31 16 weekday y 33 8 weekday colour + 1
//   34   120x32  offsets of the hand images: hour hand t = 0-59 at hour t / 5 and
//                minute 12 x (t mod 5); minute hand t = 60-119 at minute t - 60
//   514  60x4x8  second-hand lines, second w at 514 + 4w: tail x, tail y, tip x, tip y
//   754  ...     the face without hands (marks, minute scale, fixed text), item-sized,
//                packed with colour planes
//        ...     the 120 hand images: left x, top y, width, height (8 bits each), then
//                the image packed with colour planes
//        8+n     date code: length (0 without date unit), one byte per character
//        8       0
//        ...     weekday unit: glyph width and height (8 bits each) and the seven
//                names Monday to Sunday; without weekday unit a single 0
//        ...     digit glyphs "0"-"9", the date separator twice, of the size of "1"
//        ...     unit glyphs 年 月 日 时 分 秒 星 期 一 二 三 四 五 六 日, of the size of "年"
// Glyphs (date and digits in the date unit's font, weekday names in the weekday
// unit's) are red on black, packed without colour planes, at their measured sizes.
// Every 8-bit field must hold its value: EncodeData refuses (returns 0) a dial whose
// hand boxes, lines, glyph sizes or font heights do not fit in a byte.
// Formerly CDialInfo.
class DialClockItem : public Item
{
public:
    static constexpr int PropertyCount = 46;
    static constexpr int HandTablePosition = 34;
    static constexpr int SecondLinesPosition = 514;
    static constexpr int FacePosition = 754;
    static constexpr int HandImageCount = 120;

    enum Shape { Round = 0, Oval = 1 };
    enum MarkShape { DotMark = 0, DigitMark = 1, LineMark = 2 };
    enum TextUnitKind { FixedTextUnit = 0, DateUnit = 1, WeekdayUnit = 2 };
    static constexpr int TextUnitCount = 3;

    struct Mark
    {
        int sizeDots = 2;
        int colorIndex = 0;
        int shape = DotMark;
        bool operator==(const Mark &) const = default;
    };
    struct Hand
    {
        int width = 2;
        int colorIndex = 0;
        bool operator==(const Hand &) const = default;
    };
    // A text on the face; `text` is the fixed text, or the date or weekday format.
    struct TextUnit
    {
        int enabled = 0;
        QString text;
        FontRecord font;
        int colorIndex = 0;
        int x = 0;   // adjustments in dots of the computed position
        int y = 0;
        bool operator==(const TextUnit &) const = default;
    };

    // The date formats the dial offers, and its weekday formats.
    static QStringList DateFormats();
    static QStringList WeekdayFormats();

    explicit DialClockItem(ItemClock clock = SystemClock());

    // RenderAt the time of the item's clock.
    void Draw() override;
    // Draws the face, the hands at `now`'s hour, minute and second and the text units
    // into the item-sized content bitmap, stores the date and weekday positions, and
    // copies the content scaled to the visible rectangle into the frame bitmap.
    void RenderAt(const QDateTime &now);
    int EncodeData(std::vector<quint8> &out) const override;
    // The 46 strings: shape, minute scale, hour mark size, colour, shape, 3-6-9 mark
    // size, colour, shape, hour, minute and second hand width and colour; per text
    // unit (fixed text, date, weekday) enabled, text, face, height, colour, weight,
    // italic, underline, x, y; then the last flag and string.
    void ExchangeProperties(QStringList &properties, bool store) override;
    std::unique_ptr<Item> Clone() const override { return std::make_unique<DialClockItem>(*this); }
    // The size of the data block as EncodeData writes it.
    qint64 DataSize(int frameCount) const override;

    DialGeometry Geometry() const;
    // The face without hands and without date and weekday.
    QImage FaceImage() const;
    // Hand image t (0-119) drawn alone on an item-sized black bitmap, and its corners.
    std::array<QPoint, 4> HandCorners(int t) const;
    // The date code: the date format with 年 nn, 月 yy, 日 rr, "/" and "-" as ".",
    // and "\" removed.
    QString DateCode() const;
    // The first of "/", ".", "-" the date format holds after its first character,
    // else a space.
    QString DateSeparator() const;
    bool EnglishWeekdays() const;
    quint8 Flags() const;
    // The text a unit shows at `now`: the fixed text, the filled-in date format or
    // the weekday name.
    QString UnitText(int unit, const QDateTime &now) const;
    // Where a unit's text of `extent` goes on the face (see the unit adjustments).
    QPoint UnitPosition(int unit, QSize extent) const;

    int shape = Round;
    int minuteScale = 0;
    Mark hourMark{2, 0, DotMark};
    Mark quarterMark{3, 0, DotMark};   // the marks at 3, 6, 9 and 12 o'clock
    Hand hourHand{2, 0};
    Hand minuteHand{2, 0};
    Hand secondHand{1, 0};
    std::array<TextUnit, TextUnitCount> textUnits;
    QPoint datePosition;
    QPoint weekdayPosition;
    // The last flag and string of the property list; kept, not drawn.
    int lastFlag = 0;
    QString lastString;
    ItemClock clock;

private:
    void DrawFace(QImage &image, bool withFixedText) const;
    QImage HandImage(int t) const;
};
