/*
 * Moves the link onto its own QThread, where it opens a FleetStore and then reacts to queued
 * WanServer signals, store notifications and two timers. Registrations, heartbeats and offline
 * events are queued in m_leases and written in one batch by Beat. Devices with open jobs are
 * tracked in m_open, and TryClaim runs at most one claimed job per device through the server,
 * recording it in m_running until jobFinished reports the outcome. Sweep reloads m_open from the
 * database and releases tries of servers that went quiet. Start must come before any work, and
 * Stop hands running tries back before the thread ends.
 */
#include "wan/fleetlink.h"

#include "frames/commandframes.h"
#include "wan/wanserver.h"

#include <QTimer>

using namespace Qt::StringLiterals;

FleetLink::FleetLink(WanServer *server, WanRegisterSettings settings, QString name)
    : m_server(server), m_settings(std::move(settings)), m_name(std::move(name))
{
    m_thread.setObjectName(u"fleet link"_s);
}

FleetLink::~FleetLink()
{
    Stop();
}

bool FleetLink::Start()
{
    if (m_thread.isRunning())
        return true;
    // The object must live on m_thread before Open runs there, so that the store's connection and
    // the timers belong to that thread.
    moveToThread(&m_thread);
    m_thread.start();
    bool ok = false;
    // The blocking queued call waits for Open to finish on the link's thread; such calls must not
    // be made from that thread itself.
    QMetaObject::invokeMethod(this, [this, &ok] { Open(&ok); }, Qt::BlockingQueuedConnection);
    if (!ok) {
        QThread *caller = QThread::currentThread();
        // On failure the object is still moved back to the caller's thread before the thread
        // stops, so Start can be tried again.
        QMetaObject::invokeMethod(this, [this, caller] { Close(caller); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
        return false;
    }
    // Server signals are connected only after the store opened, and queued so that each slot runs
    // on the link's thread.
    connect(m_server, &WanServer::deviceRegistered, this, &FleetLink::OnRegistered, Qt::QueuedConnection);
    connect(m_server, &WanServer::deviceOffline, this, &FleetLink::OnOffline, Qt::QueuedConnection);
    connect(m_server, &WanServer::heartbeatReceived, this, &FleetLink::OnHeartbeat, Qt::QueuedConnection);
    connect(m_server, &WanServer::jobFinished, this, &FleetLink::OnJobFinished, Qt::QueuedConnection);
    return true;
}

void FleetLink::Stop()
{
    if (!m_thread.isRunning())
        return;
    // Disconnecting first keeps new server events from being queued; slots already queued find
    // m_store reset and return early.
    disconnect(m_server, nullptr, this, nullptr);
    QThread *caller = QThread::currentThread();
    QMetaObject::invokeMethod(this, [this, caller] { Close(caller); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void FleetLink::Open(bool *ok)
{
    m_store = std::make_unique<FleetStore>(m_settings);
    // The first Beat, with no changes, puts this server's row into fleet_server before any lease
    // or claim names it.
    if (!m_store->Open() || !m_store->Listen() || !m_store->Beat(m_name, {})) {
        m_lastError = m_store->lastError();
        m_store.reset();
        *ok = false;
        return;
    }
    connect(m_store.get(), &FleetStore::jobsAdded, this, &FleetLink::Wake);
    connect(m_store.get(), &FleetStore::deviceChanged, this, &FleetLink::Refresh);
    m_beat = new QTimer(this);
    connect(m_beat, &QTimer::timeout, this, &FleetLink::Beat);
    m_beat->start(BeatMs);
    m_sweep = new QTimer(this);
    connect(m_sweep, &QTimer::timeout, this, &FleetLink::Sweep);
    m_sweep->start(SweepMs);
    *ok = true;
}

void FleetLink::Close(QThread *next)
{
    delete m_beat;
    delete m_sweep;
    m_beat = m_sweep = nullptr;
    if (m_store) {
        // Writes the leases still queued, then Leave turns this server's running tries back into
        // retry or failed and shows its devices offline.
        m_store->Beat(m_name, m_leases);
        m_leases.clear();
        m_store->Leave(m_name);
    }
    m_running.clear();
    m_store.reset();
    // The thread ends here; the object goes back to the thread that stops it.
    moveToThread(next);
}

void FleetLink::Wake(const QString &sn)
{
    if (!m_store)
        return;
    // Only pending jobs are claimed here; retries wait for the device's next heartbeat.
    m_open.insert(sn);
    TryClaim(sn, false);
}

void FleetLink::Refresh(const QString &sn)
{
    if (!m_store || !m_server->FindDevice(sn))
        return;
    const auto row = m_store->Row(sn);
    // A missing row with no recorded error means the device left the register, so the server drops
    // it; a read error leaves the device alone.
    if (!row && m_store->lastError().isEmpty())
        m_server->DeleteDevice(sn);
    else if (row)
        AdoptName(sn, *row);
}

void FleetLink::AdoptName(const QString &sn, const WanDeviceRow &row)
{
    const auto device = m_server->FindDevice(sn);
    if (device && device->name != row.name)
        m_server->RenameDevice(sn, row.name);
}

void FleetLink::OnRegistered(const QString &sn)
{
    if (!m_store)
        return;
    m_leases.push_back({FleetLeaseChange::Kind::Connected, sn, {}});
    // A server that had not seen the device before starts it with its SN as name:
    // the fleet's register knows better. (A device new to the fleet has no row
    // until the server's register writer stores it.)
    if (const auto row = m_store->Row(sn))
        AdoptName(sn, *row);
    // Running tries another server left for this SN become retry or failed; TryClaim then starts
    // only pending jobs, so the released retries wait for the next heartbeat.
    if (m_open.count(sn)) {
        m_store->ReleaseForeign(sn, m_name);
        TryClaim(sn, false);
    }
}

void FleetLink::OnOffline(const QString &sn)
{
    m_leases.push_back({FleetLeaseChange::Kind::Offline, sn, {}});
}

void FleetLink::OnHeartbeat(const QString &sn, const QString &identity)
{
    if (!m_store)
        return;
    m_leases.push_back({FleetLeaseChange::Kind::Heard, sn, identity});
    // Retries are only considered while nothing runs here for the device, so a heartbeat during a
    // job changes nothing.
    if (!m_open.count(sn) || m_running.count(sn))
        return;
    // A device that reports the identity a retried screen-data job carried already holds that
    // image, so those jobs are marked done instead of being sent again.
    if (!identity.isEmpty())
        m_store->AcknowledgeByIdentity(sn, identity, m_server->statusTexts().text(WanStatus::SentSuccessfully));
    TryClaim(sn, true);
}

void FleetLink::OnJobFinished(const QString &sn, int kind, bool succeeded)
{
    if (!m_store)
        return;
    const auto running = m_running.find(sn);
    // A finish of another kind leaves the try running, and TryClaim then returns early because the
    // SN is still in m_running.
    if (running != m_running.end() && running->second.kind == kind) {
        const auto device = m_server->FindDevice(sn);
        m_store->Finish(running->second, m_name, succeeded, device ? device->sendStatus : QString());
        m_running.erase(running);
    }
    TryClaim(sn, false);
}

void FleetLink::TryClaim(const QString &sn, bool withRetries)
{
    if (!m_open.count(sn) || m_running.count(sn))
        return;
    const auto device = m_server->FindDevice(sn);
    // A job is claimed only for a device this server holds, online and not busy with another job.
    if (!device || !device->online || device->busy)
        return;
    const auto job = m_store->Claim(sn, m_name, withRetries);
    if (!job) {
        // Nothing left that this heartbeat may start: forget the SN until the next
        // notification or sweep names it.
        if (withRetries && m_store->lastError().isEmpty())
            m_open.erase(sn);
        return;
    }
    const auto payload = PayloadOf(*job);
    if (!payload) {
        // A job whose payload cannot be built counts as a failed try.
        m_store->Finish(*job, m_name, false, m_server->statusTexts().text(WanStatus::SendFailed));
        return;
    }
    // Recorded before StartJob; if the server refuses, the entry is removed and Unclaim undoes the
    // claim's state and try count.
    m_running[sn] = *job;
    if (!m_server->StartJob(sn, job->code, job->kind, *payload, true)) {
        m_running.erase(sn);
        m_store->Unclaim(*job, m_name);
    }
}

std::optional<QByteArray> FleetLink::PayloadOf(const FleetJob &job)
{
    // The time goes out as it is when the job starts, not when it was asked for.
    if (job.kind == WanJobKind::TimeCalibration)
        return MakeTimeFrame();
    // Jobs without stored content carry their frame inline.
    if (!job.content)
        return job.payload;
    const QString key = job.content->identity + u'/' + job.content->digest;
    if (const QByteArray *cached = m_contents.object(key))
        return *cached;
    const auto image = m_store->Content(*job.content);
    // Cached with a cost in KiB of at least 1 against the 64 MiB budget: a 3000-byte image costs
    // 2, a 500-byte one costs 1. A failed read returns nullopt, which fails the try.
    if (image)
        m_contents.insert(key, new QByteArray(*image), int(std::max<qsizetype>(1, image->size() / 1024)));
    return image;
}

void FleetLink::Beat()
{
    if (!m_store)
        return;
    std::vector<FleetLeaseChange> changes;
    // Swapping empties m_leases, so changes queued during the write go into a fresh list.
    changes.swap(m_leases);
    if (!m_store->Beat(m_name, changes)) {
        // Kept for the next beat, with what comes meanwhile after them.
        changes.insert(changes.end(), m_leases.begin(), m_leases.end());
        m_leases.swap(changes);
    }
}

void FleetLink::Sweep()
{
    if (!m_store)
        return;
    m_store->ReleaseLapsed();
    const auto open = m_store->OpenSns();
    if (!open)
        return;
    // m_open is replaced, not merged, which drops SNs whose jobs all ended; a failed read keeps
    // the old set.
    m_open = std::set<QString>(open->begin(), open->end());
    for (const QString &sn : *open)
        TryClaim(sn, false);
}
