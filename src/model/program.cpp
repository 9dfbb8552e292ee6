/*
 * Fills a new program's schedule from one moment and keeps its border pattern index and the
 * pattern's sizes together.
 */
#include "model/program.h"

#include "model/borderpatterns.h"

Program::Program(const QDateTime &now)
    : StartDate(now)
    , EndDate(QDateTime(now.date().addYears(2), QTime(0, 0, 0)))
    , StartTime(QDateTime(now.date(), QTime(0, 0, 0)))
    , EndTime(QDateTime(now.date(), QTime(23, 59, 59)))
{
}

void Program::SetBorder(int patternIndex)
{
    if (patternIndex < 0 || patternIndex >= BorderPatternCount)
        return;
    const BorderPattern &pattern = BorderPatterns[patternIndex];
    Border = quint8(patternIndex);
    Height = pattern.thicknessDots;
    PatternWidth = pattern.repeatDots;
}
