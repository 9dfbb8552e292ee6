#pragma once

#include <QHostAddress>
#include <QString>

// The address a value of the configuration names (the LAN's broadcast address, the
// WiFi link's access point): null when the text is no address, and when it holds a
// NUL or another control character, which no address typed into the file has.
// Callers refuse a null address instead of putting their default in its place.
QHostAddress AddressSetting(const QString &text);
