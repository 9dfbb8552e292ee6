#pragma once

#include "wifi/wifibackend.h"

#include <QString>

#include <optional>
#include <vector>

// What the WiFi window makes of the networks a wireless adapter sees: only the
// access points of controllers (names beginning "QZV-"), one row per name, the
// signal class of each, and the padding of passwords to the eight characters a
// WPA passphrase needs at least.
namespace ControllerNetworks {

inline const QString Prefix = QStringLiteral("QZV-");
constexpr int MinimumPassphraseChars = 8;
constexpr QChar PadChar = QLatin1Char('~');

// The text of a network name (its bytes are taken as UTF-8).
QString NameOf(const QByteArray &ssid);
bool IsControllerNetwork(const QString &name);

// The signal class of a link quality: 0 strongest (81-100), 1 strong (61-80),
// 2 medium (41-60), 3 weak (21-40), 4 weakest (up to 20); nothing above 100.
std::optional<int> SignalClassOf(int signalPercent);

struct Row
{
    QString name;
    std::size_t networkIndex = 0;   // into the list the rows were made from
    std::optional<int> signalClass;
    bool connected = false;
};

// The rows of `networks` in their order: controller networks only, the first of
// each name; connected when the name is `connectedName`.
std::vector<Row> RowsOf(const std::vector<WiFiNetwork> &networks, const QString &connectedName);

// `password` with "~" appended up to eight characters (the access point's key).
QString Padded(const QString &password);
// `password` without leading and trailing "~" (the form that is remembered).
QString Unpadded(const QString &password);

} // namespace ControllerNetworks
