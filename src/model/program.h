#pragma once

#include <QDateTime>
#include <QString>

#include <array>

enum ProgramPlayMode : int { PlayInOrder = 0, PlayTimed = 1, PlayFixedLength = 2 };
enum BorderStyle : int { BorderStatic = 0, BorderClockwise = 1, BorderCounterClockwise = 2, BorderFlash = 3 };

// One program of a screen: its play schedule and its border ("花边").
// Formerly CProgramInfo.
struct Program
{
    QString Name;
    quint8 Type = PlayInOrder;
    quint16 FixedLength = 300;          // seconds, play mode 2
    QDateTime StartDate;                // only the date counts
    QDateTime EndDate;                  // only the date counts
    QDateTime StartTime;                // only the time of day counts
    QDateTime EndTime;                  // only the time of day counts
    std::array<qint32, 7> Weekdays{1, 1, 1, 1, 1, 1, 1};  // Monday first
    qint32 Show = 0;                    // border shown
    quint8 Border = 0;                  // pattern index 0-47
    quint8 Height = 1;                  // border thickness in LED dots (from the pattern)
    quint8 PatternWidth = 16;           // one repeat in LED dots (from the pattern)
    quint8 Steps = 1;                   // move step 1-8
    quint8 Speed = 1;                   // 1 fastest - 15 slowest
    quint8 Style = BorderClockwise;

    // Defaults at `now`: timed play from now until the same day two years on.
    explicit Program(const QDateTime &now = QDateTime::currentDateTime());

    bool operator==(const Program &) const = default;

    // Sets Border together with Height and PatternWidth from the pattern table;
    // an index outside 0-47 is ignored.
    void SetBorder(int patternIndex);
};
