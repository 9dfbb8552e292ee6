/*
 * Tests the search subcommand against a Simulator that answers on a UDP search port. The Lan
 * settings broadcast to loopback, send to the simulator's search port, and bind a local port taken
 * from FreeUdpPort. A search prints one tab-separated line per controller that answers. --set with
 * a MAC changes only the fields given and prints the controller's new line. Bad arguments exit
 * with 2, and a taken local port exits with 1 and is named.
 */
#include "clifixture.h"
#include "freeport.h"

#include <QUdpSocket>

#include <gtest/gtest.h>

using namespace clitest;

namespace {

QStringList SearchArgs(const CliDataDir &dir, const QStringList &options = {})
{
    // --wait-ms 1000 is passed to every search, before any extra options.
    return QStringList{QStringLiteral("--data-dir"), dir.path(), QStringLiteral("search"), QStringLiteral("--wait-ms"),
                       QStringLiteral("1000")}
           + options;
}

QString Settings(quint16 searchPort)
{
    // Each call picks a new free local port, so separate data directories do not share one.
    return QStringLiteral("[Lan]\nBroadcast=127.0.0.1\nSearchPort=%1\nLocalPort=%2\n").arg(searchPort).arg(FreeUdpPort());
}

} // namespace

TEST(SearchCommand, ListsTheControllerAndChangesItsSettings)
{
    // The simulator answers with the given MAC, server address and name; its IP, mask and gateway
    // come from the simulator itself.
    Simulator sim({QStringLiteral("--search"), QStringLiteral("0"), QStringLiteral("--search-mac"),
                   QStringLiteral("02-42-52-56-00-0A"), QStringLiteral("--search-server"), QStringLiteral("127.0.2.5:10002"),
                   QStringLiteral("--search-name"), QStringLiteral("大屏")});
    const CliDataDir dir(Settings(sim.port(QStringLiteral("search"))));

    CliRun run = RunCli(SearchArgs(dir));
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(run.standardOutput,
              QStringLiteral("02-42-52-56-00-0A\t127.0.1.100\t255.0.0.0\t127.0.1.1\tWAN\t127.0.2.5\t10002\t大屏\n"));

    // Only what is given changes; --lan drops the server.
    run = RunCli(SearchArgs(dir, {QStringLiteral("--set"), QStringLiteral("02:42:52:56:00:0a"), QStringLiteral("--ip"),
                                  QStringLiteral("127.0.1.31"), QStringLiteral("--lan"), QStringLiteral("--name"),
                                  QStringLiteral("门口")}));
    // --set accepts a lowercase, colon-separated MAC; the output shows the dashed uppercase form,
    // and the mask, gateway and other untouched fields keep their values.
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(run.standardOutput,
              QStringLiteral("02-42-52-56-00-0A\t127.0.1.31\t255.0.0.0\t127.0.1.1\tLAN\t\t\t门口\n"));
    // Waits for the simulator to log the modify request before searching again, so the next
    // listing reflects the change.
    ASSERT_TRUE(sim.WaitForLine(QStringLiteral("modify 02-42-52-56-00-0A")));

    run = RunCli(SearchArgs(dir));
    EXPECT_EQ(run.standardOutput,
              QStringLiteral("02-42-52-56-00-0A\t127.0.1.31\t255.0.0.0\t127.0.1.1\tLAN\t\t\t门口\n"));

    // A controller that does not answer is not changed blindly.
    run = RunCli(SearchArgs(dir, {QStringLiteral("--set"), QStringLiteral("02-42-52-56-00-0B"), QStringLiteral("--ip"),
                                  QStringLiteral("127.0.1.32")}));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.contains(QStringLiteral("no controller 02-42-52-56-00-0B answered")));
}

TEST(SearchCommand, RefusesBadArgumentsBeforeSendingAnything)
{
    const CliDataDir dir(Settings(FreeUdpPort()));
    // The cases are: --ip without --set, a two-byte MAC, a three-part IP, a server without a port,
    // --lan together with --server, and a 256-character name.
    const QStringList cases[] = {
        {QStringLiteral("--ip"), QStringLiteral("127.0.1.2")},
        {QStringLiteral("--set"), QStringLiteral("02-42")},
        {QStringLiteral("--set"), QStringLiteral("02-42-52-56-00-0A"), QStringLiteral("--ip"), QStringLiteral("1.2.3")},
        {QStringLiteral("--set"), QStringLiteral("02-42-52-56-00-0A"), QStringLiteral("--server"), QStringLiteral("127.0.2.5")},
        {QStringLiteral("--set"), QStringLiteral("02-42-52-56-00-0A"), QStringLiteral("--lan"), QStringLiteral("--server"),
         QStringLiteral("127.0.2.5:1")},
        {QStringLiteral("--set"), QStringLiteral("02-42-52-56-00-0A"), QStringLiteral("--name"), QString(256, QLatin1Char('x'))},
    };
    for (const QStringList &options : cases) {
        SCOPED_TRACE(options.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(RunCli(SearchArgs(dir, options)).exitCode, 2);
    }
}

TEST(SearchCommand, TakenLocalPortIsNamed)
{
    // holder binds a free port and keeps it for the whole test. The CLI is given that port as
    // LocalPort, so its own bind fails, and the message must include the port number.
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0));
    const CliDataDir dir(QStringLiteral("[Lan]\nBroadcast=127.0.0.1\nSearchPort=%1\nLocalPort=%2\n")
                             .arg(FreeUdpPort())
                             .arg(holder.localPort()));
    const CliRun run = RunCli(SearchArgs(dir));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.contains(QStringLiteral("The local network port is in use by another program.")))
        << run.standardError.toStdString();
    EXPECT_TRUE(run.standardError.contains(QString::number(holder.localPort())));
}
