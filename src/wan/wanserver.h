#pragma once

#include "wan/wandeviceregister.h"
#include "wan/wanstatus.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

class LedConfig;

// How the server works; the defaults are those of the controllers in the field.
struct WanServerSettings
{
    QString listenAddress;                 // empty: every local address
    int packetBytes = 1024;                // pieces of a firmware or screen data packet
    int defaultHeartbeatSeconds = 60;      // of a device that registers for the first time
    QString stagingFolder;                 // one file per SN: the image last assigned
    std::chrono::milliseconds acknowledgementWait{3000};
    std::chrono::milliseconds announcementWait{60000};
    std::chrono::milliseconds finalWait{42000};
    std::chrono::milliseconds pieceWait{8000};
    std::chrono::milliseconds detectionPeriod{1000};
    // A connection that has not registered within this time is closed, so that
    // silent connections cannot pile up.
    std::chrono::milliseconds registrationWait{120000};

    // PacketSize and Heartbeat of section Wan; the staging folder Project/WAN.
    static WanServerSettings From(const LedConfig &config);
};

// What the windows and tools see of one device.
struct WanDeviceInfo
{
    QString sn;
    QString name;
    QString sendContent;
    QString sendStatus;
    int heartbeat = 60;
    bool online = false;
    bool busy = false;              // a job owns the device
    QString contentIdentity;        // identity text of the image last assigned
};

// The WAN server: remote controllers connect to it over TCP, register with their
// serial number (SN) and send heartbeats that name the screen data they hold. It
// keeps the device list (loaded from the register when it starts), answers
// heartbeats, takes an older connection over when a device registers again, marks
// devices offline when their connection closes or their heartbeats stop, and runs
// jobs — commands, heartbeat interval, firmware, screen data — one worker thread
// per busy device.
//
// One I/O thread waits on the listening socket and every device socket at once
// (epoll) and cuts each socket's stream into whole packets; it also hands a
// worker the acknowledgements its device sends, so a heartbeat that arrives in the
// middle of a transfer is still answered. Signals are emitted from the server's
// threads: connect with the default (queued) connection from the window thread.
class WanServer : public QObject
{
    Q_OBJECT

public:
    enum class StartError { None, Socket, Bind, Listen, Thread };

    WanServer(WanServerSettings settings, std::shared_ptr<WanDeviceRegister> deviceRegister,
              QObject *parent = nullptr);
    ~WanServer() override;

    // Listens on `port` (0 picks a free one). `address` is kept and shown, the
    // socket listens on the settings' listen address. The register is loaded into
    // the device list. A server that already runs returns None at once.
    StartError Start(const QString &address, quint16 port);
    // Closes every connection and waits for the threads. The device list is
    // emptied; the server can be started again.
    void Stop();
    bool IsRunning() const { return m_running.load(); }
    quint16 port() const { return m_port; }
    QString address() const { return m_address; }

    const WanStatusTexts &statusTexts() const { return m_texts; }
    void SetStatusTexts(const WanStatusTexts &texts);

    // The devices that have an SN, in list order.
    std::vector<WanDeviceInfo> Devices() const;
    std::optional<WanDeviceInfo> FindDevice(const QString &sn) const;

    // Starts a job for the device with `sn`: the payload goes out in a remote packet
    // with `code`. False when there is no such device, it has no connection, a job
    // already runs for it, the packet cannot be made or `kind` is none of
    // WanJobKind. With `report`, the job sets the status and notifies.
    bool StartJob(const QString &sn, quint8 code, quint8 kind, const QByteArray &payload, bool report);

    // Keeps `image` as the device's staging file and delivers it: at once when the
    // device is online, at its next heartbeat otherwise. The new status text, or
    // nothing when there is no such device or the staging file cannot be written.
    std::optional<QString> AssignContent(const QString &sn, const QString &screenName, const QByteArray &image);

    // Renames the device and stores the name. False when there is no such device or
    // the register refused.
    bool RenameDevice(const QString &sn, const QString &name);
    // Deletes the device's row; only when that succeeded the device leaves the list
    // and its connection is closed. Its staging file stays.
    bool DeleteDevice(const QString &sn);

    // The staging file of `sn`: the SN itself when it is made of letters, digits,
    // '-' and '_' only, else with every other byte written as %XX, so that no SN
    // names a path outside the folder.
    QString StagingFile(const QString &sn) const;

signals:
    void deviceRegistered(const QString &sn);
    void deviceOffline(const QString &sn);
    void deviceStatusChanged(const QString &sn, const QString &status);
    void heartbeatReceived(const QString &sn, const QString &identity);
    void jobFinished(const QString &sn, int kind, bool succeeded);

private:
    struct Connection;
    struct Record;
    struct Job;
    enum class Event { Registered, Offline, Status, Heartbeat };
    struct Notice
    {
        Event event;
        QString sn;
        QString text;
    };

    void Loop();
    void Accept();
    void Read(int fd);
    void HandlePacket(const std::shared_ptr<Record> &device, const QByteArray &packet, std::vector<Notice> &notices);
    void Register(const std::shared_ptr<Record> &device, const QByteArray &payload, std::vector<Notice> &notices);
    void Heartbeat(const std::shared_ptr<Record> &device, const QByteArray &payload, std::vector<Notice> &notices);
    void Deliver(const std::shared_ptr<Record> &device, std::vector<Notice> &notices);
    void Detect();
    void Disconnect(const std::shared_ptr<Record> &device, std::vector<Notice> &notices);
    bool StartJobLocked(const std::shared_ptr<Record> &device, quint8 code, quint8 kind, const QByteArray &payload,
                        bool report, std::vector<Notice> *notices = nullptr);
    // Whether a job kind awaits an answer and so runs on a worker of its own.
    static bool NeedsWorker(quint8 kind);
    void RunJob(std::shared_ptr<Record> device, std::shared_ptr<Connection> connection, std::shared_ptr<Job> job);
    void Emit(const std::vector<Notice> &notices);
    // Queues the device's row for the register writer, which stores what the
    // device holds when it writes.
    void Persist(const QString &sn, WanRegisterChange::Kind kind = WanRegisterChange::Kind::Update);
    void WriteRegister();
    // Lets the register writer finish what is queued and joins it.
    void StopWriter();
    // Closes the listening socket, the epoll set and the wake-up descriptor.
    void CloseDescriptors();
    std::shared_ptr<Record> FindLocked(const QString &sn) const;
    static WanDeviceRow RowOf(const Record &device);
    static WanDeviceInfo InfoOf(const Record &device);

    WanServerSettings m_settings;
    std::shared_ptr<WanDeviceRegister> m_register;
    WanStatusTexts m_texts;
    QString m_address;
    quint16 m_port = 0;

    std::atomic<bool> m_running{false};
    int m_listenFd = -1;
    int m_epollFd = -1;
    int m_wakeFd = -1;
    std::thread m_thread;

    mutable std::mutex m_lock;      // the device list and every device field
    std::vector<std::shared_ptr<Record>> m_devices;
    std::unordered_map<int, std::shared_ptr<Record>> m_byFd;

    // The register is written on a thread of its own, in batches, so that neither
    // the I/O thread nor a worker waits for the database.
    std::thread m_writer;
    std::mutex m_writeLock;
    std::condition_variable m_writeWake;
    std::vector<std::pair<WanRegisterChange::Kind, QString>> m_pendingWrites;
    bool m_writerStop = false;

    std::mutex m_workerLock;
    std::condition_variable m_workersDone;
    int m_workers = 0;
};
