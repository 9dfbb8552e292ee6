/*
 * Simulates a fleet of WAN controllers as non-blocking TCP clients driven by one epoll loop inside
 * Run. Devices are dialled a few per round and spread round-robin over the servers. Once
 * connected, each sends a registration packet and then heartbeats. A per-device splitter cuts
 * incoming bytes into packets that handle answers while updating m_stats. drop closes a connection
 * and, when a reconnect delay is set, schedules a redial to the next server. The loop ends on
 * stop() or when the time limit passes, after which every device is dropped; the WanFault setting
 * changes how bytes go out and which acknowledgements are sent.
 */
#include "sim/wanfleet.h"

#include "frames/remotepacket.h"
#include "frames/remotestreamsplitter.h"
#include "frames/screendataidentity.h"

#include <QHostAddress>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <random>

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;

namespace {

struct SimDevice
{
    // Equals the device's position in devices and is stored in epoll event data, so an event finds
    // its device directly.
    int index = 0;
    int fd = -1;
    size_t server = 0;                       // index into the servers
    std::optional<Clock::time_point> redialAt;
    QString sn;
    bool connecting = false;
    bool registered = false;
    RemoteStreamSplitter splitter;
    // Seven zero bytes until a screen data image supplies new ones; sent as the payload of every
    // heartbeat.
    QByteArray identity = QByteArray(7, '\0');
    QByteArray out;
    QByteArray late;                          // an acknowledgement held back (SlowAck)
    Clock::time_point lateAt;
    Clock::time_point nextHeartbeat;
    Clock::time_point heartbeatSent;
    bool awaitingAnswer = false;
    bool steady = false;   // the heartbeat awaiting its answer went out with every device connected
    // Replaced by the configured heartbeat before dialling and changed later by heartbeat interval
    // packets.
    std::chrono::milliseconds interval{60000};
};

QByteArray Packet(const SimDevice &device, quint8 code, const QByteArray &payload)
{
    // An empty packet is returned when wrapping fails, so nothing gets queued.
    return WrapRemotePacket(code, device.sn.toLatin1(), {}, payload).value_or(QByteArray());
}

// Whether a controller answers this command frame.
bool Acknowledges(const QByteArray &frame)
{
    if (frame.size() < 7)
        return false;
    // The code byte sits at offset 6 of the frame; only the four codes listed get the 0x88
    // acknowledgement.
    switch (quint8(frame[6])) {
    case 0x09: case 0x0A: case 0x0C: case 0x0D: return true;
    default: return false;
    }
}

} // namespace

const char *WanFaultName(WanFault fault)
{
    switch (fault) {
    case WanFault::None: return "none";
    case WanFault::SilentImage: return "silent-image";
    case WanFault::Trickle: return "trickle";
    case WanFault::Coalesce: return "coalesce";
    case WanFault::SlowAck: return "slow-ack";
    }
    // Reached only for a value outside the enumerators.
    return "none";
}

QString WanFleet::SnOf(int index) const
{
    // With sameSn every device shares the prefix; otherwise index 0 gets the prefix followed by 1.
    return m_settings.sameSn ? m_settings.snPrefix : m_settings.snPrefix + QString::number(index + 1);
}

bool WanFleet::Run(const std::function<bool()> &stop, std::chrono::milliseconds limit)
{
    std::vector<sockaddr_in> servers;
    // The first server comes from host and port, then moreServers in order; device i uses server i
    // modulo their number, so 5 devices on 2 servers get 0, 1, 0, 1, 0.
    std::vector<std::pair<QString, quint16>> endpoints{{m_settings.host, m_settings.port}};
    endpoints.insert(endpoints.end(), m_settings.moreServers.begin(), m_settings.moreServers.end());
    for (const auto &[name, port] : endpoints) {
        const QHostAddress host(name);
        // A name that does not parse as an IPv4 address makes Run fail before any socket is
        // opened.
        if (host.protocol() != QAbstractSocket::IPv4Protocol)
            return false;
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(port);
        where.sin_addr.s_addr = htonl(host.toIPv4Address());
        servers.push_back(where);
    }

    const int epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    if (epollFd < 0)
        return false;
    std::vector<std::unique_ptr<SimDevice>> devices;
    for (int i = 0; i < m_settings.count; ++i) {
        auto device = std::make_unique<SimDevice>();
        device->index = i;
        device->sn = SnOf(i);
        device->server = size_t(i) % servers.size();
        device->interval = m_settings.heartbeat;
        devices.push_back(std::move(device));
    }
    // A fixed seed makes the spread of first heartbeats the same in every run.
    std::mt19937 random(12345);
    const auto log = [this](const QString &line) {
        if (m_log)
            m_log(line);
    };
    const auto flush = [&](SimDevice &device) {
        while (!device.out.isEmpty()) {
            // With Trickle each send carries one byte. The loop stops at the first send that moves
            // nothing, and the rest waits in out.
            const qsizetype chunk = m_settings.fault == WanFault::Trickle ? 1 : device.out.size();
            const ssize_t n = ::send(device.fd, device.out.constData(), size_t(chunk), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            device.out.remove(0, n);
        }
        epoll_event event{};
        // EPOLLOUT is requested only while bytes remain, so the loop is woken again only to finish
        // sending.
        event.events = EPOLLIN | (device.out.isEmpty() ? 0u : unsigned(EPOLLOUT));
        event.data.u64 = quint64(device.index);
        ::epoll_ctl(epollFd, EPOLL_CTL_MOD, device.fd, &event);
    };
    const auto drop = [&](SimDevice &device) {
        if (device.fd >= 0) {
            ::epoll_ctl(epollFd, EPOLL_CTL_DEL, device.fd, nullptr);
            ::close(device.fd);
            // Only registered devices were counted as connected, so only they are subtracted.
            if (device.registered)
                --m_stats.connected;
        }
        device.fd = -1;
        device.registered = device.connecting = device.awaitingAnswer = false;
        device.splitter.Reset();
        device.out.clear();
        device.late.clear();
        // A zero delay leaves a dropped device down for good; otherwise it moves on to the next
        // server.
        if (m_settings.reconnect.count() > 0) {
            device.server = (device.server + 1) % servers.size();
            device.redialAt = Clock::now() + m_settings.reconnect;
        }
    };
    const auto dial = [&](SimDevice &device) {
        device.redialAt.reset();
        device.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (device.fd < 0) {
            log(u"[%1] no socket: %2"_s.arg(device.sn, QString::fromLocal8Bit(std::strerror(errno))));
            return;
        }
        const int yes = 1;
        ::setsockopt(device.fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        const sockaddr_in &where = servers[device.server];
        // A non-blocking connect normally returns EINPROGRESS; completion is reported later as
        // EPOLLOUT or an error event.
        if (::connect(device.fd, reinterpret_cast<const sockaddr *>(&where), sizeof where) != 0 && errno != EINPROGRESS) {
            ::close(device.fd);
            device.fd = -1;
            // fd is already -1 here, so drop only resets the state and schedules a redial.
            drop(device);
            return;
        }
        device.connecting = true;
        epoll_event event{};
        event.events = EPOLLOUT | EPOLLIN;
        event.data.u64 = quint64(device.index);
        ::epoll_ctl(epollFd, EPOLL_CTL_ADD, device.fd, &event);
    };
    const auto sendHeartbeat = [&](SimDevice &device) {
        device.out += Packet(device, RemotePacketCode::Heartbeat, device.identity);
        device.heartbeatSent = Clock::now();
        device.awaitingAnswer = true;
        // Marks heartbeats sent while the whole fleet was connected, so steady latencies leave out
        // the ramp-up.
        device.steady = m_stats.connected == m_settings.count;
        device.nextHeartbeat = device.heartbeatSent + device.interval;
        ++m_stats.heartbeatsSent;
    };
    const auto handle = [&](SimDevice &device, const QByteArray &packet) {
        const auto payload = ParseRemotePacket(packet);
        if (!payload)
            return;
        const quint8 code = RemotePacketCodeOf(packet);
        const auto acknowledge = [&](quint8 byte) {
            device.out += Packet(device, code, QByteArray(1, char(byte)));
        };
        switch (code) {
        case RemotePacketCode::Heartbeat:
            // Only the first answer to an outstanding heartbeat gives a latency sample; further
            // answers are only counted.
            if (device.awaitingAnswer) {
                const qint64 micros =
                    std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - device.heartbeatSent).count();
                m_stats.latenciesMicros.push_back(micros);
                if (device.steady)
                    m_stats.steadyLatenciesMicros.push_back(micros);
                device.awaitingAnswer = false;
            }
            ++m_stats.heartbeatAnswers;
            break;
        case RemotePacketCode::CommandFrame:
            ++m_stats.commands;
            log(u"[%1] command frame %2"_s.arg(device.sn, QString::fromLatin1(payload->toHex(' '))));
            if (Acknowledges(*payload))
                acknowledge(0x88);
            break;
        case RemotePacketCode::HeartbeatInterval: {
            ++m_stats.commands;
            const QByteArray text = *payload;
            const qsizetype end = text.lastIndexOf(';');
            // The three characters before the last ';' are the seconds: a payload ending "120;"
            // gives 120. Anything unparsable gives 0, which keeps the interval, but it is still
            // acknowledged.
            const int seconds = end >= 3 ? text.mid(end - 3, 3).toInt() : 0;
            log(u"[%1] heartbeat interval %2 s"_s.arg(device.sn).arg(seconds));
            if (seconds > 0)
                device.interval = std::chrono::seconds(seconds);
            acknowledge(0x88);
            break;
        }
        case RemotePacketCode::FirmwareAnnouncement:
        case RemotePacketCode::ScreenDataAnnouncement:
            log(u"[%1] %2 announced"_s.arg(device.sn, code == RemotePacketCode::FirmwareAnnouncement
                                                           ? u"firmware"_s : u"screen data"_s));
            // With SlowAck the reply is held for 1000 ms; a second announcement before then
            // replaces the held reply.
            if (m_settings.fault == WanFault::SlowAck) {
                device.late = Packet(device, code, QByteArray(1, char(code == RemotePacketCode::ScreenDataAnnouncement
                                                                            ? 0x03 : 0x88)));
                device.lateAt = Clock::now() + std::chrono::milliseconds(1000);
                break;
            }
            // A screen data announcement is answered with 0x03 and a firmware announcement with
            // 0x88.
            acknowledge(code == RemotePacketCode::ScreenDataAnnouncement ? 0x03 : 0x88);
            break;
        case RemotePacketCode::FirmwareImage:
        case RemotePacketCode::ScreenDataImage: {
            const bool image = code == RemotePacketCode::ScreenDataImage;
            ++m_stats.images;
            log(u"[%1] %2 of %3 bytes received"_s.arg(device.sn, image ? u"screen data"_s : u"firmware"_s)
                    .arg(payload->size()));
            // The 7 bytes starting 12 bytes from the image's end become the identity for later
            // heartbeats. With SilentImage the old identity is kept and no acknowledgement goes
            // out.
            if (image && payload->size() >= 12 && m_settings.fault != WanFault::SilentImage)
                device.identity = payload->mid(payload->size() - 12, 7);
            if (m_sink)
                m_sink(device.sn, *payload);
            if (m_settings.fault != WanFault::SilentImage)
                acknowledge(0x88);
            break;
        }
        default:
            break;
        }
    };

    const auto end = Clock::now() + limit;
    // At most 512 events are handled per wait; the rest are reported by the next wait.
    std::vector<epoll_event> events(512);
    int nextToConnect = 0;
    while (!stop() && Clock::now() < end) {
        // Open a few connections per round, so that the server's backlog keeps up.
        for (int opened = 0; opened < m_settings.connectsPerRound && nextToConnect < int(devices.size());
             ++opened, ++nextToConnect) {
            dial(*devices[size_t(nextToConnect)]);
        }
        const auto now = Clock::now();
        for (int i = 0; i < nextToConnect; ++i) {
            SimDevice &device = *devices[size_t(i)];
            if (device.redialAt && now >= *device.redialAt) {
                ++m_stats.reconnects;
                log(u"[%1] dialling server %2 again"_s.arg(device.sn).arg(device.server + 1));
                dial(device);
            }
        }
        // The 10 ms timeout keeps dialling and heartbeat timers running when no socket has events.
        const int count = ::epoll_wait(epollFd, events.data(), int(events.size()), 10);
        for (int i = 0; i < count; ++i) {
            SimDevice &device = *devices[size_t(events[size_t(i)].data.u64)];
            // The device may have been dropped by an earlier event in the same batch.
            if (device.fd < 0)
                continue;
            if (device.connecting && (events[size_t(i)].events & (EPOLLOUT | EPOLLERR | EPOLLHUP))) {
                int error = 0;
                socklen_t size = sizeof error;
                ::getsockopt(device.fd, SOL_SOCKET, SO_ERROR, &error, &size);
                device.connecting = false;
                if (error != 0) {
                    log(u"[%1] cannot connect: %2"_s.arg(device.sn, QString::fromLocal8Bit(std::strerror(error))));
                    drop(device);
                    continue;
                }
                device.registered = true;
                m_stats.peakConnected = std::max(m_stats.peakConnected, ++m_stats.connected);
                device.out += Packet(device, RemotePacketCode::Registration, device.sn.toLatin1());
                log(u"[%1] registering"_s.arg(device.sn));
                // With Coalesce the first heartbeat is queued right behind the registration, so a
                // single flush sends both together.
                if (m_settings.fault == WanFault::Coalesce) {
                    sendHeartbeat(device);
                } else {
                    // The first heartbeat comes at a random point of the interval.
                    const auto spread = std::max<qint64>(1, device.interval.count());
                    // A delay in [0, interval) milliseconds, so a fleet dialled together does not
                    // send its heartbeats together.
                    device.nextHeartbeat = now + std::chrono::milliseconds(qint64(random() % quint64(spread)));
                }
                flush(device);
                continue;
            }
            if (events[size_t(i)].events & EPOLLIN) {
                char buffer[64 * 1024];
                const ssize_t n = ::recv(device.fd, buffer, sizeof buffer, 0);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                    log(u"[%1] connection closed by the server"_s.arg(device.sn));
                    drop(device);
                    continue;
                }
                if (n > 0) {
                    for (const QByteArray &packet : device.splitter.Feed(QByteArray(buffer, n)))
                        handle(device, packet);
                }
            }
            // Flushing after every event sends what handle queued and drops EPOLLOUT interest once
            // out is empty.
            flush(device);
        }
        for (auto &device : devices) {
            // Uses `now` taken before the wait, so a held reply or heartbeat can go out up to one
            // wait later than due.
            if (!device->late.isEmpty() && device->fd >= 0 && now >= device->lateAt) {
                device->out += device->late;
                device->late.clear();
                flush(*device);
            }
            // A heartbeat goes out on schedule even if the last one is still unanswered; that
            // older one then yields no latency sample.
            if (device->registered && device->fd >= 0 && now >= device->nextHeartbeat) {
                sendHeartbeat(*device);
                flush(*device);
            }
        }
    }
    // Zeroing the delay first stops the final drops from scheduling redials.
    m_settings.reconnect = std::chrono::milliseconds(0);
    for (auto &device : devices)
        drop(*device);
    ::close(epollFd);
    return true;
}
