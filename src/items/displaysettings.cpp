/*
 * Converts the effect speed and hold time settings between list indices, names and milliseconds,
 * clamping inputs into their ranges.
 */
#include "items/displaysettings.h"

#include <QtGlobal>

#include <algorithm>

QStringList SpeedNames()
{
    QStringList names;
    for (int speed = FastestSpeed; speed <= SlowestSpeed; ++speed)
        names.append(QString::number(speed));
    names.front() += QStringLiteral("(最快)");
    names.back() += QStringLiteral("(最慢)");
    return names;
}

int SpeedFromListIndex(int listIndex)
{
    return qBound(FastestSpeed, listIndex + 1, SlowestSpeed);
}

int SpeedListIndex(int speed)
{
    return qBound(FastestSpeed, speed, SlowestSpeed) - 1;
}

int CorrectHoldTimeSeconds(qint64 typedSeconds)
{
    return int(std::clamp<qint64>(typedSeconds, 0, MaxHoldTimeSeconds));
}

// Each speed step adds 40 ms per effect frame: speed 3 gives 120 ms.
int EffectFrameIntervalMs(int speed)
{
    return qBound(FastestSpeed, speed, SlowestSpeed) * 40;
}

int HoldTimeMs(int holdTimeSeconds)
{
    return CorrectHoldTimeSeconds(holdTimeSeconds) * 1000;
}
