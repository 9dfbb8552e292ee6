/*
 * Runs three wan-server processes that share one PostgreSQL register and a simulator of six
 * controllers. Jobs are created through the first server's HTTP interface. The test waits until
 * every device is online on its starting server, then posts an image to all six and an off command
 * to two. The second server is killed once its transfers are under way. The test then waits for
 * every job to finish and checks outcome, try count and serving server, the image each controller
 * kept, and that the register shows all six devices online elsewhere.
 */
#include "fleettables.h"
#include "httpcall.h"
#include "screendataimage.h"
#include "tempdatadir.h"
#include "toolprocess.h"
#include "waituntil.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// Written to the first server's token file and sent in every call's Authorization header.
const QByteArray Token = "cluster-test-token";

// A WAN server of the fleet on a loopback port, its register on the PostgreSQL
// server of the test set-up (pg_virtualenv exports PGHOST, PGPORT, PGUSER,
// PGPASSWORD, which the servers inherit).
struct ClusterServer
{
    TempDataDir data;
    std::unique_ptr<ToolProcess> process;
    quint16 port = 0;
    quint16 httpPort = 0;

    // Port 0 lets the system pick a free port; the real port is read back from the server's own
    // output line.
    ClusterServer(const QString &name, bool http)
    {
        data.WriteConfig("[Wan]\nRegister=postgresql\nRegisterDatabase="
                         + qEnvironmentVariable("PGDATABASE", u"postgres"_s).toUtf8() + "\nHeartbeat=60\n");
        QStringList arguments{u"wan-server"_s, u"--data-dir"_s, data.path(), u"--port"_s, u"0"_s, u"--name"_s, name};
        if (http) {
            // Mode 0600, because a token file that group or others may read or write is refused.
            data.WriteFile(u"token"_s, Token + '\n');
            ::chmod(QFile::encodeName(data.filePath(u"token"_s)).constData(), 0600);
            arguments << u"--http"_s << u"0"_s << u"--token-file"_s << data.filePath(u"token"_s);
        }
        process = std::make_unique<ToolProcess>(u"brivane-cli"_s, arguments);
        // If the line never matches, the captured text is empty and the port stays 0, which the
        // test's first assertion reports.
        port = quint16(process->WaitForLine(u"^listening on port (\\d+)$"_s).captured(1).toUInt());
        if (http)
            httpPort = quint16(process->WaitForLine(u"^http listening on 127\\.0\\.0\\.1:(\\d+)$"_s).captured(1).toUInt());
    }
};

} // namespace

// Three servers share the register; six controllers are spread over them and dial
// the next server when theirs goes away. Jobs added through the first server's
// interface are done by the servers that hold the devices; the second server is
// killed while its transfers wait for the controllers' (slow) answers, and its
// devices get their jobs done again elsewhere, one more try each.
TEST(FleetCluster, JobsOutliveAServerKilledMidTransfer)
{
    if (qEnvironmentVariableIsEmpty("PGHOST"))
        GTEST_SKIP() << "no PostgreSQL server: this case runs under pg_virtualenv (ctest -R fleet_cluster_postgresql)";
    // Leftover devices or jobs in the shared tables would break the counts below.
    ASSERT_TRUE(EmptyFleetTables());
    ClusterServer first(u"s1"_s, true);
    ClusterServer second(u"s2"_s, false);
    ClusterServer third(u"s3"_s, false);
    ASSERT_TRUE(first.port && first.httpPort && second.port && third.port) << first.process->lines().join(u'\n').toStdString();
    const QUrl api(u"http://127.0.0.1:%1/api/"_s.arg(first.httpPort));
    // An empty body sends no payload, as for GET.
    const auto call = [&](const QByteArray &method, const QString &path, const QJsonObject &body = {}) {
        return HttpCall(api.resolved(QUrl(path)), method,
                        body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact),
                        {{"Authorization", "Bearer " + Token}});
    };

    TempDataDir received;
    // slow-ack delays the controllers' answers, which keeps the second server's transfers open
    // long enough to kill it mid-transfer.
    ToolProcess devices(u"brivane-sim"_s,
                        {u"--wan"_s, u"127.0.0.1:%1,127.0.0.1:%2,127.0.0.1:%3"_s.arg(first.port).arg(second.port).arg(third.port),
                         u"--count"_s, u"6"_s, u"--heartbeat-ms"_s, u"300"_s, u"--reconnect-ms"_s, u"300"_s,
                         u"--wan-fault"_s, u"slow-ack"_s, u"--out"_s, received.path(), u"--max-seconds"_s, u"120"_s});
    // SIMn starts on server (n-1) modulo 3 + 1.
    const std::map<QString, QString> startsOn = {{u"SIM1"_s, u"s1"_s}, {u"SIM2"_s, u"s2"_s}, {u"SIM3"_s, u"s3"_s},
                                                 {u"SIM4"_s, u"s1"_s}, {u"SIM5"_s, u"s2"_s}, {u"SIM6"_s, u"s3"_s}};
    QJsonArray fleet;
    ASSERT_TRUE(WaitUntil([&] {
        fleet = call("GET", u"devices"_s).json().array();
        int placed = 0;
        for (const QJsonValue &device : std::as_const(fleet)) {
            const QJsonObject object = device.toObject();
            const auto expected = startsOn.find(object.value("sn"_L1).toString());
            // && stops before expected->second is read for an unknown serial.
            placed += expected != startsOn.end() && object.value("online"_L1).toBool()
                      && object.value("server"_L1).toString() == expected->second;
        }
        return placed == 6;
    }, 30000)) << QJsonDocument(fleet).toJson(QJsonDocument::Compact).toStdString();

    const QByteArray image = ValidScreenDataImage(20000);
    QJsonArray all;
    // std::map iterates SIM1 … SIM6 in order, so all lists the serials sorted.
    for (const auto &[sn, server] : startsOn)
        all.append(sn);
    HttpAnswer answer = call("POST", u"jobs"_s, {{u"devices"_s, all}, {u"image"_s, QString::fromLatin1(image.toBase64())}});
    ASSERT_EQ(answer.status, 201) << answer.body.toStdString();
    std::map<QString, qint64> imageJobs;
    for (int i = 0; i < all.size(); ++i)
        imageJobs[all[i].toString()] = answer.json().object().value("jobs"_L1).toArray()[i].toInteger();
    // SIM3 and SIM6 sit on the third server, which stays alive, so these jobs must finish there.
    answer = call("POST", u"jobs"_s, {{u"devices"_s, QJsonArray{u"SIM3"_s, u"SIM6"_s}}, {u"command"_s, u"off"_s}});
    ASSERT_EQ(answer.status, 201) << answer.body.toStdString();
    const QJsonArray commandJobs = answer.json().object().value("jobs"_L1).toArray();

    const auto job = [&](qint64 id) { return call("GET", u"jobs/%1"_s.arg(id)).json().object(); };
    // The second server's transfers are under way: it announced the image and
    // waits for the controllers.
    ASSERT_TRUE(WaitUntil([&] {
        for (const QString sn : {u"SIM2"_s, u"SIM5"_s}) {
            const QJsonObject state = job(imageJobs[sn]);
            if (state.value("state"_L1).toString() != u"running"_s || state.value("server"_L1).toString() != u"s2"_s)
                return false;
        }
        return true;
    }, 20000));
    // The simulator's own lines confirm that the announcement reached both controllers before the
    // kill.
    ASSERT_TRUE(devices.WaitForLine(u"^\\[SIM2\\] screen data announced"_s, 5000).hasMatch());
    ASSERT_TRUE(devices.WaitForLine(u"^\\[SIM5\\] screen data announced"_s, 5000).hasMatch());
    second.process->Kill();

    // Failed also ends the wait, so a failure shows up in the checks below rather than as a
    // timeout.
    const auto finished = [&](qint64 id) {
        const QString state = job(id).value("state"_L1).toString();
        return state == u"done"_s || state == u"failed"_s;
    };
    ASSERT_TRUE(WaitUntil([&] {
        for (const auto &[sn, id] : imageJobs)
            if (!finished(id))
                return false;
        for (const QJsonValue &id : commandJobs)
            if (!finished(id.toInteger()))
                return false;
        return true;
    }, 60000));

    for (const auto &[sn, id] : imageJobs) {
        SCOPED_TRACE(sn.toStdString());
        const QJsonObject state = job(id);
        EXPECT_EQ(state.value("state"_L1).toString(), u"done"_s);
        EXPECT_EQ(state.value("outcome"_L1).toString(), u"发送成功"_s);
        const bool wasOnTheKilledServer = startsOn.at(sn) == u"s2"_s;
        // The killed try counts: one more, as the redelivery rules allow.
        EXPECT_EQ(state.value("tries"_L1).toInt(), wasOnTheKilledServer ? 2 : 1);
        // No job may end on the killed server.
        EXPECT_NE(state.value("server"_L1).toString(), u"s2"_s);
        QFile kept(received.filePath(sn + u".bin"_s));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), image);
    }
    for (const QJsonValue &id : commandJobs) {
        const QJsonObject state = job(id.toInteger());
        EXPECT_EQ(state.value("state"_L1).toString(), u"done"_s);
        EXPECT_EQ(state.value("kind"_L1).toString(), u"off"_s);
        EXPECT_EQ(state.value("server"_L1).toString(), u"s3"_s);
        EXPECT_EQ(state.value("outcome"_L1).toString(), u"关机成功"_s);
    }
    // The register lost nothing: every device is there, online on a live server.
    ASSERT_TRUE(WaitUntil([&] {
        fleet = call("GET", u"devices"_s).json().array();
        int online = 0;
        for (const QJsonValue &device : std::as_const(fleet))
            online += device.toObject().value("online"_L1).toBool()
                      && device.toObject().value("server"_L1).toString() != u"s2"_s;
        return fleet.size() == 6 && online == 6;
    }, 20000)) << QJsonDocument(fleet).toJson().toStdString();

    // Every remaining process must exit cleanly.
    EXPECT_EQ(devices.Terminate(), 0);
    EXPECT_EQ(first.process->Terminate(), 0);
    EXPECT_EQ(third.process->Terminate(), 0);
}
