#pragma once

#include <QDateTime>

#include <functional>

// Where the clock-like items (date and time, dial, timing, lunar calendar) take the
// current local time from when they render. Drawing code never reads the clock
// itself: Render asks the item's clock once and hands the moment on, so tests and
// the command-line tool can pin it.
using ItemClock = std::function<QDateTime()>;

// The computer's local time.
ItemClock SystemClock();
