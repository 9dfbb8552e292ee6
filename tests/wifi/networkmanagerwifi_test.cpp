/*
 * Tests NetworkManagerWiFi against a mock NetworkManager on a private D-Bus. The fixture builds
 * devices and access points through calls on the mock's control object. It reads saved profiles
 * back through the Settings ListConnections and GetSettings methods, so the tests can check
 * exactly what the backend stored. Each test sets up the mock objects first and then constructs
 * the backend on mock.bus(). Every test calls Adapter() before Networks() or Connect(), and calls
 * Watch() before spying on a signal, because the connected, disconnected and scanDone signals come
 * from changes on the watched device.
 */
#include "wifi/networkmanagerwifi.h"

#include "networkmanagermock.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using ConnectionSettings = QMap<QString, QVariantMap>;

// Passed to AddWiFiDevice as the device's starting state. With the default DeviceDisconnected,
// Adapter() reports ok. With DeviceUnavailable it reports AdapterNotReady.
constexpr int DeviceDisconnected = 30;
constexpr int DeviceUnavailable = 20;
// Upper bound in milliseconds for QSignalSpy::wait. Signals arrive asynchronously over the bus.
constexpr int SignalWaitMs = 10000;

// NM80211ApSecurityFlags: WPA2 with a passphrase (pairwise and group CCMP, PSK), and
// 802.1X enterprise.
constexpr uint SecurityWpa2Psk = 0x188;
constexpr uint SecurityEnterprise = 0x200;

struct NetworkManagerFixture : ::testing::Test
{
    // The mock owns the private bus. device holds the path of the last WiFi device added, and
    // AddAccessPoint attaches access points to it.
    NetworkManagerMock mock;
    QString device;

    void SetUp() override
    {
        // Registering ConnectionSettings lets Profiles() stream a GetSettings reply's
        // QDBusArgument into the nested map.
        qDBusRegisterMetaType<ConnectionSettings>();
        ASSERT_TRUE(mock.running()) << "python3-dbusmock and dbus-daemon are needed";
    }

    // Uses EXPECT, not ASSERT, because gtest's ASSERT cannot be used in a function that returns a
    // value. If the call fails, device is left empty and the later calls fail visibly.
    QString AddWiFiDevice(int state = DeviceDisconnected)
    {
        QDBusReply<QString> path = mock.control().call(QStringLiteral("AddWiFiDevice"), QStringLiteral("wlan0dev"),
                                                       QStringLiteral("wlan0"), state);
        EXPECT_TRUE(path.isValid()) << path.error().message().toStdString();
        device = path.value();
        return device;
    }
    // Must come after AddWiFiDevice, since it attaches to device. The strength is wrapped as uchar
    // so it travels as a byte. A value of 101 is passed through unchanged, and the listing test
    // expects it back as is.
    void AddAccessPoint(const char *name, const char *ssid, int strength, uint security)
    {
        QDBusReply<QString> path = mock.control().call(
            QStringLiteral("AddAccessPoint"), device, QString::fromLatin1(name), QString::fromUtf8(ssid),
            QStringLiteral("00:11:22:33:44:55"), uint(2), uint(2437), uint(54000),
            QVariant::fromValue(uchar(strength)), security);
        EXPECT_TRUE(path.isValid()) << path.error().message().toStdString();
    }
    // Every profile the mock holds, by path.
    std::map<QString, ConnectionSettings> Profiles()
    {
        // Keyed by object path, so repeated profiles for the same network show up as separate
        // entries. If ListConnections fails, QDBusReply::value() is an empty list and the map
        // stays empty.
        std::map<QString, ConnectionSettings> profiles;
        QDBusReply<QList<QDBusObjectPath>> paths =
            mock.interface(QStringLiteral("/org/freedesktop/NetworkManager/Settings"),
                           QStringLiteral("org.freedesktop.NetworkManager.Settings"))
                .call(QStringLiteral("ListConnections"));
        for (const QDBusObjectPath &path : paths.value()) {
            QDBusMessage reply = mock.interface(path.path(), QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection"))
                                     .call(QStringLiteral("GetSettings"));
            ConnectionSettings settings;
            // A reply with no arguments still records the path, but with empty settings.
            if (!reply.arguments().isEmpty())
                reply.arguments().constFirst().value<QDBusArgument>() >> settings;
            profiles[path.path()] = settings;
        }
        return profiles;
    }
    // QMap::value returns empty defaults, so a missing group or key reads as an empty string
    // rather than failing.
    static QString Text(const ConnectionSettings &settings, const char *group, const char *key)
    {
        return settings.value(QString::fromLatin1(group)).value(QString::fromLatin1(key)).toString();
    }
};

// Returns a default WiFiNetwork when no SSID matches. The following ssid expectation then fails
// instead of the test crashing.
WiFiNetwork NetworkNamed(const std::vector<WiFiNetwork> &networks, const QByteArray &ssid)
{
    for (const WiFiNetwork &network : networks)
        if (network.ssid == ssid)
            return network;
    return {};
}

} // namespace

// The first WiFi device's access points come with their names, strengths and the
// security their flags announce.
TEST_F(NetworkManagerFixture, ListsTheAccessPointsOfTheWiFiDevice)
{
    // The Ethernet device is added first, so the backend has to skip non-WiFi devices to find
    // wlan0.
    mock.control().call(QStringLiteral("AddEthernetDevice"), QStringLiteral("eth0dev"), QStringLiteral("eth0"), 100);
    AddWiFiDevice();
    AddAccessPoint("ap1", "QZV-0001", 77, SecurityWpa2Psk);
    AddAccessPoint("ap2", "Cafe", 20, 0);
    AddAccessPoint("ap3", "Office", 101, SecurityEnterprise);

    NetworkManagerWiFi wifi(mock.bus());
    const WiFiAdapter adapter = wifi.Adapter();
    ASSERT_TRUE(adapter.status.ok()) << adapter.status.systemText.toStdString();
    EXPECT_FALSE(adapter.connected);
    // After Adapter(), the backend's device path is the one the mock returned for wlan0.
    EXPECT_EQ(wifi.devicePath(), device);

    const WiFiNetworkList list = wifi.Networks();
    ASSERT_TRUE(list.status.ok());
    ASSERT_EQ(list.networks.size(), 3u);
    struct Case { QByteArray ssid; int signal; WiFiSecurity security; };
    // The flags map as follows: 0x188 gives WpaPsk, 0 gives Open, and 0x200 gives Other.
    const Case cases[] = {{"QZV-0001", 77, WiFiSecurity::WpaPsk},
                          {"Cafe", 20, WiFiSecurity::Open},
                          {"Office", 101, WiFiSecurity::Other}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ssid.toStdString());
        const WiFiNetwork network = NetworkNamed(list.networks, c.ssid);
        EXPECT_EQ(network.ssid, c.ssid);
        EXPECT_EQ(network.signalPercent, c.signal);
        EXPECT_EQ(network.security, c.security);
        // Each network keeps the object path of its access point, which Connect() is handed later.
        EXPECT_TRUE(network.accessPoint.startsWith(QStringLiteral("/org/freedesktop/NetworkManager/AccessPoint/")));
    }
}

TEST_F(NetworkManagerFixture, WithoutAWiFiDeviceThereIsNoAdapter)
{
    mock.control().call(QStringLiteral("AddEthernetDevice"), QStringLiteral("eth0dev"), QStringLiteral("eth0"), 100);
    NetworkManagerWiFi wifi(mock.bus());
    EXPECT_EQ(wifi.Adapter().status.error, WiFiError::NoAdapter);
    // Watch() fails when no WiFi device was found.
    EXPECT_FALSE(wifi.Watch());
}

TEST_F(NetworkManagerFixture, AnUnavailableDeviceIsNotReady)
{
    AddWiFiDevice(DeviceUnavailable);
    NetworkManagerWiFi wifi(mock.bus());
    EXPECT_EQ(wifi.Adapter().status.error, WiFiError::AdapterNotReady);
}

// Joining a WPA2 network adds a profile named after it with the passphrase and
// activates it; the device's state change reports the network as connected.
TEST_F(NetworkManagerFixture, JoiningAddsAProfileAndReportsTheConnection)
{
    AddWiFiDevice();
    AddAccessPoint("ap1", "QZV-0001", 77, SecurityWpa2Psk);
    NetworkManagerWiFi wifi(mock.bus());
    ASSERT_TRUE(wifi.Adapter().status.ok());
    ASSERT_TRUE(wifi.Watch());
    // The spy is created after Watch() so that it records the state change that Connect()
    // triggers.
    QSignalSpy connected(&wifi, &WiFiBackend::connected);

    const WiFiNetwork network = NetworkNamed(wifi.Networks().networks, "QZV-0001");
    const WiFiStatus joined = wifi.Connect(network, QStringLiteral("abcd~~~~"));
    ASSERT_TRUE(joined.ok()) << joined.systemText.toStdString();

    const auto profiles = Profiles();
    ASSERT_EQ(profiles.size(), 1u);
    const ConnectionSettings &settings = profiles.begin()->second;
    EXPECT_EQ(Text(settings, "connection", "id"), QStringLiteral("QZV-0001"));
    EXPECT_EQ(Text(settings, "connection", "type"), QStringLiteral("802-11-wireless"));
    // Stored profiles are not set to autoconnect.
    EXPECT_FALSE(settings.value(QStringLiteral("connection")).value(QStringLiteral("autoconnect")).toBool());
    // The SSID is stored as raw bytes, not text.
    EXPECT_EQ(settings.value(QStringLiteral("802-11-wireless")).value(QStringLiteral("ssid")).toByteArray(),
              QByteArray("QZV-0001"));
    EXPECT_EQ(Text(settings, "802-11-wireless-security", "key-mgmt"), QStringLiteral("wpa-psk"));
    EXPECT_EQ(Text(settings, "802-11-wireless-security", "psk"), QStringLiteral("abcd~~~~"));

    // The signal may already have fired while Connect() ran, so the count is checked before
    // waiting. wait() only sees new emissions.
    ASSERT_TRUE(connected.count() > 0 || connected.wait(SignalWaitMs));
    // The connected signal's first argument is the SSID.
    EXPECT_EQ(connected.constFirst().constFirst().toByteArray(), QByteArray("QZV-0001"));
    const WiFiAdapter adapter = wifi.Adapter();
    EXPECT_TRUE(adapter.connected);
    EXPECT_EQ(adapter.connectedSsid, QByteArray("QZV-0001"));
}

// A second join of the same network replaces its profile; an open network gets a
// profile without security; an enterprise network is refused before any profile.
TEST_F(NetworkManagerFixture, ProfilesAreReplacedAndFollowTheSecurityFlags)
{
    AddWiFiDevice();
    AddAccessPoint("ap1", "QZV-0001", 77, SecurityWpa2Psk);
    AddAccessPoint("ap2", "QZV-OPEN", 50, 0);
    AddAccessPoint("ap3", "QZV-CORP", 50, SecurityEnterprise);
    NetworkManagerWiFi wifi(mock.bus());
    ASSERT_TRUE(wifi.Adapter().status.ok());
    const std::vector<WiFiNetwork> networks = wifi.Networks().networks;

    ASSERT_TRUE(wifi.Connect(NetworkNamed(networks, "QZV-0001"), QStringLiteral("first~~~")).ok());
    // Joining again with a new passphrase leaves one profile, which now holds the second
    // passphrase.
    ASSERT_TRUE(wifi.Connect(NetworkNamed(networks, "QZV-0001"), QStringLiteral("second~~")).ok());
    auto profiles = Profiles();
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(Text(profiles.begin()->second, "802-11-wireless-security", "psk"), QStringLiteral("second~~"));

    // The enterprise network is refused with UnsupportedSecurity, and the profile count stays at
    // 1.
    EXPECT_EQ(wifi.Connect(NetworkNamed(networks, "QZV-CORP"), QStringLiteral("secret~~")).error,
              WiFiError::UnsupportedSecurity);
    EXPECT_EQ(Profiles().size(), 1u);

    // An open network ignores the passphrase given to it.
    ASSERT_TRUE(wifi.Connect(NetworkNamed(networks, "QZV-OPEN"), QStringLiteral("ignored~")).ok());
    profiles = Profiles();
    ASSERT_EQ(profiles.size(), 2u);
    for (const auto &[path, settings] : profiles) {
        if (Text(settings, "connection", "id") != QStringLiteral("QZV-OPEN"))
            continue;
        // The open profile has no security group, and its wireless group has no security key.
        EXPECT_FALSE(settings.contains(QStringLiteral("802-11-wireless-security")));
        EXPECT_TRUE(Text(settings, "802-11-wireless", "security").isEmpty());
    }
}

TEST_F(NetworkManagerFixture, DisconnectingReportsTheDisconnection)
{
    AddWiFiDevice();
    AddAccessPoint("ap1", "QZV-0001", 77, SecurityWpa2Psk);
    NetworkManagerWiFi wifi(mock.bus());
    ASSERT_TRUE(wifi.Adapter().status.ok());
    ASSERT_TRUE(wifi.Watch());
    // front() is the only network here, because a single access point was added.
    ASSERT_TRUE(wifi.Connect(wifi.Networks().networks.front(), QStringLiteral("abcd~~~~")).ok());
    ASSERT_TRUE(wifi.Adapter().connected);
    QSignalSpy disconnected(&wifi, &WiFiBackend::disconnected);

    ASSERT_TRUE(wifi.Disconnect().ok());
    // Same early-count check as for connected, since the disconnection may be reported during
    // Disconnect().
    ASSERT_TRUE(disconnected.count() > 0 || disconnected.wait(SignalWaitMs));
    EXPECT_FALSE(wifi.Adapter().connected);
}

// A scan ends when the device's LastScan changes.
TEST_F(NetworkManagerFixture, AScanEndsWhenTheLastScanTimeChanges)
{
    AddWiFiDevice();
    // Gives the device a LastScan of 1000 before the backend starts, so there is a value for a
    // later change to differ from.
    mock.object(device).call(QStringLiteral("AddProperty"), QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless"),
                             QStringLiteral("LastScan"), QVariant::fromValue(QDBusVariant(qlonglong(1000))));
    NetworkManagerWiFi wifi(mock.bus());
    ASSERT_TRUE(wifi.Adapter().status.ok());
    ASSERT_TRUE(wifi.Watch());
    QSignalSpy done(&wifi, &WiFiBackend::scanDone);
    ASSERT_TRUE(wifi.RequestScan().ok());
    // RequestScan() alone must not report the scan as done.
    EXPECT_EQ(done.count(), 0);

    // Changing LastScan from 1000 to 2000 through the Properties interface is what should end the
    // scan.
    QDBusMessage set = mock.interface(device, QStringLiteral("org.freedesktop.DBus.Properties"))
                           .call(QStringLiteral("Set"), QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless"),
                                 QStringLiteral("LastScan"), QVariant::fromValue(QDBusVariant(qlonglong(2000))));
    // Confirms the Set call succeeded, so a timeout below can only mean the backend missed the
    // change.
    ASSERT_EQ(set.type(), QDBusMessage::ReplyMessage) << set.errorMessage().toStdString();
    EXPECT_TRUE(done.wait(SignalWaitMs));
}

// A bus without NetworkManager: the service is unavailable, in the system's words.
TEST(NetworkManagerWiFi, WithoutNetworkManagerTheServiceIsUnavailable)
{
    // A private bus on which no NetworkManager service is present.
    NetworkManagerMock bus(false);
    NetworkManagerWiFi wifi(bus.bus());
    const WiFiAdapter adapter = wifi.Adapter();
    EXPECT_EQ(adapter.status.error, WiFiError::ServiceUnavailable);
    // systemText carries the bus's own error text, not just the error code.
    EXPECT_FALSE(adapter.status.systemText.isEmpty());
    EXPECT_FALSE(wifi.Watch());
}

// Without a system bus at all (the tests point it nowhere) the same.
TEST(NetworkManagerWiFi, WithoutASystemBusTheServiceIsUnavailable)
{
    // The default constructor uses the system bus, which the tests leave unreachable.
    NetworkManagerWiFi wifi;
    EXPECT_EQ(wifi.Adapter().status.error, WiFiError::ServiceUnavailable);
}
