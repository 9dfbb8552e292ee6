#pragma once

#include "wan/wandeviceregister.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

// Where a job stands.
namespace FleetJobState {
inline const QString Pending = QStringLiteral("pending");   // waiting for its device
inline const QString Running = QStringLiteral("running");   // a server is doing it (server, tries)
inline const QString Retry = QStringLiteral("retry");       // a try failed; again at the next heartbeat
inline const QString Done = QStringLiteral("done");         // the device acknowledged it
inline const QString Failed = QStringLiteral("failed");     // every try failed, or the device is gone
} // namespace FleetJobState

// A screen data image kept once in the store: the identity a controller reports
// and the SHA-256 of the bytes (two images built in the same millisecond share an
// identity, never a digest).
struct FleetContentKey
{
    QString identity;
    QString digest;   // lower-case hex
};

// Work for one device, as added.
struct FleetJobRequest
{
    QString sn;
    quint8 kind = 0;      // WanJobKind
    quint8 code = 0;      // packet code
    QByteArray payload;   // commands and firmware; empty for time calibration (made when sent)
    std::optional<FleetContentKey> content;   // screen data
};

// One row of the job table.
struct FleetJob
{
    qint64 id = 0;
    QString sn;
    quint8 kind = 0;
    quint8 code = 0;
    QByteArray payload;
    std::optional<FleetContentKey> content;
    QString state;
    int tries = 0;        // tries started so far
    QString server;       // the server of the last try
    QString outcome;      // the device's status text after the last try
};

// One device of the whole fleet: its register row and its lease.
struct FleetDevice
{
    WanDeviceRow row;
    QString server;          // the server that holds (or last held) its connection
    bool online = false;     // connected to a live server and heard within twice its interval
    qint64 heardMs = 0;      // last registration or heartbeat, ms since the epoch (0: never)
    QString identity;        // identity of the image it reported last
};

// A change of a device's lease, written in batches by the server that holds it.
struct FleetLeaseChange
{
    enum class Kind { Connected, Heard, Offline };
    Kind kind = Kind::Heard;
    QString sn;
    QString identity;   // Heard: the reported identity, when the heartbeat had one
};

// The tables that let several WAN servers share one fleet, beside the register's
// table WAN in the same database: fleet_server (each server's liveness),
// fleet_lease (which server holds a device and when it was last heard), fleet_job
// (work for devices and its outcome) and fleet_content (screen data images, once
// each). On PostgreSQL, adding jobs notifies channel brivane_fleet_job with the SN,
// and changing or deleting a device notifies brivane_fleet_device; claims skip rows
// another server has locked. SQLite holds the same tables for a single server.
//
// Every statement binds its values. One store is one connection, used by the
// thread that opened it.
class FleetStore : public QObject
{
    Q_OBJECT

public:
    // Tries a job gets: the first and three redeliveries.
    static constexpr int MaxTries = 4;
    // A server not heard for this long is taken for dead: its running jobs are
    // tried again and its devices show offline.
    static constexpr qint64 ServerLapseMs = 6000;

    explicit FleetStore(WanRegisterSettings settings, QObject *parent = nullptr);
    ~FleetStore() override;

    bool IsShared() const { return m_settings.engine == WanRegisterSettings::Engine::PostgreSql; }

    // Connects and makes the tables that are missing. False with the driver's words
    // in lastError() when the database cannot be reached.
    bool Open();
    QString lastError() const { return m_lastError; }

    // Keeps `image` unless it is kept already; its key, nothing when it has no
    // identity or the statement failed.
    std::optional<FleetContentKey> PutContent(const QByteArray &image);
    std::optional<QByteArray> Content(const FleetContentKey &key);

    // Adds the jobs in one transaction and wakes the servers; their ids in order.
    std::optional<std::vector<qint64>> AddJobs(const std::vector<FleetJobRequest> &jobs);
    std::optional<FleetJob> Job(qint64 id);
    // Claims the oldest waiting job of `sn` for `server`: pending ones, and with
    // `withRetries` those waiting for a heartbeat too. Counts the try.
    std::optional<FleetJob> Claim(const QString &sn, const QString &server, bool withRetries);
    // Gives a claimed job back uncounted (the device turned out busy).
    bool Unclaim(const FleetJob &job, const QString &server);
    // Ends the try `job.tries` of `server`: done, or retry while tries remain, else
    // failed. False when the job is no longer this server's try (another server took
    // it over).
    bool Finish(const FleetJob &job, const QString &server, bool acknowledged, const QString &outcome);
    // A device reported `identity`: screen data jobs of `sn` waiting for a retry
    // whose image has that identity were received after all and are done.
    bool AcknowledgeByIdentity(const QString &sn, const QString &identity, const QString &outcome);
    // Running jobs of `sn` whose try belongs to another server (the device has
    // connected here, so that connection is gone), and running jobs of servers not
    // heard within ServerLapseMs, wait for a retry, or fail when no tries remain.
    bool ReleaseForeign(const QString &sn, const QString &server);
    bool ReleaseLapsed();
    // `server` stops: its running jobs wait for a retry, its devices show offline
    // and it leaves the list of live servers.
    bool Leave(const QString &server);

    // Renews `server`'s liveness and writes its lease changes, in one transaction.
    bool Beat(const QString &server, const std::vector<FleetLeaseChange> &changes);
    // Every device of the register with its lease.
    std::optional<std::vector<FleetDevice>> Devices();
    std::optional<FleetDevice> Device(const QString &sn);
    // The register row of `sn` alone; nothing when there is none.
    std::optional<WanDeviceRow> Row(const QString &sn);
    // The SNs that have open jobs: pending, retry or running.
    std::optional<std::vector<QString>> OpenSns();
    // Renames the device's register row; deletes its row, lease and waiting jobs
    // (which fail). Both tell the servers. False when there is no such device.
    bool RenameDevice(const QString &sn, const QString &name);
    bool DeleteDevice(const QString &sn);

    // Delivers the notifications of the channels as signals (PostgreSQL only; the
    // connection's thread needs an event loop).
    bool Listen();

signals:
    void jobsAdded(const QString &sn);
    void deviceChanged(const QString &sn);

private:
    bool Fail(const QString &text);
    QString Now() const;   // SQL for the database's time in ms since the epoch
    bool Exec(const QString &sql, const QVariantList &values);
    bool Notify(const QString &channel, const QString &sn);
    std::optional<FleetJob> JobOf(const class QSqlQuery &query) const;
    bool ReleaseWhere(const QString &condition, const QVariantList &values);

    WanRegisterSettings m_settings;
    QString m_connection;
    QString m_lastError;
};
