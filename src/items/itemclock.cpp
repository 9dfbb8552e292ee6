/*
 * Returns a clock that reads the local time afresh on each call.
 */
#include "items/itemclock.h"

ItemClock SystemClock()
{
    return [] { return QDateTime::currentDateTime(); };
}
