/*
 * Drives a WanServer on the loopback address using raw packet clients and simulated fleets. It
 * covers registration, heartbeat answers, takeover of a repeated SN, image announcement and
 * delivery with acknowledgements, retries, command jobs, offline detection, deletion and staging
 * file names. Each case gets a fresh SQLite register in a temporary folder, shared with the
 * server, and waits short enough that timeouts fall within a couple of seconds. A Recorder
 * collects the server's signals. Because the server updates devices and rows asynchronously, the
 * helpers poll with WaitFor until the expected state appears.
 */
#include "wan/wanserver.h"

#include "frames/screendataidentity.h"
#include "hex.h"
#include "screendataimage.h"
#include "tempdatadir.h"
#include "sim/wanfleet.h"
#include "wanclient.h"
#include "wanfleetthread.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Registration of "A1" (text 1 "A1", payload "A1"): length 0x14, header sum 0x158.
const char *const RegisterA1 = "02 AA 20 00 00 00 14 01 00 01 02 02 00 41 31 58 41 31 72 04";
// The server's heartbeat answer to "A1".
const char *const AnswerA1 = "02 AA 20 00 00 00 13 01 00 01 18 00 02 41 31 6D 00 00 04";

// A heartbeat uses code 0x18 and carries a 7-byte identity, which defaults to all zero bytes.
QByteArray Heartbeat(const QByteArray &sn, const QByteArray &identity = QByteArray(7, '\0'))
{
    return WanClient::Packet(sn, 0x18, identity);
}

// An acknowledgement carries a single status byte, 0x88 by default. The ready answer to an
// announcement is sent with 0x03 instead.
QByteArray Ack(const QByteArray &sn, quint8 code, char byte = char(0x88))
{
    return WanClient::Packet(sn, code, QByteArray(1, byte));
}

// What the window thread hears from the server.
class Recorder : public QObject
{
public:
    explicit Recorder(WanServer &server)
    {
        connect(&server, &WanServer::deviceRegistered, this, [this](const QString &sn) { registered << sn; });
        connect(&server, &WanServer::deviceOffline, this, [this](const QString &sn) { offline << sn; });
        connect(&server, &WanServer::deviceStatusChanged, this,
                [this](const QString &sn, const QString &status) { statuses << sn + u": "_s + status; });
    }
    QStringList registered, offline, statuses;
};

class WanServerTest : public ::testing::Test
{
protected:
    // The waits are cut to fractions of a second so that failure and retry paths finish quickly.
    void SetUp() override
    {
        WanRegisterSettings registerSettings;
        registerSettings.sqliteFile = dir.filePath(u"Network.db"_s);
        reg = std::make_shared<WanDeviceRegister>(registerSettings);
        ASSERT_TRUE(reg->Open()) << reg->lastError().toStdString();
        settings.listenAddress = u"127.0.0.1"_s;
        settings.stagingFolder = dir.filePath(u"Project/WAN"_s);
        settings.acknowledgementWait = std::chrono::milliseconds(400);
        settings.announcementWait = std::chrono::milliseconds(2000);
        settings.finalWait = std::chrono::milliseconds(2000);
        settings.detectionPeriod = std::chrono::milliseconds(100);
        settings.packetBytes = 64;
    }

    WanServer &StartServer()
    {
        // The recorder connects only after the server exists, and Start binds port 0, so clients
        // must read the chosen port from port().
        server = std::make_unique<WanServer>(settings, reg);
        recorder = std::make_unique<Recorder>(*server);
        EXPECT_EQ(server->Start(u"127.0.0.1"_s, 0), WanServer::StartError::None);
        return *server;
    }

    // A client registered as `sn`, its time calibration read.
    std::unique_ptr<WanClient> Registered(const QByteArray &sn)
    {
        // Registration sends code 0x02 with the SN as payload and expects the time calibration
        // (code 0x10) back. The helper then waits until the device is no longer busy, so jobs
        // started next are not refused.
        auto client = std::make_unique<WanClient>(server->port());
        EXPECT_TRUE(client->Write(WanClient::Packet(sn, 0x02, sn)));
        const auto time = client->NextWithCode(0x10);
        EXPECT_TRUE(time.has_value());
        EXPECT_TRUE(WaitFor([&] { return !server->FindDevice(QString::fromLatin1(sn))->busy; }));
        return client;
    }

    // The register's row of `sn` once the server has written it.
    std::optional<WanDeviceRow> Stored(const QString &sn, const std::function<bool(const WanDeviceRow &)> &ready)
    {
        std::optional<WanDeviceRow> row;
        // Re-reads the row until `ready` accepts it or WaitFor gives up.
        WaitFor([&] {
            row = reg->Find(sn);
            return row && ready(*row);
        });
        return row;
    }

    bool Idle(const QString &sn)
    {
        // True only once the device exists and has no job in progress.
        return WaitFor([&] {
            const auto device = server->FindDevice(sn);
            return device && !device->busy;
        });
    }

    TempDataDir dir;
    WanServerSettings settings;
    std::shared_ptr<WanDeviceRegister> reg;
    std::unique_ptr<WanServer> server;
    std::unique_ptr<Recorder> recorder;
};

} // namespace

TEST_F(WanServerTest, RegistrationAndHeartbeatInOneReadAreBothHandled)
{
    StartServer();
    WanClient client(server->port());
    ASSERT_TRUE(client.connected());
    // Both packets go out in one write, so the server has to split a single read into two frames.
    ASSERT_TRUE(client.Write(FromHex(RegisterA1) + Heartbeat("A1")));

    // The registration brings the time, the heartbeat its answer.
    const auto time = client.NextWithCode(0x10);
    ASSERT_TRUE(time.has_value());
    const auto frame = ParseRemotePacket(*time);
    ASSERT_TRUE(frame.has_value());
    // The time frame starts with these seven bytes and is 15 bytes in all.
    EXPECT_EQ(ToHex(frame->left(7)), "AA 55 AA 55 00 00 07");
    EXPECT_EQ(frame->size(), 15);
    const auto answer = client.NextWithCode(0x18);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(ToHex(*answer), AnswerA1);

    ASSERT_TRUE(WaitFor([&] { return recorder->registered == QStringList{u"A1"_s}; }));
    const auto device = server->FindDevice(u"A1"_s);
    ASSERT_TRUE(device.has_value());
    EXPECT_TRUE(device->online);
    EXPECT_EQ(device->name, u"A1"_s);
    const auto row = Stored(u"A1"_s, [](const WanDeviceRow &) { return true; });
    ASSERT_TRUE(row.has_value());
    // A device that registers with no stored record gets a heartbeat of 60.
    EXPECT_EQ(row->heartbeat, 60);
}

TEST_F(WanServerTest, SecondConnectionOfAnSnTakesTheDeviceOver)
{
    StartServer();
    auto first = Registered("A1");
    // Registering the same SN again closes the first connection. Only one device remains, it stays
    // online, and the new connection gets the heartbeat answers.
    auto second = Registered("A1");
    EXPECT_TRUE(first->ClosedWithin(5000));
    ASSERT_EQ(server->Devices().size(), 1u);
    EXPECT_TRUE(server->Devices().front().online);
    ASSERT_TRUE(second->Write(Heartbeat("A1")));
    const auto answer = second->NextWithCode(0x18);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(ToHex(*answer), AnswerA1);
}

TEST_F(WanServerTest, RegisteredDeviceTakesOverItsStoredRecord)
{
    // The stored row exists before Start, so the server lists the device as offline. Registration
    // then brings it online with the stored name, content and heartbeat.
    ASSERT_TRUE(reg->Save({u"A1"_s, u"Hall"_s, u"Screen1"_s, u"发送成功"_s, 90}));
    StartServer();
    ASSERT_EQ(server->Devices().size(), 1u);
    EXPECT_FALSE(server->Devices().front().online);
    auto client = Registered("A1");
    const auto devices = server->Devices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_TRUE(devices.front().online);
    EXPECT_EQ(devices.front().name, u"Hall"_s);
    EXPECT_EQ(devices.front().sendContent, u"Screen1"_s);
    EXPECT_EQ(devices.front().heartbeat, 90);
}

TEST_F(WanServerTest, TooLongOrEmptySnNeverRegisters)
{
    StartServer();
    WanClient tooLong(server->port());
    WanClient empty(server->port());
    // A 41-byte SN is rejected, while 40 bytes is accepted (see the next case). An empty SN is
    // rejected too.
    ASSERT_TRUE(tooLong.Write(WanClient::Packet("X", 0x02, QByteArray(41, 'L'))));
    ASSERT_TRUE(empty.Write(WanClient::Packet("X", 0x02, {})));
    auto good = Registered("A1");
    ASSERT_TRUE(WaitFor([&] { return recorder->registered.size() == 1; }));
    const auto devices = server->Devices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices.front().sn, u"A1"_s);
    // The connections stay open.
    EXPECT_FALSE(tooLong.ClosedWithin(200));
}

TEST_F(WanServerTest, ImageGoesOutWhileHeartbeatsAreStillAnswered)
{
    StartServer();
    // A 40-byte SN makes every acknowledgement 57 bytes long.
    const QByteArray sn(40, 'S');
    auto client = Registered(sn);
    const QByteArray image = ValidScreenDataImage(300);
    // For an online device AssignContent starts sending at once and returns the current status.
    const auto status = server->AssignContent(QString::fromLatin1(sn), u"Screen1"_s, image);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, u"发送中..."_s);

    const auto announcement = client->NextWithCode(0x27);
    ASSERT_TRUE(announcement.has_value());
    EXPECT_EQ(ToHex(*ParseRemotePacket(*announcement)), "AA 55 AA 55 00 00 78 04");
    // A heartbeat in the middle of the exchange gets its answer.
    ASSERT_TRUE(client->Write(Heartbeat(sn)));
    ASSERT_TRUE(client->NextWithCode(0x18).has_value());
    const QByteArray ready = Ack(sn, 0x27, 0x03);
    ASSERT_EQ(ready.size(), 57);
    // The acknowledgement arrives in two pieces.
    ASSERT_TRUE(client->Write(ready.left(20)));
    ::usleep(50000);
    ASSERT_TRUE(client->Write(ready.mid(20)));
    const auto delivered = client->NextWithCode(0x83);
    ASSERT_TRUE(delivered.has_value());
    // The 0x83 packet carries the whole image, and the server keeps a copy in the staging folder,
    // checked below.
    EXPECT_EQ(*ParseRemotePacket(*delivered), image);
    ASSERT_TRUE(client->Write(Ack(sn, 0x83)));

    ASSERT_TRUE(WaitFor([&] { return server->FindDevice(QString::fromLatin1(sn))->sendStatus == u"发送成功"_s; }));
    const auto row = Stored(QString::fromLatin1(sn), [](const WanDeviceRow &r) { return r.sendStatus == u"发送成功"_s; });
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->sendStatus, u"发送成功"_s);
    EXPECT_EQ(row->sendContent, u"Screen1"_s);
    QFile staged(server->StagingFile(QString::fromLatin1(sn)));
    ASSERT_TRUE(staged.open(QIODevice::ReadOnly));
    EXPECT_EQ(staged.readAll(), image);
}

TEST_F(WanServerTest, MissingFinalAcknowledgementIsRetriedAtThreeHeartbeats)
{
    // An unanswered announcement fails after 300 ms, which leaves the status at failure.
    settings.announcementWait = std::chrono::milliseconds(300);
    StartServer();
    auto client = Registered("A1");
    const QByteArray image = ValidScreenDataImage(120);
    ASSERT_TRUE(server->AssignContent(u"A1"_s, u"Screen1"_s, image).has_value());
    ASSERT_TRUE(client->NextWithCode(0x27).has_value());
    ASSERT_TRUE(Idle(u"A1"_s));
    EXPECT_EQ(server->FindDevice(u"A1"_s)->sendStatus, u"发送失败"_s);
    // The controller still reports the old image: three more attempts, then none.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(client->Write(Heartbeat("A1")));
        ASSERT_TRUE(client->NextWithCode(0x27).has_value());
        ASSERT_TRUE(Idle(u"A1"_s));
    }
    ASSERT_TRUE(client->Write(Heartbeat("A1")));
    const auto next = client->Next(1000);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(RemotePacketCodeOf(*next), 0x18);
    EXPECT_FALSE(client->NextWithCode(0x27, 500).has_value());
}

TEST_F(WanServerTest, OfflineDeviceGetsItsImageAtTheFirstHeartbeat)
{
    ASSERT_TRUE(reg->Save({u"A1"_s, u"A1"_s, {}, {}, 60}));
    StartServer();
    const QByteArray image = ValidScreenDataImage(120);
    const auto status = server->AssignContent(u"A1"_s, u"Screen1"_s, image);
    ASSERT_TRUE(status.has_value());
    // The device is offline, so the content is stored as pending and not sent yet.
    EXPECT_EQ(*status, u"待发送"_s);
    EXPECT_TRUE(Stored(u"A1"_s, [](const WanDeviceRow &r) { return r.sendStatus == u"待发送"_s; }).has_value());

    auto client = Registered("A1");
    // Even a heartbeat that names this very image brings it.
    const QByteArray identity = image.mid(image.size() - 12, 7);
    ASSERT_TRUE(client->Write(Heartbeat("A1", identity)));
    ASSERT_TRUE(client->NextWithCode(0x27).has_value());
    ASSERT_TRUE(client->Write(Ack("A1", 0x27, 0x03)));
    const auto delivered = client->NextWithCode(0x83);
    ASSERT_TRUE(delivered.has_value());
    EXPECT_EQ(*ParseRemotePacket(*delivered), image);
    ASSERT_TRUE(client->Write(Ack("A1", 0x83)));
    EXPECT_TRUE(Stored(u"A1"_s, [](const WanDeviceRow &r) { return r.sendStatus == u"发送成功"_s; }).has_value());
}

TEST_F(WanServerTest, CommandJobsSetTheirStatus)
{
    StartServer();
    auto client = Registered("A1");
    struct Case
    {
        quint8 code, kind;
        QByteArray payload;
        bool acknowledge;
        QString status;
        int heartbeat;
    };
    const QByteArray frame = FromHex("AA 55 AA 55 00 00 0A 00 04");
    // PowerOff without an acknowledgement fails, while PowerOn succeeds with none. An acknowledged
    // heartbeat job sets the interval to 30. The unacknowledged one fails and leaves 30 unchanged.
    const Case cases[] = {
        {0x10, WanJobKind::Brightness, frame, true, u"亮度调整成功"_s, 60},
        {0x10, WanJobKind::PowerOff, FromHex("AA 55 AA 55 00 00 09 04"), false, u"发送失败"_s, 60},
        {0x10, WanJobKind::PowerOn, FromHex("AA 55 AA 55 00 00 08 04"), false, u"开机成功"_s, 60},
        {0x22, WanJobKind::HeartbeatInterval, "*heartbeat:030;", true, u"设置心跳成功"_s, 30},
        {0x22, WanJobKind::HeartbeatInterval, "*heartbeat:045;", false, u"设置心跳失败"_s, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        ASSERT_TRUE(server->StartJob(u"A1"_s, c.code, c.kind, c.payload, true));
        // One job at a time for a device that is waiting for an answer; a command
        // that awaits none is done once written.
        if (c.kind != WanJobKind::PowerOn)
            EXPECT_FALSE(server->StartJob(u"A1"_s, c.code, c.kind, c.payload, true));
        const auto packet = client->NextWithCode(c.code);
        ASSERT_TRUE(packet.has_value());
        EXPECT_EQ(*ParseRemotePacket(*packet), c.payload);
        if (c.acknowledge)
            ASSERT_TRUE(client->Write(Ack("A1", c.code)));
        ASSERT_TRUE(Idle(u"A1"_s));
        EXPECT_EQ(server->FindDevice(u"A1"_s)->sendStatus, c.status);
        EXPECT_EQ(server->FindDevice(u"A1"_s)->heartbeat, c.heartbeat);
        EXPECT_TRUE(WaitFor([&] { return recorder->statuses.contains(u"A1: "_s + c.status); }));
    }
    // A job kind the server does not know is refused, and so is an SN it has never seen.
    EXPECT_FALSE(server->StartJob(u"A1"_s, 0x10, 0x55, frame, true));
    EXPECT_FALSE(server->StartJob(u"nobody"_s, 0x10, WanJobKind::PowerOn, frame, true));
    // The acknowledged heartbeat change is also written to the register.
    EXPECT_TRUE(Stored(u"A1"_s, [](const WanDeviceRow &r) { return r.heartbeat == 30; }).has_value());
}

TEST_F(WanServerTest, SilentDeviceGoesOfflineAfterTwoHeartbeatIntervals)
{
    StartServer();
    auto client = Registered("A1");
    // The interval is set to 1 second. Two silent intervals later the server closes the connection
    // and reports the device offline; 10 s leaves margin for that.
    ASSERT_TRUE(server->StartJob(u"A1"_s, 0x22, WanJobKind::HeartbeatInterval, "*heartbeat:001;", true));
    ASSERT_TRUE(client->NextWithCode(0x22).has_value());
    ASSERT_TRUE(client->Write(Ack("A1", 0x22)));
    ASSERT_TRUE(Idle(u"A1"_s));
    ASSERT_EQ(server->FindDevice(u"A1"_s)->heartbeat, 1);
    EXPECT_TRUE(client->ClosedWithin(10000));
    ASSERT_TRUE(WaitFor([&] { return recorder->offline == QStringList{u"A1"_s}; }));
    EXPECT_FALSE(server->FindDevice(u"A1"_s)->online);
}

TEST_F(WanServerTest, DeleteRemovesRowAndConnectionButKeepsTheStagingFile)
{
    StartServer();
    auto client = Registered("A1");
    auto other = Registered("B2");
    // The PowerOn job and the content assignment happen before the delete, so the device has both
    // a staging file and a stored row.
    ASSERT_TRUE(server->StartJob(u"A1"_s, 0x10, WanJobKind::PowerOn, FromHex("AA 55 AA 55 00 00 08 04"), true));
    ASSERT_TRUE(Idle(u"A1"_s));
    ASSERT_TRUE(server->AssignContent(u"A1"_s, u"S"_s, ValidScreenDataImage(100)).has_value());
    ASSERT_TRUE(Idle(u"A1"_s));
    ASSERT_TRUE(Stored(u"B2"_s, [](const WanDeviceRow &) { return true; }).has_value());
    // Deleting removes A1's row, device and connection but not its staging file, and leaves B2
    // alone. A second delete of the same SN returns false.
    ASSERT_TRUE(server->DeleteDevice(u"A1"_s));
    EXPECT_FALSE(reg->Find(u"A1"_s).has_value());
    EXPECT_TRUE(reg->Find(u"B2"_s).has_value());
    EXPECT_FALSE(server->FindDevice(u"A1"_s).has_value());
    EXPECT_TRUE(client->ClosedWithin(5000));
    EXPECT_TRUE(QFile::exists(server->StagingFile(u"A1"_s)));
    EXPECT_FALSE(server->DeleteDevice(u"A1"_s));
}

TEST_F(WanServerTest, StagingFilesStayInTheirFolder)
{
    StartServer();
    const QString folder = dir.filePath(u"Project/WAN"_s);
    // Letters, digits, '-' and '_' pass through unchanged. '.', '/', space and the quote are
    // percent-encoded, so "../etc/x" stays one file name inside the folder.
    EXPECT_EQ(server->StagingFile(u"AB-1_x"_s), folder + u"/AB-1_x"_s);
    EXPECT_EQ(server->StagingFile(u"../etc/x"_s), folder + u"/%2E%2E%2Fetc%2Fx"_s);
    EXPECT_EQ(server->StagingFile(u"a b'"_s), folder + u"/a%20b%27"_s);
}

TEST_F(WanServerTest, EveryOneOfManyDevicesIsAnswered)
{
    StartServer();
    std::vector<std::unique_ptr<WanClient>> clients;
    for (int i = 0; i < 150; ++i) {
        const QByteArray sn = "D" + QByteArray::number(i);
        clients.push_back(std::make_unique<WanClient>(server->port()));
        // Each of 150 clients sends registration and heartbeat in one write. Every one must get
        // its 0x18 answer, and there must be 150 devices and 150 rows.
        ASSERT_TRUE(clients.back()->Write(WanClient::Packet(sn, 0x02, sn) + Heartbeat(sn)));
    }
    for (int i = 0; i < 150; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(clients[size_t(i)]->NextWithCode(0x18).has_value());
    }
    EXPECT_EQ(server->Devices().size(), 150u);
    ASSERT_TRUE(WaitFor([&] { return reg->LoadAll()->size() == 150u; }));
}


TEST_F(WanServerTest, ControllersThatTrickleOrCoalesceTheirPacketsGetTheirImage)
{
    StartServer();
    // Each fault gets its own fleet with an SN prefix taken from the fault name. The fleet is
    // destroyed at the end of each pass, before the next fault starts.
    for (const WanFault fault : {WanFault::Trickle, WanFault::Coalesce}) {
        SCOPED_TRACE(WanFaultName(fault));
        WanFleetSettings fleet;
        fleet.port = server->port();
        fleet.count = 4;
        fleet.snPrefix = QLatin1String(WanFaultName(fault));
        fleet.heartbeat = std::chrono::milliseconds(200);
        fleet.fault = fault;
        WanFleetThread devices(fleet);
        const QString sn = fleet.snPrefix + u"3"_s;
        // The case waits for the device to be online and idle, so that AssignContent sends at
        // once.
        ASSERT_TRUE(WaitFor([&] { return server->FindDevice(sn) && server->FindDevice(sn)->online; }));
        ASSERT_TRUE(Idle(sn));
        const QByteArray image = ValidScreenDataImage(3000);
        ASSERT_TRUE(server->AssignContent(sn, u"Screen1"_s, image).has_value());
        ASSERT_TRUE(WaitFor([&] { return server->FindDevice(sn)->sendStatus == u"发送成功"_s; }));
        EXPECT_EQ(devices.image(sn), image);
    }
}

TEST_F(WanServerTest, DuplicateSnsLeaveOneDeviceAndOneRow)
{
    StartServer();
    {
        WanFleetSettings fleet;
        fleet.port = server->port();
        fleet.count = 20;
        fleet.snPrefix = u"TWIN"_s;
        // Twenty controllers register under the same SN. Each registration takes over the previous
        // connection, so the recorder sees at least 20 registrations but only one device.
        fleet.sameSn = true;
        fleet.heartbeat = std::chrono::milliseconds(100);
        WanFleetThread devices(fleet);
        ASSERT_TRUE(WaitFor([&] { return recorder->registered.size() >= 20; }));
        EXPECT_EQ(server->Devices().size(), 1u);
    }
    // Destroying the fleet at the end of the scope silences all twins, so the single device goes
    // offline and keeps one row.
    ASSERT_TRUE(WaitFor([&] { return !server->FindDevice(u"TWIN"_s)->online; }));
    EXPECT_EQ(server->Devices().size(), 1u);
    ASSERT_TRUE(Stored(u"TWIN"_s, [](const WanDeviceRow &) { return true; }).has_value());
    const auto rows = reg->LoadAll();
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().sn, u"TWIN"_s);
}
