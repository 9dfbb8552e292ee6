/*
 * Drives the gprs subcommand of the CLI against a relay Simulator, using a data directory whose
 * settings point at the simulator's relay port. Relay starts the simulator with one account and
 * three devices. RelaySettings and Gprs build the settings text and the shared argument prefix.
 * GprsProject saves a small project for the send test. Each test runs the CLI, then checks its
 * exit code and output, and usually also stops the simulator and checks the log lines it returns.
 * Faults such as split, garbage, merge, expired and no-ack reach the simulator through
 * --relay-fault; refused operations exit with 1 and bad arguments with 2.
 */
#include "clifixture.h"

#include "model/area.h"
#include "model/program.h"

#include <gtest/gtest.h>

using namespace clitest;

namespace {

// A relay simulator with account A1 and three devices: 7 online, 8 offline, 9 online.
Simulator Relay(const QStringList &extra = {})
{
    // The relay is asked for port 0 and the port actually used is read back through port("relay").
    // Device 7 carries an extra field string that both the list and send tests expect to see again
    // unchanged. Any extra options, such as faults, are appended after the devices.
    return Simulator(QStringList{QStringLiteral("--relay"), QStringLiteral("0"), QStringLiteral("--relay-account"),
                                 QStringLiteral("A1:pw"), QStringLiteral("--relay-device"),
                                 QStringLiteral("7:Gate:online:22:0|64|16|3|1"), QStringLiteral("--relay-device"),
                                 QStringLiteral("8:Hall:offline"), QStringLiteral("--relay-device"),
                                 QStringLiteral("9:Yard:online")}
                     + extra);
}

QString RelaySettings(const Simulator &relay)
{
    // INI text with a [GPRS] group pointing the CLI at loopback and the simulator's relay port.
    return QStringLiteral("[GPRS]\nIP=127.0.0.1\nPort=%1\n").arg(relay.port(QStringLiteral("relay")));
}

QStringList Gprs(const CliDataDir &dir, const QStringList &rest, const QString &password = QStringLiteral("pw"))
{
    // --data-dir is a global option and comes before the subcommand. The timeout value "10" is
    // later found by indexOf and replaced, so no other element of this list may be exactly "10".
    return QStringList{QStringLiteral("--data-dir"), dir.path(), QStringLiteral("gprs"), QStringLiteral("--account"),
                       QStringLiteral("A1"), QStringLiteral("--password"), password, QStringLiteral("--timeout-seconds"),
                       QStringLiteral("10")}
        + rest;
}

// A GPRS screen of 64 x 16 dots with one subtitle.
QString GprsProject(const CliDataDir &dir)
{
    // Builds one GPRS screen named Shop with one program, one borderless subtitle area covering
    // all 64 x 16 dots, and one subtitle item HELLO with effect 1.
    auto document = FactoryDocument();
    const NodeId screen = document->AppendScreen(MakeScreen(CommGprs, QStringLiteral("Shop")));
    auto programRecord = std::make_unique<Program>(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    const NodeId program = document->AppendProgram(screen, std::move(programRecord));
    auto areaRecord = std::make_unique<Area>(KindSubtitle);
    areaRecord->rect = Rect{0, 0, 64, 16};
    areaRecord->Border = 0;
    // The record was moved into the document, so the area is fetched back by its id; AppendItem
    // takes the area itself rather than the id.
    const Area *area = document->area(document->AppendArea(program, std::move(areaRecord)));
    auto item = CreateItem(KindSubtitle);
    item->SetItemSize(64, 16);
    item->text = QStringLiteral("HELLO");
    item->effect = 1;
    item->Render();
    document->AppendItem(area, std::move(item));
    const QString project = dir.filePath(QStringLiteral("gprs.qzled"));
    // An empty string signals a failed save, which the caller asserts against before sending.
    return ProjectFile::SaveProject(*document, project, false) == ProjectFileError::None ? project : QString();
}

} // namespace

TEST(GprsCommand, ListsTheAccountsDevices)
{
    // Even with the split and garbage faults, the listing must match exactly. Each device gets one
    // tab-separated line, in order, with a trailing tab, and the extra field is empty for devices
    // 8 and 9.
    Simulator relay = Relay({QStringLiteral("--relay-fault"), QStringLiteral("split"), QStringLiteral("--relay-fault"),
                             QStringLiteral("garbage")});
    CliDataDir dir(RelaySettings(relay));
    const CliRun run = RunCli(Gprs(dir, {QStringLiteral("list")}));
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(run.standardOutput, QStringLiteral("7\tGate\tonline\t0|64|16|3|1\t\n8\tHall\toffline\t\t\n9\tYard\tonline\t\t\n"));
    // Stop returns the simulator's log. No line may contain the password text pw.
    const QStringList log = relay.Stop();
    EXPECT_TRUE(log.contains(QStringLiteral("[relay] login A1 accepted")));
    for (const QString &line : log)
        EXPECT_FALSE(line.contains(QStringLiteral("pw"))) << line.toStdString();
}

TEST(GprsCommand, RefusedAndExpiredLogins)
{
    // A wrong password and an expired account both exit with 1, and each has its own message on
    // standard error.
    struct Case { QStringList faults; QString password; QString said; };
    const Case cases[] = {
        {{}, QStringLiteral("wrong"), QStringLiteral("Login failed.")},
        {{QStringLiteral("--relay-fault"), QStringLiteral("expired")}, QStringLiteral("pw"),
         QStringLiteral("This account has expired.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.said.toStdString());
        // Each case gets a fresh simulator and data directory, so a fault from one case cannot
        // reach the next.
        Simulator relay = Relay(c.faults);
        CliDataDir dir(RelaySettings(relay));
        const CliRun run = RunCli(Gprs(dir, {QStringLiteral("list")}, c.password));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.standardError.contains(c.said)) << run.standardError.toStdString();
    }
}

TEST(GprsCommand, CommandsNeedTheDevicesConfirmation)
{
    // The merge fault is active while a single command addresses devices 7 and 9 as a comma list;
    // the log must show the command for each device.
    Simulator relay = Relay({QStringLiteral("--relay-fault"), QStringLiteral("merge")});
    CliDataDir dir(RelaySettings(relay));
    const CliRun on = RunCli(Gprs(dir, {QStringLiteral("command"), QStringLiteral("on"), QStringLiteral("--device"),
                                        QStringLiteral("7,9")}));
    EXPECT_EQ(on.exitCode, 0) << on.standardError.toStdString();
    // Addressing the offline device 8 fails with exit 1 and names the device.
    const CliRun offline = RunCli(Gprs(dir, {QStringLiteral("command"), QStringLiteral("off"), QStringLiteral("--device"),
                                             QStringLiteral("8")}));
    EXPECT_EQ(offline.exitCode, 1);
    EXPECT_TRUE(offline.standardError.contains(QStringLiteral("device 8 is offline")));
    const QStringList log = relay.Stop();
    EXPECT_TRUE(log.contains(QStringLiteral("[relay] command for 7: power on")));
    EXPECT_TRUE(log.contains(QStringLiteral("[relay] command for 9: power on")));

    // With no-ack the device never confirms. The command must fail rather than count as sent.
    Simulator silent = Relay({QStringLiteral("--relay-fault"), QStringLiteral("no-ack")});
    CliDataDir silentDir(RelaySettings(silent));
    QStringList args = Gprs(silentDir, {QStringLiteral("command"), QStringLiteral("time"), QStringLiteral("--device"),
                                        QStringLiteral("7")});
    // The timeout drops from 10 to 2 seconds, so waiting for the missing confirmation does not
    // slow the test.
    args[args.indexOf(QStringLiteral("10"))] = QStringLiteral("2");
    const CliRun unanswered = RunCli(args);
    EXPECT_EQ(unanswered.exitCode, 1);
    EXPECT_TRUE(unanswered.standardError.contains(QStringLiteral("device 7 did not confirm")));
}

TEST(GprsCommand, SendUploadsTheImageWithTheArchive)
{
    Simulator relay = Relay({QStringLiteral("--relay-fault"), QStringLiteral("split")});
    CliDataDir dir(RelaySettings(relay));
    const QString project = GprsProject(dir);
    ASSERT_FALSE(project.isEmpty());
    const CliRun run = RunCli(Gprs(dir, {QStringLiteral("send"), project, QStringLiteral("--device"), QStringLiteral("9")}));
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList log = relay.Stop();
    // value(0) yields an empty string when no upload line exists, so the checks below fail with a
    // message instead of indexing past the end.
    const QString upload = log.filter(QStringLiteral("[relay] upload 1: screen data")).value(0);
    EXPECT_TRUE(upload.contains(QStringLiteral("screen \"Shop\"")) && upload.contains(QStringLiteral("devices 9")))
        << upload.toStdString();
    // The upload must carry a non-empty archive alongside the screen data.
    EXPECT_FALSE(upload.contains(QStringLiteral("archive 0 bytes"))) << upload.toStdString();
    // Device 9 is given the same attribute string that device 7 listed.
    EXPECT_TRUE(log.contains(QStringLiteral("[relay] device 9 attribute 0 = \"0|64|16|3|1\"")));
    // Exactly one upload-image-valid line must appear; the whole log is printed on failure.
    EXPECT_TRUE(log.filter(QStringLiteral("[relay] upload 1 image valid")).size() == 1) << log.join(QLatin1Char('\n')).toStdString();
}

TEST(GprsCommand, BadArguments)
{
    // Empty settings are enough because every case must be refused as bad arguments with exit 2.
    // The cases are: list without account and password, command on without --device, and the
    // unknown action fly.
    CliDataDir dir{QString()};
    const QStringList cases[] = {
        {QStringLiteral("gprs"), QStringLiteral("list")},
        {QStringLiteral("gprs"), QStringLiteral("--account"), QStringLiteral("A1"), QStringLiteral("--password"),
         QStringLiteral("pw"), QStringLiteral("command"), QStringLiteral("on")},
        {QStringLiteral("gprs"), QStringLiteral("--account"), QStringLiteral("A1"), QStringLiteral("--password"),
         QStringLiteral("pw"), QStringLiteral("fly")},
    };
    for (const QStringList &args : cases) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const CliRun run = RunCli(QStringList{QStringLiteral("--data-dir"), dir.path()} + args);
        EXPECT_EQ(run.exitCode, 2);
    }
}
