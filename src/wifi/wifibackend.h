#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <vector>

// Why a request to the computer's wireless service failed.
enum class WiFiError {
    None,
    ServiceUnavailable,    // no wireless service to talk to (no NetworkManager, no system bus)
    EnumerationFailed,     // the adapters could not be listed
    NoAdapter,             // the computer has no wireless adapter
    AdapterNotReady,       // the adapter is unmanaged or unavailable (radio switched off)
    ListFailed,            // the access points could not be read
    ScanFailed,            // the adapter refused to scan
    UnsupportedSecurity,   // the network is neither open nor WPA/WPA2 with a passphrase
    ProfileFailed,         // the connection profile could not be added or replaced
    PermissionDenied,      // the service refused the request to this user
    InvalidHandle,         // the adapter or profile the request named is gone
    InvalidParameter,      // the service refused the request's settings
    ActivationFailed,      // any other refusal to join
};

// The outcome of a request: the reason, the system's number and words for it
// where the system gives them.
struct WiFiStatus
{
    WiFiError error = WiFiError::None;
    int errorCode = 0;
    QString systemText;

    bool ok() const { return error == WiFiError::None; }
};

// How a network protects itself, as its access point announces it.
enum class WiFiSecurity { Open, WpaPsk, Other };

// One access point the adapter sees.
struct WiFiNetwork
{
    QByteArray ssid;           // the network name's bytes as broadcast
    int signalPercent = 0;     // link quality 0-100 (a service may report more)
    WiFiSecurity security = WiFiSecurity::Open;
    QString accessPoint;       // the service's handle of the access point
};

// The first wireless adapter and whether it is connected, and to which network.
struct WiFiAdapter
{
    WiFiStatus status;
    bool connected = false;
    QByteArray connectedSsid;
};

struct WiFiNetworkList
{
    WiFiStatus status;
    std::vector<WiFiNetwork> networks;
};

// The computer's wireless service as the WiFi window uses it: the first wireless
// adapter, the access points it sees, scanning, joining a network with a
// passphrase and notifications. Requests are synchronous and run on the thread
// that owns the backend; notifications arrive there as signals. The WiFi window
// owns its backend.
class WiFiBackend : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~WiFiBackend() override = default;

    // Finds the first wireless adapter (on first use) and tells its state.
    virtual WiFiAdapter Adapter() = 0;
    // The access points the adapter saw at its last scan.
    virtual WiFiNetworkList Networks() = 0;
    // Asks the adapter to scan; scanDone() follows when it has finished.
    virtual WiFiStatus RequestScan() = 0;
    // Adds a connection profile for `network` (replacing one of the same network)
    // with `passphrase` as the key of a WPA/WPA2 network, and asks to join it. The
    // join completes later: connected() tells.
    virtual WiFiStatus Connect(const WiFiNetwork &network, const QString &passphrase) = 0;
    // Leaves the network the adapter is connected to.
    virtual WiFiStatus Disconnect() = 0;
    // Starts the notifications of the adapter that Adapter() found; false when
    // they cannot be had.
    virtual bool Watch() = 0;

signals:
    void scanDone();
    void connected(const QByteArray &ssid);
    void disconnected();
};
