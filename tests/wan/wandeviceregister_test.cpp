/*
 * Tests the WAN device register on SQLite and on PostgreSQL through one parameterised fixture,
 * plus two engine-specific cases. Each case builds settings for its engine, opens a register and
 * checks how rows keyed by SN are saved, found, updated, deleted and listed, including from
 * several threads at once. SQLite cases get a fresh temporary folder each time. PostgreSQL cases
 * share one server table, so SetUp empties that table before every case and skips the case when no
 * server is configured.
 */
#include "wan/wandeviceregister.h"

#include "persistence/ledconfig.h"
#include "tempdatadir.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The register on SQLite in a fresh folder, or on the PostgreSQL server that the
// test set-up started (pg_virtualenv exports PGHOST, PGPORT, PGUSER, PGPASSWORD).
class RegisterTest : public ::testing::TestWithParam<WanRegisterSettings::Engine>
{
protected:
    void SetUp() override
    {
        settings.engine = GetParam();
        // The file name is set for both engines. The "sub" folder is not created here, so the
        // existence check in the first case depends on Open creating it.
        settings.sqliteFile = dir.filePath(u"sub/Network.db"_s);
        if (settings.engine == WanRegisterSettings::Engine::PostgreSql) {
            if (qEnvironmentVariableIsEmpty("PGHOST"))
                GTEST_SKIP() << "no PostgreSQL server: these cases run under pg_virtualenv "
                                "(ctest -R wan_register_postgresql)";
            // With PGDATABASE unset, the register connects to the "postgres" database.
            settings.databaseName = qEnvironmentVariable("PGDATABASE", u"postgres"_s);
            // A clean table for every case.
            WanDeviceRegister cleaner(settings);
            // A register of its own clears the table, using only LoadAll and Delete by SN. A
            // failure at any step aborts the case before it runs.
            ASSERT_TRUE(cleaner.Open()) << cleaner.lastError().toStdString();
            const auto rows = cleaner.LoadAll();
            ASSERT_TRUE(rows.has_value());
            for (const auto &row : *rows)
                ASSERT_TRUE(cleaner.Delete(row.sn));
        }
    }

    TempDataDir dir;
    WanRegisterSettings settings;
};

} // namespace

TEST_P(RegisterTest, StoresFindsUpdatesAndDeletesRows)
{
    WanDeviceRegister reg(settings);
    ASSERT_TRUE(reg.Open()) << reg.lastError().toStdString();
    if (settings.engine == WanRegisterSettings::Engine::Sqlite)
        EXPECT_TRUE(QFileInfo::exists(settings.sqliteFile));
    // The non-ASCII send status checks that Unicode text survives a round trip through the engine.
    const WanDeviceRow hall{u"SN001"_s, u"Hall"_s, u"Screen1"_s, u"待发送"_s, 60};
    // Null QStrings for content and status must read back equal to the saved row, because Find is
    // compared against the whole row later.
    const WanDeviceRow gate{u"SN002"_s, u"SN002"_s, QString(), QString(), 30};
    ASSERT_TRUE(reg.Save(hall));
    ASSERT_TRUE(reg.Save(gate));
    // A second insert of the same SN keeps the first row.
    ASSERT_TRUE(reg.Save({u"SN001"_s, u"Other"_s, {}, {}, 10}));
    auto rows = reg.LoadAll();
    ASSERT_TRUE(rows.has_value());
    // Two rows: the duplicate SN001 added none.
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(reg.Find(u"SN001"_s), hall);

    WanDeviceRow renamed = gate;
    renamed.name = u"大门"_s;
    renamed.sendStatus = u"发送成功"_s;
    renamed.heartbeat = 120;
    // Update matches on sn and replaces name, status and heartbeat together, as the equality check
    // on the whole row shows.
    ASSERT_TRUE(reg.Update(renamed));
    EXPECT_EQ(reg.Find(u"SN002"_s), renamed);

    ASSERT_TRUE(reg.Delete(u"SN001"_s));
    EXPECT_FALSE(reg.Find(u"SN001"_s).has_value());
    rows = reg.LoadAll();
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front(), renamed);
}

TEST_P(RegisterTest, SnWithQuotesIsStoredFoundAndDeletedAsItStands)
{
    WanDeviceRegister reg(settings);
    ASSERT_TRUE(reg.Open()) << reg.lastError().toStdString();
    // The SN mixes quotes, a statement separator and a comment marker. Only an exact match may
    // find or delete it, and the "keep" row must survive.
    const QString tricky = u"O'Brien\"; DELETE FROM WAN; --"_s;
    ASSERT_TRUE(reg.Save({u"keep"_s, u"keep"_s, {}, {}, 60}));
    ASSERT_TRUE(reg.Save({tricky, u"x'y"_s, u"it's"_s, {}, 60}));
    const auto found = reg.Find(tricky);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->name, u"x'y"_s);
    EXPECT_EQ(found->sendContent, u"it's"_s);
    // "O'Brien" alone is another SN.
    EXPECT_FALSE(reg.Find(u"O'Brien"_s).has_value());
    ASSERT_TRUE(reg.Delete(tricky));
    EXPECT_FALSE(reg.Find(tricky).has_value());
    EXPECT_TRUE(reg.Find(u"keep"_s).has_value());
}

TEST_P(RegisterTest, EveryThreadHasItsOwnConnection)
{
    WanDeviceRegister reg(settings);
    ASSERT_TRUE(reg.Open()) << reg.lastError().toStdString();
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    // Four threads each save 25 distinct SNs ("T0-0" to "T3-24"), giving 100 rows when no save
    // fails.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                if (!reg.Save({u"T%1-%2"_s.arg(t).arg(i), {}, {}, {}, 60}))
                    ++failures;
            }
            // This is called on the worker thread itself, because the connection it drops belongs
            // to the calling thread.
            reg.ReleaseThreadConnection();
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    const auto rows = reg.LoadAll();
    ASSERT_TRUE(rows.has_value());
    // 100 = 4 threads × 25 saves.
    EXPECT_EQ(rows->size(), 100u);
}

TEST(WanRegisterSqlite, MissingFolderAndFileAreCreatedWithTheTable)
{
    TempDataDir dir;
    WanRegisterSettings settings;
    // Neither "a" nor "b" exists yet, so Open has to create two folder levels and the database
    // file.
    settings.sqliteFile = dir.filePath(u"a/b/Network.db"_s);
    {
        WanDeviceRegister reg(settings);
        ASSERT_TRUE(reg.Open()) << reg.lastError().toStdString();
        ASSERT_TRUE(reg.Save({u"X"_s, u"X"_s, {}, {}, 60}));
    }
    ASSERT_TRUE(QFileInfo::exists(settings.sqliteFile));
    WanDeviceRegister reopened(settings);
    // LoadAll is called without Open, so this case expects the register to open on demand.
    const auto rows = reopened.LoadAll();
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().sn, u"X"_s);
}

TEST(WanRegisterSettings, ReadFromTheConfiguration)
{
    TempDataDir dir;
    // A [Wan] section selects PostgreSQL and sets database, host, port and user. Every field is
    // checked below.
    dir.WriteConfig("[Wan]\nRegister=postgresql\nRegisterDatabase=signs\nRegisterHost=127.0.0.1\n"
                    "RegisterPort=5433\nRegisterUser=led\n");
    const auto settings = WanRegisterSettings::From(LedConfig(dir.filePath(u"LedConfig.ini"_s)));
    EXPECT_EQ(settings.engine, WanRegisterSettings::Engine::PostgreSql);
    EXPECT_EQ(settings.databaseName, u"signs"_s);
    EXPECT_EQ(settings.host, u"127.0.0.1"_s);
    EXPECT_EQ(settings.port, 5433);
    EXPECT_EQ(settings.user, u"led"_s);

    TempDataDir plain;
    // An empty configuration falls back to SQLite, with a file named Network.db.
    plain.WriteConfig("");
    const auto sqlite = WanRegisterSettings::From(LedConfig(plain.filePath(u"LedConfig.ini"_s)));
    EXPECT_EQ(sqlite.engine, WanRegisterSettings::Engine::Sqlite);
    EXPECT_TRUE(sqlite.sqliteFile.endsWith(u"/Network.db"_s));
}

INSTANTIATE_TEST_SUITE_P(Engines, RegisterTest,
                         ::testing::Values(WanRegisterSettings::Engine::Sqlite,
                                           WanRegisterSettings::Engine::PostgreSql),
                         [](const auto &info) {
                             // Readable suffixes let the PostgreSQL cases be chosen by name when
                             // the server is available.
                             return info.param == WanRegisterSettings::Engine::Sqlite ? "Sqlite" : "PostgreSql";
                         });
