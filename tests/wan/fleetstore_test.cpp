/*
 * Tests FleetStore, the fleet's job, lease, server and content tables, against SQLite and against
 * PostgreSQL through one parameterized fixture. Each case empties the tables, then calls the store
 * in the order a server would: AddJobs, Claim, Finish or Unclaim, Beat, ReleaseForeign,
 * ReleaseLapsed, and Leave. Results are read back through the store's own queries, or through a
 * second connection named "fleet-test" that can also insert rows or hold row locks. The PostgreSQL
 * variant is skipped unless a server is configured in the environment.
 */
#include "wan/fleetstore.h"

#include "frames/screendataidentity.h"
#include "screendataimage.h"
#include "tempdatadir.h"
#include "wan/wanstatus.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The fleet's tables on SQLite in a fresh folder, or on the PostgreSQL server of
// the test set-up (pg_virtualenv), emptied for every case.
class FleetStoreTest : public ::testing::TestWithParam<WanRegisterSettings::Engine>
{
protected:
    void SetUp() override
    {
        settings.engine = GetParam();
        settings.sqliteFile = dir.filePath(u"Network.db"_s);
        // PostgreSQL cases run only when PGHOST is set. The database name comes from PGDATABASE
        // and falls back to "postgres".
        if (settings.engine == WanRegisterSettings::Engine::PostgreSql) {
            if (qEnvironmentVariableIsEmpty("PGHOST"))
                GTEST_SKIP() << "no PostgreSQL server: these cases run under pg_virtualenv "
                                "(ctest -R wan_register_postgresql)";
            settings.databaseName = qEnvironmentVariable("PGDATABASE", u"postgres"_s);
        }
        store = std::make_unique<FleetStore>(settings);
        ASSERT_TRUE(store->Open()) << store->lastError().toStdString();
        // Emptying the tables matters for PostgreSQL, whose database outlives each case; the
        // SQLite file is new in every case anyway. The WAN register table is cleared with the
        // fleet tables.
        for (const char *table : {"fleet_job", "fleet_lease", "fleet_server", "fleet_content", "WAN"})
            ASSERT_TRUE(Sql(u"DELETE FROM "_s + QLatin1String(table)));
    }

    // A statement on a connection of the test's own.
    bool Sql(const QString &statement, const QVariantList &values = {})
    {
        // Passing false looks the connection up without opening it. It is created at most once per
        // case and reused by Count and by the lock test.
        QSqlDatabase db = QSqlDatabase::database(u"fleet-test"_s, false);
        if (!db.isValid()) {
            db = QSqlDatabase::addDatabase(settings.engine == WanRegisterSettings::Engine::Sqlite ? u"QSQLITE"_s
                                                                                                 : u"QPSQL"_s,
                                           u"fleet-test"_s);
            // SQLite gets the file path and PostgreSQL the database name; no other connection
            // details are set here.
            db.setDatabaseName(settings.engine == WanRegisterSettings::Engine::Sqlite ? settings.sqliteFile
                                                                                       : settings.databaseName);
            if (!db.open())
                return false;
        }
        QSqlQuery query(db);
        query.prepare(statement);
        for (const QVariant &value : values)
            query.addBindValue(value);
        return query.exec();
    }
    qint64 Count(const QString &table)
    {
        QSqlQuery query(QSqlDatabase::database(u"fleet-test"_s, false));
        // -1 on a failed query keeps a failure apart from an empty table.
        return query.exec(u"SELECT COUNT(*) FROM "_s + table) && query.next() ? query.value(0).toLongLong() : -1;
    }

    void TearDown() override
    {
        store.reset();
        // The connection is closed and removed so that the next case opens it again with its own
        // settings and its new SQLite file.
        QSqlDatabase::database(u"fleet-test"_s, false).close();
        QSqlDatabase::removeDatabase(u"fleet-test"_s);
    }

    static FleetJobRequest Command(const QString &sn, quint8 kind = WanJobKind::PowerOff)
    {
        // A fixed command payload with no content reference stands for any plain command job.
        return {sn, kind, 0x10, QByteArray::fromHex("AA55AA5500000904"), std::nullopt};
    }

    TempDataDir dir;
    WanRegisterSettings settings;
    std::unique_ptr<FleetStore> store;
};

} // namespace

TEST_P(FleetStoreTest, ContentIsKeptOnceByIdentity)
{
    const QByteArray image = ValidScreenDataImage(400);
    const auto first = store->PutContent(image);
    const auto again = store->PutContent(image);
    ASSERT_TRUE(first && again) << store->lastError().toStdString();
    // The identity is the text of ScreenDataIdentity for the image. Storing the same image twice
    // yields the same digest and only one row.
    EXPECT_EQ(first->identity, ScreenDataIdentity::OfImage(image)->text());
    EXPECT_EQ(first->digest, again->digest);
    EXPECT_EQ(Count(u"fleet_content"_s), 1);
    EXPECT_EQ(store->Content(*first), image);
    // Another image of the same build time is another content.
    QByteArray other = image;
    // Flipping one bit changes the bytes and so the digest, but not the build time, so the
    // identity stays the same while a second row is stored.
    other[100] = char(other[100] ^ 1);
    const auto second = store->PutContent(other);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->identity, first->identity);
    EXPECT_EQ(store->Content(*second), other);
    EXPECT_EQ(Count(u"fleet_content"_s), 2);
    // Five bytes are not a valid image, so no content is stored.
    EXPECT_FALSE(store->PutContent(QByteArray(5, 'x')).has_value());
}

TEST_P(FleetStoreTest, ADeviceDoesOneJobAtATimeInOrderAndAFailedTryWaitsForAHeartbeat)
{
    // Ids grow in the order jobs are added; A's two jobs are at index 0 and index 2.
    const auto ids = store->AddJobs({Command(u"A"_s), Command(u"B"_s), Command(u"A"_s, WanJobKind::PowerOn)});
    ASSERT_TRUE(ids.has_value()) << store->lastError().toStdString();
    ASSERT_EQ(ids->size(), 3u);
    EXPECT_LT((*ids)[0], (*ids)[2]);

    // The third argument is false for a claim on notification and true for a claim on heartbeat,
    // as the later steps show. A claim marks the job Running, counts a try, and records the
    // claiming server.
    auto job = store->Claim(u"A"_s, u"s1"_s, false);
    ASSERT_TRUE(job.has_value()) << store->lastError().toStdString();
    EXPECT_EQ(job->id, (*ids)[0]);
    EXPECT_EQ(job->state, FleetJobState::Running);
    EXPECT_EQ(job->tries, 1);
    EXPECT_EQ(job->payload, QByteArray::fromHex("AA55AA5500000904"));
    // The second job of A waits while the first runs.
    EXPECT_FALSE(store->Claim(u"A"_s, u"s2"_s, true).has_value());

    // Only the server of the try can end it.
    EXPECT_FALSE(store->Finish(*job, u"s2"_s, true, u"x"_s));
    ASSERT_TRUE(store->Finish(*job, u"s1"_s, false, u"发送失败"_s));
    // A failed finish moves the job to Retry and keeps the outcome text.
    EXPECT_EQ(store->Job(job->id)->state, FleetJobState::Retry);
    EXPECT_EQ(store->Job(job->id)->outcome, u"发送失败"_s);

    // A notification does not redo it; the next job of A goes first.
    auto next = store->Claim(u"A"_s, u"s1"_s, false);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->id, (*ids)[2]);
    ASSERT_TRUE(store->Finish(*next, u"s1"_s, true, u"开机成功"_s));
    // A heartbeat does.
    auto retry = store->Claim(u"A"_s, u"s2"_s, true);
    ASSERT_TRUE(retry.has_value());
    EXPECT_EQ(retry->id, (*ids)[0]);
    EXPECT_EQ(retry->tries, 2);
    EXPECT_EQ(retry->server, u"s2"_s);
    ASSERT_TRUE(store->Finish(*retry, u"s2"_s, true, u"关机成功"_s));
    const auto done = store->Job(job->id);
    EXPECT_EQ(done->state, FleetJobState::Done);
    EXPECT_EQ(done->outcome, u"关机成功"_s);
    EXPECT_EQ(done->tries, 2);

    // A claim given back is not counted.
    auto b = store->Claim(u"B"_s, u"s1"_s, false);
    ASSERT_TRUE(b.has_value());
    // Unclaim puts the job back to Pending and its tries back to 0, so it does not use up one of
    // the tries.
    ASSERT_TRUE(store->Unclaim(*b, u"s1"_s));
    EXPECT_EQ(store->Job(b->id)->state, FleetJobState::Pending);
    EXPECT_EQ(store->Job(b->id)->tries, 0);
}

TEST_P(FleetStoreTest, AJobGetsAtMostFourTries)
{
    const auto ids = store->AddJobs({Command(u"A"_s)});
    ASSERT_TRUE(ids.has_value());
    // Every round fails a heartbeat claim; round n sees tries == n. After round MaxTries the job
    // is Failed, and even a heartbeat claim finds nothing.
    for (int attempt = 1; attempt <= FleetStore::MaxTries; ++attempt) {
        SCOPED_TRACE(attempt);
        const auto job = store->Claim(u"A"_s, u"s1"_s, true);
        ASSERT_TRUE(job.has_value());
        EXPECT_EQ(job->tries, attempt);
        ASSERT_TRUE(store->Finish(*job, u"s1"_s, false, u"发送失败"_s));
    }
    EXPECT_EQ(store->Job(ids->front())->state, FleetJobState::Failed);
    EXPECT_FALSE(store->Claim(u"A"_s, u"s1"_s, true).has_value());
}

TEST_P(FleetStoreTest, TriesOfAGoneConnectionOrADeadServerAreDoneAgain)
{
    const QByteArray image = ValidScreenDataImage(300);
    const auto content = store->PutContent(image);
    ASSERT_TRUE(content.has_value());
    const auto ids = store->AddJobs({{u"A"_s, WanJobKind::ScreenData, 0x83, {}, content},
                                     {u"B"_s, WanJobKind::ScreenData, 0x83, {}, content},
                                     Command(u"C"_s)});
    ASSERT_TRUE(ids.has_value());
    // Only "alive" beats; "dead" claims without ever beating, like a server that stopped.
    ASSERT_TRUE(store->Beat(u"alive"_s, {}));
    const auto a = store->Claim(u"A"_s, u"dead"_s, false);
    const auto b = store->Claim(u"B"_s, u"dead"_s, false);
    const auto c = store->Claim(u"C"_s, u"alive"_s, false);
    ASSERT_TRUE(a && b && c);
    // The claimed job carries its content reference, with the digest PutContent returned.
    EXPECT_EQ(a->content->digest, content->digest);

    // A connects to "alive": the try "dead" left running is over.
    ASSERT_TRUE(store->ReleaseForeign(u"A"_s, u"alive"_s));
    EXPECT_EQ(store->Job(a->id)->state, FleetJobState::Retry);
    EXPECT_EQ(store->Job(b->id)->state, FleetJobState::Running);
    // "dead" never beat: its tries are over too; those of "alive" go on.
    ASSERT_TRUE(store->ReleaseLapsed());
    EXPECT_EQ(store->Job(b->id)->state, FleetJobState::Retry);
    EXPECT_EQ(store->Job(c->id)->state, FleetJobState::Running);
    // The late word of the dead server changes nothing.
    EXPECT_FALSE(store->Finish(*b, u"dead"_s, true, u"x"_s));

    // B reports the job's image at its next heartbeat: it got it after all. A
    // reports another one and is sent the image again.
    ASSERT_TRUE(store->AcknowledgeByIdentity(u"B"_s, content->identity, u"发送成功"_s));
    ASSERT_TRUE(store->AcknowledgeByIdentity(u"A"_s, u"1.2.3.4.5.6"_s, u"发送成功"_s));
    EXPECT_EQ(store->Job(b->id)->state, FleetJobState::Done);
    EXPECT_EQ(store->Job(b->id)->tries, 1);
    const auto again = store->Claim(u"A"_s, u"alive"_s, true);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->tries, 2);

    // A server that stops hands its tries back.
    ASSERT_TRUE(store->Leave(u"alive"_s));
    EXPECT_EQ(store->Job(again->id)->state, FleetJobState::Retry);
    EXPECT_EQ(store->Job(c->id)->state, FleetJobState::Retry);
}

TEST_P(FleetStoreTest, DevicesShowTheirServerLeaseAndIdentity)
{
    // Register rows are inserted directly; Devices joins them with the leases.
    ASSERT_TRUE(Sql(u"INSERT INTO WAN (SN, Name, SendContent, SendStatus, Heartbeat) VALUES "
                    "('A', 'Hall', 'S1', '', 60), ('B', 'B', '', '', 60), ('C', 'C', '', '', 30)"_s));
    // The changes are applied in order: A connects, is heard with an identity, then is heard
    // without one; B connects and then goes offline.
    ASSERT_TRUE(store->Beat(u"s1"_s, {{FleetLeaseChange::Kind::Connected, u"A"_s, {}},
                                      {FleetLeaseChange::Kind::Heard, u"A"_s, u"1.2.3.4.5.6"_s},
                                      {FleetLeaseChange::Kind::Heard, u"A"_s, {}},
                                      {FleetLeaseChange::Kind::Connected, u"B"_s, {}},
                                      {FleetLeaseChange::Kind::Offline, u"B"_s, {}}}))
        << store->lastError().toStdString();
    ASSERT_TRUE(store->Beat(u"s2"_s, {{FleetLeaseChange::Kind::Connected, u"C"_s, {}}}));
    auto devices = store->Devices();
    ASSERT_TRUE(devices.has_value()) << store->lastError().toStdString();
    ASSERT_EQ(devices->size(), 3u);
    const FleetDevice &a = (*devices)[0];
    EXPECT_EQ(a.row.name, u"Hall"_s);
    EXPECT_EQ(a.server, u"s1"_s);
    EXPECT_TRUE(a.online);
    // The lower bound only checks that the value is a wall-clock time in milliseconds and not
    // zero.
    EXPECT_GT(a.heardMs, 1'700'000'000'000);
    EXPECT_EQ(a.identity, u"1.2.3.4.5.6"_s);   // a heartbeat without identity keeps it
    EXPECT_FALSE((*devices)[1].online);
    EXPECT_TRUE((*devices)[2].online);

    // s2 stops beating: its devices show offline though their leases say online.
    ASSERT_TRUE(Sql(u"UPDATE fleet_server SET heard_ms = heard_ms - ? WHERE name = 's2'"_s,
                    {FleetStore::ServerLapseMs + 1000}));
    EXPECT_FALSE(store->Device(u"C"_s)->online);
    EXPECT_TRUE(store->Device(u"A"_s)->online);
    // An offline word from a server that no longer holds the device changes nothing.
    ASSERT_TRUE(store->Beat(u"s2"_s, {{FleetLeaseChange::Kind::Offline, u"A"_s, {}}}));
    EXPECT_TRUE(store->Device(u"A"_s)->online);
}

TEST_P(FleetStoreTest, RenameAndDeleteChangeTheRegisterAndTellTheServers)
{
    ASSERT_TRUE(Sql(u"INSERT INTO WAN (SN, Name, SendContent, SendStatus, Heartbeat) VALUES ('A', 'A', '', '', 60)"_s));
    const auto ids = store->AddJobs({Command(u"A"_s)});
    ASSERT_TRUE(ids.has_value());
    QSignalSpy changed(store.get(), &FleetStore::deviceChanged);
    // A name with a single quote and non-ASCII characters must come back unchanged.
    ASSERT_TRUE(store->RenameDevice(u"A"_s, u"门口 'east'"_s));
    EXPECT_EQ(store->Row(u"A"_s)->name, u"门口 'east'"_s);
    EXPECT_FALSE(store->RenameDevice(u"nobody"_s, u"x"_s));
    ASSERT_TRUE(store->DeleteDevice(u"A"_s));
    EXPECT_FALSE(store->Row(u"A"_s).has_value());
    // Deleting the device also fails its pending job.
    EXPECT_EQ(store->Job(ids->front())->state, FleetJobState::Failed);
    EXPECT_FALSE(store->DeleteDevice(u"A"_s));
    // One signal for the rename and one for the delete; the calls that fail emit none.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).toString(), u"A"_s);
}

// Servers on a shared register: a job added by one wakes the others, and a claim
// passes over a row another server is claiming instead of waiting for it.
TEST_P(FleetStoreTest, OtherServersAreWokenAndClaimsSkipLockedRows)
{
    // A SQLite store is not shared, so these PostgreSQL-only features cannot be tested on it.
    if (!store->IsShared())
        GTEST_SKIP() << "notifications and row locks are PostgreSQL's";
    FleetStore listener(settings);
    ASSERT_TRUE(listener.Open());
    ASSERT_TRUE(listener.Listen());
    QSignalSpy woken(&listener, &FleetStore::jobsAdded);
    const auto ids = store->AddJobs({Command(u"A"_s), Command(u"B"_s)});
    ASSERT_TRUE(ids.has_value());
    // The count check also covers a signal that arrived before wait started. The loop then gives
    // the second notification up to 5 s.
    ASSERT_TRUE(woken.wait(5000) || woken.count() > 0);
    for (int i = 0; i < 50 && woken.count() < 2; ++i)
        woken.wait(100);
    QStringList sns;
    for (const auto &signal : woken)
        sns << signal.at(0).toString();
    // Each added SN wakes the listener once, in no fixed order, so the list is sorted before
    // comparing.
    sns.sort();
    EXPECT_EQ(sns, (QStringList{u"A"_s, u"B"_s}));

    // The test's own connection holds A's row as a claim in progress would.
    QSqlDatabase db = QSqlDatabase::database(u"fleet-test"_s, false);
    ASSERT_TRUE(db.transaction());
    QSqlQuery lock(db);
    // FOR UPDATE inside the open transaction holds A's job row until the rollback.
    ASSERT_TRUE(lock.exec(u"SELECT id FROM fleet_job WHERE sn = 'A' FOR UPDATE"_s));
    // The claim skips the locked row and returns nothing instead of blocking.
    EXPECT_FALSE(listener.Claim(u"A"_s, u"s2"_s, false).has_value());
    EXPECT_TRUE(listener.Claim(u"B"_s, u"s2"_s, false).has_value());
    db.rollback();
    EXPECT_TRUE(listener.Claim(u"A"_s, u"s2"_s, false).has_value());
}

INSTANTIATE_TEST_SUITE_P(Engines, FleetStoreTest,
                         ::testing::Values(WanRegisterSettings::Engine::Sqlite,
                                           WanRegisterSettings::Engine::PostgreSql),
                         [](const auto &info) {
                             // Gives each instantiation a readable suffix in the test names.
                             return info.param == WanRegisterSettings::Engine::Sqlite ? "Sqlite" : "PostgreSql";
                         });
