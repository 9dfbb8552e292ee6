#pragma once

#include <QDate>
#include <QString>

#include <optional>

// A date of the Chinese lunisolar calendar as the preview of a lunar calendar item
// names it.
struct LunarDate
{
    int monthIndex = 0;    // 1-13, counted straight through the lunar year
    int month = 0;         // the month's number 1-12 (a leap month has its predecessor's)
    bool leap = false;
    int day = 0;           // 1-30
    bool operator==(const LunarDate &) const = default;
};

// The lunar date of a Gregorian date from the table of the years 1902-2099; nothing
// outside it (including the days of 1902 before its lunar new year).
std::optional<LunarDate> LunarDateOf(const QDate &date);

// The month names "正" ... "腊" (1-12) and the day names "初一" ... "三十" (1-30).
QString LunarMonthName(int month);
QString LunarDayName(int day);

// The preview text of a date: the month name (a leap month with "闰" before it),
// "月" and the day name; a text of other than 5 characters gets two leading
// spaces. Empty for dates outside the table.
QString LunarText(const QDate &date);
