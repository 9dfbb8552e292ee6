/*
 * Runs a TCP server for remote devices. One I/O thread waits in epoll, accepts connections, cuts
 * each byte stream into packets and handles registrations, heartbeats and acknowledgements. A
 * detached worker thread runs each job that must wait for answers, and a writer thread stores
 * register changes that Persist queues. Device records live in m_devices under m_lock, and m_byFd
 * maps each open descriptor to its record. Start must come before everything else; Stop joins the
 * loop, shuts every connection, waits for all workers and only then stops the writer and closes
 * the descriptors.
 */
#include "wan/wanserver.h"

#include "frames/commandframes.h"
#include "frames/remotepacket.h"
#include "frames/remotestreamsplitter.h"
#include "frames/screendataidentity.h"
#include "persistence/datadirectory.h"
#include "persistence/ledconfig.h"
#include "persistence/safefile.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;

namespace {

// Register ignores a registration payload that is empty or longer than this.
constexpr qsizetype MaxSnBytes = 40;
// Epoll tags for the listening socket and the wake eventfd; a connection's tag is its descriptor,
// which is never negative and so never equals either of these.
constexpr quint64 ListenTag = ~quint64(0);
constexpr quint64 WakeTag = ~quint64(0) - 1;

// The payload of the screen-data announcement that RunJob sends before an image.
const QByteArray ScreenDataStart = QByteArray::fromHex("AA55AA5500007804");

// Kinds from TimeCalibration to HeartbeatInterval are accepted as a numeric range, plus Firmware
// and ScreenData; StartJobLocked refuses any other kind.
bool IsKnownKind(quint8 kind)
{
    return (kind >= WanJobKind::TimeCalibration && kind <= WanJobKind::HeartbeatInterval)
           || kind == WanJobKind::Firmware || kind == WanJobKind::ScreenData;
}

// For these kinds, RunJob's plain branch waits for a one-byte acknowledgement after writing the
// command.
bool AwaitsAcknowledgement(quint8 kind)
{
    return kind == WanJobKind::Brightness || kind == WanJobKind::PowerOff || kind == WanJobKind::TimedSwitch
           || kind == WanJobKind::HeartbeatInterval;
}

// The status text a successful job leaves; ScreenData and any kind not listed yield
// SentSuccessfully.
WanStatus SuccessOf(quint8 kind)
{
    switch (kind) {
    case WanJobKind::TimeCalibration: return WanStatus::TimingSuccessfully;
    case WanJobKind::Brightness: return WanStatus::BrightnessAdjustmentSuccessfully;
    case WanJobKind::PowerOn: return WanStatus::TurnOnSuccessfully;
    case WanJobKind::PowerOff: return WanStatus::TurnOffSuccessfully;
    case WanJobKind::TimedSwitch: return WanStatus::SetupHaveBeenSaved;
    case WanJobKind::DotFrequency: return WanStatus::SetFrequencySuccessfully;
    case WanJobKind::HeartbeatInterval: return WanStatus::HeartbeatSet;
    case WanJobKind::Firmware: return WanStatus::Upgraded;
    default: return WanStatus::SentSuccessfully;
    }
}

// The interval a heartbeat job sets: the three digits before the final ';' of
// "*heartbeat:%.3d;".
std::optional<int> IntervalOf(const QByteArray &text)
{
    // Example: "*heartbeat:120;" has its ';' at index 14, so mid(11, 3) is "120" and the result is
    // 120; no ';' gives -1, which fails the test.
    const qsizetype end = text.lastIndexOf(';');
    if (end < 3)
        return std::nullopt;
    bool ok = false;
    // Non-digits make toInt fail, and then the heartbeat stays unchanged.
    const int value = text.mid(end - 3, 3).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

// A device's TCP connection. The descriptor is closed only when the last owner
// lets go, so a worker that still holds a connection that was shut down never
// writes to a descriptor the system has given to someone else.
struct WanServer::Connection
{
    // Set by Accept right after construction.
    int fd = -1;
    // Detect measures the registration wait from this moment.
    Clock::time_point opened = Clock::now();
    // Only Read feeds it, so it needs no lock.
    RemoteStreamSplitter splitter{64 * 1024};   // I/O thread only

    // Guards closed, writing, queued and acknowledgements; `changed` is notified whenever any of
    // them changes.
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = false;
    bool writing = false;                       // one writer at a time, whole packets
    std::deque<QByteArray> queued;              // small packets waiting for the writer
    std::deque<QByteArray> acknowledgements;    // for the worker

    // Records and workers share the connection through shared_ptr, so the descriptor closes only
    // after the last of them lets go.
    ~Connection()
    {
        if (fd >= 0)
            ::close(fd);
    }

    // shutdown, not close: the descriptor number stays taken while holders remain, and the notify
    // wakes callers blocked in Send or AwaitAcknowledgement. A second call only notifies again.
    void Shut()
    {
        std::lock_guard lock(mutex);
        if (!closed) {
            closed = true;
            ::shutdown(fd, SHUT_RDWR);
        }
        changed.notify_all();
    }

    // Writes all of `bytes` in pieces of at most `piece` bytes, waiting up to `wait`
    // for the socket to take each piece. The caller is the writer.
    bool WriteAll(const QByteArray &bytes, qsizetype piece, std::chrono::milliseconds wait)
    {
        // Example: 2500 bytes with a piece of 1024 go out as 1024, 1024 and 452; a short send just
        // resumes inside the same piece.
        qsizetype done = 0;
        while (done < bytes.size()) {
            const qsizetype size = std::min(piece, bytes.size() - done);
            qsizetype pieceDone = 0;
            while (pieceDone < size) {
                // Runs without the mutex; the `writing` flag makes this caller the only writer.
                // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE.
                const ssize_t n = ::send(fd, bytes.constData() + done + pieceDone, size_t(size - pieceDone),
                                         MSG_NOSIGNAL);
                if (n > 0) {
                    pieceDone += n;
                    continue;
                }
                if (n < 0 && errno == EINTR)
                    continue;
                // A full socket buffer waits up to `wait` for room. A timeout, a poll error, any
                // other send error or a zero return ends the write with false.
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    pollfd p{fd, POLLOUT, 0};
                    const int ready = ::poll(&p, 1, int(wait.count()));
                    if (ready > 0 && (p.revents & POLLOUT))
                        continue;
                }
                return false;
            }
            done += size;
        }
        return true;
    }

    // Sends one packet. A small packet given while another is being written waits in
    // the queue and goes out right after it; with `waitTurn` the caller waits for
    // its turn instead.
    bool Send(const QByteArray &packet, qsizetype piece, std::chrono::milliseconds wait, bool waitTurn)
    {
        {
            std::unique_lock lock(mutex);
            // A connection already shut takes nothing.
            if (closed)
                return false;
            // The packet is only queued here, and true means queued, not written; whether it is
            // written later is not reported to this caller.
            if (writing && !waitTurn) {
                queued.push_back(packet);
                return true;
            }
            // A waiting caller (the workers use this) blocks until the current writer finishes or
            // the connection is shut.
            changed.wait(lock, [&] { return !writing || closed; });
            if (closed)
                return false;
            writing = true;
        }
        // The writer also drains whatever was queued during its own write, each queued packet as
        // one piece.
        bool ok = WriteAll(packet, piece, wait);
        for (;;) {
            QByteArray next;
            {
                std::lock_guard lock(mutex);
                // After a failed write the queued packets are dropped; clearing `writing` and
                // notifying lets the next waiting caller take its turn.
                if (queued.empty() || !ok) {
                    queued.clear();
                    writing = false;
                    changed.notify_all();
                    break;
                }
                next = std::move(queued.front());
                queued.pop_front();
            }
            ok = WriteAll(next, next.size(), wait);
        }
        // The result of the last write, so a failed queued packet also makes the writer's own call
        // return false.
        return ok;
    }

    // The next acknowledgement, waiting up to `wait`.
    bool AwaitAcknowledgement(std::chrono::milliseconds wait)
    {
        std::unique_lock lock(mutex);
        // wait_for returns false on timeout. Shut with nothing queued also gives false, and the
        // acknowledgement's bytes are discarded: only its arrival counts.
        if (!changed.wait_for(lock, wait, [&] { return closed || !acknowledgements.empty(); }))
            return false;
        if (acknowledgements.empty())
            return false;
        acknowledgements.pop_front();
        return true;
    }

    // Workers call this before a job so an earlier acknowledgement cannot satisfy its wait.
    void DropAcknowledgements()
    {
        std::lock_guard lock(mutex);
        acknowledgements.clear();
    }

    // HandlePacket calls this on the I/O thread while the record is busy.
    void PostAcknowledgement(const QByteArray &packet)
    {
        std::lock_guard lock(mutex);
        acknowledgements.push_back(packet);
        changed.notify_all();
    }
};

// One device. The SN is empty until registration, the connection is null while offline, and busy
// is set while a job runs. contentIdentity is compared with what heartbeats report, and retries
// counts re-deliveries, at most 3 per assignment.
struct WanServer::Record
{
    QString sn;
    QString name;
    QString sendContent;
    QString sendStatus;
    Clock::time_point lastContact = Clock::now();
    bool online = false;
    int heartbeat = 60;
    bool busy = false;
    QString contentIdentity;
    quint8 retries = 0;
    std::shared_ptr<Connection> connection;
};

// packet is the wrapped command; payload is kept raw so RunJob can read a heartbeat interval from
// it; report makes the job set and announce status text.
struct WanServer::Job
{
    QByteArray packet;
    QByteArray payload;
    quint8 code = 0;
    quint8 kind = 0;
    bool report = false;
};

WanServerSettings WanServerSettings::From(const LedConfig &config)
{
    // The staging folder is always Project/WAN under the data directory.
    WanServerSettings settings;
    settings.packetBytes = config.WanPacketBytes();
    settings.defaultHeartbeatSeconds = config.WanHeartbeatSeconds();
    settings.stagingFolder = DataPath(u"Project/WAN"_s);
    return settings;
}

WanServer::WanServer(WanServerSettings settings, std::shared_ptr<WanDeviceRegister> deviceRegister, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_register(std::move(deviceRegister)),
      m_address(u"127.0.0.1"_s)
{
    // A packet size of zero or less falls back to 1024 bytes.
    if (m_settings.packetBytes <= 0)
        m_settings.packetBytes = 1024;
    if (!m_settings.stagingFolder.isEmpty())
        QDir().mkpath(m_settings.stagingFolder);
}

WanServer::~WanServer()
{
    Stop();
}

void WanServer::SetStatusTexts(const WanStatusTexts &texts)
{
    std::lock_guard lock(m_lock);
    m_texts = texts;
}

WanServer::StartError WanServer::Start(const QString &address, quint16 port)
{
    // A second Start while running returns success and changes nothing.
    if (m_running)
        return StartError::None;
    m_address = address;
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        return StartError::Socket;
    // SO_REUSEADDR lets a restart bind the port while old connections linger.
    const int yes = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    where.sin_addr.s_addr = htonl(INADDR_ANY);
    // An address that is not IPv4 converts to 0, which is the same as INADDR_ANY.
    if (!m_settings.listenAddress.isEmpty())
        where.sin_addr.s_addr = htonl(QHostAddress(m_settings.listenAddress).toIPv4Address());
    socklen_t size = sizeof where;
    if (::bind(m_listenFd, reinterpret_cast<sockaddr *>(&where), sizeof where) != 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        return StartError::Bind;
    }
    // getsockname reads back the bound port, so port 0 yields the port the system chose in m_port.
    if (::listen(m_listenFd, SOMAXCONN) != 0
        || ::getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&where), &size) != 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        return StartError::Listen;
    }
    m_port = ntohs(where.sin_port);
    m_epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Either failure closes everything opened so far and leaves all three descriptors at -1.
    if (m_epollFd < 0 || m_wakeFd < 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        if (m_epollFd >= 0)
            ::close(m_epollFd);
        if (m_wakeFd >= 0)
            ::close(m_wakeFd);
        m_epollFd = m_wakeFd = -1;
        return StartError::Thread;
    }
    // Both are level-triggered; the tags, not descriptors, tell them apart in Loop.
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = ListenTag;
    ::epoll_ctl(m_epollFd, EPOLL_CTL_ADD, m_listenFd, &event);
    event.data.u64 = WakeTag;
    ::epoll_ctl(m_epollFd, EPOLL_CTL_ADD, m_wakeFd, &event);

    // The register's devices start offline, without a connection.
    std::vector<std::shared_ptr<Record>> loaded;
    // When LoadAll fails the server still starts, with an empty device list.
    if (m_register) {
        if (const auto rows = m_register->LoadAll()) {
            for (const WanDeviceRow &row : *rows) {
                auto device = std::make_shared<Record>();
                device->sn = row.sn;
                device->name = row.name;
                device->sendContent = row.sendContent;
                device->sendStatus = row.sendStatus;
                device->heartbeat = row.heartbeat;
                loaded.push_back(std::move(device));
            }
        }
    }
    {
        std::lock_guard lock(m_lock);
        m_devices = std::move(loaded);
        // Entries for descriptors from an earlier run are dropped.
        m_byFd.clear();
    }
    // Set before the threads start, because Loop runs only while it is true.
    m_running = true;
    try {
        if (m_register) {
            m_writerStop = false;
            m_writer = std::thread([this] { WriteRegister(); });
        }
        m_thread = std::thread([this] { Loop(); });
    } catch (const std::system_error &) {
        m_running = false;
        StopWriter();
        CloseDescriptors();
        return StartError::Thread;
    }
    return StartError::None;
}

void WanServer::StopWriter()
{
    // Without a register no writer was started, so there is nothing to stop.
    if (!m_writer.joinable())
        return;
    {
        std::lock_guard lock(m_writeLock);
        m_writerStop = true;
    }
    // The writer leaves only once its queue is empty, so every pending change is still written.
    m_writeWake.notify_all();
    m_writer.join();
}

void WanServer::CloseDescriptors()
{
    ::close(m_listenFd);
    ::close(m_epollFd);
    ::close(m_wakeFd);
    m_listenFd = m_epollFd = m_wakeFd = -1;
}

void WanServer::Stop()
{
    // Stop without a running loop thread does nothing, which also makes a second Stop harmless.
    if (!m_thread.joinable())
        return;
    m_running = false;
    const quint64 one = 1;
    // The eventfd write wakes epoll_wait at once, so the loop sees m_running false without waiting
    // out its timeout.
    [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    m_thread.join();
    std::vector<std::shared_ptr<Record>> devices;
    {
        std::lock_guard lock(m_lock);
        // The list is taken out under the lock; shutting each connection wakes workers blocked in
        // Send or AwaitAcknowledgement so they can finish.
        devices.swap(m_devices);
        m_byFd.clear();
        for (const auto &device : devices) {
            if (device->connection)
                device->connection->Shut();
            device->connection.reset();
            device->online = false;
        }
    }
    {
        std::unique_lock lock(m_workerLock);
        // Workers take m_lock, emit and queue register writes, so they must all end before the
        // writer stops and the descriptors close.
        m_workersDone.wait(lock, [this] { return m_workers == 0; });
    }
    // What the devices changed reaches the register before the server stops.
    StopWriter();
    CloseDescriptors();
    if (m_register)
        m_register->ReleaseThreadConnection();
}

// Runs on the writer thread until StopWriter, storing the changes Persist queued.
void WanServer::WriteRegister()
{
    for (;;) {
        std::vector<std::pair<WanRegisterChange::Kind, QString>> batch;
        {
            std::unique_lock lock(m_writeLock);
            // Exits only when the stop flag is set and nothing is pending.
            m_writeWake.wait(lock, [this] { return m_writerStop || !m_pendingWrites.empty(); });
            if (m_pendingWrites.empty())
                break;
            batch.swap(m_pendingWrites);
        }
        std::vector<WanRegisterChange> changes;
        {
            // Rows are read when written, not when queued, so the latest state is stored; an SN
            // queued twice gives two changes.
            std::lock_guard lock(m_lock);
            for (const auto &[kind, sn] : batch) {
                // A device deleted meanwhile is not written back, and the passing
                // "sending" state is not stored: the end of the job is.
                const auto device = FindLocked(sn);
                // A Save is always written; an Update is skipped while the status is Sending.
                if (device && (kind == WanRegisterChange::Kind::Save || !m_texts.Is(device->sendStatus, WanStatus::Sending)))
                    changes.push_back({kind, RowOf(*device)});
            }
        }
        // When the batch fails as a whole, each change is retried alone so the others still reach
        // the register.
        if (!changes.empty() && !m_register->Apply(changes)) {
            // One bad change must not cost the others.
            for (const WanRegisterChange &change : changes)
                m_register->Apply({change});
        }
    }
    // Per the register's rule, a thread that ends releases its connection.
    m_register->ReleaseThreadConnection();
}

void WanServer::Loop()
{
    std::vector<epoll_event> events(256);
    auto nextDetection = Clock::now() + m_settings.detectionPeriod;
    // The wait is clamped to 0..1000 ms: with 300 ms left before detection it waits at most 300
    // ms; with more than a second left it still wakes each second to recheck m_running.
    while (m_running) {
        const auto untilDetection =
            std::chrono::duration_cast<std::chrono::milliseconds>(nextDetection - Clock::now()).count();
        const int count = ::epoll_wait(m_epollFd, events.data(), int(events.size()),
                                       int(std::clamp<qint64>(untilDetection, 0, 1000)));
        // Any error other than EINTR ends the loop.
        if (count < 0 && errno != EINTR)
            break;
        for (int i = 0; i < count; ++i) {
            const quint64 tag = events[size_t(i)].data.u64;
            if (tag == ListenTag)
                Accept();
            else if (tag != WakeTag)
                Read(int(tag));
        }
        // Detection runs after the events of this round.
        if (Clock::now() >= nextDetection) {
            Detect();
            nextDetection = Clock::now() + m_settings.detectionPeriod;
        }
    }
    // The ending I/O thread releases its register connection.
    if (m_register)
        m_register->ReleaseThreadConnection();
}

// Accepts until accept4 fails. Each connection gets a record without an SN and the default
// heartbeat, and epoll reports its data and the peer's hang-up with its descriptor as tag.
void WanServer::Accept()
{
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;   // EAGAIN, or out of descriptors until a connection closes
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        auto device = std::make_shared<Record>();
        device->connection = std::make_shared<Connection>();
        device->connection->fd = fd;
        device->heartbeat = m_settings.defaultHeartbeatSeconds;
        {
            std::lock_guard lock(m_lock);
            m_devices.push_back(device);
            // Detect removes the record if no registration arrives within registrationWait.
            m_byFd[fd] = device;
        }
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.u64 = quint64(fd);
        ::epoll_ctl(m_epollFd, EPOLL_CTL_ADD, fd, &event);
    }
}

// One recv per event; epoll is level-triggered, so data left unread is reported again.
void WanServer::Read(int fd)
{
    std::shared_ptr<Record> device;
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard lock(m_lock);
        const auto found = m_byFd.find(fd);
        if (found == m_byFd.end())
            return;
        device = found->second;
        connection = device->connection;
    }
    // A record whose connection was replaced or dropped since the lookup is left alone.
    if (!connection || connection->fd != fd)
        return;
    char buffer[64 * 1024];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    std::vector<Notice> notices;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    // Zero bytes means the peer closed; any other error too disconnects, but only if the record
    // still holds this connection.
    if (n <= 0) {
        {
            std::lock_guard lock(m_lock);
            if (device->connection == connection)
                Disconnect(device, notices);
        }
        Emit(notices);
        return;
    }
    // Feed returns only complete packets and keeps a partial one for the next call.
    for (const QByteArray &packet : connection->splitter.Feed(QByteArray(buffer, n))) {
        HandlePacket(device, packet, notices);
        // A take-over moves the connection to another record.
        std::lock_guard lock(m_lock);
        // After each packet the record is looked up again: if Register moved the connection to an
        // older record, later packets go there; if the descriptor is gone, the rest is dropped.
        const auto found = m_byFd.find(fd);
        if (found == m_byFd.end())
            break;
        device = found->second;
    }
    Emit(notices);
}

void WanServer::HandlePacket(const std::shared_ptr<Record> &device, const QByteArray &packet,
                             std::vector<Notice> &notices)
{
    // A packet that fails to parse is ignored.
    const auto payload = ParseRemotePacket(packet);
    if (!payload)
        return;
    const quint8 code = RemotePacketCodeOf(packet);
    {
        std::lock_guard lock(m_lock);
        // While a job runs, a one-byte packet is its acknowledgement.
        if (device->busy && payload->size() == 1) {
            if (device->connection)
                device->connection->PostAcknowledgement(packet);
            return;
        }
    }
    // Codes other than registration and heartbeat are ignored.
    if (code == RemotePacketCode::Registration)
        Register(device, *payload, notices);
    else if (code == RemotePacketCode::Heartbeat)
        Heartbeat(device, *payload, notices);
}

// The SN is taken as Latin-1. Three cases: the record already has this SN and is only refreshed;
// another record has it and takes over this connection; otherwise this record takes the SN.
void WanServer::Register(const std::shared_ptr<Record> &device, const QByteArray &payload,
                         std::vector<Notice> &notices)
{
    if (payload.isEmpty() || payload.size() > MaxSnBytes)
        return;
    const QString sn = QString::fromLatin1(payload);
    std::shared_ptr<Record> target = device;
    bool isNew = false;
    {
        std::lock_guard lock(m_lock);
        if (device->sn != sn) {
            const auto other = std::find_if(m_devices.begin(), m_devices.end(), [&](const auto &d) {
                return d != device && !d->sn.isEmpty() && d->sn == sn;
            });
            if (other != m_devices.end()) {
                target = *other;
                // The older record's previous connection leaves the descriptor map and epoll and
                // is shut; its descriptor closes when the last holder lets go.
                if (target->connection) {
                    m_byFd.erase(target->connection->fd);
                    ::epoll_ctl(m_epollFd, EPOLL_CTL_DEL, target->connection->fd, nullptr);
                    target->connection->Shut();
                }
                // The moved connection leaves the anonymous record empty; Read still holds that
                // record, so erasing it from the list below is harmless.
                target->connection = std::move(device->connection);
                m_byFd[target->connection->fd] = target;
                m_devices.erase(std::find(m_devices.begin(), m_devices.end(), device));
            } else {
                // Only a record that had no SN counts as new; one renamed from another SN does
                // not.
                isNew = device->sn.isEmpty();
                device->sn = sn;
            }
        }
        // Done in every case, including a record that merely registers again.
        target->online = true;
        if (target->name.isEmpty())
            target->name = target->sn;
        target->lastContact = Clock::now();
        notices.push_back({Event::Registered, sn, {}});
        // A device that registers gets the time.
        StartJobLocked(target, RemotePacketCode::CommandFrame, WanJobKind::TimeCalibration, MakeTimeFrame(), false);
    }
    // A take-over keeps the register's existing row, so only a newly named record is saved.
    if (isNew)
        Persist(sn, WanRegisterChange::Kind::Save);
}

void WanServer::Heartbeat(const std::shared_ptr<Record> &device, const QByteArray &payload,
                          std::vector<Notice> &notices)
{
    std::shared_ptr<Connection> connection;
    QString sn;
    {
        std::lock_guard lock(m_lock);
        // Heartbeats before registration, or after the connection was dropped, are ignored.
        if (device->sn.isEmpty() || !device->connection)
            return;
        device->lastContact = Clock::now();
        connection = device->connection;
        sn = device->sn;
    }
    // Answered outside m_lock; during a transfer the answer queues behind it instead of blocking
    // the I/O thread.
    if (const auto answer = WrapRemotePacket(RemotePacketCode::Heartbeat, {}, sn.toLatin1(), QByteArray(1, '\0')))
        connection->Send(*answer, answer->size(), std::chrono::milliseconds(1000), false);
    // A heartbeat without the seven identity bytes is answered and goes no further.
    const auto reported = ScreenDataIdentity::FromHeartbeat(payload);
    // The notice goes out even without an identity, with empty text.
    notices.push_back({Event::Heartbeat, sn, reported ? reported->text() : QString()});
    if (!reported)
        return;
    std::lock_guard lock(m_lock);
    // Nothing is delivered while a job runs.
    if (device->busy)
        return;
    // A device whose content waits (status ToSend) gets the staged image now.
    if (m_texts.Is(device->sendStatus, WanStatus::ToSend)) {
        Deliver(device, notices);
        return;
    }
    // The image is sent again only when the device reports an identity other than the one
    // assigned, at most three times per assignment.
    if (device->contentIdentity.isEmpty() || device->contentIdentity == reported->text())
        return;
    if (device->retries < 3) {
        ++device->retries;
        Deliver(device, notices);
    }
}

// Under the lock.
void WanServer::Deliver(const std::shared_ptr<Record> &device, std::vector<Notice> &notices)
{
    // Reads the staged image of the SN. When it can be read and has an identity, the identity is
    // recorded and a screen-data job starts; otherwise, or when the job cannot start, the status
    // becomes SendFailed. The Status notices are persisted by Emit.
    const FileReadResult staged = ReadRegularFile(StagingFile(device->sn), FileLimits::ImageBytes);
    const auto identity = staged.ok() ? ScreenDataIdentity::OfImage(staged.bytes) : std::nullopt;
    if (identity) {
        device->contentIdentity = identity->text();
        device->sendStatus = m_texts.text(WanStatus::Sending);
        notices.push_back({Event::Status, device->sn, device->sendStatus});
        if (!StartJobLocked(device, RemotePacketCode::ScreenDataImage, WanJobKind::ScreenData, staged.bytes, false)) {
            device->sendStatus = m_texts.text(WanStatus::SendFailed);
            notices.push_back({Event::Status, device->sn, device->sendStatus});
        }
        return;
    }
    device->sendStatus = m_texts.text(WanStatus::SendFailed);
    notices.push_back({Event::Status, device->sn, device->sendStatus});
}

void WanServer::Detect()
{
    std::vector<Notice> notices;
    const auto now = Clock::now();
    {
        std::lock_guard lock(m_lock);
        // A copy is walked because Disconnect may erase records from m_devices.
        for (const auto &device : std::vector(m_devices)) {
            // Busy devices are skipped, so a long transfer is never cut off here.
            if (device->busy || !device->connection)
                continue;
            if (device->online) {
                // Twice the heartbeat, masked to its low byte: a heartbeat of 60 gives 120 s; 300
                // gives 300 & 0xFF = 44, so 88 s.
                const auto limit = std::chrono::seconds(2 * (device->heartbeat & 0xFF));
                if (now - device->lastContact > limit)
                    Disconnect(device, notices);
            } else if (now - device->connection->opened > m_settings.registrationWait) {
                Disconnect(device, notices);
            }
        }
    }
    Emit(notices);
}

// Under the lock: the device goes offline and its connection closes. A record
// without an SN leaves the list.
void WanServer::Disconnect(const std::shared_ptr<Record> &device, std::vector<Notice> &notices)
{
    // The descriptor leaves the map and epoll before the shut, so Read no longer finds it.
    if (device->connection) {
        m_byFd.erase(device->connection->fd);
        ::epoll_ctl(m_epollFd, EPOLL_CTL_DEL, device->connection->fd, nullptr);
        device->connection->Shut();
        device->connection.reset();
    }
    device->online = false;
    if (device->sn.isEmpty()) {
        // A busy anonymous record stays until its worker ends; RunJob removes it then.
        if (!device->busy)
            std::erase(m_devices, device);
        return;
    }
    // Only a device with an SN reports going offline.
    notices.push_back({Event::Offline, device->sn, {}});
}

std::shared_ptr<WanServer::Record> WanServer::FindLocked(const QString &sn) const
{
    // An empty SN finds nothing, so records that have not registered are never reachable by SN.
    if (sn.isEmpty())
        return {};
    const auto found = std::find_if(m_devices.begin(), m_devices.end(), [&](const auto &d) { return d->sn == sn; });
    return found == m_devices.end() ? nullptr : *found;
}

bool WanServer::StartJob(const QString &sn, quint8 code, quint8 kind, const QByteArray &payload, bool report)
{
    std::vector<Notice> notices;
    bool started = false;
    {
        std::lock_guard lock(m_lock);
        const auto device = FindLocked(sn);
        // StartJobLocked is called with notices here, so the status of a job that needs no worker
        // can be announced.
        started = device && StartJobLocked(device, code, kind, payload, report, &notices);
    }
    Emit(notices);
    // A job without a worker is already complete here; its result is read from the last status
    // notice.
    if (started && !NeedsWorker(kind))
        emit jobFinished(sn, kind, !notices.empty() && notices.back().text != m_texts.text(WanStatus::SendFailed));
    return started;
}

bool WanServer::NeedsWorker(quint8 kind)
{
    // Time calibration, power-on and dot frequency go out without a worker thread.
    return kind != WanJobKind::TimeCalibration && kind != WanJobKind::PowerOn && kind != WanJobKind::DotFrequency;
}

bool WanServer::StartJobLocked(const std::shared_ptr<Record> &device, quint8 code, quint8 kind,
                               const QByteArray &payload, bool report, std::vector<Notice> *notices)
{
    // Refused for unregistered, busy or offline records, unknown kinds, and after Stop.
    if (device->sn.isEmpty() || device->busy || !device->connection || !IsKnownKind(kind) || !m_running)
        return false;
    const auto packet = WrapRemotePacket(code, {}, device->sn.toLatin1(), payload);
    if (!packet)
        return false;
    if (!NeedsWorker(kind)) {
        // A command that awaits no answer is done once it is written: no thread for
        // it (every registration starts one). Behind a packet being written it
        // waits in the connection's queue.
        const bool ok = device->connection->Send(*packet, packet->size(), std::chrono::milliseconds(200), false);
        // Returns true even when the write fails; the failure shows only in the status when
        // `report` is set.
        if (report) {
            device->sendStatus = m_texts.text(ok ? SuccessOf(kind) : WanStatus::SendFailed);
            if (notices)
                notices->push_back({Event::Status, device->sn, device->sendStatus});
        }
        return true;
    }
    auto job = std::make_shared<Job>();
    job->packet = *packet;
    job->payload = payload;
    job->code = code;
    job->kind = kind;
    // Firmware and screen data always report.
    job->report = report || kind == WanJobKind::Firmware || kind == WanJobKind::ScreenData;
    // The failure text is set beforehand, so a job interrupted before RunJob updates it still
    // leaves a failure status; screen data shows Sending instead.
    if (job->report || kind == WanJobKind::HeartbeatInterval)
        device->sendStatus = m_texts.text(kind == WanJobKind::HeartbeatInterval ? WanStatus::HeartbeatFailed
                                                                                 : WanStatus::SendFailed);
    if (kind == WanJobKind::ScreenData)
        device->sendStatus = m_texts.text(WanStatus::Sending);
    device->busy = true;
    {
        std::lock_guard workers(m_workerLock);
        ++m_workers;
    }
    try {
        // The thread holds the record, its connection and the job, keeping all three alive after
        // the record goes offline or is deleted.
        std::thread([this, device, connection = device->connection, job] { RunJob(device, connection, job); })
            .detach();
    } catch (const std::system_error &) {
        // No thread: the count and the busy flag are undone and Stop is woken.
        device->busy = false;
        std::lock_guard workers(m_workerLock);
        --m_workers;
        m_workersDone.notify_all();
        return false;
    }
    return true;
}

void WanServer::RunJob(std::shared_ptr<Record> device, std::shared_ptr<Connection> connection,
                       std::shared_ptr<Job> job)
{
    // Image and firmware go out in pieces of packetBytes; other commands go as one piece.
    const auto piece = qsizetype(m_settings.packetBytes);
    bool ok = false;
    // A transfer is an announcement, its acknowledgement, the data, and a final acknowledgement;
    // each step runs only if the one before succeeded.
    if (job->kind == WanJobKind::Firmware || job->kind == WanJobKind::ScreenData) {
        const bool firmware = job->kind == WanJobKind::Firmware;
        const auto announcement =
            WrapRemotePacket(firmware ? RemotePacketCode::FirmwareAnnouncement : RemotePacketCode::ScreenDataAnnouncement,
                             {}, device->sn.toLatin1(), firmware ? QByteArray(1, '\0') : ScreenDataStart);
        connection->DropAcknowledgements();
        // waitTurn is set, so a job waits for its turn to write rather than queueing behind
        // another writer.
        ok = announcement && connection->Send(*announcement, piece, m_settings.pieceWait, true)
             && connection->AwaitAcknowledgement(m_settings.announcementWait)
             && connection->Send(job->packet, piece, m_settings.pieceWait, true)
             && connection->AwaitAcknowledgement(m_settings.finalWait);
    } else {
        connection->DropAcknowledgements();
        ok = connection->Send(job->packet, job->packet.size(), m_settings.pieceWait, true);
        if (ok && AwaitsAcknowledgement(job->kind))
            ok = connection->AwaitAcknowledgement(m_settings.acknowledgementWait);
    }

    std::vector<Notice> notices;
    QString sn;
    {
        std::lock_guard lock(m_lock);
        // The new interval is stored only after the device acknowledged it.
        if (ok && job->kind == WanJobKind::HeartbeatInterval) {
            if (const auto interval = IntervalOf(job->payload))
                device->heartbeat = *interval;
        }
        if (job->report || job->kind == WanJobKind::HeartbeatInterval) {
            if (ok)
                device->sendStatus = m_texts.text(SuccessOf(job->kind));
            else if (job->kind == WanJobKind::HeartbeatInterval)
                device->sendStatus = m_texts.text(WanStatus::HeartbeatFailed);
            else
                device->sendStatus = m_texts.text(WanStatus::SendFailed);
        }
        sn = device->sn;
        if (job->report)
            notices.push_back({Event::Status, device->sn, device->sendStatus});
        // The time spent transferring then does not count against the heartbeat limit in Detect.
        if (job->kind == WanJobKind::Firmware || job->kind == WanJobKind::ScreenData)
            device->lastContact = Clock::now();
        device->busy = false;
        // An anonymous record that lost its connection during the job was kept by Disconnect and
        // leaves the list here.
        if (!device->connection && device->sn.isEmpty())
            std::erase(m_devices, device);
    }
    Emit(notices);
    emit jobFinished(sn, job->kind, ok);
    // The worker drops its hold on the connection before the count falls, so once Stop's wait ends
    // no worker holds one.
    connection.reset();
    std::lock_guard workers(m_workerLock);
    --m_workers;
    m_workersDone.notify_all();
}

// Called without m_lock, so the slots connected to these signals run outside it.
void WanServer::Emit(const std::vector<Notice> &notices)
{
    for (const Notice &notice : notices) {
        switch (notice.event) {
        case Event::Registered: emit deviceRegistered(notice.sn); break;
        case Event::Offline: emit deviceOffline(notice.sn); break;
        case Event::Heartbeat: emit heartbeatReceived(notice.sn, notice.text); break;
        case Event::Status:
            emit deviceStatusChanged(notice.sn, notice.text);
            break;
        }
    }
    // Each status change is then queued for the register.
    for (const Notice &notice : notices) {
        if (notice.event == Event::Status)
            Persist(notice.sn);
    }
}

void WanServer::Persist(const QString &sn, WanRegisterChange::Kind kind)
{
    // Without a register, or for an unregistered record, nothing is queued.
    if (!m_register || sn.isEmpty())
        return;
    {
        std::lock_guard lock(m_writeLock);
        m_pendingWrites.emplace_back(kind, sn);
    }
    m_writeWake.notify_one();
}

// The row the writer stores.
WanDeviceRow WanServer::RowOf(const Record &device)
{
    return {device.sn, device.name, device.sendContent, device.sendStatus, device.heartbeat};
}

WanDeviceInfo WanServer::InfoOf(const Record &device)
{
    // A copy for callers outside the lock.
    return {device.sn,        device.name, device.sendContent, device.sendStatus, device.heartbeat,
            device.online,    device.busy, device.contentIdentity};
}

std::vector<WanDeviceInfo> WanServer::Devices() const
{
    std::lock_guard lock(m_lock);
    std::vector<WanDeviceInfo> devices;
    devices.reserve(m_devices.size());
    for (const auto &device : m_devices) {
        // Records that have not registered are left out.
        if (!device->sn.isEmpty())
            devices.push_back(InfoOf(*device));
    }
    return devices;
}

std::optional<WanDeviceInfo> WanServer::FindDevice(const QString &sn) const
{
    std::lock_guard lock(m_lock);
    const auto device = FindLocked(sn);
    return device ? std::optional(InfoOf(*device)) : std::nullopt;
}

QString WanServer::StagingFile(const QString &sn) const
{
    QString name;
    // Each byte that is not a letter, digit, '-' or '_' becomes %XX: "A/b 1" gives "A%2Fb%201",
    // and UTF-8 "é" gives "%C3%A9", so the name holds no path separator.
    for (const char c : sn.toUtf8()) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
                           || c == '_';
        name += plain ? QString(QLatin1Char(c)) : u"%%1"_s.arg(quint8(c), 2, 16, QLatin1Char('0')).toUpper();
    }
    return QDir(m_settings.stagingFolder).filePath(name);
}

std::optional<QString> WanServer::AssignContent(const QString &sn, const QString &screenName, const QByteArray &image)
{
    // An unknown SN writes no file.
    if (!FindDevice(sn))
        return std::nullopt;
    QDir().mkpath(m_settings.stagingFolder);
    // Replaces the staged image in one step; a failed write leaves the device's state unchanged.
    if (WriteFileAtomically(StagingFile(sn), image) != FileError::None)
        return std::nullopt;
    const auto identity = ScreenDataIdentity::OfImage(image);
    QString status;
    bool store = false;
    {
        std::lock_guard lock(m_lock);
        // Looked up again, since the device may have been deleted while the file was written.
        const auto device = FindLocked(sn);
        if (!device)
            return std::nullopt;
        device->contentIdentity = identity ? identity->text() : QString();
        device->retries = 0;
        device->sendContent = screenName;
        // An offline device gets ToSend and receives the image at its next heartbeat after it
        // reconnects.
        if (!device->online || !device->connection) {
            device->sendStatus = m_texts.text(WanStatus::ToSend);
            store = true;
        } else if (!StartJobLocked(device, RemotePacketCode::ScreenDataImage, WanJobKind::ScreenData, image, true)) {
            // A job already runs: the image goes at the next heartbeat.
            device->sendStatus = m_texts.text(WanStatus::ToSend);
            store = true;
        }
        // When the job started, the status is Sending and is stored only when RunJob ends the job.
        status = device->sendStatus;
    }
    if (store)
        Persist(sn);
    return status;
}

bool WanServer::RenameDevice(const QString &sn, const QString &name)
{
    {
        std::lock_guard lock(m_lock);
        const auto device = FindLocked(sn);
        if (!device)
            return false;
        device->name = name;
    }
    // The renamed row is queued for the register.
    Persist(sn);
    return true;
}

bool WanServer::DeleteDevice(const QString &sn)
{
    {
        std::lock_guard lock(m_lock);
        if (!FindLocked(sn))
            return false;
    }
    // The register row is deleted first, outside m_lock; if that fails, the device stays in the
    // list.
    if (m_register && !m_register->Delete(sn))
        return false;
    std::lock_guard lock(m_lock);
    // Looked up again because the device may have gone meanwhile, which still counts as deleted.
    const auto device = FindLocked(sn);
    if (!device)
        return true;
    if (device->connection) {
        m_byFd.erase(device->connection->fd);
        // After Stop the epoll descriptor is -1 and is not used.
        if (m_epollFd >= 0)
            ::epoll_ctl(m_epollFd, EPOLL_CTL_DEL, device->connection->fd, nullptr);
        device->connection->Shut();
        device->connection.reset();
    }
    device->online = false;
    // The record leaves without an Offline notice; a running worker still holds it until it ends.
    std::erase(m_devices, device);
    return true;
}
