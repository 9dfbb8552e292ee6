/*
 * Runs the command command of brivane-cli end to end against brivane-sim over a serial line, over
 * UDP on the LAN and over TCP for WiFi. Each test checks the success texts the tool prints on
 * standard error, what the simulator logged, and the exit codes of failures. Each test makes a
 * data directory whose LedConfig.ini points the channel at the simulator, and saves a project
 * holding a single screen on the channel under test. Success exits 0, an unreachable controller
 * exits 1 with a reason, and a choice the tool refuses exits 2 before any port is opened.
 */
#include "clifixture.h"

#include <gtest/gtest.h>

using namespace clitest;

namespace {

// MakeScreen gives the screen port number 1, so mapping COM1 to `device` sends its serial commands
// there.
QString SerialSettings(const QString &device)
{
    return QStringLiteral("[SerialPort]\nCOM1=%1\n").arg(device);
}

QString ProjectWith(const CliDataDir &dir, int commMode)
{
    // The project is saved as commands.qzled in the data directory; an empty path in return means
    // the save failed.
    std::vector<std::unique_ptr<Screen>> screens;
    screens.push_back(MakeScreen(commMode));
    const QString project = dir.filePath(QStringLiteral("commands.qzled"));
    return SaveScreensOnly(project, std::move(screens)) ? project : QString();
}

QStringList CommandArgs(const CliDataDir &dir, const QStringList &command, const QString &project)
{
    // The project comes last, after the command's own words, so commands with several values, such
    // as timed brightness, still end with the file.
    return QStringList{QStringLiteral("--data-dir"), dir.path(), QStringLiteral("command")} + command + QStringList{project};
}

struct CommandCase
{
    QStringList command;
    QString logged;        // what the controller logs, after "[serial] " or "[udp] "
    QString successText;   // the English Prompt text of the command's success key
};

const QString Brightness = QStringLiteral("Brightness adjusted successfully.");
const QString Saved = QStringLiteral("The settings have been saved.");

} // namespace

TEST(ControllerCommand, EachCommandOverTheSerialLine)
{
    // The config is written again below, once the serial endpoint of the simulator is known; that
    // endpoint only exists after the simulator has started.
    CliDataDir dir{QString()};
    Simulator sim({QStringLiteral("--serial")});
    ASSERT_FALSE(sim.endpoint(QStringLiteral("serial")).isEmpty());
    dir.WriteConfig((QStringLiteral("[Language]\nLCID=2057\n") + SerialSettings(sim.endpoint(QStringLiteral("serial")))).toUtf8());
    const QString project = ProjectWith(dir, CommSerial);
    ASSERT_FALSE(project.isEmpty());

    // Several cases show values being normalised before they are sent: a bare 8 becomes 8MHz, 8:05
    // becomes 08:05, and a '- -' pair leaves out the first switch slot, so only the second pair is
    // logged.
    const CommandCase cases[] = {
        {{QStringLiteral("on")}, QStringLiteral("power on"), QStringLiteral("Screen turned on successfully.")},
        {{QStringLiteral("off")}, QStringLiteral("power off"), QStringLiteral("Screen turned off successfully.")},
        {{QStringLiteral("brightness"), QStringLiteral("5")}, QStringLiteral("brightness level 5"), Brightness},
        {{QStringLiteral("brightness"), QStringLiteral("16")}, QStringLiteral("brightness level 16"), Brightness},
        {{QStringLiteral("brightness"), QStringLiteral("timed"), QStringLiteral("08:30"), QStringLiteral("5"),
          QStringLiteral("20:00"), QStringLiteral("16")},
         QStringLiteral("timed brightness 08:30 level 5, 20:00 level 16"), Brightness},
        {{QStringLiteral("brightness"), QStringLiteral("cancel")}, QStringLiteral("cancel timed brightness"), Brightness},
        {{QStringLiteral("frequency"), QStringLiteral("3MHz")}, QStringLiteral("dot frequency 3MHz"),
         QStringLiteral("Dot frequency set successfully.")},
        {{QStringLiteral("frequency"), QStringLiteral("8")}, QStringLiteral("dot frequency 8MHz"),
         QStringLiteral("Dot frequency set successfully.")},
        {{QStringLiteral("switch"), QStringLiteral("set"), QStringLiteral("07:00"), QStringLiteral("22:15")},
         QStringLiteral("timed switch on 07:00 off 22:15"), Saved},
        {{QStringLiteral("switch"), QStringLiteral("set"), QStringLiteral("07:00"), QStringLiteral("22:15"),
          QStringLiteral("8:05"), QStringLiteral("23:59")},
         QStringLiteral("timed switch on 07:00 off 22:15, on 08:05 off 23:59"), Saved},
        {{QStringLiteral("switch"), QStringLiteral("set"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("06:30"),
          QStringLiteral("21:00")},
         QStringLiteral("timed switch on 06:30 off 21:00"), Saved},
        {{QStringLiteral("switch"), QStringLiteral("cancel")}, QStringLiteral("timed switch cancelled"), Saved},
    };
    for (const CommandCase &c : cases) {
        SCOPED_TRACE(c.command.join(QLatin1Char(' ')).toStdString());
        // Each command is a separate run of the tool, so each run opens the line and detects the
        // controller on its own.
        const CliRun run = RunCli(CommandArgs(dir, c.command, project));
        EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        EXPECT_TRUE(run.standardError.contains(c.successText)) << run.standardError.toStdString();
    }
    // Time calibration runs apart from the table because its logged line is not compared whole;
    // only its prefix and the absence of 'does not match' are checked below.
    const CliRun time = RunCli(CommandArgs(dir, {QStringLiteral("time")}, project));
    EXPECT_EQ(time.exitCode, 0) << time.standardError.toStdString();
    EXPECT_TRUE(time.standardError.contains(QStringLiteral("Time calibrated successfully.")));

    // Stop ends the simulator and returns its log lines, so every run must have finished before
    // the log is read.
    const QStringList log = sim.Stop();
    // Every command is preceded by the detect exchange.
    EXPECT_EQ(log.filter(QStringLiteral("[serial] detect")).size(), int(std::size(cases)) + 1);
    for (const CommandCase &c : cases)
        EXPECT_EQ(log.count(QStringLiteral("[serial] ") + c.logged), 1) << c.logged.toStdString();
    const QStringList calibrations = log.filter(QStringLiteral("[serial] time calibration "));
    ASSERT_EQ(calibrations.size(), 1);
    EXPECT_FALSE(calibrations.front().contains(QStringLiteral("does not match")));
}

TEST(ControllerCommand, LanCommandsAndAControllerThatIsNotThere)
{
    CliDataDir dir{QString()};
    // UDP port 0 lets the simulator choose a free port, which is read back with sim.port;
    // LocalPort gets another free port for the tool's local side.
    Simulator sim({QStringLiteral("--udp"), QStringLiteral("0")});
    ASSERT_NE(sim.port(QStringLiteral("udp")), 0);
    // Broadcast goes to loopback so that the simulator, and not the whole network, receives the
    // commands.
    const QString lan = QStringLiteral("[Language]\nLCID=2057\n[Lan]\nBroadcast=127.0.0.1\nPort=%1\nLocalPort=%2\n");
    dir.WriteConfig(lan.arg(sim.port(QStringLiteral("udp"))).arg(FreeUdpPort()).toUtf8());
    const QString project = ProjectWith(dir, CommNetwork);

    const CliRun on = RunCli(CommandArgs(dir, {QStringLiteral("on")}, project));
    EXPECT_EQ(on.exitCode, 0) << on.standardError.toStdString();
    const CliRun dim = RunCli(CommandArgs(dir, {QStringLiteral("brightness"), QStringLiteral("1")}, project));
    EXPECT_EQ(dim.exitCode, 0) << dim.standardError.toStdString();
    const QStringList log = sim.Stop();
    EXPECT_TRUE(log.contains(QStringLiteral("[udp] power on")));
    EXPECT_TRUE(log.contains(QStringLiteral("[udp] brightness level 1")));

    // Nobody answers now: power off waits its 3 s for 0x88 and fails without a success text.
    const CliRun off = RunCli(CommandArgs(dir, {QStringLiteral("off")}, project));
    // Exit code 1 marks a failure to reach the controller, unlike the 2 of a refused choice.
    EXPECT_EQ(off.exitCode, 1);
    EXPECT_FALSE(off.standardError.contains(QStringLiteral("turned off")));
    EXPECT_TRUE(off.standardError.contains(QStringLiteral("timeout"))) << off.standardError.toStdString();
}

// WiFi commands go to the configured access point address over TCP, one
// connection each; a controller that is not there is a refused connection.
TEST(ControllerCommand, WiFiCommandsToTheConfiguredAddress)
{
    CliDataDir dir{QString()};
    // Port 0 again lets the simulator pick its TCP port on loopback.
    Simulator sim({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")});
    ASSERT_NE(sim.port(QStringLiteral("tcp")), 0);
    const QString wifi = QStringLiteral("[Language]\nLCID=2057\n[WiFiLink]\nAddress=127.0.0.1\nPort=%1\n");
    // Written with WriteFile rather than WriteConfig, so LedConfig.ini holds exactly this text.
    dir.WriteFile(QStringLiteral("LedConfig.ini"), wifi.arg(sim.port(QStringLiteral("tcp"))).toUtf8());
    const QString project = ProjectWith(dir, CommWiFi);
    ASSERT_FALSE(project.isEmpty());
    const CommandCase cases[] = {
        {{QStringLiteral("on")}, QStringLiteral("power on"), QStringLiteral("Screen turned on successfully.")},
        {{QStringLiteral("brightness"), QStringLiteral("7")}, QStringLiteral("brightness level 7"), Brightness},
        {{QStringLiteral("frequency"), QStringLiteral("2")}, QStringLiteral("dot frequency 2MHz"),
         QStringLiteral("Dot frequency set successfully.")},
    };
    for (const CommandCase &c : cases) {
        SCOPED_TRACE(c.command.join(QLatin1Char(' ')).toStdString());
        const CliRun run = RunCli(CommandArgs(dir, c.command, project));
        EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        EXPECT_TRUE(run.standardError.contains(c.successText)) << run.standardError.toStdString();
    }
    const QStringList log = sim.Stop();
    for (const CommandCase &c : cases)
        EXPECT_EQ(log.count(QStringLiteral("[tcp] ") + c.logged), 1) << log.join(QLatin1Char('\n')).toStdString();

    // Nobody listens any more: the connection is refused, and the failure says where.
    const CliRun off = RunCli(CommandArgs(dir, {QStringLiteral("off")}, project));
    EXPECT_EQ(off.exitCode, 1);
    // The port in the message is the one the simulator had, so the text names the address that was
    // tried.
    EXPECT_TRUE(off.standardError.contains(QStringLiteral("connect-failed"))) << off.standardError.toStdString();
    EXPECT_TRUE(off.standardError.contains(QStringLiteral("TCP 127.0.0.1:%1").arg(sim.port(QStringLiteral("tcp")))))
        << off.standardError.toStdString();
    EXPECT_FALSE(off.standardError.contains(QStringLiteral("turned off")));
}

TEST(ControllerCommand, SerialFailuresSayWhy)
{
    // The pseudo-terminal opens like a real port but nothing answers on it, which separates
    // 'cannot find' from 'cannot open'.
    SilentLine silent;
    ASSERT_FALSE(silent.path().isEmpty());
    struct Case
    {
        QString device;
        QString expected;
    };
    // A path that does not exist fails at opening, and the message names COM1, the port the screen
    // uses, not the device path.
    const Case cases[] = {
        {QStringLiteral("/nonexistent/tty"), QStringLiteral("Failed to open the serial port \"COM1\".")},
        {silent.path(), QStringLiteral("Cannot find the controller.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.device.toStdString());
        // Each case needs its own data directory because the device is written into LedConfig.ini.
        CliDataDir dir(SerialSettings(c.device));
        const CliRun run = RunCli(CommandArgs(dir, {QStringLiteral("on")}, ProjectWith(dir, CommSerial)));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.standardError.contains(c.expected)) << run.standardError.toStdString();
        EXPECT_FALSE(run.standardError.contains(QStringLiteral("turned on")));
    }
}

// Choices the settings dialogs refuse are refused with their texts; nothing is sent.
TEST(ControllerCommand, RefusedChoices)
{
    struct Case
    {
        QStringList command;
        QString expected;
    };
    // The refusals cover timed brightness without times, five timed entries where four is the
    // limit, a switch set with no pair or only '- -', an out-of-range frequency and level, an hour
    // of 25, and a command the tool does not know.
    const Case cases[] = {
        {{QStringLiteral("brightness"), QStringLiteral("timed")},
         QStringLiteral("You chose timed brightness. Please add the times and levels.")},
        {{QStringLiteral("brightness"), QStringLiteral("timed"), QStringLiteral("01:00"), QStringLiteral("1"), QStringLiteral("02:00"),
          QStringLiteral("2"), QStringLiteral("03:00"), QStringLiteral("3"), QStringLiteral("04:00"), QStringLiteral("4"),
          QStringLiteral("05:00"), QStringLiteral("5")},
         QStringLiteral("No more than four entries are allowed.")},
        {{QStringLiteral("switch"), QStringLiteral("set")}, QStringLiteral("Please set the time first.")},
        {{QStringLiteral("switch"), QStringLiteral("set"), QStringLiteral("-"), QStringLiteral("-")},
         QStringLiteral("Please set the time first.")},
        {{QStringLiteral("frequency"), QStringLiteral("9")}, QStringLiteral("frequency takes 1-8")},
        {{QStringLiteral("brightness"), QStringLiteral("17")}, QStringLiteral("brightness takes a level 1-16")},
        {{QStringLiteral("switch"), QStringLiteral("set"), QStringLiteral("25:00"), QStringLiteral("22:00")},
         QStringLiteral("bad switch times")},
        {{QStringLiteral("reboot")}, QStringLiteral("unknown command")},
    };
    // COM1 points at a device that does not exist, so any run that reached the port would print
    // the open failure; that text's absence shows the refusal came first.
    CliDataDir dir(SerialSettings(QStringLiteral("/nonexistent/tty")));
    const QString project = ProjectWith(dir, CommSerial);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command.join(QLatin1Char(' ')).toStdString());
        const CliRun run = RunCli(CommandArgs(dir, c.command, project));
        // Refusals exit with 2, the usage code, unlike the 1 of a failed delivery.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.standardError.contains(c.expected)) << run.standardError.toStdString();
        // Refused before the port is touched.
        EXPECT_FALSE(run.standardError.contains(QStringLiteral("Failed to open the serial port")));
    }
}
