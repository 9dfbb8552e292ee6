#pragma once

#include "model/item.h"

#include <QDate>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

// What the clock-like items share: the glyph sets the controller composes its own
// clock from, the weekday names and the small measuring rules.

// Rounds dots up to the next multiple of 8 (whole bytes of a glyph row).
constexpr int RoundUpTo8(int dots) { return dots <= 0 ? 0 : (dots + 7) / 8 * 8; }

// Width and height of `text` in `font` as drawn (the height is the font's cell).
QSize MeasureText(const FontRecord &font, const QString &text);

// Bytes of one glyph of `size` packed without colour planes: one bit per dot,
// counted straight through the glyph; a final group of fewer than 8 dots is dropped.
qint64 GlyphBytes(QSize size);

// Draws `text` in red on a black bitmap of `size` with its top left at (0, 0) and
// appends the bitmap packed without colour planes (one bit per dot, first dot in
// bit 7, row after row, counted straight through). Returns the bytes appended.
int AppendGlyph(std::vector<quint8> &out, const FontRecord &font, const QString &text, QSize size);
// AppendGlyph for every text of `texts`, all of one size.
int AppendGlyphs(std::vector<quint8> &out, const FontRecord &font, const QStringList &texts, QSize size);

// Weekday names, Monday first: "星期一" ... "星期日", or "Mon" ... "Sun".
// `dayOfWeek` counts 1 (Monday) to 7 (Sunday), as QDate::dayOfWeek does.
QString WeekdayName(int dayOfWeek, bool english);
QStringList WeekdayNames(bool english);

// The weekday format that selects the English names.
bool IsEnglishWeekdayFormat(const QString &format);

// The fifteen unit glyphs of the date and time and the dial: 年 月 日 时 分 秒 星 期
// 一 二 三 四 五 六 日.
QStringList UnitGlyphTexts();
// "0" to "9".
QStringList DigitTexts();

// Fills a date format with the date: YYYY the four-digit year, YY the two-digit
// year, MM and DD the two-digit month and day.
QString FormatDate(const QString &format, const QDate &date);

// The content of a clock-like item is drawn on a black bitmap of its own size,
// which is also the frame shown by the LED screen window. StartContent makes that
// bitmap, sets the current page to 0 and returns true; when it cannot, both bitmaps
// are null, the page count is -1 and it returns false. FinishContent copies the
// content into the frame and sets one page.
bool StartContent(Item &item, QSize contentDots);
void FinishContent(Item &item);

// Property strings: a decimal number (0 when it is none), a flag "1" or "0", and the
// font of the date, timing and lunar items: a bold "1" gives weight 700, else 400;
// italic and underline are set by "1"; the height is kept to 1-300 dots.
int PropertyNumber(const QString &text);
QString PropertyFlag(bool on);
void ReadFontProperties(FontRecord &font, const QString &face, const QString &height, const QString &bold,
                        const QString &italic, const QString &underline);

// Writes a big-endian number into the block.
void AppendU8(std::vector<quint8> &out, int value);
void AppendU16(std::vector<quint8> &out, int value);
void AppendU32(std::vector<quint8> &out, quint32 value);
// One byte per character, the low 8 bits of its code, after a length byte.
void AppendCode(std::vector<quint8> &out, const QString &code);
