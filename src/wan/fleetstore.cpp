/*
 * Keeps the fleet's shared state in the register's SQL database, PostgreSQL when IsShared() and
 * SQLite otherwise, on a named connection of its own. Open creates the tables: fleet_server for
 * each server's last beat, fleet_lease for which server holds a device, fleet_content for images
 * by identity and SHA-256, and fleet_job for jobs. A job moves from pending to running through
 * Claim, then to done, retry or failed through Finish, Unclaim and the Release calls, each update
 * guarded by the state, server and try count it expects. Changes to jobs and devices are announced
 * with pg_notify on a shared database and with jobsAdded and deviceChanged in this process.
 */
#include "wan/fleetstore.h"

#include "frames/screendataidentity.h"
#include "wan/registerdatabase.h"
#include "wan/wanstatus.h"

#include <QAtomicInteger>
#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <set>

using namespace Qt::StringLiterals;

namespace {

// Numbers each store's connection name, since Qt SQL connections are looked up by name and each
// store needs its own.
QAtomicInteger<int> g_storeCount;

const QString JobChannel = u"brivane_fleet_job"_s;
const QString DeviceChannel = u"brivane_fleet_device"_s;
const QString JobColumns = u"id, sn, kind, code, payload, content_identity, content_digest, state, tries, server, outcome"_s;

// A transaction that rolls back unless committed.
class Transaction
{
public:
    // Open only when the transaction began; the destructor rolls back whatever was not committed,
    // so every early return in a caller undoes its writes.
    explicit Transaction(QSqlDatabase db) : m_db(std::move(db)) { m_open = m_db.transaction(); }
    ~Transaction()
    {
        if (m_open)
            m_db.rollback();
    }
    bool isOpen() const { return m_open; }
    bool Commit()
    {
        // Cleared first so the destructor never rolls back after Commit, which itself rolls back a
        // failed commit.
        m_open = false;
        if (m_db.commit())
            return true;
        m_db.rollback();
        return false;
    }

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

} // namespace

FleetStore::FleetStore(WanRegisterSettings settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)),
      m_connection(u"brivane-fleet-store-%1"_s.arg(g_storeCount.fetchAndAddRelaxed(1)))
{
}

FleetStore::~FleetStore()
{
    {
        // The handle is scoped so it is gone before removeDatabase, which expects no QSqlDatabase
        // of that name to be in use.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool FleetStore::Fail(const QString &text)
{
    m_lastError = text;
    return false;
}

QString FleetStore::Now() const
{
    // Both expressions give milliseconds since the Unix epoch from the database's clock, so
    // servers on different hosts compare heard_ms and created_ms against one clock.
    return IsShared() ? u"(EXTRACT(EPOCH FROM clock_timestamp()) * 1000)::BIGINT"_s
                      : u"CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER)"_s;
}

bool FleetStore::Open()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isValid())
        db = AddRegisterConnection(m_settings, m_connection);
    if (!db.isValid())
        return Fail(u"no SQL driver"_s);
    // An already open connection is returned as is, without creating the tables again.
    if (db.isOpen())
        return true;
    if (!db.open())
        return Fail(db.lastError().text());
    QSqlQuery query(db);
    // SQLite waits for another connection's writer; PostgreSQL keeps its notices
    // ("already exists, skipping") to itself.
    query.exec(IsShared() ? u"SET client_min_messages = warning"_s : u"PRAGMA busy_timeout = 5000"_s);
    const QString serial = IsShared() ? u"BIGSERIAL PRIMARY KEY"_s : u"INTEGER PRIMARY KEY AUTOINCREMENT"_s;
    const QString bytes = IsShared() ? u"BYTEA"_s : u"BLOB"_s;
    // The partial index covers only the open states, which Claim, OpenSns and the Release calls
    // filter on.
    const QStringList definitions = {
        WanTableDefinition(),
        u"CREATE TABLE IF NOT EXISTS fleet_server (name VARCHAR(255) PRIMARY KEY, heard_ms BIGINT NOT NULL)"_s,
        u"CREATE TABLE IF NOT EXISTS fleet_lease (sn VARCHAR(255) PRIMARY KEY, server VARCHAR(255) NOT NULL, "
        "online INTEGER NOT NULL, heard_ms BIGINT NOT NULL, identity VARCHAR(64) NOT NULL DEFAULT '')"_s,
        u"CREATE TABLE IF NOT EXISTS fleet_content (identity VARCHAR(64) NOT NULL, digest CHAR(64) NOT NULL, "
        "image %1 NOT NULL, PRIMARY KEY (identity, digest))"_s.arg(bytes),
        u"CREATE TABLE IF NOT EXISTS fleet_job (id %1, sn VARCHAR(255) NOT NULL, kind INTEGER NOT NULL, "
        "code INTEGER NOT NULL, payload %2, content_identity VARCHAR(64), content_digest CHAR(64), "
        "state VARCHAR(16) NOT NULL, tries INTEGER NOT NULL DEFAULT 0, server VARCHAR(255), outcome VARCHAR(255), "
        "created_ms BIGINT NOT NULL, finished_ms BIGINT)"_s.arg(serial, bytes),
        u"CREATE INDEX IF NOT EXISTS fleet_job_open ON fleet_job (sn, id) "
        "WHERE state IN ('pending', 'retry', 'running')"_s,
    };
    // Servers that start together must not make the same table at once.
    Transaction transaction(db);
    if (!transaction.isOpen())
        return Fail(db.lastError().text());
    // The advisory lock belongs to the transaction and is released when it commits or rolls back;
    // any early return rolls back through the Transaction.
    if (IsShared() && !query.exec(u"SELECT pg_advisory_xact_lock(5417020)"_s))
        return Fail(query.lastError().text());
    for (const QString &definition : definitions) {
        if (!query.exec(definition))
            return Fail(query.lastError().text());
    }
    // Fail returns false, so a failed commit gives false with the reason in lastError.
    return transaction.Commit() || Fail(db.lastError().text());
}

bool FleetStore::Exec(const QString &sql, const QVariantList &values)
{
    // Values bind to the ? placeholders in order.
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec() || Fail(query.lastError().text());
}

bool FleetStore::Notify(const QString &channel, const QString &sn)
{
    // SQLite has no notifications; receivers in this process get the jobsAdded and deviceChanged
    // signals instead.
    if (!IsShared())
        return true;
    return Exec(u"SELECT pg_notify(?, ?)"_s, {channel, sn});
}

std::optional<FleetContentKey> FleetStore::PutContent(const QByteArray &image)
{
    const auto identity = ScreenDataIdentity::OfImage(image);
    if (!identity) {
        Fail(u"the image has no identity"_s);
        return std::nullopt;
    }
    // The hex SHA-256 is 64 characters, the width of the digest column.
    FleetContentKey key{identity->text(),
                        QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex())};
    // An image already stored under the same key is left as is and the same key is returned, so
    // storing it twice does no harm.
    if (!Exec(u"INSERT INTO fleet_content (identity, digest, image) VALUES (?, ?, ?) "
              "ON CONFLICT (identity, digest) DO NOTHING"_s,
              {key.identity, key.digest, image}))
        return std::nullopt;
    return key;
}

std::optional<QByteArray> FleetStore::Content(const FleetContentKey &key)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(u"SELECT image FROM fleet_content WHERE identity = ? AND digest = ?"_s);
    query.addBindValue(key.identity);
    query.addBindValue(key.digest);
    if (!query.exec()) {
        Fail(query.lastError().text());
        return std::nullopt;
    }
    if (!query.next()) {
        Fail(u"no such content"_s);
        return std::nullopt;
    }
    return query.value(0).toByteArray();
}

std::optional<std::vector<qint64>> FleetStore::AddJobs(const std::vector<FleetJobRequest> &jobs)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    Transaction transaction(db);
    if (!transaction.isOpen()) {
        Fail(db.lastError().text());
        return std::nullopt;
    }
    QSqlQuery insert(db);
    insert.prepare(u"INSERT INTO fleet_job (sn, kind, code, payload, content_identity, content_digest, state, "
                   "created_ms) VALUES (?, ?, ?, ?, ?, ?, ?, %1) RETURNING id"_s.arg(Now()));
    std::vector<qint64> ids;
    // Distinct SNs, so a batch of many jobs for one device notifies once.
    std::set<QString> sns;
    for (const FleetJobRequest &job : jobs) {
        insert.addBindValue(job.sn);
        insert.addBindValue(int(job.kind));
        insert.addBindValue(int(job.code));
        insert.addBindValue(job.payload);
        // A null string binds SQL NULL for jobs without content, which JobOf reads back as no
        // content.
        insert.addBindValue(job.content ? QVariant(job.content->identity) : QVariant(QMetaType(QMetaType::QString)));
        insert.addBindValue(job.content ? QVariant(job.content->digest) : QVariant(QMetaType(QMetaType::QString)));
        insert.addBindValue(FleetJobState::Pending);
        // Any failure returns with the Transaction undoing every insert of the batch.
        if (!insert.exec() || !insert.next()) {
            Fail(insert.lastError().text());
            return std::nullopt;
        }
        ids.push_back(insert.value(0).toLongLong());
        // finish() releases the RETURNING row so that the prepared query can run again with the
        // next job's values.
        insert.finish();
        sns.insert(job.sn);
    }
    // Notifications reach the other servers when the transaction commits.
    for (const QString &sn : sns) {
        // pg_notify inside the transaction is delivered only if it commits.
        if (!Notify(JobChannel, sn))
            return std::nullopt;
    }
    if (!transaction.Commit()) {
        Fail(db.lastError().text());
        return std::nullopt;
    }
    // Emitted after the commit for receivers in this process; on SQLite these signals are the only
    // notice.
    for (const QString &sn : sns)
        emit jobsAdded(sn);
    return ids;
}

std::optional<FleetJob> FleetStore::JobOf(const QSqlQuery &query) const
{
    FleetJob job;
    job.id = query.value(0).toLongLong();
    job.sn = query.value(1).toString();
    job.kind = quint8(query.value(2).toInt());
    job.code = quint8(query.value(3).toInt());
    job.payload = query.value(4).toByteArray();
    if (!query.value(5).isNull())
        job.content = FleetContentKey{query.value(5).toString(), query.value(6).toString().trimmed()};
    job.state = query.value(7).toString();
    job.tries = query.value(8).toInt();
    job.server = query.value(9).toString();
    job.outcome = query.value(10).toString();
    return job;
}

std::optional<FleetJob> FleetStore::Job(qint64 id)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(u"SELECT %1 FROM fleet_job WHERE id = ?"_s.arg(JobColumns));
    query.addBindValue(id);
    if (!query.exec()) {
        Fail(query.lastError().text());
        return std::nullopt;
    }
    if (!query.next()) {
        Fail(u"no such job"_s);
        return std::nullopt;
    }
    return JobOf(query);
}

std::optional<std::vector<QString>> FleetStore::OpenSns()
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // Running counts as open too, so Sweep keeps tracking devices with a try in flight.
    query.prepare(u"SELECT DISTINCT sn FROM fleet_job WHERE state IN (?, ?, ?)"_s);
    query.addBindValue(FleetJobState::Pending);
    query.addBindValue(FleetJobState::Retry);
    query.addBindValue(FleetJobState::Running);
    if (!query.exec()) {
        Fail(query.lastError().text());
        return std::nullopt;
    }
    std::vector<QString> sns;
    while (query.next())
        sns.push_back(query.value(0).toString());
    return sns;
}

std::optional<FleetJob> FleetStore::Claim(const QString &sn, const QString &server, bool withRetries)
{
    // One job at a time per device; a row another server is claiming is skipped
    // rather than waited for.
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // The subquery picks the lowest id among the device's claimable jobs, and only when none of
    // its jobs is running; the outer update marks it running under this server and adds a try. On
    // PostgreSQL SKIP LOCKED passes over a row another transaction holds locked.
    query.prepare(u"UPDATE fleet_job SET state = ?, server = ?, tries = tries + 1 WHERE id = ("
                  "SELECT id FROM fleet_job WHERE sn = ? AND state IN (?, ?) AND NOT EXISTS ("
                  "SELECT 1 FROM fleet_job r WHERE r.sn = ? AND r.state = ?) ORDER BY id LIMIT 1%1) "
                  "RETURNING %2"_s.arg(IsShared() ? u" FOR UPDATE SKIP LOCKED"_s : QString(), JobColumns));
    query.addBindValue(FleetJobState::Running);
    query.addBindValue(server);
    query.addBindValue(sn);
    query.addBindValue(FleetJobState::Pending);
    // With withRetries false both state slots bind pending, so only pending jobs qualify; with it,
    // retry jobs qualify too, taken in id order.
    query.addBindValue(withRetries ? FleetJobState::Retry : FleetJobState::Pending);
    query.addBindValue(sn);
    query.addBindValue(FleetJobState::Running);
    if (!query.exec()) {
        Fail(query.lastError().text());
        return std::nullopt;
    }
    // No row is not an error: nothing was claimable, and lastError is left unchanged.
    if (!query.next())
        return std::nullopt;
    return JobOf(query);
}

bool FleetStore::Unclaim(const FleetJob &job, const QString &server)
{
    // Applies only while the job is still running for this server at the claimed try count.
    // Example: tries 3 goes back to retry with 2; tries 1 goes back to pending with 0.
    return Exec(u"UPDATE fleet_job SET state = CASE WHEN tries > 1 THEN ? ELSE ? END, tries = tries - 1 "
                "WHERE id = ? AND state = ? AND server = ? AND tries = ?"_s,
                {FleetJobState::Retry, FleetJobState::Pending, job.id, FleetJobState::Running, server, job.tries});
}

bool FleetStore::Finish(const FleetJob &job, const QString &server, bool acknowledged, const QString &outcome)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // Acknowledged wins; otherwise a try that reached MaxTries fails and any earlier try becomes a
    // retry for the next heartbeat.
    query.prepare(u"UPDATE fleet_job SET state = CASE WHEN ? = 1 THEN ? WHEN tries >= ? THEN ? ELSE ? END, "
                  "outcome = ?, finished_ms = %1 WHERE id = ? AND state = ? AND server = ? AND tries = ?"_s.arg(Now()));
    for (const QVariant &value : QVariantList{acknowledged ? 1 : 0, FleetJobState::Done, MaxTries,
                                              FleetJobState::Failed, FleetJobState::Retry, outcome, job.id,
                                              FleetJobState::Running, server, job.tries})
        query.addBindValue(value);
    if (!query.exec())
        return Fail(query.lastError().text());
    // Zero rows means the job stopped running for this server or its tries changed meanwhile, for
    // instance after a release and a claim by another server.
    return query.numRowsAffected() == 1 || Fail(u"the job is no longer this server's"_s);
}

bool FleetStore::AcknowledgeByIdentity(const QString &sn, const QString &identity, const QString &outcome)
{
    // Only retries of screen-data jobs are touched; pending and running jobs, and other kinds,
    // stay as they are.
    return Exec(u"UPDATE fleet_job SET state = ?, outcome = ?, finished_ms = %1 "
                "WHERE sn = ? AND state = ? AND kind = ? AND content_identity = ?"_s.arg(Now()),
                {FleetJobState::Done, outcome, sn, FleetJobState::Retry, int(WanJobKind::ScreenData), identity});
}

bool FleetStore::ReleaseWhere(const QString &condition, const QVariantList &values)
{
    // The fixed values come first because their placeholders precede the condition's in the SQL.
    QVariantList all{MaxTries, FleetJobState::Failed, FleetJobState::Retry, FleetJobState::Running};
    all += values;
    // Every running try that matches becomes failed when it used its last try, otherwise a retry.
    return Exec(u"UPDATE fleet_job SET state = CASE WHEN tries >= ? THEN ? ELSE ? END WHERE state = ? AND (%1)"_s
                    .arg(condition),
                all);
}

bool FleetStore::ReleaseForeign(const QString &sn, const QString &server)
{
    return ReleaseWhere(u"sn = ? AND server <> ?"_s, {sn, server});
}

bool FleetStore::ReleaseLapsed()
{
    // A server counts as lapsed when its fleet_server row is missing or older than ServerLapseMs
    // by the database clock.
    return ReleaseWhere(u"server NOT IN (SELECT name FROM fleet_server WHERE heard_ms > %1 - ?)"_s.arg(Now()),
                        {ServerLapseMs});
}

bool FleetStore::Leave(const QString &server)
{
    // Three statements without a shared transaction; the chain stops at the first one that fails.
    return ReleaseWhere(u"server = ?"_s, {server}) && Exec(u"UPDATE fleet_lease SET online = 0 WHERE server = ?"_s, {server})
           && Exec(u"DELETE FROM fleet_server WHERE name = ?"_s, {server});
}

bool FleetStore::Beat(const QString &server, const std::vector<FleetLeaseChange> &changes)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    Transaction transaction(db);
    if (!transaction.isOpen())
        return Fail(db.lastError().text());
    // Upserts this server's liveness in the same transaction as the lease changes, so either both
    // are written or neither is.
    if (!Exec(u"INSERT INTO fleet_server (name, heard_ms) VALUES (?, %1) "
              "ON CONFLICT (name) DO UPDATE SET heard_ms = excluded.heard_ms"_s.arg(Now()),
              {server}))
        return false;
    QSqlQuery heard(db);
    // Connected and Heard both upsert the lease: the device moves to this server, goes online and
    // its time is renewed.
    heard.prepare(u"INSERT INTO fleet_lease (sn, server, online, heard_ms, identity) VALUES (?, ?, 1, %1, ?) "
                  "ON CONFLICT (sn) DO UPDATE SET server = excluded.server, online = 1, heard_ms = excluded.heard_ms, "
                  "identity = CASE WHEN excluded.identity = '' THEN fleet_lease.identity ELSE excluded.identity END"_s
                      .arg(Now()));
    QSqlQuery offline(db);
    // Offline applies only while this server still holds the lease, so a device that already
    // registered elsewhere stays online there.
    offline.prepare(u"UPDATE fleet_lease SET online = 0 WHERE sn = ? AND server = ?"_s);
    for (const FleetLeaseChange &change : changes) {
        QSqlQuery &query = change.kind == FleetLeaseChange::Kind::Offline ? offline : heard;
        query.addBindValue(change.sn);
        query.addBindValue(server);
        // Not NULL: "" keeps the identity the device reported last.
        if (change.kind != FleetLeaseChange::Kind::Offline)
            query.addBindValue(change.identity.isEmpty() ? QStringLiteral("") : change.identity);
        // One failing change returns and rolls back the whole batch, which FleetLink keeps for its
        // next beat.
        if (!query.exec())
            return Fail(query.lastError().text());
    }
    return transaction.Commit() || Fail(db.lastError().text());
}

std::optional<std::vector<FleetDevice>> FleetStore::Devices()
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    // The left joins still list register devices without a lease or whose server row is gone;
    // column 10 is the database's current time.
    query.prepare(u"SELECT w.SN, w.Name, w.SendContent, w.SendStatus, w.Heartbeat, l.server, l.online, l.heard_ms, "
                  "l.identity, s.heard_ms, %1 FROM WAN w LEFT JOIN fleet_lease l ON l.sn = w.SN "
                  "LEFT JOIN fleet_server s ON s.name = l.server ORDER BY w.SN"_s.arg(Now()));
    if (!query.exec()) {
        Fail(query.lastError().text());
        return std::nullopt;
    }
    std::vector<FleetDevice> devices;
    while (query.next()) {
        FleetDevice device;
        device.row = {query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                      query.value(3).toString(), query.value(4).toInt()};
        device.server = query.value(5).toString();
        device.heardMs = query.value(7).toLongLong();
        device.identity = query.value(8).toString();
        const qint64 now = query.value(10).toLongLong();
        // Online needs a lease marked online and a holding server heard within ServerLapseMs; a
        // device whose server stopped beating shows offline even with online = 1.
        device.online = query.value(6).toInt() == 1 && !query.value(9).isNull()
                        && query.value(9).toLongLong() > now - ServerLapseMs;
        devices.push_back(std::move(device));
    }
    return devices;
}

std::optional<FleetDevice> FleetStore::Device(const QString &sn)
{
    // The register is small next to a query per device; the whole list keeps one
    // definition of online.
    const auto devices = Devices();
    if (!devices)
        return std::nullopt;
    for (const FleetDevice &device : *devices) {
        if (device.row.sn == sn)
            return device;
    }
    return std::nullopt;
}

std::optional<WanDeviceRow> FleetStore::Row(const QString &sn)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(u"SELECT SN, Name, SendContent, SendStatus, Heartbeat FROM WAN WHERE SN = ?"_s);
    query.addBindValue(sn);
    if (!query.exec()) {
        Fail(query.lastError().text());
        return std::nullopt;
    }
    // A missing device is not an error: lastError stays as it was, which FleetLink::Refresh uses
    // to tell a deletion from a failure.
    if (!query.next())
        return std::nullopt;
    return WanDeviceRow{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                        query.value(3).toString(), query.value(4).toInt()};
}

bool FleetStore::RenameDevice(const QString &sn, const QString &name)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    Transaction transaction(db);
    QSqlQuery query(db);
    query.prepare(u"UPDATE WAN SET Name = ? WHERE SN = ?"_s);
    query.addBindValue(name);
    query.addBindValue(sn);
    if (!transaction.isOpen() || !query.exec())
        return Fail(query.lastError().text());
    // A rename that matched no row is reported as an error, and the Transaction rolls back.
    if (query.numRowsAffected() != 1)
        return Fail(u"no such device"_s);
    // Notifying before the commit means the notice goes out only together with the change.
    if (!Notify(DeviceChannel, sn) || !transaction.Commit())
        return false;
    emit deviceChanged(sn);
    return true;
}

bool FleetStore::DeleteDevice(const QString &sn)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    Transaction transaction(db);
    QSqlQuery query(db);
    query.prepare(u"DELETE FROM WAN WHERE SN = ?"_s);
    query.addBindValue(sn);
    if (!transaction.isOpen() || !query.exec())
        return Fail(query.lastError().text());
    if (query.numRowsAffected() != 1)
        return Fail(u"no such device"_s);
    // Within the same transaction, the device's lease is deleted and its open jobs become failed,
    // so no server claims them later.
    if (!Exec(u"DELETE FROM fleet_lease WHERE sn = ?"_s, {sn})
        || !Exec(u"UPDATE fleet_job SET state = ?, finished_ms = %1 WHERE sn = ? AND state IN (?, ?, ?)"_s.arg(Now()),
                 {FleetJobState::Failed, sn, FleetJobState::Pending, FleetJobState::Retry, FleetJobState::Running})
        || !Notify(DeviceChannel, sn) || !transaction.Commit())
        return false;
    emit deviceChanged(sn);
    return true;
}

bool FleetStore::Listen()
{
    if (!IsShared())
        return true;
    QSqlDriver *driver = QSqlDatabase::database(m_connection, false).driver();
    // Both channels carry the SN as their payload.
    if (!driver || !driver->subscribeToNotification(JobChannel) || !driver->subscribeToNotification(DeviceChannel))
        return Fail(u"cannot listen for notifications"_s);
    // Notifications arrive through this connection's driver and are turned into the same signals
    // that local changes emit.
    connect(driver, &QSqlDriver::notification, this,
            [this](const QString &channel, QSqlDriver::NotificationSource, const QVariant &payload) {
                if (channel == JobChannel)
                    emit jobsAdded(payload.toString());
                else if (channel == DeviceChannel)
                    emit deviceChanged(payload.toString());
            });
    return true;
}
