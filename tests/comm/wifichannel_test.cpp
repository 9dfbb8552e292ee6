/*
 * Checks WiFiChannel and the WiFi settings and presence checks it relies on, talking to a fake TCP
 * controller on the loopback address. Settings are either built directly by the fixture or read
 * through ChannelSettingsFor from a temporary data directory, which SetDataDirectory must point at
 * before reading. For each exchange the fixture starts a fake controller with a list of steps and
 * the test drives the channel. Join is called before the bytes the controller received are
 * compared as hex.
 */
#include "comm/wifichannel.h"

#include "comm/channelsettings.h"
#include "frames/commandframes.h"
#include "model/screen.h"
#include "persistence/datadirectory.h"
#include "persistence/ledconfig.h"

#include "fakecontroller.h"
#include "hex.h"
#include "tempdatadir.h"

#include <gtest/gtest.h>

namespace {

// These are the bytes the fake controller sends back. A rename answered with Ready and an image
// start answered with 0x05 both end in WrongAnswer, while a power-on answered with Executed
// succeeds.
const QByteArray Executed("\x88", 1);
const QByteArray Ready("\x03", 1);

// Points the WiFi channel at a TCP controller on 127.0.0.1, never at the access point.
class WiFiChannelTest : public ::testing::Test
{
protected:
    WiFiSettings Settings(quint16 port, int packetSizeBytes = 1024, quint8 electricalByte = 0)
    {
        WiFiSettings settings;
        settings.address = QHostAddress(QHostAddress::LocalHost);
        settings.port = port;
        settings.packetSizeBytes = packetSizeBytes;
        settings.electricalByte = electricalByte;
        return settings;
    }

    // Each step gives a number of bytes the fake controller reads and the answer it then sends.
    // The controller accepts its connection through m_listener, so the channel's settings must use
    // m_listener.port().
    std::unique_ptr<fake::StreamController> Controller(std::vector<fake::Step> steps)
    {
        return std::make_unique<fake::StreamController>(
            std::move(steps), [this] { return m_listener.AcceptDataConnection(); }, true);
    }

    fake::TcpListener m_listener;
};

} // namespace

TEST(WiFiSettings, DefaultsWithoutConfiguration)
{
    TempDataDir dir;
    SetDataDirectory(dir.path());
    const WiFiSettings settings = ChannelSettingsFor(Screen(), LedConfig()).wifi;
    // The access point's address is the configuration's default; nothing is sent to it.
    EXPECT_EQ(settings.address, QHostAddress(LedConfig().WiFiLinkAddress()));
    EXPECT_FALSE(settings.address.isNull());
    // With no LedConfig.ini in the data directory, the port and packet size take these values.
    EXPECT_EQ(settings.port, 25622);
    EXPECT_EQ(settings.packetSizeBytes, 1024);
}

TEST(WiFiSettings, ReadFromTheConfigurationAndTheScreen)
{
    TempDataDir dir;
    dir.WriteFile(QStringLiteral("LedConfig.ini"), "[WiFiLink]\nAddress=127.0.0.1\nPort=4400\n[WiFi]\nTcpBuffer=300\n");
    SetDataDirectory(dir.path());
    Screen screen;
    screen.ScanMode = 5;
    screen.OE = 1;
    screen.DataPolarity = 1;
    // TcpBuffer in the [WiFi] section becomes the packet size. The electrical byte comes from the
    // screen's ScanMode, OE and DataPolarity, which the file does not contain.
    const WiFiSettings settings = ChannelSettingsFor(screen, LedConfig()).wifi;
    EXPECT_EQ(settings.address, QHostAddress(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(settings.port, 4400);
    EXPECT_EQ(settings.packetSizeBytes, 300);
    EXPECT_EQ(settings.electricalByte, 0x35);
}

// An access point address that cannot be read is refused, never replaced by the
// controller's own access point.
TEST(WiFiSettings, AnUnreadableAddressIsRefusedNotDefaulted)
{
    TempDataDir dir;
    // The explicit length of 37 keeps the NUL byte inside the address value, which a plain C
    // string would cut short. The address then reads back as null.
    dir.WriteConfig(QByteArray("[WiFiLink]\nAddress=127.0.0.1\0\nPort=1\n", 37));
    SetDataDirectory(dir.path());
    const WiFiSettings settings = ChannelSettingsFor(Screen(), LedConfig()).wifi;
    EXPECT_TRUE(settings.address.isNull());
    WiFiChannel channel(settings);
    // A null address makes both a command and an image upload report BadAddress.
    EXPECT_EQ(channel.RunCommand({CommandKind::PowerOn, MakePowerOnFrame()}).error, CommError::BadAddress);
    EXPECT_EQ(channel.SendImage(QByteArray(100, '\x01')), CommError::BadAddress);
}

TEST(PresenceCheck, LoopbackAnswers)
{
    fake::TcpListener listener;
    const PresenceResult result = CheckPresence(QHostAddress(QHostAddress::LocalHost), listener.port());
    EXPECT_TRUE(result.present);
    // No particular method is required. Whichever one answered is only recorded as a test
    // property, not asserted.
    const char *method = result.method == PresenceMethod::IcmpDatagram ? "icmp-datagram"
        : result.method == PresenceMethod::IcmpRaw                     ? "icmp-raw"
                                                                       : "tcp-connect";
    ::testing::Test::RecordProperty("method", method);
}

TEST(PresenceCheck, EveryAllowedMethodFindsLoopback)
{
    fake::TcpListener listener;
    const QHostAddress loopback(QHostAddress::LocalHost);
    for (const PresenceMethod method : {PresenceMethod::IcmpDatagram, PresenceMethod::IcmpRaw, PresenceMethod::TcpConnect}) {
        SCOPED_TRACE(int(method));
        const auto present = CheckPresenceBy(method, loopback, listener.port());
        // An ICMP method may return no value, and then nothing is checked. A TCP connect must
        // always give a value, and every value given must say present.
        if (method == PresenceMethod::TcpConnect)
            ASSERT_TRUE(present.has_value());
        if (present)
            EXPECT_TRUE(*present);
    }
}

TEST(PresenceCheck, RefusedConnectionStillShowsTheHost)
{
    // A refused TCP connection still counts as the host being there. The free UDP port number
    // serves as a TCP port that nothing is expected to listen on.
    const auto present = CheckPresenceBy(PresenceMethod::TcpConnect, QHostAddress(QHostAddress::LocalHost),
                                         FreeUdpPort());
    ASSERT_TRUE(present.has_value());
    EXPECT_TRUE(*present);
}

TEST_F(WiFiChannelTest, FrameAwaitingTheAnswer)
{
    auto controller = Controller({{8, Executed}});
    WiFiChannel channel(Settings(m_listener.port()));
    // Without a prior Open, RunCommand connects by itself, sends the 8-byte frame and waits for
    // Executed.
    EXPECT_EQ(channel.RunCommand({CommandKind::PowerOn, MakePowerOnFrame()}).error, CommError::None);
    controller->Join();
    EXPECT_EQ(ToHex(controller->received()), "AA 55 AA 55 00 00 08 04");
}

TEST_F(WiFiChannelTest, WrongAnswerFails)
{
    const QByteArray rename = *MakeWiFiRenameFrame("Shop1");
    auto controller = Controller({{rename.size(), Ready}});
    WiFiChannel channel(Settings(m_listener.port()));
    EXPECT_EQ(channel.RunCommand({CommandKind::WiFiRename, rename}).error, CommError::WrongAnswer);
    controller->Join();
    EXPECT_EQ(ToHex(controller->received()), "AA 55 AA 55 00 00 80 05 53 68 6F 70 31 04");
}

TEST_F(WiFiChannelTest, BrightnessAwaitsNothing)
{
    auto controller = Controller({{9, QByteArray()}});
    WiFiChannel channel(Settings(m_listener.port()));
    // The controller answers nothing after the 9 brightness bytes, yet the command succeeds,
    // because a brightness command awaits no answer.
    EXPECT_EQ(channel.RunCommand({CommandKind::Brightness, MakeManualBrightnessFrame(0xEF)}).error, CommError::None);
    controller->Join();
    EXPECT_EQ(ToHex(controller->received()), "AA 55 AA 55 00 00 0A EF 04");
}

TEST_F(WiFiChannelTest, ImageInPacketsOfTcpBuffer)
{
    QByteArray image(250, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(255 - i);
    auto controller = Controller({{8, Ready}, {250, Executed}});
    std::vector<int> positions;
    WiFiChannel channel(Settings(m_listener.port(), 100, 0x25));
    // With a 100-byte packet size the 250 image bytes go out as 3 packets, each adding 46 / 3 = 15
    // to the position: 3, 18, 33, 48, then 50 at the end.
    EXPECT_EQ(channel.SendImage(image, {[&](int p) { positions.push_back(p); }}), CommError::None);
    controller->Join();
    // The start frame ends with the electrical byte 0x25 from the settings. The image bytes then
    // follow unchanged, with nothing between packets.
    EXPECT_EQ(ToHex(controller->received()), "AA 55 AA 55 00 00 78 25 " + ToHex(image));
    EXPECT_EQ(positions, (std::vector<int>{3, 18, 33, 48, 50}));
}

TEST_F(WiFiChannelTest, WrongStartAnswerSendsNoImageByte)
{
    auto controller = Controller({{8, QByteArray("\x05", 1)}});
    std::vector<int> positions;
    WiFiChannel channel(Settings(m_listener.port(), 1024, 0x13));
    EXPECT_EQ(channel.SendImage(QByteArray(300, 'x'), {[&](int p) { positions.push_back(p); }}),
              CommError::WrongAnswer);
    controller->Join();
    // The controller read until the link hung up: nothing came after the start frame.
    EXPECT_EQ(ToHex(controller->received()), "AA 55 AA 55 00 00 78 13");
    // When the start answer is wrong, no position is reported at all, not even Ready's 3.
    EXPECT_TRUE(positions.empty());
}

TEST_F(WiFiChannelTest, RefusedConnectionFails)
{
    WiFiChannel channel(Settings(FreeUdpPort()));   // nothing listens on that TCP port (most likely)
    EXPECT_EQ(channel.RunCommand({CommandKind::PowerOn, MakePowerOnFrame()}).error, CommError::ConnectFailed);
}

// A channel the caller opened stays open between commands: both go over one
// connection, and the first one's answer is not taken for the second's.
TEST_F(WiFiChannelTest, OpenChannelCarriesSeveralCommands)
{
    auto controller = Controller({{8, Executed}, {8, Executed}});
    WiFiChannel channel(Settings(m_listener.port()));
    // After Open, RunCommand leaves the connection up. Both frames therefore reach the same
    // accepted connection, which the fake controller serves with its two steps in order.
    ASSERT_EQ(channel.Open(), CommError::None);
    EXPECT_EQ(channel.RunCommand({CommandKind::PowerOn, MakePowerOnFrame()}).error, CommError::None);
    EXPECT_TRUE(channel.isOpen());
    EXPECT_EQ(channel.RunCommand({CommandKind::PowerOff, MakePowerOffFrame()}).error, CommError::None);
    channel.Close();
    controller->Join();
    EXPECT_EQ(ToHex(controller->received()), "AA 55 AA 55 00 00 08 04 AA 55 AA 55 00 00 09 04");
    // target() names the transport, the address and the port.
    EXPECT_EQ(channel.target(), QStringLiteral("TCP 127.0.0.1:%1").arg(m_listener.port()));
}
