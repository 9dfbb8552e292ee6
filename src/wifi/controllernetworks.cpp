/*
 * Turns the networks an adapter reports into the controller rows the WiFi window lists, and pads
 * or strips passwords for the passphrase length.
 */
#include "wifi/controllernetworks.h"

#include <algorithm>

namespace ControllerNetworks {

QString NameOf(const QByteArray &ssid)
{
    return QString::fromUtf8(ssid);
}

bool IsControllerNetwork(const QString &name)
{
    return name.startsWith(Prefix);
}

std::optional<int> SignalClassOf(int signalPercent)
{
    // Example: 55 is above 20 and 40 but not above 60, so i is 2 and the class is 4 - 2 = 2; a
    // negative value gives 4, and anything above 100 gives nothing.
    const int upperBounds[] = {20, 40, 60, 80, 100};
    for (int i = 0; i < 5; ++i)
        if (signalPercent <= upperBounds[i])
            return 4 - i;
    return std::nullopt;
}

std::vector<Row> RowsOf(const std::vector<WiFiNetwork> &networks, const QString &connectedName)
{
    std::vector<Row> rows;
    for (std::size_t i = 0; i < networks.size(); ++i) {
        const QString name = NameOf(networks[i].ssid);
        if (!IsControllerNetwork(name))
            continue;
        // A linear search keeps the first network of a repeated name with its index, so a later
        // duplicate is dropped even when its signal is stronger.
        const bool seen = std::any_of(rows.begin(), rows.end(), [&](const Row &row) { return row.name == name; });
        if (!seen)
            rows.push_back({name, i, SignalClassOf(networks[i].signalPercent), name == connectedName});
    }
    return rows;
}

QString Padded(const QString &password)
{
    return password.size() >= MinimumPassphraseChars
               ? password
               : password + QString(MinimumPassphraseChars - password.size(), PadChar);
}

QString Unpadded(const QString &password)
{
    qsizetype first = 0;
    qsizetype last = password.size();
    while (first < last && password[first] == PadChar)
        ++first;
    while (last > first && password[last - 1] == PadChar)
        --last;
    // Example: "~~abc~" gives "abc"; a password made only of '~' gives empty text, and a '~'
    // between other characters stays.
    return password.mid(first, last - first);
}

} // namespace ControllerNetworks
