#include "comm/commandframes.h"
#include "comm/lanchannel.h"
#include "comm/sendjob.h"
#include "comm/serialport.h"
#include "comm/wifilink.h"
#include "model/screeninfo.h"
#include "persistence/datadirectory.h"

#include "tempdatadir.h"
#include "testimage.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// brivane-sim on loopback, started for one test and stopped with SIGTERM.
class Simulator
{
public:
    explicit Simulator(const QStringList &arguments)
    {
        m_process.setProgram(QStringLiteral(BRIVANE_BIN_DIR "/brivane-sim"));
        m_process.setArguments(arguments + QStringList{QStringLiteral("--max-seconds"), QStringLiteral("120")});
        m_process.start();
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
            if (!m_process.canReadLine() && !m_process.waitForReadyRead(int(deadline.remainingTime())))
                continue;
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                m_output << line;
                if (line == QStringLiteral("ready"))
                    return;
                const qsizetype colon = line.indexOf(QStringLiteral(": "));
                if (colon > 0)
                    m_endpoints.insert(line.left(colon), line.mid(colon + 2));
            }
        }
    }
    ~Simulator() { Stop(); }

    QString endpoint(const QString &channel) const { return m_endpoints.value(channel); }
    quint16 port(const QString &channel) const
    {
        return quint16(endpoint(channel).section(QLatin1Char(':'), -1).toUInt());
    }

    // Stops the simulator and returns every line it printed.
    QStringList Stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(20000);
        }
        const QStringList rest = QString::fromUtf8(m_process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : rest)
            m_output << line.trimmed();
        return m_output;
    }

private:
    QProcess m_process;
    QMap<QString, QString> m_endpoints;
    QStringList m_output;
};

quint16 FreeUdpPort()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    quint16 port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

class SimulatorTest : public ::testing::Test
{
protected:
    void WriteConfig(const QString &text)
    {
        m_dir.WriteFile(QStringLiteral("LedConfig.ini"), text.toUtf8());
        SetDataDirectory(m_dir.path());
    }
    QString OutDir() const { return m_dir.filePath(QStringLiteral("received")); }
    QByteArray Kept(int number) const
    {
        return m_dir.ReadFile(QStringLiteral("received/image-%1.bin").arg(number));
    }

    TempDataDir m_dir;
};

} // namespace

TEST_F(SimulatorTest, SerialCommandsAndImage)
{
    Simulator sim({QStringLiteral("--serial"), QStringLiteral("--out"), OutDir()});
    ASSERT_FALSE(sim.endpoint(QStringLiteral("serial")).isEmpty());
    WriteConfig(QStringLiteral("[SerialPort]\nCOM5=%1\nComBuffer=256\n").arg(sim.endpoint(QStringLiteral("serial"))));
    CScreenInfo screen;
    screen.PortNumber = 5;
    screen.ScanMode = 3;
    screen.OE = 1;

    CSerialPort port(screen);
    EXPECT_EQ(port.SendTimeCalibration(QDateTime(QDate(2024, 3, 10), QTime(8, 30, 15))), CommError::None);
    const QByteArray image = MakeImage(600);
    std::vector<int> positions;
    EXPECT_EQ(port.SendImage(image, [&](int p) { positions.push_back(p); }), CommError::None);
    EXPECT_EQ(positions, (std::vector<int>{2, 3, 18, 33, 48, 50}));
    EXPECT_EQ(port.SendBrightness(MakeManualBrightnessFrame(BrightnessByte(5))), CommError::None);

    const QStringList log = sim.Stop();
    EXPECT_TRUE(log.contains(QStringLiteral("[serial] time calibration 2024-03-10 08:30:15")));
    EXPECT_TRUE(log.contains(QStringLiteral("[serial] screen data start (electrical byte 0x13)")));
    EXPECT_TRUE(log.contains(QStringLiteral("[serial] image 1: 600 bytes")));
    EXPECT_TRUE(log.contains(QStringLiteral("[serial] brightness level 5")));
    EXPECT_EQ(log.filter(QStringLiteral("detect")).size(), 3);
    EXPECT_EQ(Kept(1), image);
}

TEST_F(SimulatorTest, LanTransferOnAWorkerThreadAndCommands)
{
    Simulator sim({QStringLiteral("--udp"), QStringLiteral("0"), QStringLiteral("--out"), OutDir()});
    ASSERT_NE(sim.port(QStringLiteral("udp")), 0);
    WriteConfig(QStringLiteral("[Lan]\nBroadcast=127.0.0.1\nPort=%1\nLocalPort=%2\n[Wan]\nPacketSize=100\n")
                    .arg(sim.port(QStringLiteral("udp")))
                    .arg(FreeUdpPort()));
    const QByteArray image = MakeImage(250);
    auto job = SendJob::Lan(image);
    QSignalSpy finished(job.get(), &SendJob::finished);
    job->Start();
    ASSERT_TRUE(finished.count() == 1 || finished.wait(30000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());

    CLanChannel channel;
    EXPECT_EQ(channel.SendPowerOn(), CommError::None);
    EXPECT_EQ(channel.SendFrame(*MakeTimedSwitchFrame(SwitchMode::SetTiming, {}, {true, QTime(7, 0), QTime(22, 15)})),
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
    Simulator sim({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--out"), OutDir()});
    ASSERT_NE(sim.port(QStringLiteral("tcp")), 0);
    WriteConfig(QStringLiteral("[WiFiLink]\nAddress=127.0.0.1\nPort=%1\n[WiFi]\nTcpBuffer=64\n").arg(sim.port(QStringLiteral("tcp"))));
    const QByteArray image = MakeImage(300);
    EXPECT_EQ(WiFiSendImage({image, 0x25}), CommError::None);
    EXPECT_EQ(WiFiSendFrame({MakeDotFrequencyFrame(2), 0}, true), CommError::None);
    EXPECT_EQ(WiFiSendFrame({*MakeWiFiRenameFrame("Shop1"), 0}, true), CommError::None);

    const QStringList log = sim.Stop();
    EXPECT_TRUE(log.contains(QStringLiteral("[tcp] screen data start (electrical byte 0x25)")));
    EXPECT_TRUE(log.contains(QStringLiteral("[tcp] image 1: 300 bytes")));
    EXPECT_TRUE(log.contains(QStringLiteral("[tcp] dot frequency 3MHz")));
    EXPECT_TRUE(log.contains(QStringLiteral("[tcp] wifi rename \"Shop1\"")));
    EXPECT_EQ(Kept(1), image);
}

TEST_F(SimulatorTest, WrongStartFaultStopsTheTransfer)
{
    Simulator sim({QStringLiteral("--udp"), QStringLiteral("0"), QStringLiteral("--tcp"), QStringLiteral("0"),
                   QStringLiteral("--fault"), QStringLiteral("wrong-start"), QStringLiteral("--out"), OutDir()});
    WriteConfig(QStringLiteral("[Lan]\nBroadcast=127.0.0.1\nPort=%1\nLocalPort=%2\n[WiFiLink]\nAddress=127.0.0.1\nPort=%3\n")
                    .arg(sim.port(QStringLiteral("udp")))
                    .arg(FreeUdpPort())
                    .arg(sim.port(QStringLiteral("tcp"))));
    CLanChannel channel;
    EXPECT_EQ(channel.SendImage(MakeImage(100)), CommError::WrongAnswer);
    EXPECT_EQ(WiFiSendImage({MakeImage(100), 0x13}), CommError::WrongAnswer);
    const QStringList log = sim.Stop();
    EXPECT_TRUE(log.filter(QStringLiteral("image ")).isEmpty());
    EXPECT_TRUE(Kept(1).isEmpty());
}

TEST_F(SimulatorTest, SlowAnswersStillWithinTheWait)
{
    Simulator sim({QStringLiteral("--udp"), QStringLiteral("0"), QStringLiteral("--fault"), QStringLiteral("slow"),
                   QStringLiteral("--slow-ms"), QStringLiteral("200")});
    WriteConfig(QStringLiteral("[Lan]\nBroadcast=127.0.0.1\nPort=%1\nLocalPort=%2\n")
                    .arg(sim.port(QStringLiteral("udp")))
                    .arg(FreeUdpPort()));
    CLanChannel channel;
    EXPECT_EQ(channel.SendPowerOff(), CommError::None);
    EXPECT_TRUE(sim.Stop().contains(QStringLiteral("[udp] power off")));
}
