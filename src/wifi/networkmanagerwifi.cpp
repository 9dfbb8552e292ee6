/*
 * Drives NetworkManager over D-Bus as the wireless service: it finds the first Wi-Fi device, reads
 * its state and active network, lists its access points, requests scans, and joins a network by
 * replacing any stored profile of the same SSID with a new one and activating it. The device path
 * found by Adapter is cached and used by every other call, so listing, scanning, joining,
 * disconnecting and watching do nothing useful until Adapter has succeeded. A scan ends at a
 * LastScan property change or when a timer runs out, and device state signals become connected()
 * and disconnected().
 */
#include "wifi/networkmanagerwifi.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QUuid>

namespace {

using namespace Qt::StringLiterals;

// Connection settings as NetworkManager passes them: setting name -> key -> value.
using ConnectionSettings = QMap<QString, QVariantMap>;

// Every call goes to this bus service; the paths and interface names below are the service's
// published ones.
const QString Service = u"org.freedesktop.NetworkManager"_s;
const QString ManagerPath = u"/org/freedesktop/NetworkManager"_s;
const QString ManagerInterface = u"org.freedesktop.NetworkManager"_s;
const QString SettingsPath = u"/org/freedesktop/NetworkManager/Settings"_s;
const QString SettingsInterface = u"org.freedesktop.NetworkManager.Settings"_s;
const QString ProfileInterface = u"org.freedesktop.NetworkManager.Settings.Connection"_s;
const QString DeviceInterface = u"org.freedesktop.NetworkManager.Device"_s;
const QString WirelessInterface = u"org.freedesktop.NetworkManager.Device.Wireless"_s;
const QString AccessPointInterface = u"org.freedesktop.NetworkManager.AccessPoint"_s;
const QString ActiveInterface = u"org.freedesktop.NetworkManager.Connection.Active"_s;
const QString PropertiesInterface = u"org.freedesktop.DBus.Properties"_s;

// NMDeviceType and NMDeviceState.
constexpr uint DeviceTypeWiFi = 2;
constexpr uint StateDisconnected = 30;
constexpr uint StateActivated = 100;
constexpr uint StateFailed = 120;

// NM80211ApFlags and NM80211ApSecurityFlags.
constexpr uint ApPrivacy = 0x1;
// A PSK key-management bit in either the WPA or the RSN flags marks a passphrase network.
constexpr uint KeyManagementPsk = 0x100;

// Any message other than a method reply counts as an error, including the error message a
// timed-out call returns.
bool IsError(const QDBusMessage &reply)
{
    return reply.type() != QDBusMessage::ReplyMessage;
}

// Pairs the caller's error kind with the D-Bus error type, as a number, and the error's message.
WiFiStatus StatusOf(const QDBusMessage &reply, WiFiError error)
{
    return {error, int(QDBusError(reply).type()), reply.errorMessage()};
}

// A refusal to join, by the D-Bus error's name.
WiFiError JoinErrorOf(const QDBusMessage &reply)
{
    // Both the Qt error type and the end of the error name are checked, as the service's own error
    // names need not map to a specific Qt type; example: a name ending in ".PermissionDenied"
    // gives PermissionDenied, and anything unmatched is an activation failure.
    const QString name = reply.errorName();
    const QDBusError::ErrorType type = QDBusError(reply).type();
    if (type == QDBusError::AccessDenied || name.endsWith(u".PermissionDenied"_s) || name.endsWith(u".NotAuthorized"_s))
        return WiFiError::PermissionDenied;
    if (type == QDBusError::UnknownObject || name.endsWith(u".UnknownConnection"_s) || name.endsWith(u".UnknownDevice"_s))
        return WiFiError::InvalidHandle;
    if (type == QDBusError::InvalidArgs || name.endsWith(u".InvalidConnection"_s) || name.endsWith(u".InvalidProperty"_s))
        return WiFiError::InvalidParameter;
    return WiFiError::ActivationFailed;
}

bool ServiceMissing(const QDBusMessage &reply)
{
    // A service absent from the bus, or a bus that went away, is reported as service unavailable
    // rather than as a failed query.
    const QDBusError::ErrorType type = QDBusError(reply).type();
    return type == QDBusError::ServiceUnknown || type == QDBusError::Disconnected;
}

QVariant Unwrapped(const QVariant &value)
{
    // Property values arrive wrapped in a D-Bus variant; only a value of exactly that type is
    // unwrapped, any other is returned as it is.
    return value.canConvert<QDBusVariant>() && value.metaType() == QMetaType::fromType<QDBusVariant>()
               ? value.value<QDBusVariant>().variant()
               : value;
}

QString PathOf(const QVariant &value)
{
    // A value that is not an object path gives an empty path, which callers treat like "/".
    return Unwrapped(value).value<QDBusObjectPath>().path();
}

QStringList PathsOf(const QDBusMessage &reply)
{
    QStringList paths;
    if (IsError(reply) || reply.arguments().isEmpty())
        return paths;
    const QVariant value = reply.arguments().constFirst();
    // An array of object paths may arrive still marshalled as a QDBusArgument or already as a
    // list; both forms are read, and an error reply or one without arguments gives an empty list.
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        QList<QDBusObjectPath> objects;
        argument >> objects;
        for (const QDBusObjectPath &object : objects)
            paths << object.path();
    } else {
        for (const QDBusObjectPath &object : value.value<QList<QDBusObjectPath>>())
            paths << object.path();
    }
    return paths;
}

ConnectionSettings SettingsOf(const QDBusMessage &reply)
{
    ConnectionSettings settings;
    if (IsError(reply) || reply.arguments().isEmpty())
        return settings;
    const QVariant value = reply.arguments().constFirst();
    // A reply whose first argument is not a QDBusArgument leaves the settings empty.
    if (value.canConvert<QDBusArgument>())
        value.value<QDBusArgument>() >> settings;
    return settings;
}

QByteArray SsidOf(const ConnectionSettings &settings)
{
    // A missing setting or key gives an empty array.
    return Unwrapped(settings.value(u"802-11-wireless"_s).value(u"ssid"_s)).toByteArray();
}

WiFiSecurity SecurityOf(uint flags, uint wpaFlags, uint rsnFlags)
{
    // Example: RSN flags of 0x188 include 0x100, so WpaPsk; no privacy bit and zero WPA and RSN
    // flags give Open; privacy without PSK, as with WEP, gives Other.
    if ((wpaFlags | rsnFlags) & KeyManagementPsk)
        return WiFiSecurity::WpaPsk;
    if (!(flags & ApPrivacy) && wpaFlags == 0 && rsnFlags == 0)
        return WiFiSecurity::Open;
    return WiFiSecurity::Other;
}

} // namespace

NetworkManagerWiFi::NetworkManagerWiFi(QDBusConnection bus, QObject *parent)
    : WiFiBackend(parent), m_bus(std::move(bus))
{
    // The settings map type must be registered before Connect can pass it with QVariant::fromValue
    // and before replies can be read into it.
    qDBusRegisterMetaType<ConnectionSettings>();
    // A scan that never reports LastScan still ends with scanDone() once this single-shot timer
    // fires.
    m_scanWait.setSingleShot(true);
    m_scanWait.setInterval(ScanWaitMs);
    connect(&m_scanWait, &QTimer::timeout, this, &NetworkManagerWiFi::FinishScan);
}

QDBusMessage NetworkManagerWiFi::Call(const QString &path, const QString &interfaceName, const QString &method,
                                      const QVariantList &arguments) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(Service, path, interfaceName, method);
    message.setArguments(arguments);
    // Each call blocks the calling thread until the reply arrives or the timeout passes.
    return m_bus.call(message, QDBus::Block, CallTimeoutMs);
}

QVariant NetworkManagerWiFi::Property(const QString &path, const QString &interfaceName, const QString &name,
                                      QDBusMessage *reply) const
{
    // Properties are read through the standard Get method; a caller that passes `reply` gets the
    // raw answer, so it can tell a failed read from an empty value.
    const QDBusMessage answer = Call(path, PropertiesInterface, u"Get"_s, {interfaceName, name});
    if (reply)
        *reply = answer;
    return IsError(answer) || answer.arguments().isEmpty() ? QVariant() : Unwrapped(answer.arguments().constFirst());
}

WiFiAdapter NetworkManagerWiFi::Adapter()
{
    WiFiAdapter adapter;
    // Without a bus connection the bus's own last error explains why.
    if (!m_bus.isConnected()) {
        const QDBusError error = m_bus.lastError();
        adapter.status = {WiFiError::ServiceUnavailable, int(error.type()), error.message()};
        return adapter;
    }
    // The device is searched for once and cached; it is cleared again only when reading its state
    // fails.
    if (m_device.isEmpty()) {
        const QDBusMessage devices = Call(ManagerPath, ManagerInterface, u"GetDevices"_s);
        if (IsError(devices)) {
            adapter.status = StatusOf(devices, ServiceMissing(devices) ? WiFiError::ServiceUnavailable
                                                                       : WiFiError::EnumerationFailed);
            return adapter;
        }
        for (const QString &path : PathsOf(devices)) {
            // The first device of the Wi-Fi type wins; a device whose type cannot be read reads as
            // 0 and is skipped.
            if (Property(path, DeviceInterface, u"DeviceType"_s).toUInt() == DeviceTypeWiFi) {
                m_device = path;
                break;
            }
        }
        if (m_device.isEmpty()) {
            adapter.status.error = WiFiError::NoAdapter;
            return adapter;
        }
    }
    QDBusMessage reply;
    const QVariant state = Property(m_device, DeviceInterface, u"State"_s, &reply);
    if (IsError(reply)) {
        adapter.status = StatusOf(reply, ServiceMissing(reply) ? WiFiError::ServiceUnavailable
                                                               : WiFiError::EnumerationFailed);
        m_device.clear();   // found again next time
        return adapter;
    }
    // Unmanaged or unavailable (no firmware, radio off) below "disconnected".
    if (state.toUInt() < StateDisconnected) {
        adapter.status.error = WiFiError::AdapterNotReady;
        return adapter;
    }
    // Any state from disconnected up, other than activated, such as connecting or failed (120),
    // gives a ready adapter that is not connected.
    if (state.toUInt() == StateActivated) {
        adapter.connected = true;
        adapter.connectedSsid = ActiveSsid();
    }
    return adapter;
}

QByteArray NetworkManagerWiFi::ActiveSsid() const
{
    // Follows the device to its active connection and on to the stored profile, whose settings
    // hold the SSID; "/" is how the service names no object.
    const QString active = PathOf(Property(m_device, DeviceInterface, u"ActiveConnection"_s));
    if (active.isEmpty() || active == u"/"_s)
        return {};
    const QString profile = PathOf(Property(active, ActiveInterface, u"Connection"_s));
    if (!profile.isEmpty() && profile != u"/"_s) {
        const QByteArray ssid = SsidOf(SettingsOf(Call(profile, ProfileInterface, u"GetSettings"_s)));
        if (!ssid.isEmpty())
            return ssid;
    }
    // A profile that cannot be read: its name, which is the network's by default.
    return Property(active, ActiveInterface, u"Id"_s).toString().toUtf8();
}

WiFiNetworkList NetworkManagerWiFi::Networks()
{
    WiFiNetworkList list;
    // Without a device found by Adapter there is nothing to list.
    if (m_device.isEmpty()) {
        list.status.error = WiFiError::ListFailed;
        return list;
    }
    const QDBusMessage points = Call(m_device, WirelessInterface, u"GetAllAccessPoints"_s);
    if (IsError(points)) {
        list.status = StatusOf(points, WiFiError::ListFailed);
        return list;
    }
    for (const QString &path : PathsOf(points)) {
        // GetAll reads every access-point property in one call instead of one Get per property.
        const QDBusMessage reply = Call(path, PropertiesInterface, u"GetAll"_s, {AccessPointInterface});
        if (IsError(reply) || reply.arguments().isEmpty())
            continue;   // gone since the list was read
        QVariantMap properties;
        reply.arguments().constFirst().value<QDBusArgument>() >> properties;
        WiFiNetwork network;
        network.ssid = Unwrapped(properties.value(u"Ssid"_s)).toByteArray();
        // Strength is already a percentage and is passed on unscaled.
        network.signalPercent = int(Unwrapped(properties.value(u"Strength"_s)).toUInt());
        network.security = SecurityOf(Unwrapped(properties.value(u"Flags"_s)).toUInt(),
                                      Unwrapped(properties.value(u"WpaFlags"_s)).toUInt(),
                                      Unwrapped(properties.value(u"RsnFlags"_s)).toUInt());
        // The access point's object path is kept as its handle.
        network.accessPoint = path;
        list.networks.push_back(network);
    }
    return list;
}

WiFiStatus NetworkManagerWiFi::RequestScan()
{
    if (m_device.isEmpty())
        return {WiFiError::ScanFailed, 0, {}};
    // An empty options map asks for a plain scan; the call only starts it, and its end comes later
    // through LastScan or the timer.
    const QDBusMessage reply = Call(m_device, WirelessInterface, u"RequestScan"_s, {QVariant::fromValue(QVariantMap())});
    if (IsError(reply))
        return StatusOf(reply, WiFiError::ScanFailed);
    // A second request restarts the timer, pushing the fallback end out again.
    m_scanWait.start();
    return {};
}

void NetworkManagerWiFi::FinishScan()
{
    // When LastScan arrives first, stopping the timer keeps it from emitting a second scanDone()
    // for the same scan.
    m_scanWait.stop();
    emit scanDone();
}

QStringList NetworkManagerWiFi::ProfilesOf(const QByteArray &ssid) const
{
    QStringList profiles;
    // Every stored profile is read in turn with one blocking call each; a profile without wireless
    // settings gives an empty SSID.
    for (const QString &path : PathsOf(Call(SettingsPath, SettingsInterface, u"ListConnections"_s))) {
        const ConnectionSettings settings = SettingsOf(Call(path, ProfileInterface, u"GetSettings"_s));
        if (SsidOf(settings) == ssid)
            profiles << path;
    }
    return profiles;
}

WiFiStatus NetworkManagerWiFi::Connect(const WiFiNetwork &network, const QString &passphrase)
{
    // Only open and passphrase networks can be joined; any other is refused before a profile is
    // touched.
    if (network.security == WiFiSecurity::Other)
        return {WiFiError::UnsupportedSecurity, 0, {}};
    if (m_device.isEmpty())
        return {WiFiError::InvalidHandle, 0, {}};

    ConnectionSettings settings;
    // The profile is named after the network and has autoconnect off, so the service joins it only
    // when this code activates it.
    settings[u"connection"_s] = {
        {u"id"_s, QString::fromUtf8(network.ssid)},
        {u"type"_s, u"802-11-wireless"_s},
        {u"uuid"_s, QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {u"autoconnect"_s, false},
    };
    QVariantMap wireless{{u"ssid"_s, network.ssid}, {u"mode"_s, u"infrastructure"_s}};
    if (network.security == WiFiSecurity::WpaPsk) {
        wireless[u"security"_s] = u"802-11-wireless-security"_s;
        settings[u"802-11-wireless-security"_s] = {{u"key-mgmt"_s, u"wpa-psk"_s}, {u"psk"_s, passphrase}};
    }
    settings[u"802-11-wireless"_s] = wireless;
    settings[u"ipv4"_s] = {{u"method"_s, u"auto"_s}};

    // A profile of the same network is replaced, not kept beside the new one.
    for (const QString &old : ProfilesOf(network.ssid)) {
        // A delete that fails stops the join before the new profile is added, so the old profile
        // is not left beside a new one.
        const QDBusMessage deleted = Call(old, ProfileInterface, u"Delete"_s);
        if (IsError(deleted))
            return StatusOf(deleted, WiFiError::ProfileFailed);
    }
    const QDBusMessage added =
        Call(SettingsPath, SettingsInterface, u"AddConnection"_s, {QVariant::fromValue(settings)});
    // AddConnection answers with the new profile's path; a reply without it counts as a profile
    // failure.
    if (IsError(added) || added.arguments().isEmpty())
        return StatusOf(added, WiFiError::ProfileFailed);
    const QDBusObjectPath profile = added.arguments().constFirst().value<QDBusObjectPath>();

    // "/" lets the service choose among the access points that carry the network.
    const QDBusMessage activated =
        Call(ManagerPath, ManagerInterface, u"ActivateConnection"_s,
             {QVariant::fromValue(profile), QVariant::fromValue(QDBusObjectPath(m_device)),
              QVariant::fromValue(QDBusObjectPath(u"/"_s))});
    // Only the request is checked here; whether the join succeeds comes later through
    // OnDeviceStateChanged, and only after Watch has subscribed.
    if (IsError(activated))
        return StatusOf(activated, JoinErrorOf(activated));
    return {};
}

WiFiStatus NetworkManagerWiFi::Disconnect()
{
    // With no device or no active connection there is nothing to leave, and that counts as
    // success.
    if (m_device.isEmpty())
        return {};
    const QString active = PathOf(Property(m_device, DeviceInterface, u"ActiveConnection"_s));
    if (active.isEmpty() || active == u"/"_s)
        return {};
    const QDBusMessage reply =
        Call(ManagerPath, ManagerInterface, u"DeactivateConnection"_s, {QVariant::fromValue(QDBusObjectPath(active))});
    return IsError(reply) ? StatusOf(reply, JoinErrorOf(reply)) : WiFiStatus{};
}

bool NetworkManagerWiFi::Watch()
{
    if (m_device.isEmpty())
        return false;
    // Subscribing needs the device that Adapter found; the result reflects the state and standard
    // property subscriptions only.
    const bool state = m_bus.connect(Service, m_device, DeviceInterface, u"StateChanged"_s, this,
                                     SLOT(OnDeviceStateChanged(uint, uint, uint)));
    // LastScan: the standard signal, and the older per-interface one.
    const bool properties = m_bus.connect(Service, m_device, PropertiesInterface, u"PropertiesChanged"_s, this,
                                          SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList)));
    // This subscription's result is ignored, so a bus without the per-interface signal still
    // watches.
    m_bus.connect(Service, m_device, WirelessInterface, u"PropertiesChanged"_s, this,
                  SLOT(OnWirelessPropertiesChanged(QVariantMap)));
    return state && properties;
}

void NetworkManagerWiFi::OnDeviceStateChanged(uint newState, uint oldState, uint)
{
    // Example: leaving activated (100) for any state reports disconnected through oldState; moving
    // from 30 straight to failed (120) reports it too, though the device was never connected.
    if (newState == StateActivated)
        emit connected(ActiveSsid());
    else if (oldState == StateActivated || newState == StateDisconnected || newState == StateFailed)
        emit disconnected();
}

void NetworkManagerWiFi::OnPropertiesChanged(const QString &interfaceName, const QVariantMap &changed,
                                             const QStringList &)
{
    // The standard signal fires for every interface of the device; only Wireless property changes
    // are passed on, as only they carry LastScan.
    if (interfaceName == WirelessInterface)
        OnWirelessPropertiesChanged(changed);
}

void NetworkManagerWiFi::OnWirelessPropertiesChanged(const QVariantMap &changed)
{
    // Any reported LastScan value ends the scan, whatever the value is.
    if (changed.contains(u"LastScan"_s))
        FinishScan();
}
