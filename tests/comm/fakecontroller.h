#pragma once

// Controller sides for the channel tests: a thread that plays a script against a
// pseudo-terminal master, a TCP listener or a UDP socket on 127.0.0.1. Every wait
// is bounded, so a broken channel fails the test instead of hanging it.

#include "freeport.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace fake {

constexpr int StepWaitMs = 10000;

// Read `count` bytes, then, after `pauseMs`, write `reply` (which may be empty).
struct Step
{
    qsizetype readBytes = 0;
    QByteArray reply;
    int pauseMs = 0;
};

// Reads up to `count` bytes from a stream descriptor, waiting until `deadline`. A
// pseudo-terminal master reports a hang-up while no one holds the slave open; that
// is waited out like silence.
inline QByteArray ReadStream(int fd, qsizetype count, QDeadlineTimer deadline)
{
    QByteArray bytes;
    char buffer[4096];
    while (bytes.size() < count && !deadline.hasExpired()) {
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, 20);
        if (ready <= 0)
            continue;
        if (!(waiting.revents & POLLIN)) {
            ::usleep(5000);
            continue;
        }
        const size_t wanted = size_t(std::min<qsizetype>(count - bytes.size(), qsizetype(sizeof buffer)));
        const ssize_t got = ::read(fd, buffer, wanted);
        if (got > 0)
            bytes.append(buffer, got);
        else if (got == 0)
            break;   // end of a TCP stream
        else
            ::usleep(5000);
    }
    return bytes;
}

inline void WriteStream(int fd, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n <= 0)
            return;
        written += n;
    }
}

// A pseudo-terminal pair: the test keeps the master, the channel opens the slave.
class PseudoTerminal
{
public:
    PseudoTerminal()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0)
            m_slavePath = QString::fromLocal8Bit(::ptsname(m_master));
    }
    ~PseudoTerminal()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    bool ok() const { return m_master >= 0 && !m_slavePath.isEmpty(); }
    int master() const { return m_master; }
    const QString &slavePath() const { return m_slavePath; }

private:
    int m_master = -1;
    QString m_slavePath;
};

// Plays `steps` on a stream; `connect` yields the descriptor to use (the master of a
// pseudo-terminal, or an accepted TCP connection) and -1 on failure.
class StreamController
{
public:
    StreamController(std::vector<Step> steps, std::function<int()> connect, bool closeAfter)
    {
        m_thread = std::thread([this, steps = std::move(steps), connect = std::move(connect), closeAfter] {
            const int fd = connect();
            if (fd < 0)
                return;
            for (const Step &step : steps) {
                const QByteArray bytes = ReadStream(fd, step.readBytes, QDeadlineTimer(StepWaitMs));
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_received.append(bytes);
                }
                if (bytes.size() < step.readBytes)
                    break;
                if (step.pauseMs > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(step.pauseMs, StepWaitMs)));
                WriteStream(fd, step.reply);
            }
            if (closeAfter) {
                // Wait for the channel to hang up; anything it still sends is recorded.
                const QByteArray rest = ReadStream(fd, 1 << 20, QDeadlineTimer(StepWaitMs));
                std::lock_guard<std::mutex> lock(m_mutex);
                m_received.append(rest);
                ::close(fd);
            }
        });
    }
    ~StreamController() { Join(); }

    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    QByteArray received()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

private:
    std::mutex m_mutex;
    QByteArray m_received;
    std::thread m_thread;
};

// A TCP listener on 127.0.0.1 and a free port.
class TcpListener
{
public:
    TcpListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_fd, 4) != 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~TcpListener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    quint16 port() const { return m_port; }

    // The next connection that carries data; connections that close without a byte
    // (presence probes) are skipped.
    int AcceptDataConnection() const
    {
        const QDeadlineTimer deadline(StepWaitMs);
        while (!deadline.hasExpired()) {
            pollfd waiting{m_fd, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            const int connection = ::accept(m_fd, nullptr, nullptr);
            if (connection < 0)
                continue;
            pollfd data{connection, POLLIN, 0};
            char peek = 0;
            if (::poll(&data, 1, int(std::max<qint64>(deadline.remainingTime(), 0))) > 0
                && ::recv(connection, &peek, 1, MSG_PEEK) == 1)
                return connection;
            ::close(connection);
        }
        return -1;
    }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

// Receive one datagram, then answer its sender with `reply` (nothing when empty).
struct DatagramStep
{
    QByteArray reply;
};

// A UDP controller on 127.0.0.1 that plays datagram steps.
class UdpController
{
public:
    explicit UdpController(std::vector<DatagramStep> steps)
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this, steps = std::move(steps)] {
            for (const DatagramStep &step : steps) {
                pollfd waiting{m_fd, POLLIN, 0};
                if (::poll(&waiting, 1, StepWaitMs) <= 0)
                    return;
                char buffer[65536];
                sockaddr_in from{};
                socklen_t fromSize = sizeof from;
                const ssize_t got = ::recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from),
                                               &fromSize);
                if (got < 0)
                    return;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_datagrams.push_back(QByteArray(buffer, got));
                }
                if (!step.reply.isEmpty())
                    ::sendto(m_fd, step.reply.constData(), size_t(step.reply.size()), 0,
                             reinterpret_cast<sockaddr *>(&from), fromSize);
            }
        });
    }
    ~UdpController()
    {
        Join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    quint16 port() const { return m_port; }
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // True when a datagram arrived after the script ended.
    bool HasPendingDatagram() const
    {
        pollfd waiting{m_fd, POLLIN, 0};
        return ::poll(&waiting, 1, 0) > 0;
    }
    std::vector<QByteArray> datagrams()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_datagrams;
    }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    std::mutex m_mutex;
    std::vector<QByteArray> m_datagrams;
    std::thread m_thread;
};

} // namespace fake
