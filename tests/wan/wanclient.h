/*
 * Plays a remote controller over a blocking TCP socket on loopback. Received bytes pass through a
 * RemoteStreamSplitter into a queue of whole packets. Next serves from that queue and refills it
 * through Fill, NextWithCode skips packets with other codes, and ClosedWithin watches for the
 * server closing while still queuing what arrives. WaitFor polls a condition the same way; both
 * process this thread's events between checks, so objects living in this thread keep running while
 * the test waits.
 */
#pragma once

#include "frames/remotepacket.h"
#include "frames/remotestreamsplitter.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <optional>

// One remote controller played by a test: a blocking TCP connection to the server
// on loopback, whole packets in and out.
class WanClient
{
public:
    explicit WanClient(quint16 port)
    {
        // SOCK_CLOEXEC keeps the descriptor out of processes the test starts.
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(port);
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A failed connect leaves m_fd at -1, so connected() returns false.
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&where), sizeof where) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~WanClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    WanClient(const WanClient &) = delete;
    WanClient &operator=(const WanClient &) = delete;

    bool connected() const { return m_fd >= 0; }

    bool Write(const QByteArray &bytes)
    {
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE. A short send also
        // counts as failure.
        return ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    // A packet as the controller sends it: its SN as text 1.
    static QByteArray Packet(const QByteArray &sn, quint8 code, const QByteArray &payload)
    {
        // When wrapping fails, the result is an empty array.
        return WrapRemotePacket(code, sn, {}, payload).value_or(QByteArray());
    }

    // The next whole packet within `waitMs`, the window thread's events processed
    // meanwhile.
    std::optional<QByteArray> Next(int waitMs = 5000)
    {
        const QDeadlineTimer deadline(waitMs);
        for (;;) {
            if (!m_packets.empty()) {
                QByteArray packet = m_packets.front();
                m_packets.pop_front();
                return packet;
            }
            // Fill returns false on timeout or a closed connection. Packets already queued are
            // served before it is called.
            if (!Fill(deadline))
                return std::nullopt;
        }
    }
    // The next packet with `code`, skipping others.
    std::optional<QByteArray> NextWithCode(quint8 code, int waitMs = 5000)
    {
        const QDeadlineTimer deadline(waitMs);
        // The remaining time shrinks across calls and is clamped at 0, so each call to Next shares
        // one overall deadline.
        while (auto packet = Next(int(std::max<qint64>(0, deadline.remainingTime())))) {
            if (RemotePacketCodeOf(*packet) == code)
                return packet;
        }
        return std::nullopt;
    }
    // True when the server closed the connection within `waitMs`.
    bool ClosedWithin(int waitMs)
    {
        const QDeadlineTimer deadline(waitMs);
        while (!deadline.hasExpired()) {
            pollfd p{m_fd, POLLIN, 0};
            // The 20 ms poll slices let the deadline be checked regularly.
            if (::poll(&p, 1, 20) > 0) {
                char buffer[4096];
                const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
                // 0 means an orderly close and a negative value an error; both count as closed.
                if (n <= 0)
                    return true;
                // Data that arrives before the close is kept for Next.
                for (QByteArray &packet : m_splitter.Feed(QByteArray(buffer, n)))
                    m_packets.push_back(std::move(packet));
            }
        }
        return false;
    }

private:
    bool Fill(const QDeadlineTimer &deadline)
    {
        while (!deadline.hasExpired()) {
            // Events are processed every slice, so a server in this thread can write its answer.
            QCoreApplication::processEvents();
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                char buffer[64 * 1024];
                const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
                if (n <= 0)
                    return false;
                for (QByteArray &packet : m_splitter.Feed(QByteArray(buffer, n)))
                    m_packets.push_back(std::move(packet));
                // Returns after one read even when no whole packet has arrived yet; Next then
                // loops and calls Fill again.
                return true;
            }
        }
        return false;
    }

    int m_fd = -1;
    RemoteStreamSplitter m_splitter;
    std::deque<QByteArray> m_packets;
};

// Waits up to `waitMs` for `condition`, processing the window thread's events.
inline bool WaitFor(const std::function<bool()> &condition, int waitMs = 10000)
{
    const QDeadlineTimer deadline(waitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Events are processed for up to 10 ms, followed by a 2 ms sleep, before the condition is
        // checked again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ::usleep(2000);
    }
    return true;
}
