#pragma once

#include "wifi/wifibackend.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTimer>
#include <QVariantMap>

// The wireless service of NetworkManager over D-Bus (the system bus unless another
// connection is given): the first device of type WiFi, its access points, scans
// (finished when the device's LastScan changes, or after ScanWaitMs with services
// that do not report it), connection profiles of type 802-11-wireless made from an
// access point's security flags (open, or WPA/WPA2 with key-mgmt wpa-psk), their
// activation, and the device's state changes as connected/disconnected.
//
// Profiles are named after the network and made with autoconnect off, so that the
// computer does not later wander onto a controller's access point by itself.
class NetworkManagerWiFi : public WiFiBackend
{
    Q_OBJECT
public:
    static constexpr int CallTimeoutMs = 10000;
    static constexpr int ScanWaitMs = 10000;

    explicit NetworkManagerWiFi(QDBusConnection bus = QDBusConnection::systemBus(), QObject *parent = nullptr);

    WiFiAdapter Adapter() override;
    WiFiNetworkList Networks() override;
    WiFiStatus RequestScan() override;
    WiFiStatus Connect(const WiFiNetwork &network, const QString &passphrase) override;
    WiFiStatus Disconnect() override;
    bool Watch() override;

    // The D-Bus path of the adapter in use; empty before Adapter() found one.
    const QString &devicePath() const { return m_device; }

private slots:
    void OnDeviceStateChanged(uint newState, uint oldState, uint reason);
    void OnPropertiesChanged(const QString &interfaceName, const QVariantMap &changed, const QStringList &invalidated);
    void OnWirelessPropertiesChanged(const QVariantMap &changed);

private:
    QDBusMessage Call(const QString &path, const QString &interfaceName, const QString &method,
                      const QVariantList &arguments = {}) const;
    QVariant Property(const QString &path, const QString &interfaceName, const QString &name,
                      QDBusMessage *reply = nullptr) const;
    // The network of the device's active connection; empty when there is none.
    QByteArray ActiveSsid() const;
    // The profile paths whose network is `ssid`.
    QStringList ProfilesOf(const QByteArray &ssid) const;
    void FinishScan();

    QDBusConnection m_bus;
    QString m_device;
    QTimer m_scanWait;   // the end of a scan for services that do not report it
};
