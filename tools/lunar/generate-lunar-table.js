#!/usr/bin/env node
// Writes src/items/lunartable.cpp: one 32-bit value per Gregorian year 1902-2099
// describing the Chinese lunar year that begins in that year.
//
//   bits 0-4    Gregorian day of the month of the lunar new year
//   bits 5-6    Gregorian month of the lunar new year (1 or 2)
//   bits 7-19   length of lunar month i (1-13) in bit 6 + i: 1 = 30 days, 0 = 29;
//               months counted straight through the year, the leap month included
//   bits 20-23  number of the month the leap month follows; 0 without one
//
// Source of the calendar: the npm package "lunar-javascript" 1.7.7 (6tail, MIT
// licence), which follows the promulgated Chinese calendar rules (GB/T 33661-2017,
// true new moons and solar terms at Beijing time). Every month it gives is checked
// against a second, independent implementation, the npm package "date-chinese" 2.1.4
// (commenthol, MIT licence, VSOP87 ephemeris), and the rows the product documents
// are checked by value. The script stops without writing when anything disagrees.
//
// Usage (needs Node.js and the npm registry):
//   mkdir -p /tmp/lunar-src && cd /tmp/lunar-src && npm init -y >/dev/null
//   npm install lunar-javascript@1.7.7 date-chinese@2.1.4
//   NODE_PATH=/tmp/lunar-src/node_modules node tools/lunar/generate-lunar-table.js > src/items/lunartable.cpp
'use strict';

const { LunarYear, Solar } = require('lunar-javascript');
const { CalendarChinese } = require('date-chinese');

const FirstYear = 1902;
const LastYear = 2099;

// Rows whose values the product documentation states.
const DocumentedRows = {
    1902: 0x000752C8,
    2023: 0x002AD936,
    2024: 0x0003694A,
    2025: 0x006752BD,
};

function fail(message) {
    process.stderr.write(message + '\n');
    process.exit(1);
}

// The months of the lunar year `year` in order, each { number, leap, days, solar }.
function monthsOf(year) {
    return LunarYear.fromYear(year).getMonths()
        .filter((m) => m.getYear() === year)
        .map((m) => ({
            number: Math.abs(m.getMonth()),
            leap: m.getMonth() < 0,
            days: m.getDayCount(),
            solar: Solar.fromJulianDay(m.getFirstJulianDay()),
        }));
}

function entryOf(year) {
    const months = monthsOf(year);
    if (months.length < 12 || months.length > 13)
        fail(`${year}: ${months.length} months`);
    const newYear = months[0].solar;
    if (months[0].number !== 1 || months[0].leap || newYear.getYear() !== year
        || newYear.getMonth() < 1 || newYear.getMonth() > 2)
        fail(`${year}: new year on ${newYear.toYmd()}`);
    let value = newYear.getDay() | (newYear.getMonth() << 5);
    months.forEach((month, i) => {
        if (month.days !== 29 && month.days !== 30)
            fail(`${year}: month ${i + 1} has ${month.days} days`);
        if (month.days === 30)
            value |= 1 << (7 + i);
    });
    const leapIndex = months.findIndex((m) => m.leap);
    if (leapIndex > 0)
        value |= months[leapIndex - 1].number << 20;
    return { value, months };
}

// date-chinese must find every month starting on the same day with the same number.
// It reckons years before 1929 in Beijing local mean time (UTC+7:45:40); the table,
// like the observatories' published tables, reckons every year in China Standard
// Time (UTC+8), so the check does the same.
class ChinaStandardTimeCalendar extends CalendarChinese {
    timeshiftUTC() { return 8 / 24; }
}
const crossCheck = new ChinaStandardTimeCalendar();

// Month starts where the two implementations are known to part, with the reason the
// table follows lunar-javascript. Any other difference stops the script, and so
// does an entry here that no longer differs.
const KnownDifferences = {
    // New moons within a minute of midnight: the two ephemerides (and their delta T)
    // put them on different sides of it; lunar-javascript agrees with the
    // observatories' published tables.
    '1914-11-17': 'new moon at midnight',
    '1916-02-03': 'new moon at midnight',
    '1920-11-10': 'new moon at midnight',
    '2057-09-29': 'new moon at midnight',
    // 2033: the promulgated rule places the leap month after the eleventh month;
    // date-chinese applies the plain "first month without a major solar term" rule
    // and puts it after the seventh, numbering the months in between one lower.
    '2033-08-25': 'leap month of 2033',
    '2033-09-23': 'leap month of 2033',
    '2033-10-23': 'leap month of 2033',
    '2033-11-22': 'leap month of 2033',
};
const differencesSeen = new Set();

function startsMonth(solar, number, leap) {
    crossCheck.fromGregorian(solar.getYear(), solar.getMonth(), solar.getDay());
    const [, , otherNumber, otherLeap, otherDay] = crossCheck.get();
    if (otherDay === 1 && otherNumber === number && Boolean(otherLeap) === leap)
        return;
    const date = solar.toYmd();
    if (!(date in KnownDifferences))
        fail(`month ${leap ? 'leap ' : ''}${number} starts ${date}, date-chinese says month `
             + `${otherLeap ? 'leap ' : ''}${otherNumber} day ${otherDay}`);
    differencesSeen.add(date);
}

function checkIndependently(year, months) {
    for (const month of months)
        startsMonth(month.solar, month.number, month.leap);
}

const values = [];
for (let year = FirstYear; year <= LastYear; ++year) {
    const { value, months } = entryOf(year);
    checkIndependently(year, months);
    if (year in DocumentedRows && DocumentedRows[year] !== value)
        fail(`${year}: 0x${value.toString(16)} instead of 0x${DocumentedRows[year].toString(16)}`);
    values.push(value);
}
// The day after the last month of the table starts the next lunar year.
{
    const last = monthsOf(LastYear).pop();
    const next = Solar.fromJulianDay(last.solar.getJulianDay() + last.days);
    startsMonth(Solar.fromYmd(next.getYear(), next.getMonth(), next.getDay()), 1, false);
}
for (const date of Object.keys(KnownDifferences))
    if (!differencesSeen.has(date))
        fail(`${date} no longer differs; remove it from KnownDifferences`);

const hex = (v) => '0x' + v.toString(16).toUpperCase().padStart(8, '0');
const lines = [];
for (let i = 0; i < values.length; i += 6) {
    const row = values.slice(i, i + 6).map(hex).join(', ');
    lines.push(`    ${row}, // ${FirstYear + i}`);
}

process.stdout.write(`// Generated by tools/lunar/generate-lunar-table.js; do not edit by hand.
#include "items/lunartable.h"

namespace {

const quint32 LunarYears[LunarTableLastYear - LunarTableFirstYear + 1] = {
${lines.join('\n')}
};

} // namespace

quint32 LunarYearEntry(int gregorianYear)
{
    if (gregorianYear < LunarTableFirstYear || gregorianYear > LunarTableLastYear)
        return 0;
    return LunarYears[gregorianYear - LunarTableFirstYear];
}
`);
