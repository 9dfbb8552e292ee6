/*
 * Tests LanChannel against a fake UDP controller on the loopback address. The LanSettings tests
 * read settings from a temporary data directory, with and without a LedConfig.ini, and check that
 * an unreadable broadcast address is refused. The channel tests script the controller's answers
 * step by step. They then compare the datagrams the channel sent, the error it returned and the
 * progress positions it reported. Each channel test builds its settings through Settings(), which
 * stores the chosen local port so the test can block it or write to it.
 */
#include "comm/lanchannel.h"

#include "comm/channelsettings.h"
#include "frames/commandframes.h"
#include "model/screen.h"
#include "persistence/datadirectory.h"
#include "persistence/ledconfig.h"

#include "fakecontroller.h"
#include "hex.h"
#include "tempdatadir.h"

#include <QUdpSocket>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The one-byte answers the controller scripts use: 0x03 answers an image's start frame, 0x80 each
// packet before the last, and 0x88 a command or the last packet.
const QByteArray Executed("\x88", 1);
const QByteArray Ready("\x03", 1);
const QByteArray PacketReceived("\x80", 1);

// Points the LAN channel at 127.0.0.1 and free ports: never at a real broadcast address.
class LanChannelTest : public ::testing::Test
{
protected:
    // Each call takes a new free local port and keeps it in m_localPort, so a test can later bind
    // that port itself or send a stray datagram to it.
    LanSettings Settings(quint16 controllerPort, int packetSizeBytes = 1024)
    {
        m_localPort = FreeUdpPort();
        LanSettings settings;
        settings.broadcast = QHostAddress(QHostAddress::LocalHost);
        settings.port = controllerPort;
        settings.localPort = m_localPort;
        settings.packetSizeBytes = packetSizeBytes;
        return settings;
    }

    // Zero until Settings() runs; afterwards the local port of the most recent settings.
    quint16 m_localPort = 0;
};

ControllerCommand Command(CommandKind kind, const QByteArray &frame)
{
    return {kind, frame};
}

} // namespace

// With no configuration file, the broadcast is the all-ones address, the controller port 8004, the
// local port 10001 and packets 1024 bytes.
TEST(LanSettings, DefaultsWithoutConfiguration)
{
    TempDataDir dir;
    SetDataDirectory(dir.path());
    const LanSettings settings = ChannelSettingsFor(Screen(), LedConfig()).lan;
    EXPECT_EQ(settings.broadcast, QHostAddress(QStringLiteral("255.255.255.255")));
    EXPECT_EQ(settings.port, 8004);
    EXPECT_EQ(settings.localPort, 10001);
    EXPECT_EQ(settings.packetSizeBytes, 1024);
}

// The LAN packet size is read from PacketSize in the [Wan] section, not from [Lan]: 200 here.
TEST(LanSettings, ReadFromTheConfiguration)
{
    TempDataDir dir;
    dir.WriteFile(QStringLiteral("LedConfig.ini"),
                  "[Lan]\nBroadcast=127.0.0.1\nPort=4321\nLocalPort=4322\n[Wan]\nPacketSize=200\n");
    SetDataDirectory(dir.path());
    const LanSettings settings = ChannelSettingsFor(Screen(), LedConfig()).lan;
    EXPECT_EQ(settings.broadcast, QHostAddress(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(settings.port, 4321);
    EXPECT_EQ(settings.localPort, 4322);
    EXPECT_EQ(settings.packetSizeBytes, 200);
}

// A broadcast address that cannot be read is refused, never replaced by the address
// that reaches every controller on the segment.
TEST(LanSettings, AnUnreadableBroadcastAddressIsRefusedNotDefaulted)
{
    // Trailing NULs after a valid address, a lone NUL, an empty value, a word and an octet above
    // 255: none of them may parse.
    const QByteArray values[] = {QByteArray("127.0.0.1\0\0", 11), QByteArray("\0", 1), QByteArray(), "broadcast",
                                 "300.1.2.3"};
    for (const QByteArray &value : values) {
        // The trace is in hex because several values hold NUL bytes that would cut a plain string
        // short.
        SCOPED_TRACE(value.toHex().toStdString());
        TempDataDir dir;
        // A free local port is configured, so binding cannot fail and the errors below come from
        // the address alone.
        dir.WriteConfig("[Lan]\nBroadcast=" + value + "\nLocalPort=" + QByteArray::number(FreeUdpPort()) + "\n");
        SetDataDirectory(dir.path());
        const LanSettings settings = ChannelSettingsFor(Screen(), LedConfig()).lan;
        EXPECT_TRUE(settings.broadcast.isNull());
        LanChannel channel(settings);
        // A null broadcast address makes both commands and images fail with BadAddress instead of
        // sending anywhere.
        EXPECT_EQ(channel.RunCommand(Command(CommandKind::PowerOn, MakePowerOnFrame())).error, CommError::BadAddress);
        EXPECT_EQ(channel.SendImage(QByteArray(100, '\x01')), CommError::BadAddress);
    }
}

TEST_F(LanChannelTest, CommandsAwaitExactlyOneByte)
{
    // A fixed date and time keep the time calibration frame's bytes constant, so they can be
    // compared as hex.
    const QDateTime sunday(QDate(2009, 3, 1), QTime(0, 0, 5));
    struct Case {
        const char *name;
        std::function<CommError(LanChannel &)> send;
        QByteArray answer;
        const char *frame;
        CommError expected;
    };
    // An answer of 0x88 followed by another byte fails, as does a single 0x03 where 0x88 is due;
    // in every case the channel sends exactly one datagram.
    const Case cases[] = {
        {"time calibration", [&](LanChannel &c) { return c.RunCommand(Command(CommandKind::TimeCalibration, MakeTimeFrame(sunday))).error; }, Executed,
         "AA 55 AA 55 00 00 07 05 00 00 01 03 07 09 04", CommError::None},
        {"power on", [](LanChannel &c) { return c.RunCommand(Command(CommandKind::PowerOn, MakePowerOnFrame())).error; }, Executed, "AA 55 AA 55 00 00 08 04",
         CommError::None},
        {"power off", [](LanChannel &c) { return c.RunCommand(Command(CommandKind::PowerOff, MakePowerOffFrame())).error; }, Executed, "AA 55 AA 55 00 00 09 04",
         CommError::None},
        {"two-byte answer", [](LanChannel &c) { return c.RunCommand(Command(CommandKind::PowerOn, MakePowerOnFrame())).error; }, QByteArray("\x88\x88", 2),
         "AA 55 AA 55 00 00 08 04", CommError::WrongAnswer},
        {"wrong byte", [](LanChannel &c) { return c.RunCommand(Command(CommandKind::DotFrequency, MakeDotFrequencyFrame(0))).error; }, Ready,
         "AA 55 AA 55 00 00 86 00 00", CommError::WrongAnswer},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The controller runs a single step that answers whatever comes first with the case's
        // bytes.
        fake::UdpController controller({{c.answer}});
        LanChannel channel(Settings(controller.port()));
        EXPECT_EQ(c.send(channel), c.expected);
        // The controller's script must finish before its recorded datagrams are read.
        controller.Join();
        const auto datagrams = controller.datagrams();
        ASSERT_EQ(datagrams.size(), 1u);
        EXPECT_EQ(ToHex(datagrams[0]), c.frame);
    }
}

// No controller listens on the free port, yet the brightness command succeeds: it waits for no
// answer.
TEST_F(LanChannelTest, BrightnessSucceedsWithoutAController)
{
    LanChannel channel(Settings(FreeUdpPort()));
    EXPECT_EQ(channel.RunCommand(Command(CommandKind::Brightness, MakeCancelTimedBrightnessFrame())).error, CommError::None);
}

// The test binds the local port exclusively after the channel is built but before its first use,
// so the channel's own bind fails.
TEST_F(LanChannelTest, TakenLocalPortFailsTheBind)
{
    fake::UdpController controller({});
    LanChannel channel(Settings(controller.port()));
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, m_localPort, QAbstractSocket::DontShareAddress));
    EXPECT_EQ(channel.RunCommand(Command(CommandKind::PowerOn, MakePowerOnFrame())).error, CommError::Bind);
    // Image transfers hit the same bind failure as commands.
    EXPECT_EQ(channel.SendImage(QByteArray(10, 'x')), CommError::Bind);
}

TEST_F(LanChannelTest, ImageOfOnePacketIsAnsweredByTheFinalByteOnly)
{
    // 300 bytes fit in one 1024-byte packet. The controller answers the start frame with Ready and
    // that single packet with Executed directly, with no PacketReceived.
    const QByteArray image = QByteArray("0123456789").repeated(30);
    fake::UdpController controller({{Ready}, {Executed}});
    std::vector<int> positions;
    LanChannel channel(Settings(controller.port()));
    EXPECT_EQ(channel.SendImage(image, {[&](int p) { positions.push_back(p); }}), CommError::None);
    controller.Join();
    const auto datagrams = controller.datagrams();
    ASSERT_EQ(datagrams.size(), 2u);
    EXPECT_EQ(ToHex(datagrams[0]), "AA 55 AA 55 00 00 78 04");
    EXPECT_EQ(datagrams[1], image);
    // Progress goes to 3 after the start frame, 49 after the only packet and 50 at the end.
    EXPECT_EQ(positions, (std::vector<int>{3, 49, 50}));
}

TEST_F(LanChannelTest, ImageInPacketsOfPacketSize)
{
    // Every byte differs, so a packet cut at the wrong offset would show in the comparisons below.
    QByteArray image(250, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i);
    // 250 bytes in 100-byte packets give 100, 100 and 50 bytes. The first two packets are answered
    // with 0x80 and the last with 0x88.
    fake::UdpController controller({{Ready}, {PacketReceived}, {PacketReceived}, {Executed}});
    std::vector<int> positions;
    LanChannel channel(Settings(controller.port(), 100));
    EXPECT_EQ(channel.SendImage(image, {[&](int p) { positions.push_back(p); }}), CommError::None);
    controller.Join();
    const auto datagrams = controller.datagrams();
    ASSERT_EQ(datagrams.size(), 4u);
    EXPECT_EQ(datagrams[1], image.mid(0, 100));
    EXPECT_EQ(datagrams[2], image.mid(100, 100));
    EXPECT_EQ(datagrams[3], image.mid(200));
    // With three packets the positions step by 15 from 3 (18, 33, 48) before the final 50.
    EXPECT_EQ(positions, (std::vector<int>{3, 18, 33, 48, 50}));
}

TEST_F(LanChannelTest, WrongAnswersEndTheTransfer)
{
    // datagramsSent counts what the channel sent before the unexpected answer stopped it. With 200
    // bytes in 100-byte packets, a full transfer would be one start frame and two packets.
    struct Case { const char *name; std::vector<fake::DatagramStep> steps; size_t datagramsSent; };
    const Case cases[] = {
        {"start answered by 0x88", {{Executed}}, 1},
        {"packet answered by 0x88", {{Ready}, {Executed}}, 2},
        {"final answered by 0x80", {{Ready}, {PacketReceived}, {PacketReceived}}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake::UdpController controller(c.steps);
        LanChannel channel(Settings(controller.port(), 100));
        EXPECT_EQ(channel.SendImage(QByteArray(200, 'x')), CommError::WrongAnswer);
        controller.Join();
        EXPECT_EQ(controller.datagrams().size(), c.datagramsSent);
        // Nothing arrived after the controller's last scripted answer, so the channel stopped
        // sending at the wrong answer.
        EXPECT_FALSE(controller.HasPendingDatagram());
    }
}

// A datagram that came unasked before the command (a late answer of another
// controller) is not taken for the command's answer.
TEST_F(LanChannelTest, StaleDatagramIsNotTheAnswer)
{
    fake::UdpController controller({{Executed}});
    LanChannel channel(Settings(controller.port()));
    // Opening first binds the socket, so the stray datagram below is already queued at the local
    // port when the command is sent.
    ASSERT_EQ(channel.Open(), CommError::None);
    QUdpSocket stray;
    ASSERT_EQ(stray.writeDatagram(Ready, QHostAddress(QHostAddress::LocalHost), m_localPort), 1);
    const CommandAnswer answer = channel.RunCommand(Command(CommandKind::PowerOn, MakePowerOnFrame()));
    EXPECT_EQ(answer.error, CommError::None);
    // The answer is the controller's 0x88, not the stray 0x03 that was waiting.
    EXPECT_EQ(ToHex(answer.answer), "88");
    // A channel opened explicitly stays open after a command.
    EXPECT_TRUE(channel.isOpen());
    channel.Close();
    // target() still names the controller's address and port after Close().
    EXPECT_EQ(channel.target(), QStringLiteral("UDP 127.0.0.1:%1").arg(controller.port()));
}
