/*
 * Tests a FleetLink attached to a WanServer on loopback. Jobs written into the FleetStore tables
 * reach devices simulated by WanFleetThread and end as Done or Failed with an outcome text. SetUp
 * opens the SQLite register, starts the server on a port the system chooses, starts the link under
 * the server name "here", and opens a separate store whose jobsAdded signal wakes the link. The
 * tests then poll the store through Ended and WaitUntil while the fleet thread answers.
 */
#include "wan/fleetlink.h"

#include "screendataimage.h"
#include "tempdatadir.h"
#include "wan/wanserver.h"
#include "waituntil.h"
#include "wanfleetthread.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One server joined to the job table of its SQLite register, and controllers that
// connect to it; jobs are added as the HTTP interface adds them.
class FleetLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerSettings.sqliteFile = dir.filePath(u"Network.db"_s);
        auto reg = std::make_shared<WanDeviceRegister>(registerSettings);
        ASSERT_TRUE(reg->Open());
        WanServerSettings settings;
        settings.listenAddress = u"127.0.0.1"_s;
        settings.stagingFolder = dir.filePath(u"Project/WAN"_s);
        settings.finalWait = std::chrono::milliseconds(300);
        settings.detectionPeriod = std::chrono::milliseconds(100);
        server = std::make_unique<WanServer>(settings, reg);
        // Port 0 lets the system pick a free port; Devices reads it back through server->port()
        // for the simulated controllers.
        ASSERT_EQ(server->Start(u"127.0.0.1"_s, 0), WanServer::StartError::None);
        link = std::make_unique<FleetLink>(server.get(), registerSettings, u"here"_s);
        ASSERT_TRUE(link->Start()) << link->lastError().toStdString();
        store = std::make_unique<FleetStore>(registerSettings);
        ASSERT_TRUE(store->Open());
        // Jobs added through this store reach the link through Wake, the same path the HTTP
        // interface uses.
        QObject::connect(store.get(), &FleetStore::jobsAdded, link.get(), &FleetLink::Wake);
    }
    void TearDown() override
    {
        // The link is destroyed first because it holds a raw pointer to the server.
        link.reset();
        server.reset();
    }

    bool Online(const QString &sn) const
    {
        const auto device = server->FindDevice(sn);
        // A busy device does not count as ready, so tests wait until the server has finished with
        // it.
        return device && device->online && !device->busy;
    }
    // Polls for up to 20 s. The last job read is returned even if it never ended, so callers must
    // check its state.
    std::optional<FleetJob> Ended(qint64 id)
    {
        std::optional<FleetJob> job;
        WaitUntil([&] {
            job = store->Job(id);
            return job && (job->state == FleetJobState::Done || job->state == FleetJobState::Failed);
        }, 20000);
        return job;
    }
    WanFleetSettings Devices(const QString &prefix, WanFault fault = WanFault::None) const
    {
        WanFleetSettings fleet;
        fleet.port = server->port();
        // Two devices per fleet; the tests address them as the prefix followed by 1 and 2, for
        // example "L1" and "L2".
        fleet.count = 2;
        fleet.snPrefix = prefix;
        fleet.heartbeat = std::chrono::milliseconds(200);
        fleet.fault = fault;
        return fleet;
    }

    TempDataDir dir;
    WanRegisterSettings registerSettings;
    std::unique_ptr<WanServer> server;
    std::unique_ptr<FleetLink> link;
    std::unique_ptr<FleetStore> store;
};

} // namespace

TEST_F(FleetLinkTest, JobsOfTheTableReachTheDevicesAndEndWithTheirOutcome)
{
    WanFleetThread devices(Devices(u"L"_s));
    ASSERT_TRUE(WaitUntil([&] { return Online(u"L1"_s) && Online(u"L2"_s); }, 10000));
    const QByteArray image = ValidScreenDataImage(3000);
    const auto content = store->PutContent(image);
    ASSERT_TRUE(content.has_value());
    // L2 gets two jobs, which the store hands out one at a time in the order they were added.
    const auto ids = store->AddJobs({{u"L1"_s, WanJobKind::PowerOff, 0x10, QByteArray::fromHex("AA55AA5500000904"), {}},
                                     {u"L2"_s, WanJobKind::ScreenData, 0x83, {}, content},
                                     {u"L2"_s, WanJobKind::TimeCalibration, 0x10, {}, {}}});
    ASSERT_TRUE(ids.has_value());
    const auto off = Ended((*ids)[0]);
    const auto sent = Ended((*ids)[1]);
    const auto time = Ended((*ids)[2]);
    ASSERT_TRUE(off && sent && time);
    EXPECT_EQ(off->state, FleetJobState::Done);
    EXPECT_EQ(off->outcome, u"关机成功"_s);
    EXPECT_EQ(off->server, u"here"_s);
    EXPECT_EQ(sent->state, FleetJobState::Done);
    EXPECT_EQ(sent->outcome, u"发送成功"_s);
    // A single try means the image was acknowledged on the first delivery.
    EXPECT_EQ(sent->tries, 1);
    // The fleet thread records the image each device received, so the bytes are compared end to
    // end.
    EXPECT_EQ(devices.image(u"L2"_s), image);
    EXPECT_EQ(time->outcome, u"校时成功"_s);
    // The leases say where the devices are and what L2 holds now.
    ASSERT_TRUE(WaitUntil([&] {
        const auto l2 = store->Device(u"L2"_s);
        // The lease must name this server and the identity of the content L2 now shows.
        return l2 && l2->online && l2->server == u"here"_s && l2->identity == content->identity;
    }, 10000));
}

// A device that never acknowledges the image gets it again at its heartbeats, four
// times in all, and the job fails; its other jobs wait their turn and then run.
TEST_F(FleetLinkTest, AnUnacknowledgedImageIsSentAgainAtHeartbeatsFourTimesAtMost)
{
    // With SilentImage, the device never acknowledges an image, so every delivery of it fails.
    WanFleetThread devices(Devices(u"Q"_s, WanFault::SilentImage));
    ASSERT_TRUE(WaitUntil([&] { return Online(u"Q1"_s); }, 10000));
    const auto content = store->PutContent(ValidScreenDataImage(500));
    const auto ids = store->AddJobs({{u"Q1"_s, WanJobKind::ScreenData, 0x83, {}, content},
                                     {u"Q1"_s, WanJobKind::PowerOn, 0x10, QByteArray::fromHex("AA55AA5500000804"), {}}});
    ASSERT_TRUE(ids.has_value());
    // The power-on job is waited on first; it runs only after the image job has left the running
    // state.
    const auto on = Ended((*ids)[1]);
    ASSERT_TRUE(on.has_value());
    EXPECT_EQ(on->state, FleetJobState::Done);
    const auto image = Ended((*ids)[0]);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->state, FleetJobState::Failed);
    EXPECT_EQ(image->tries, FleetStore::MaxTries);
    EXPECT_EQ(image->outcome, u"发送失败"_s);
    // No fifth try, however many heartbeats come.
    QThread::msleep(800);
    // Counts the deliveries the device actually received, not the tries recorded in the table.
    EXPECT_EQ(devices.images(u"Q1"_s), FleetStore::MaxTries);
}
