/*
 * Converts a screen's size and wiring to the server's "|"-joined settings text and back.
 */
#include "comm/gprsdevicesettings.h"

#include "model/screen.h"

#include <QStringList>

GprsDeviceSettings GprsDeviceSettings::OfScreen(const Screen &screen, int zoom)
{
    // A zoom of 0 or less counts as 1, so width 256 at zoom 2 gives 128 dots.
    const int scale = zoom > 0 ? zoom : 1;
    return {screen.Controller, screen.Width / scale, screen.Height / scale, screen.ScanMode, screen.RowOrder};
}

std::optional<GprsDeviceSettings> GprsDeviceSettings::Parse(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('|'));
    if (parts.size() < 5)
        return std::nullopt;
    // Parts after the fifth are ignored.
    return GprsDeviceSettings{parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt(), parts[4].toInt()};
}

QString GprsDeviceSettings::ToString() const
{
    return QStringLiteral("%1|%2|%3|%4|%5").arg(controller).arg(widthDots).arg(heightDots).arg(scanMode).arg(rowOrder);
}
