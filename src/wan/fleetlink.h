#pragma once

#include "wan/fleetstore.h"

#include <QCache>
#include <QObject>
#include <QString>
#include <QThread>

#include <map>
#include <memory>
#include <set>
#include <vector>

class WanServer;

// Joins one WAN server to the fleet kept in the register's database: it writes the
// leases of the devices the server holds (registrations, heartbeats, going
// offline) in batches together with the server's own liveness, and does the job
// table's work for those devices: woken by the store's notifications, it claims a
// device's oldest waiting job, runs it through the server's job workers unchanged
// and writes the outcome. A try whose acknowledgement never came is done again at
// the device's next heartbeat, up to FleetStore::MaxTries, unless that heartbeat
// reports the image the job carried. A device that connects here takes over the
// tries other servers left running.
//
// The link runs on a thread of its own with its own connection; the server's
// signals reach it queued. Does not take ownership of the server, which must
// outlive it.
class FleetLink : public QObject
{
    Q_OBJECT

public:
    FleetLink(WanServer *server, WanRegisterSettings settings, QString name);
    ~FleetLink() override;

    // Opens the store on the link's thread and starts it; false with the reason in
    // lastError().
    bool Start();
    // Gives this server's running tries back, shows its devices offline and ends
    // the thread.
    void Stop();
    QString name() const { return m_name; }
    QString lastError() const { return m_lastError; }

    // How often leases and liveness are written, and the sweep for waiting jobs and
    // tries of dead servers.
    static constexpr int BeatMs = 500;
    static constexpr int SweepMs = 2000;

public slots:
    // Jobs were added for `sn` in this process.
    void Wake(const QString &sn);
    // The register row of `sn` changed or went away.
    void Refresh(const QString &sn);

private:
    void Open(bool *ok);
    // Ends the link's work and hands the object to `next`.
    void Close(QThread *next);
    void AdoptName(const QString &sn, const WanDeviceRow &row);
    void OnRegistered(const QString &sn);
    void OnOffline(const QString &sn);
    void OnHeartbeat(const QString &sn, const QString &identity);
    void OnJobFinished(const QString &sn, int kind, bool succeeded);
    void TryClaim(const QString &sn, bool withRetries);
    void Beat();
    void Sweep();
    std::optional<QByteArray> PayloadOf(const FleetJob &job);

    WanServer *m_server;
    WanRegisterSettings m_settings;
    QString m_name;
    QString m_lastError;
    QThread m_thread;
    // Below: the link's thread only.
    std::unique_ptr<FleetStore> m_store;
    std::map<QString, FleetJob> m_running;   // by SN: the try this server runs
    std::set<QString> m_open;                // SNs with open jobs, as last seen
    std::vector<FleetLeaseChange> m_leases;  // not yet written
    QCache<QString, QByteArray> m_contents{64 * 1024};   // cost in KiB
    class QTimer *m_beat = nullptr;
    class QTimer *m_sweep = nullptr;
};
