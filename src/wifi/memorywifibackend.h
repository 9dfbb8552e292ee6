#pragma once

#include "wifi/wifibackend.h"

#include <QString>

#include <vector>

// A wireless service without a radio: the networks, the adapter's state and the
// answers to requests are whatever its owner puts in. A join it accepts connects at
// once (connected() follows through the event loop) and a scan ends the same way.
// The window catalog shows the WiFi window with it, and the tests drive the window
// through it.
class MemoryWiFiBackend : public WiFiBackend
{
    Q_OBJECT
public:
    struct Join
    {
        QByteArray ssid;
        QString passphrase;
    };

    using WiFiBackend::WiFiBackend;

    // What the service reports.
    WiFiAdapter adapter;
    std::vector<WiFiNetwork> networks;
    WiFiStatus listStatus;
    WiFiStatus scanStatus;
    WiFiStatus connectStatus;
    bool watchable = true;
    bool joinConnects = true;   // an accepted join reports connected()

    // What was asked of it.
    std::vector<Join> joins;
    int scans = 0;
    int disconnects = 0;

    WiFiAdapter Adapter() override { return adapter; }
    WiFiNetworkList Networks() override;
    WiFiStatus RequestScan() override;
    WiFiStatus Connect(const WiFiNetwork &network, const QString &passphrase) override;
    WiFiStatus Disconnect() override;
    bool Watch() override { return watchable; }

    // A network of `ssid` with `signalPercent`, secured with a passphrase.
    static WiFiNetwork Network(const char *ssid, int signalPercent);
};
