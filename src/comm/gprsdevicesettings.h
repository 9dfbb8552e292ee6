#pragma once

#include <QString>

#include <optional>

struct Screen;

// A device's screen settings as the relay server keeps them: five decimal numbers
// joined by "|": card type number, width and height in LED dots, scan mode number
// and row order number.
struct GprsDeviceSettings
{
    int controller = 0;
    int widthDots = 0;
    int heightDots = 0;
    int scanMode = 0;
    int rowOrder = 0;

    // The settings of `screen`, whose sizes are in display units at `zoom`.
    static GprsDeviceSettings OfScreen(const Screen &screen, int zoom);
    // Nothing unless the text has at least five "|"-separated parts; parts that are
    // no number read as 0.
    static std::optional<GprsDeviceSettings> Parse(const QString &text);
    QString ToString() const;

    friend bool operator==(const GprsDeviceSettings &, const GprsDeviceSettings &) = default;
};
