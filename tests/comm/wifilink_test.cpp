/*
 * Checks WiFiSendFrame and WiFiSendImage, which read their settings through
 * WiFiSettings::FromConfig from the current data directory, against a fake TCP controller on the
 * loopback address. The fixture writes LedConfig.ini with the listener's port and a packet size,
 * then sets the data directory, so WriteConfig must run before each send. The fake controller is
 * then started with its steps and joined before its received bytes are compared.
 */
#include "comm/wifilink.h"

#include "comm/frames/commandframes.h"
#include "persistence/datadirectory.h"

#include "fakecontroller.h"
#include "hex.h"
#include "tempdatadir.h"

#include <gtest/gtest.h>

namespace {

const QByteArray Executed("\x88", 1);
const QByteArray Ready("\x03", 1);

// Points the WiFi link at a TCP controller on 127.0.0.1, never at the access point.
class WiFiLinkTest : public ::testing::Test
{
protected:
    // Points [WiFiLink] at the loopback address and the given port, and sets the packet size
    // through TcpBuffer in [WiFi].
    void WriteConfig(quint16 port, int packetSizeBytes = 1024)
    {
        m_dir.WriteConfig(QStringLiteral("[WiFiLink]\nAddress=127.0.0.1\nPort=%1\n[WiFi]\nTcpBuffer=%2\n")
                              .arg(port)
                              .arg(packetSizeBytes)
                              .toUtf8());
        SetDataDirectory(m_dir.path());
    }

    std::unique_ptr<fake::StreamController> Controller(std::vector<fake::Step> steps)
    {
        return std::make_unique<fake::StreamController>(
            std::move(steps), [this] { return m_listener.AcceptDataConnection(); }, true);
    }

    TempDataDir m_dir;
    fake::TcpListener m_listener;
};

} // namespace

TEST(WiFiSettings, DefaultsWithoutConfiguration)
{
    TempDataDir dir;
    SetDataDirectory(dir.path());
    // With no LedConfig.ini, FromConfig returns the built-in address, port and packet size.
    const WiFiSettings settings = WiFiSettings::FromConfig();
    EXPECT_EQ(settings.address, QHostAddress(QStringLiteral("192.168.47.1")));
    EXPECT_EQ(settings.port, 25622);
    EXPECT_EQ(settings.packetSizeBytes, 1024);
}

// An access point address that cannot be read is refused, never replaced by the
// controller's own access point.
TEST(WiFiSettings, AnUnreadableAddressIsRefusedNotDefaulted)
{
    TempDataDir dir;
    // The explicit length of 37 keeps the NUL byte inside the address value, and FromConfig then
    // yields a null address.
    dir.WriteConfig(QByteArray("[WiFiLink]\nAddress=127.0.0.1\0\nPort=1\n", 37));
    SetDataDirectory(dir.path());
    EXPECT_TRUE(WiFiSettings::FromConfig().address.isNull());
    // The boolean argument of WiFiSendFrame chooses whether an answer is awaited. The image pair
    // carries the image bytes and the byte that ends the start frame.
    EXPECT_EQ(WiFiSendFrame({MakePowerOnFrame(), 0}, true), CommError::BadAddress);
    EXPECT_EQ(WiFiSendImage({QByteArray(100, '\x01'), 0x13}), CommError::BadAddress);
}

TEST(PresenceCheck, LoopbackAnswers)
{
    fake::TcpListener listener;
    const PresenceResult result = CheckPresence(QHostAddress(QHostAddress::LocalHost), listener.port());
    EXPECT_TRUE(result.present);
    // Whichever method answered is only recorded as a test property, not asserted.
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
        // An ICMP method may give no value and is then skipped. The TCP connect must give one, and
        // any value given must say present.
        if (method == PresenceMethod::TcpConnect)
            ASSERT_TRUE(present.has_value());
        if (present)
            EXPECT_TRUE(*present);
    }
}

TEST(PresenceCheck, RefusedConnectionStillShowsTheHost)
{
    // A refused TCP connection still counts as the host being there.
    const auto present = CheckPresenceBy(PresenceMethod::TcpConnect, QHostAddress(QHostAddress::LocalHost),
                                         FreeUdpPort());
    ASSERT_TRUE(present.has_value());
    EXPECT_TRUE(*present);
}

TEST_F(WiFiLinkTest, FrameAwaitingTheAnswer)
{
    WriteConfig(m_listener.port());
    auto controller = Controller({{8, Executed}});
    // true makes the send wait, and the controller answers Executed after reading the 8 frame
    // bytes.
    EXPECT_EQ(WiFiSendFrame({MakePowerOnFrame(), 0}, true), CommError::None);
    controller->Join();
    EXPECT_EQ(ToHex(controller->received()), "AA 55 AA 55 00 00 08 04");
}

TEST_F(WiFiLinkTest, WrongAnswerFails)
{
    WriteConfig(m_listener.port());
    const QByteArray rename = *MakeWiFiRenameFrame("Shop1");
    auto controller = Controller({{rename.size(), Ready}});
    // Ready is not the answer this rename waits for, so the send fails with WrongAnswer after the
    // whole frame has gone out.
    EXPECT_EQ(WiFiSendFrame({rename, 0}, true), CommError::WrongAnswer);
    controller->Join();
    EXPECT_EQ(ToHex(controller->received()), "AA 55 AA 55 00 00 80 05 53 68 6F 70 31 04");
}

TEST_F(WiFiLinkTest, BrightnessAwaitsNothing)
{
    WriteConfig(m_listener.port());
    auto controller = Controller({{9, QByteArray()}});
    // false sends without waiting, so the controller's empty answer still ends in success.
    EXPECT_EQ(WiFiSendFrame({MakeManualBrightnessFrame(0xEF), 0}, false), CommError::None);
    controller->Join();
    EXPECT_EQ(ToHex(controller->received()), "AA 55 AA 55 00 00 0A EF 04");
}

TEST_F(WiFiLinkTest, ImageInPacketsOfTcpBuffer)
{
    QByteArray image(250, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(255 - i);
    WriteConfig(m_listener.port(), 100);
    auto controller = Controller({{8, Ready}, {250, Executed}});
    std::vector<int> positions;
    // TcpBuffer=100 splits the 250 bytes into 3 packets of 15 position steps each: 3, 18, 33, 48,
    // then 50.
    EXPECT_EQ(WiFiSendImage({image, 0x25}, [&](int p) { positions.push_back(p); }), CommError::None);
    controller->Join();
    // The 0x25 from the image pair ends the start frame, and the image follows byte for byte.
    EXPECT_EQ(ToHex(controller->received()), "AA 55 AA 55 00 00 78 25 " + ToHex(image));
    EXPECT_EQ(positions, (std::vector<int>{3, 18, 33, 48, 50}));
}

TEST_F(WiFiLinkTest, WrongStartAnswerSendsNoImageByte)
{
    WriteConfig(m_listener.port());
    auto controller = Controller({{8, QByteArray("\x05", 1)}});
    std::vector<int> positions;
    EXPECT_EQ(WiFiSendImage({QByteArray(300, 'x'), 0x13}, [&](int p) { positions.push_back(p); }),
              CommError::WrongAnswer);
    controller->Join();
    // The controller read until the link hung up: nothing came after the start frame.
    EXPECT_EQ(ToHex(controller->received()), "AA 55 AA 55 00 00 78 13");
    // When the start frame gets the wrong answer, no progress is reported at all.
    EXPECT_TRUE(positions.empty());
}

TEST_F(WiFiLinkTest, RefusedConnectionFails)
{
    WriteConfig(FreeUdpPort());   // nothing listens on that TCP port (most likely)
    // Nothing accepts connections on this port, so the connect itself fails.
    EXPECT_EQ(WiFiSendFrame({MakePowerOnFrame(), 0}, true), CommError::ConnectFailed);
}
