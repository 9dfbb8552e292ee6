/*
 * Runs the tool's wan-server with its HTTP interface and drives it over loopback. HttpServerDir
 * prepares a data directory with language files, a token file and a saved one-screen project.
 * ServerWithDevices starts the server, reads the ports it chose from its output, and only then
 * starts a simulator whose three controllers connect to it. The tests post jobs through the API
 * and wait for the simulator's output, check that a token file others can read stops the server,
 * and run a browser script against the fleet page.
 */
#include "clifixture.h"

#include "httpcall.h"
#include "toolprocess.h"
#include "waituntil.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace clitest;
using namespace Qt::StringLiterals;

namespace {

const QByteArray Token = "http-test-token";

// A data directory with every language file, the token (owner-only) and a project
// of one 64 x 16 screen "Shop" showing a subtitle.
class HttpServerDir : public CliDataDir
{
public:
    HttpServerDir() : CliDataDir(u"[Wan]\nHeartbeat=60\n"_s)
    {
        // The language files are copied from the source tree into the directory's Language folder;
        // the browser test works in French.
        for (const char *language : {"French", "Chinese"}) {
            QFile file(u"" BRIVANE_SOURCE_DIR "/data/Language/"_s + QLatin1String(language) + u".xml"_s);
            file.open(QIODevice::ReadOnly);
            WriteFile(u"Language/"_s + QLatin1String(language) + u".xml"_s, file.readAll());
        }
        // The token ends in a newline. Mode 0600 leaves it readable and writable by the owner
        // alone, and the token test shows the server refuses anything wider.
        WriteFile(u"token"_s, Token + '\n');
        ::chmod(QFile::encodeName(filePath(u"token"_s)).constData(), 0600);
        auto document = FactoryDocument();
        const NodeId screen = document->AppendScreen(MakeScreen(CommNetwork));
        auto programRecord = std::make_unique<Program>(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
        programRecord->Name = u"P1"_s;
        const NodeId program = document->AppendProgram(screen, std::move(programRecord));
        auto areaRecord = std::make_unique<Area>(KindSubtitle);
        areaRecord->rect = Rect{0, 0, 64, 16};
        areaRecord->Name = u"A1"_s;
        areaRecord->Border = 0;
        const Area *area = document->area(document->AppendArea(program, std::move(areaRecord)));
        auto item = CreateItem(KindSubtitle);
        item->SetItemSize(64, 16);
        item->text = u"HELLO"_s;
        item->effect = 1;
        item->Render();
        document->AppendItem(area, std::move(item));
        // saved is checked by each test before any process starts.
        saved = ProjectFile::SaveProject(*document, filePath(u"shop.qzled"_s), false) == ProjectFileError::None;
    }

    QStringList ServerArguments() const
    {
        // Port 0 for both the device port and HTTP lets the system pick, and the chosen ports are
        // read back from the server's output.
        return {u"wan-server"_s, u"--data-dir"_s, path(), u"--port"_s, u"0"_s,
                u"--http"_s, u"0"_s, u"--token-file"_s, filePath(u"token"_s)};
    }

    bool saved = false;
};

// `brivane-cli wan-server --http` on the directory's register, with three
// controllers SIM1-3 connected to it.
struct ServerWithDevices
{
    ToolProcess server;
    quint16 port = 0;
    quint16 httpPort = 0;
    std::unique_ptr<ToolProcess> devices;

    explicit ServerWithDevices(const HttpServerDir &dir) : server(u"brivane-cli"_s, dir.ServerArguments())
    {
        // WaitForLine returns the matching line, and the captured number is the port that was
        // chosen; an empty capture converts to 0.
        port = quint16(server.WaitForLine(u"^listening on port (\\d+)$"_s).captured(1).toUInt());
        // Loopback unless told otherwise.
        httpPort = quint16(server.WaitForLine(u"^http listening on 127\\.0\\.0\\.1:(\\d+)$"_s).captured(1).toUInt());
        // The devices start only when both ports are known; otherwise devices stays null, and the
        // tests stop on that assertion and print the server's output.
        if (port && httpPort)
            devices = std::make_unique<ToolProcess>(
                u"brivane-sim"_s, QStringList{u"--wan"_s, u"127.0.0.1:%1"_s.arg(port), u"--count"_s, u"3"_s,
                                              u"--heartbeat-ms"_s, u"300"_s, u"--out"_s, dir.received(),
                                              u"--max-seconds"_s, u"120"_s});
    }
};

} // namespace

// One server on its SQLite register: a project sent through the interface is built
// on the server and reaches the ticked controllers; a project that does not build
// is refused and sends nothing.
TEST(WanServerHttp, AProjectSentThroughTheInterfaceIsBuiltAndDelivered)
{
    HttpServerDir dir;
    ASSERT_TRUE(dir.saved);
    ServerWithDevices running(dir);
    ASSERT_TRUE(running.devices) << running.server.lines().join(u'\n').toStdString();
    ToolProcess &server = running.server;
    ToolProcess &devices = *running.devices;
    const quint16 httpPort = running.httpPort;
    // call adds the bearer token to every request and sends no body when the JSON object is empty.
    const auto call = [&](const QByteArray &method, const QString &path, const QJsonObject &body = {}) {
        return HttpCall(QUrl(u"http://127.0.0.1:%1/api/%2"_s.arg(httpPort).arg(path)), method,
                        body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(), {{"Authorization", "Bearer " + Token}});
    };
    // Waits up to 20 s until the device list shows all three controllers online.
    ASSERT_TRUE(WaitUntil([&] {
        int online = 0;
        for (const QJsonValue &device : call("GET", u"devices"_s).json().array())
            online += device.toObject().value("online"_L1).toBool();
        return online == 3;
    }, 20000));

    QFile projectFile(dir.filePath(u"shop.qzled"_s));
    ASSERT_TRUE(projectFile.open(QIODevice::ReadOnly));
    // The project file travels base64-encoded inside the JSON body.
    const QString project = QString::fromLatin1(projectFile.readAll().toBase64());
    // A screen name the project lacks is refused with 422 and the error text naming it.
    HttpAnswer answer = call("POST", u"jobs"_s, {{u"devices"_s, QJsonArray{u"SIM1"_s}}, {u"project"_s, project},
                                                 {u"screen"_s, u"Lobby"_s}});
    EXPECT_EQ(answer.status, 422);
    EXPECT_TRUE(answer.json().object().value("error"_L1).toString().contains(u"no screen named \"Lobby\""_s))
        << answer.body.toStdString();
    // Two ticked devices give one job each; SIM2 is left out and must receive nothing.
    answer = call("POST", u"jobs"_s, {{u"devices"_s, QJsonArray{u"SIM1"_s, u"SIM3"_s}}, {u"project"_s, project},
                                      {u"screen"_s, u"Shop"_s}});
    ASSERT_EQ(answer.status, 201) << answer.body.toStdString();
    const QJsonArray jobs = answer.json().object().value("jobs"_L1).toArray();
    ASSERT_EQ(jobs.size(), 2);
    // Polls every job until its state reads done.
    ASSERT_TRUE(WaitUntil([&] {
        for (const QJsonValue &id : jobs)
            if (call("GET", u"jobs/%1"_s.arg(id.toInteger())).json().object().value("state"_L1).toString() != u"done"_s)
                return false;
        return true;
    }, 20000));
    // The first id is expected to be SIM1's job, delivered on the first try.
    const QJsonObject done = call("GET", u"jobs/%1"_s.arg(jobs[0].toInteger())).json().object();
    EXPECT_EQ(done.value("device"_L1).toString(), u"SIM1"_s);
    EXPECT_EQ(done.value("kind"_L1).toString(), u"screen-data"_s);
    EXPECT_EQ(done.value("outcome"_L1).toString(), u"发送成功"_s);
    EXPECT_EQ(done.value("tries"_L1).toInt(), 1);
    ASSERT_TRUE(devices.WaitForLine(u"^\\[SIM3\\] kept as "_s).hasMatch());
    EXPECT_TRUE(devices.WaitForLine(u"^\\[SIM1\\] kept as "_s).hasMatch());
    EXPECT_FALSE(QFile::exists(dir.received() + u"/SIM2.bin"_s));
    // The controller now reports the image it holds.
    ASSERT_TRUE(WaitUntil([&] {
        for (const QJsonValue &device : call("GET", u"devices"_s).json().array())
            if (device.toObject().value("sn"_L1).toString() == u"SIM1"_s)
                return !device.toObject().value("contentIdentity"_L1).toString().startsWith(u"0.0.0"_s);
        return false;
    }, 10000));
    // Both processes must exit with code 0 when they are terminated.
    EXPECT_EQ(devices.Terminate(), 0);
    EXPECT_EQ(server.Terminate(), 0);
}

TEST(WanServerHttp, ATokenFileOthersCanReadIsRefused)
{
    HttpServerDir dir;
    ::chmod(QFile::encodeName(dir.filePath(u"token"_s)).constData(), 0644);
    const CliRun run = RunCli(dir.ServerArguments(), 10000);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.contains(u"chmod 600"_s)) << run.standardError.toStdString();
    EXPECT_FALSE(run.standardError.contains(QLatin1String(Token)));
}

// The web page in Debian's headless Chromium (driven through chromedriver by
// Selenium), in French: sign in, watch the fleet, filter, tick a device and send
// it a command and the project.
TEST(FleetPage, WorksInAHeadlessChromium)
{
    HttpServerDir dir;
    ASSERT_TRUE(dir.saved);
    ServerWithDevices running(dir);
    ASSERT_TRUE(running.devices) << running.server.lines().join(u'\n').toStdString();
    ToolProcess &devices = *running.devices;
    const quint16 httpPort = running.httpPort;
    QProcess browser;
    browser.setProcessChannelMode(QProcess::MergedChannels);
    // The script gets the page URL, the token, the project, a profile directory and a screenshot
    // path, which an environment variable can replace.
    browser.start(u"/usr/bin/python3"_s, {u"" BRIVANE_SOURCE_DIR "/tests/cli/fleetpage_browser.py"_s,
                                 u"http://127.0.0.1:%1/"_s.arg(httpPort), QString::fromLatin1(Token),
                                 dir.filePath(u"shop.qzled"_s), dir.filePath(u"profile"_s),
                                 qEnvironmentVariable("BRIVANE_FLEET_SCREENSHOT", dir.filePath(u"page.png"_s))});
    // The browser run gets up to 120 s, and the script must print 'page checked' and exit with 0.
    ASSERT_TRUE(browser.waitForFinished(120000));
    const QString output = QString::fromUtf8(browser.readAll());
    EXPECT_EQ(browser.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(u"page checked"_s)) << output.toStdString();
    // The page targets SIM2 alone: SIM2 keeps an image and logs the command frame, and SIM1
    // receives no file.
    EXPECT_TRUE(devices.WaitForLine(u"^\\[SIM2\\] kept as "_s, 10000).hasMatch());
    EXPECT_TRUE(devices.WaitForLine(u"^\\[SIM2\\] command frame aa 55 aa 55 00 00 09 04"_s, 1000).hasMatch());
    EXPECT_FALSE(QFile::exists(dir.received() + u"/SIM1.bin"_s));
}
