/*
 * Runs the brivane-sim process against the editor's own channels. Each fixture test starts the
 * simulator on the transports it needs, then writes an LED configuration into a temporary data
 * directory that points the serial, LAN or WiFi settings at the simulator's endpoints. It derives
 * channel settings from a Screen through ChannelSettingsFor, then sends images and command frames.
 * Stopping the simulator returns its log lines, which the tests search for what it understood.
 * Each image it received is kept as received/image-N.bin under the data directory. The last test
 * checks the simulator's own command-line errors and help text.
 */
#include "comm/channelsettings.h"
#include "frames/commandframes.h"
#include "comm/lanchannel.h"
#include "comm/sendjob.h"
#include "comm/serialchannel.h"
#include "comm/wifichannel.h"
#include "model/screen.h"
#include "persistence/datadirectory.h"
#include "persistence/ledconfig.h"

#include "simulatorprocess.h"
#include "tempdatadir.h"
#include "screendataimage.h"

#include <QSignalSpy>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>


namespace {

class SimulatorTest : public ::testing::Test
{
protected:
    // Also makes this temporary directory the data directory. Settings read afterwards come from
    // here, so each test writes its configuration before building any channel.
    void WriteConfig(const QString &text)
    {
        m_dir.WriteConfig(text.toUtf8());
        SetDataDirectory(m_dir.path());
    }
    // Passed to the simulator as --out. Received images land here as image-N.bin, which is where
    // Kept reads them.
    QString OutDir() const { return m_dir.filePath(QStringLiteral("received")); }
    // The channel settings of a screen, from the configuration written last.
    static ChannelSettings SettingsOf(const Screen &screen) { return ChannelSettingsFor(screen, LedConfig()); }
    // Images are numbered from 1 for each simulator run. The result is empty when that image never
    // arrived.
    QByteArray Kept(int number) const
    {
        return m_dir.ReadFile(QStringLiteral("received/image-%1.bin").arg(number));
    }

    TempDataDir m_dir;
};

} // namespace

TEST_F(SimulatorTest, SerialCommandsAndImage)
{
    // --serial takes no value; the simulator's serial endpoint is read back by name.
    SimulatorProcess sim({QStringLiteral("--serial"), QStringLiteral("--out"), OutDir()});
    ASSERT_FALSE(sim.endpoint(QStringLiteral("serial")).isEmpty());
    // COM5 matches the screen's PortNumber of 5 below, so SettingsOf picks this endpoint.
    WriteConfig(QStringLiteral("[SerialPort]\nCOM5=%1\nComBuffer=256\n").arg(sim.endpoint(QStringLiteral("serial"))));
    Screen screen;
    screen.PortNumber = 5;
    screen.ScanMode = 3;
    screen.OE = 1;

    SerialChannel port(SettingsOf(screen).serial);
    EXPECT_EQ(port.RunCommand({CommandKind::TimeCalibration, MakeTimeFrame(QDateTime(QDate(2024, 3, 10), QTime(8, 30, 15)))}).error,
              CommError::None);
    const QByteArray image = ValidScreenDataImage(600);
    std::vector<int> positions;
    EXPECT_EQ(port.SendImage(image, {[&](int p) { positions.push_back(p); }}), CommError::None);
    // The exact progress positions reported by the callback are compared, so any change in how the
    // 600-byte image is split or reported shows up here.
    EXPECT_EQ(positions, (std::vector<int>{2, 3, 18, 33, 48, 50}));
    EXPECT_EQ(port.RunCommand({CommandKind::Brightness, MakeManualBrightnessFrame(BrightnessByte(5))}).error, CommError::None);

    const QStringList log = sim.Stop();
    EXPECT_TRUE(log.contains(QStringLiteral("[serial] time calibration 2024-03-10 08:30:15")));
    EXPECT_TRUE(log.contains(QStringLiteral("[serial] screen data start (electrical byte 0x13)")));
    EXPECT_TRUE(log.contains(QStringLiteral("[serial] image 1: 600 bytes")));
    EXPECT_TRUE(log.contains(QStringLiteral("[serial] brightness level 5")));
    // The simulator logs exactly three lines containing "detect" over this session.
    EXPECT_EQ(log.filter(QStringLiteral("detect")).size(), 3);
    EXPECT_EQ(Kept(1), image);
}

TEST_F(SimulatorTest, LanTransferOnAWorkerThreadAndCommands)
{
    SimulatorProcess sim({QStringLiteral("--udp"), QStringLiteral("0"), QStringLiteral("--out"), OutDir()});
    ASSERT_NE(sim.port(QStringLiteral("udp")), 0);
    // LocalPort is a free UDP port that receives the simulator's answers.
    WriteConfig(QStringLiteral("[Lan]\nBroadcast=127.0.0.1\nPort=%1\nLocalPort=%2\n[Wan]\nPacketSize=100\n")
                    .arg(sim.port(QStringLiteral("udp")))
                    .arg(FreeUdpPort()));
    const QByteArray image = ValidScreenDataImage(250);
    const LanSettings settings = SettingsOf(Screen()).lan;
    // Transfer runs the send on a worker thread. The spy is attached before Start so that an early
    // finish is still recorded.
    auto job = SendJob::Transfer(std::make_shared<LanChannel>(settings), image);
    QSignalSpy finished(job.get(), &SendJob::finished);
    job->Start();
    // count() == 1 covers a job that finished before wait was reached; otherwise it waits up to 30
    // s for the signal.
    ASSERT_TRUE(finished.count() == 1 || finished.wait(30000));
    // The first argument of finished is the success flag.
    EXPECT_TRUE(finished.at(0).at(0).toBool());

    LanChannel channel(settings);
    EXPECT_EQ(channel.RunCommand({CommandKind::PowerOn, MakePowerOnFrame()}).error, CommError::None);
    EXPECT_EQ(channel.RunCommand({CommandKind::TimedSwitch,
                                  *MakeTimedSwitchFrame(SwitchMode::SetTiming, {}, {true, QTime(7, 0), QTime(22, 15)})})
                  .error,
              CommError::None);

    const QStringList log = sim.Stop();
    EXPECT_TRUE(log.contains(QStringLiteral("[udp] screen data start (electrical byte 0x04)")));
    EXPECT_TRUE(log.contains(QStringLiteral("[udp] image 1: 250 bytes")));
    EXPECT_TRUE(log.contains(QStringLiteral("[udp] power on")));
    EXPECT_TRUE(log.contains(QStringLiteral("[udp] timed switch on 07:00 off 22:15")));
    EXPECT_EQ(Kept(1), image);
}

TEST_F(SimulatorTest, WiFiImageAndFrame)
{
    SimulatorProcess sim({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--out"), OutDir()});
    ASSERT_NE(sim.port(QStringLiteral("tcp")), 0);
    WriteConfig(QStringLiteral("[WiFiLink]\nAddress=127.0.0.1\nPort=%1\n[WiFi]\nTcpBuffer=64\n").arg(sim.port(QStringLiteral("tcp"))));
    const QByteArray image = ValidScreenDataImage(300);
    WiFiSettings settings = SettingsOf(Screen()).wifi;
    // The electrical byte is overridden, and the log must show 0x25, not the configured value.
    settings.electricalByte = 0x25;
    WiFiChannel channel(settings);
    EXPECT_EQ(channel.SendImage(image), CommError::None);
    EXPECT_EQ(channel.RunCommand({CommandKind::DotFrequency, MakeDotFrequencyFrame(2)}).error, CommError::None);
    EXPECT_EQ(channel.RunCommand({CommandKind::WiFiRename, *MakeWiFiRenameFrame("Shop1")}).error, CommError::None);

    const QStringList log = sim.Stop();
    EXPECT_TRUE(log.contains(QStringLiteral("[tcp] screen data start (electrical byte 0x25)")));
    EXPECT_TRUE(log.contains(QStringLiteral("[tcp] image 1: 300 bytes")));
    EXPECT_TRUE(log.contains(QStringLiteral("[tcp] dot frequency 3MHz")));
    EXPECT_TRUE(log.contains(QStringLiteral("[tcp] wifi rename \"Shop1\"")));
    EXPECT_EQ(Kept(1), image);
}

TEST_F(SimulatorTest, WrongStartFaultStopsTheTransfer)
{
    // Both transports start with the wrong-start fault, so neither channel gets a correct answer
    // to its start step.
    SimulatorProcess sim({QStringLiteral("--udp"), QStringLiteral("0"), QStringLiteral("--tcp"), QStringLiteral("0"),
                   QStringLiteral("--fault"), QStringLiteral("wrong-start"), QStringLiteral("--out"), OutDir()});
    WriteConfig(QStringLiteral("[Lan]\nBroadcast=127.0.0.1\nPort=%1\nLocalPort=%2\n[WiFiLink]\nAddress=127.0.0.1\nPort=%3\n")
                    .arg(sim.port(QStringLiteral("udp")))
                    .arg(FreeUdpPort())
                    .arg(sim.port(QStringLiteral("tcp"))));
    LanChannel channel(SettingsOf(Screen()).lan);
    // The send ends with WrongAnswer. No image line is logged and no file is kept.
    EXPECT_EQ(channel.SendImage(ValidScreenDataImage(100)), CommError::WrongAnswer);
    WiFiSettings wifi = SettingsOf(Screen()).wifi;
    wifi.electricalByte = 0x13;
    EXPECT_EQ(WiFiChannel(wifi).SendImage(ValidScreenDataImage(100)), CommError::WrongAnswer);
    const QStringList log = sim.Stop();
    EXPECT_TRUE(log.filter(QStringLiteral("image ")).isEmpty());
    EXPECT_TRUE(Kept(1).isEmpty());
}

TEST_F(SimulatorTest, AnInvalidImageIsRefusedAndSaysWhy)
{
    SimulatorProcess sim({QStringLiteral("--udp"), QStringLiteral("0"), QStringLiteral("--out"), OutDir()});
    WriteConfig(QStringLiteral("[Lan]\nBroadcast=127.0.0.1\nPort=%1\nLocalPort=%2\n")
                    .arg(sim.port(QStringLiteral("udp")))
                    .arg(FreeUdpPort()));
    const QByteArray valid = ValidScreenDataImage(200);
    std::vector<quint8> bytes(valid.begin(), valid.end());
    // ResealChecksums recomputes the checksums after the change, so the type code is the only
    // fault the simulator finds.
    bytes[38] = 7;   // the area's type code
    ResealChecksums(bytes);
    const QByteArray invalid(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));

    LanChannel channel(SettingsOf(Screen()).lan);
    EXPECT_EQ(channel.SendImage(invalid), CommError::WrongAnswer);
    // After the refusal, the same channel still sends a valid image, which is numbered image 2.
    EXPECT_EQ(channel.SendImage(valid), CommError::None);
    const QStringList log = sim.Stop();
    EXPECT_FALSE(log.filter(QStringLiteral("[udp] image 1 invalid: area p1-a1 type code 7 outside 1-6")).isEmpty())
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(log.filter(QStringLiteral("[udp] image 2 valid: 200 bytes")).isEmpty());
    // The refused image is kept anyway, as image-1.
    EXPECT_EQ(Kept(1), invalid);
}

TEST_F(SimulatorTest, SlowAnswersStillWithinTheWait)
{
    // Every answer is delayed by 200 ms, yet the command must still succeed within the channel's
    // wait.
    SimulatorProcess sim({QStringLiteral("--udp"), QStringLiteral("0"), QStringLiteral("--fault"), QStringLiteral("slow"),
                   QStringLiteral("--slow-ms"), QStringLiteral("200")});
    WriteConfig(QStringLiteral("[Lan]\nBroadcast=127.0.0.1\nPort=%1\nLocalPort=%2\n")
                    .arg(sim.port(QStringLiteral("udp")))
                    .arg(FreeUdpPort()));
    LanChannel channel(SettingsOf(Screen()).lan);
    EXPECT_EQ(channel.RunCommand({CommandKind::PowerOff, MakePowerOffFrame()}).error, CommError::None);
    EXPECT_TRUE(sim.Stop().contains(QStringLiteral("[udp] power off")));
}

TEST(SimulatorCommandLine, WrongOptionsAreNamedAndHelpIsThere)
{
    // Each case gives the arguments, the expected exit code, a text the output must contain, and
    // whether that text appears on standard output or standard error.
    struct Case { QStringList args; int exitCode; const char *text; bool onStandardOutput; };
    const Case cases[] = {
        {{QStringLiteral("--help")}, 0, "--max-seconds <N>", true},
        {{QStringLiteral("--udp"), QStringLiteral("0"), QStringLiteral("--bogus")}, 2, "Unknown option 'bogus'", false},
        {{QStringLiteral("--udp")}, 2, "Missing value after '--udp'", false},
        {{QStringLiteral("--udp"), QStringLiteral("0"), QStringLiteral("--max-seconds"), QStringLiteral("ten")}, 2,
         "--max-seconds takes a number, not \"ten\"", false},
        {{QStringLiteral("--udp"), QStringLiteral("0"), QStringLiteral("stray")}, 2, "unexpected argument \"stray\"", false},
        {{}, 2, "choose at least one of --serial, --udp, --tcp, --search, --relay", false},
        {{QStringLiteral("--relay"), QStringLiteral("0"), QStringLiteral("--relay-device"), QStringLiteral("7:Gate:asleep")},
         2, "bad device \"7:Gate:asleep\"", false},
        {{QStringLiteral("--relay"), QStringLiteral("0"), QStringLiteral("--relay-fault"), QStringLiteral("flood")}, 2,
         "unknown relay fault \"flood\"", false},
        {{QStringLiteral("--relay"), QStringLiteral("0"), QStringLiteral("--relay-account"), QStringLiteral("nopassword")},
         2, "bad account \"nopassword\" (ACCOUNT:PASSWORD)", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QProcess process;
        process.start(QStringLiteral(BRIVANE_BIN_DIR "/brivane-sim"), c.args);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), c.exitCode);
        // Help goes to standard output and errors go to standard error, so each case reads only
        // the stream it names.
        const QString text = QString::fromUtf8(c.onStandardOutput ? process.readAllStandardOutput()
                                                                  : process.readAllStandardError());
        // A substring check, so the text around each message may change without failing the test.
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.text))) << text.toStdString();
    }
}
