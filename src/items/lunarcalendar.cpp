/*
 * Converts a Gregorian date to a lunar date by counting days from the lunar new year held in a
 * per-year table entry, then names the result. LunarDateOf does the counting, and LunarMonthName
 * and LunarDayName build the words that LunarText joins.
 */
#include "items/lunarcalendar.h"

#include "items/lunartable.h"

namespace {

const char *const MonthNames[] = {"正", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一", "腊"};
const char *const Digits[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
constexpr int MaxMonths = 13;
constexpr int TextWithoutPadding = 5;

// Day of the year (1 for 1 January) of the lunar new year in `entry`.
int NewYearDayOfYear(quint32 entry)
{
    const int day = int(entry & 0x1F);
    const int month = int((entry >> 5) & 0x03);
    // Bits 0-4 hold the day and bits 5-6 the Gregorian month, 1 or 2; day 5 in month 2 gives 31 +
    // 5 = 36.
    return month == 2 ? 31 + day : day;
}

int MonthLength(quint32 entry, int monthIndex)
{
    // Bit 6 + monthIndex says long (30 days) or short (29), so monthIndex 1 reads bit 7.
    return (entry >> (6 + monthIndex)) & 1 ? 30 : 29;
}

} // namespace

std::optional<LunarDate> LunarDateOf(const QDate &date)
{
    if (!date.isValid() || date.year() < LunarTableFirstYear || date.year() > LunarTableLastYear)
        return std::nullopt;
    const int dayOfYear = date.dayOfYear();
    quint32 entry = LunarYearEntry(date.year());
    int dayInYear = 0;
    if (dayOfYear >= NewYearDayOfYear(entry)) {
        dayInYear = dayOfYear - NewYearDayOfYear(entry) + 1;
    } else {
        // Before this year's new year: the lunar year that began the year before.
        const quint32 previous = LunarYearEntry(date.year() - 1);
        if (previous == 0)
            return std::nullopt;
        // Counting goes on from the previous lunar new year: 10 January with the previous new year
        // on day 40 of a 365-day year gives 10 + 365 - 40 + 1 = 336.
        dayInYear = dayOfYear + QDate(date.year() - 1, 1, 1).daysInYear() - NewYearDayOfYear(previous) + 1;
        entry = previous;
    }
    int monthIndex = 1;
    for (; monthIndex <= MaxMonths; ++monthIndex) {
        const int length = MonthLength(entry, monthIndex);
        // Whole months are subtracted until the remaining days fit in the current one, which
        // leaves the day of the month.
        if (length >= dayInYear)
            break;
        dayInYear -= length;
    }
    if (monthIndex > MaxMonths)
        return std::nullopt;
    // From the leap month on, the months keep the numbers of the months they follow.
    const int leapAfter = int((entry >> 20) & 0x0F);
    LunarDate lunar;
    lunar.monthIndex = monthIndex;
    lunar.day = dayInYear;
    lunar.leap = leapAfter > 0 && monthIndex == leapAfter + 1;
    // With a leap month after month 6, monthIndex 7 is leap month 6 and monthIndex 8 is month 7.
    lunar.month = leapAfter > 0 && monthIndex > leapAfter ? monthIndex - 1 : monthIndex;
    return lunar;
}

QString LunarMonthName(int month)
{
    return month >= 1 && month <= 12 ? QString::fromUtf8(MonthNames[month - 1]) : QString();
}

QString LunarDayName(int day)
{
    if (day < 1 || day > 30)
        return QString();
    if (day <= 10)
        return QString::fromUtf8("初") + QString::fromUtf8(Digits[day - 1]);
    if (day < 20)
        return QString::fromUtf8("十") + QString::fromUtf8(Digits[day - 11]);
    if (day == 20)
        return QString::fromUtf8("二十");
    if (day < 30)
        return QString::fromUtf8("廿") + QString::fromUtf8(Digits[day - 21]);
    return QString::fromUtf8("三十");
}

QString LunarText(const QDate &date)
{
    const std::optional<LunarDate> lunar = LunarDateOf(date);
    if (!lunar)
        return QString();
    const QString text = (lunar->leap ? QString::fromUtf8("闰") : QString()) + LunarMonthName(lunar->month)
                         + QString::fromUtf8("月") + LunarDayName(lunar->day);
    // Five characters such as 十一月初一 stay as they are; 正月初一 (four) or 闰十一月初一 (six) get the spaces.
    return text.size() == TextWithoutPadding ? text : QStringLiteral("  ") + text;
}
