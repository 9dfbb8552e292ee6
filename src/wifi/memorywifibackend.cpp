/*
 * Answers each request from fields its owner set and counts or records what was asked; success
 * signals are queued, so they arrive after the call has returned.
 */
#include "wifi/memorywifibackend.h"

#include <QMetaObject>

WiFiNetworkList MemoryWiFiBackend::Networks()
{
    WiFiNetworkList list;
    list.status = listStatus;
    // A failed list carries no networks, whatever the field holds.
    if (listStatus.ok())
        list.networks = networks;
    return list;
}

WiFiStatus MemoryWiFiBackend::RequestScan()
{
    ++scans;
    if (scanStatus.ok())
        QMetaObject::invokeMethod(this, &WiFiBackend::scanDone, Qt::QueuedConnection);
    return scanStatus;
}

WiFiStatus MemoryWiFiBackend::Connect(const WiFiNetwork &network, const QString &passphrase)
{
    // Every join is recorded, refused ones too, before the status is checked.
    joins.push_back({network.ssid, passphrase});
    if (!connectStatus.ok())
        return connectStatus;
    if (joinConnects) {
        adapter.connected = true;
        adapter.connectedSsid = network.ssid;
        // The SSID is copied into the queued lambda because it runs after this call returns, when
        // `network` may no longer exist.
        const QByteArray ssid = network.ssid;
        QMetaObject::invokeMethod(this, [this, ssid] { emit connected(ssid); }, Qt::QueuedConnection);
    }
    return {};
}

WiFiStatus MemoryWiFiBackend::Disconnect()
{
    ++disconnects;
    // Disconnecting while not connected is counted but changes and emits nothing.
    if (adapter.connected) {
        adapter.connected = false;
        adapter.connectedSsid.clear();
        QMetaObject::invokeMethod(this, &WiFiBackend::disconnected, Qt::QueuedConnection);
    }
    return {};
}

WiFiNetwork MemoryWiFiBackend::Network(const char *ssid, int signalPercent)
{
    WiFiNetwork network;
    network.ssid = QByteArray(ssid);
    network.signalPercent = signalPercent;
    network.security = WiFiSecurity::WpaPsk;
    network.accessPoint = QStringLiteral("/ap/") + QString::fromLatin1(ssid);
    return network;
}
