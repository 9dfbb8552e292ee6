#include "comm/lanchannel.h"

#include "comm/frames/commandframes.h"
#include "persistence/datadirectory.h"

#include "fakecontroller.h"
#include "hex.h"
#include "tempdatadir.h"

#include <QUdpSocket>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QByteArray Executed("\x88", 1);
const QByteArray Ready("\x03", 1);
const QByteArray PacketReceived("\x80", 1);

// Points the LAN channel at 127.0.0.1 and free ports: never at a real broadcast address.
class LanChannelTest : public ::testing::Test
{
protected:
    void WriteConfig(quint16 controllerPort, int packetSizeBytes = 1024)
    {
        m_localPort = FreeUdpPort();
        m_dir.WriteConfig(QStringLiteral("[Lan]\nBroadcast=127.0.0.1\nPort=%1\nLocalPort=%2\n[Wan]\nPacketSize=%3\n")
                              .arg(controllerPort)
                              .arg(m_localPort)
                              .arg(packetSizeBytes)
                              .toUtf8());
        SetDataDirectory(m_dir.path());
    }

    TempDataDir m_dir;
    quint16 m_localPort = 0;
};

} // namespace

TEST(LanSettings, DefaultsWithoutConfiguration)
{
    TempDataDir dir;
    SetDataDirectory(dir.path());
    const LanSettings settings = LanSettings::FromConfig();
    EXPECT_EQ(settings.broadcast, QHostAddress(QStringLiteral("255.255.255.255")));
    EXPECT_EQ(settings.port, 8004);
    EXPECT_EQ(settings.localPort, 10001);
    EXPECT_EQ(settings.packetSizeBytes, 1024);
}

// A broadcast address that cannot be read is refused, never replaced by the address
// that reaches every controller on the segment.
TEST(LanSettings, AnUnreadableBroadcastAddressIsRefusedNotDefaulted)
{
    const QByteArray values[] = {QByteArray("127.0.0.1\0\0", 11), QByteArray("\0", 1), QByteArray(), "broadcast",
                                 "300.1.2.3"};
    for (const QByteArray &value : values) {
        SCOPED_TRACE(value.toHex().toStdString());
        TempDataDir dir;
        dir.WriteConfig("[Lan]\nBroadcast=" + value + "\nLocalPort=" + QByteArray::number(FreeUdpPort()) + "\n");
        SetDataDirectory(dir.path());
        EXPECT_TRUE(LanSettings::FromConfig().broadcast.isNull());
        CLanChannel channel;
        EXPECT_EQ(channel.SendPowerOn(), CommError::BadAddress);
        EXPECT_EQ(channel.SendImage(QByteArray(100, '\x01')), CommError::BadAddress);
    }
}

TEST_F(LanChannelTest, ReadsItsSettings)
{
    WriteConfig(4321, 200);
    const LanSettings settings = LanSettings::FromConfig();
    EXPECT_EQ(settings.broadcast, QHostAddress(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(settings.port, 4321);
    EXPECT_EQ(settings.localPort, m_localPort);
    EXPECT_EQ(settings.packetSizeBytes, 200);
}

TEST_F(LanChannelTest, CommandsAwaitExactlyOneByte)
{
    const QDateTime sunday(QDate(2009, 3, 1), QTime(0, 0, 5));
    struct Case {
        const char *name;
        std::function<CommError(CLanChannel &)> send;
        QByteArray answer;
        const char *frame;
        CommError expected;
    };
    const Case cases[] = {
        {"time calibration", [&](CLanChannel &c) { return c.SendTimeCalibration(sunday); }, Executed,
         "AA 55 AA 55 00 00 07 05 00 00 01 03 07 09 04", CommError::None},
        {"power on", [](CLanChannel &c) { return c.SendPowerOn(); }, Executed, "AA 55 AA 55 00 00 08 04",
         CommError::None},
        {"power off", [](CLanChannel &c) { return c.SendPowerOff(); }, Executed, "AA 55 AA 55 00 00 09 04",
         CommError::None},
        {"two-byte answer", [](CLanChannel &c) { return c.SendPowerOn(); }, QByteArray("\x88\x88", 2),
         "AA 55 AA 55 00 00 08 04", CommError::WrongAnswer},
        {"wrong byte", [](CLanChannel &c) { return c.SendFrame(MakeDotFrequencyFrame(0)); }, Ready,
         "AA 55 AA 55 00 00 86 00 00", CommError::WrongAnswer},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake::UdpController controller({{c.answer}});
        WriteConfig(controller.port());
        CLanChannel channel;
        EXPECT_EQ(c.send(channel), c.expected);
        controller.Join();
        const auto datagrams = controller.datagrams();
        ASSERT_EQ(datagrams.size(), 1u);
        EXPECT_EQ(ToHex(datagrams[0]), c.frame);
    }
}

TEST_F(LanChannelTest, BrightnessSucceedsWithoutAController)
{
    WriteConfig(FreeUdpPort());
    CLanChannel channel;
    EXPECT_EQ(channel.SendBrightness(MakeCancelTimedBrightnessFrame()), CommError::None);
}

TEST_F(LanChannelTest, TakenLocalPortFailsTheBind)
{
    fake::UdpController controller({});
    WriteConfig(controller.port());
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, m_localPort, QAbstractSocket::DontShareAddress));
    CLanChannel channel;
    EXPECT_EQ(channel.SendPowerOn(), CommError::Bind);
    EXPECT_EQ(channel.SendImage(QByteArray(10, 'x')), CommError::Bind);
}

TEST_F(LanChannelTest, ImageOfOnePacketIsAnsweredByTheFinalByteOnly)
{
    const QByteArray image = QByteArray("0123456789").repeated(30);
    fake::UdpController controller({{Ready}, {Executed}});
    WriteConfig(controller.port());
    std::vector<int> positions;
    CLanChannel channel;
    EXPECT_EQ(channel.SendImage(image, [&](int p) { positions.push_back(p); }), CommError::None);
    controller.Join();
    const auto datagrams = controller.datagrams();
    ASSERT_EQ(datagrams.size(), 2u);
    EXPECT_EQ(ToHex(datagrams[0]), "AA 55 AA 55 00 00 78 04");
    EXPECT_EQ(datagrams[1], image);
    EXPECT_EQ(positions, (std::vector<int>{3, 49, 50}));
}

TEST_F(LanChannelTest, ImageInPacketsOfPacketSize)
{
    QByteArray image(250, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i);
    fake::UdpController controller({{Ready}, {PacketReceived}, {PacketReceived}, {Executed}});
    WriteConfig(controller.port(), 100);
    std::vector<int> positions;
    CLanChannel channel;
    EXPECT_EQ(channel.SendImage(image, [&](int p) { positions.push_back(p); }), CommError::None);
    controller.Join();
    const auto datagrams = controller.datagrams();
    ASSERT_EQ(datagrams.size(), 4u);
    EXPECT_EQ(datagrams[1], image.mid(0, 100));
    EXPECT_EQ(datagrams[2], image.mid(100, 100));
    EXPECT_EQ(datagrams[3], image.mid(200));
    EXPECT_EQ(positions, (std::vector<int>{3, 18, 33, 48, 50}));
}

TEST_F(LanChannelTest, WrongAnswersEndTheTransfer)
{
    struct Case { const char *name; std::vector<fake::DatagramStep> steps; size_t datagramsSent; };
    const Case cases[] = {
        {"start answered by 0x88", {{Executed}}, 1},
        {"packet answered by 0x88", {{Ready}, {Executed}}, 2},
        {"final answered by 0x80", {{Ready}, {PacketReceived}, {PacketReceived}}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake::UdpController controller(c.steps);
        WriteConfig(controller.port(), 100);
        CLanChannel channel;
        EXPECT_EQ(channel.SendImage(QByteArray(200, 'x')), CommError::WrongAnswer);
        controller.Join();
        EXPECT_EQ(controller.datagrams().size(), c.datagramsSent);
        EXPECT_FALSE(controller.HasPendingDatagram());
    }
}
