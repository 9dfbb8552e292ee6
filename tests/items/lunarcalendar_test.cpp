#include "items/lunarcalendar.h"
#include "items/lunartable.h"

#include "clockitemsupport.h"

#include <gtest/gtest.h>

TEST(LunarYearTable, HoldsTheDocumentedRows)
{
    struct Case { int year; quint32 entry; };
    const Case cases[] = {{1902, 0x000752C8}, {2023, 0x002AD936}, {2024, 0x0003694A}, {2025, 0x006752BD},
                          {1901, 0}, {2100, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(LunarYearEntry(c.year), c.entry);
    }
}

// Each lunar year runs from its new year up to the day before the next one: the
// months an entry lists (13 with a leap month, else 12) add up to that many days.
TEST(LunarYearTable, MonthLengthsReachTheNextNewYear)
{
    const auto newYear = [](int year) {
        const quint32 entry = LunarYearEntry(year);
        return QDate(year, int((entry >> 5) & 3), int(entry & 0x1F));
    };
    for (int year = LunarTableFirstYear; year < LunarTableLastYear; ++year) {
        SCOPED_TRACE(year);
        const quint32 entry = LunarYearEntry(year);
        const int leapAfter = int((entry >> 20) & 0xF);
        const int months = leapAfter ? 13 : 12;
        int days = 0;
        for (int i = 1; i <= months; ++i)
            days += (entry >> (6 + i)) & 1 ? 30 : 29;
        ASSERT_TRUE(newYear(year).isValid());
        EXPECT_EQ(newYear(year).daysTo(newYear(year + 1)), days);
        EXPECT_LE(leapAfter, 12);
        // A year without a leap month has no thirteenth month.
        if (!leapAfter)
            EXPECT_EQ((entry >> 19) & 1, 0u);
        EXPECT_EQ(entry >> 24, 0u);
    }
}

TEST(LunarText, NamesTheMonthAndTheDay)
{
    struct Case { QDate date; const char *text; };
    const Case cases[] = {
        {QDate(2023, 1, 22), "  正月初一"},     // new year 2023
        {QDate(2023, 1, 21), "  腊月三十"},     // last day of the lunar year begun 1 February 2022
        {QDate(2022, 2, 1), "  正月初一"},
        {QDate(2023, 2, 20), "  二月初一"},
        {QDate(2023, 3, 21), "  二月三十"},
        {QDate(2023, 3, 22), "闰二月初一"},     // the leap month after the second
        {QDate(2023, 4, 20), "  三月初一"},     // months after it keep their numbers
        {QDate(2023, 12, 13), "十一月初一"},    // five characters: no padding
        {QDate(2024, 2, 10), "  正月初一"},
        {QDate(2024, 2, 29), "  正月二十"},
        {QDate(2025, 1, 29), "  正月初一"},
        {QDate(2025, 7, 25), "闰六月初一"},
        {QDate(1902, 2, 8), "  正月初一"},
        {QDate(2099, 12, 31), "十一月二十"},
        {QDate(1902, 2, 7), ""},                // before the first new year of the table
        {QDate(1901, 6, 1), ""},
        {QDate(2100, 1, 1), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(LunarText(c.date), U(c.text));
    }
}

TEST(LunarText, DayAndMonthNames)
{
    struct Case { int day; const char *name; };
    const Case days[] = {{1, "初一"},  {9, "初九"},  {10, "初十"}, {11, "十一"}, {19, "十九"},
                         {20, "二十"}, {21, "廿一"}, {29, "廿九"}, {30, "三十"}, {0, ""}, {31, ""}};
    for (const Case &c : days) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(LunarDayName(c.day), U(c.name));
    }
    EXPECT_EQ(LunarMonthName(1), U("正"));
    EXPECT_EQ(LunarMonthName(11), U("十一"));
    EXPECT_EQ(LunarMonthName(12), U("腊"));
    EXPECT_EQ(LunarMonthName(13), QString());
}

TEST(LunarDateOf, CountsMonthsStraightThroughAndMarksTheLeapMonth)
{
    struct Case { QDate date; LunarDate lunar; };
    const Case cases[] = {
        {QDate(2023, 3, 22), {3, 2, true, 1}},
        {QDate(2023, 4, 19), {3, 2, true, 29}},
        {QDate(2023, 4, 20), {4, 3, false, 1}},
        {QDate(2024, 12, 31), {12, 12, false, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        ASSERT_TRUE(LunarDateOf(c.date).has_value());
        EXPECT_EQ(*LunarDateOf(c.date), c.lunar);
    }
}
