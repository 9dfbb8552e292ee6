/*
 * Decides whether an IPv4 host answers. It tries an unprivileged ICMP echo socket, then a raw ICMP
 * socket, then a TCP connection. CheckPresence walks that order and stops at the first method that
 * gives a verdict. For ICMP, CheckPresenceBy opens the socket, and Echo builds the request with
 * EchoMessage and InternetChecksum, sends it, and polls for the reply until the deadline.
 * FileDescriptor closes the socket when the check returns.
 */
#include "comm/presencecheck.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace {

constexpr quint8 EchoRequest = 8;
constexpr quint8 EchoReply = 0;
constexpr std::array<char, 6> EchoData = {'H', 'e', 'l', 'l', 'o', '\0'};
constexpr quint16 EchoSequence = 1;

// ICMP message: type, code, checksum (16-bit, network order), identifier, sequence, data.
quint16 InternetChecksum(const quint8 *bytes, size_t size)
{
    // Sums the bytes as big-endian 16-bit words, pads an odd last byte with a zero low byte, folds
    // the carries back in and returns the one's complement. For example, 0xFFFF + 0x0002 = 0x10001
    // folds to 0x0002 and gives 0xFFFD.
    quint32 sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2)
        sum += quint32(bytes[i] << 8 | bytes[i + 1]);
    if (size % 2 != 0)
        sum += quint32(bytes[size - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

std::array<quint8, 8 + EchoData.size()> EchoMessage(quint16 identifier)
{
    // Bytes 2 and 3 are still zero when the checksum is computed over the whole message, and they
    // are filled with it afterwards.
    std::array<quint8, 8 + EchoData.size()> message{};
    message[0] = EchoRequest;
    message[4] = quint8(identifier >> 8);
    message[5] = quint8(identifier);
    message[6] = quint8(EchoSequence >> 8);
    message[7] = quint8(EchoSequence);
    std::memcpy(message.data() + 8, EchoData.data(), EchoData.size());
    const quint16 checksum = InternetChecksum(message.data(), message.size());
    message[2] = quint8(checksum >> 8);
    message[3] = quint8(checksum);
    return message;
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { if (m_fd >= 0) ::close(m_fd); }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Sends one echo request on `fd` and waits for the matching reply. A raw socket
// receives the IP header in front of each message and sees every ICMP message of
// the host (on loopback also our own request), so replies are matched by type,
// identifier and sequence; a datagram socket's kernel does the matching itself.
bool Echo(int fd, const QHostAddress &address, bool raw, int timeoutMs)
{
    // The process id, cut to 16 bits, is what a raw socket uses to tell this process's replies
    // apart.
    const quint16 identifier = quint16(::getpid());
    const auto message = EchoMessage(identifier);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(address.toIPv4Address());
    if (::sendto(fd, message.data(), message.size(), 0, reinterpret_cast<const sockaddr *>(&target), sizeof target)
        != ssize_t(message.size()))
        return false;

    // A timeout of -1 gives a timer that never expires, and its remainingTime of -1 makes poll
    // wait without limit.
    const QDeadlineTimer deadline(timeoutMs);
    std::array<quint8, 1500> buffer{};
    while (!deadline.hasExpired()) {
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, int(deadline.remainingTime()));
        // Only an interrupting signal retries, with the time left. Any other poll error, or 0 when
        // the time is up, ends the check as absent.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t received = ::recvfrom(fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr *>(&from),
                                            &fromSize);
        if (received <= 0 || from.sin_addr.s_addr != target.sin_addr.s_addr)
            continue;
        size_t offset = 0;
        if (raw) {
            // For example, a first byte of 0x45 gives 5 words, so the ICMP message starts at
            // offset 20 and a usable reply has at least 28 bytes.
            offset = size_t(buffer[0] & 0x0F) * 4;   // IP header length in 32-bit words
            if (size_t(received) < offset + 8)
                continue;
            const quint16 replyIdentifier = quint16(buffer[offset + 4] << 8 | buffer[offset + 5]);
            if (replyIdentifier != identifier)
                continue;
        } else if (received < 8) {
            continue;
        }
        const quint16 sequence = quint16(buffer[offset + 6] << 8 | buffer[offset + 7]);
        // Type 0, code 0 and our sequence make an echo reply. Our own request (type 8), seen on
        // loopback through a raw socket, fails this test and the loop waits on.
        if (buffer[offset] == EchoReply && buffer[offset + 1] == 0 && sequence == EchoSequence)
            return true;
    }
    return false;
}

bool TcpProbe(const QHostAddress &address, quint16 port, int timeoutMs)
{
    QTcpSocket socket;
    socket.connectToHost(address, port);
    if (socket.waitForConnected(timeoutMs)) {
        // abort drops the connection at once instead of waiting for a graceful close.
        socket.abort();
        return true;
    }
    // A refusal still proves that the host is there.
    return socket.error() == QAbstractSocket::ConnectionRefusedError;
}

} // namespace

std::optional<bool> CheckPresenceBy(PresenceMethod method, const QHostAddress &address, quint16 tcpPort,
                                    int timeoutMs)
{
    if (method == PresenceMethod::TcpConnect)
        return TcpProbe(address, tcpPort, timeoutMs);
    // The ICMP methods handle only IPv4. Any other address gives nothing, so CheckPresence moves
    // on to the TCP probe.
    if (address.protocol() != QAbstractSocket::IPv4Protocol)
        return std::nullopt;
    const bool raw = method == PresenceMethod::IcmpRaw;
    FileDescriptor socket(::socket(AF_INET, (raw ? SOCK_RAW : SOCK_DGRAM) | SOCK_CLOEXEC, IPPROTO_ICMP));
    if (socket.get() < 0)
        return std::nullopt;
    return Echo(socket.get(), address, raw, timeoutMs);
}

PresenceResult CheckPresence(const QHostAddress &address, quint16 fallbackTcpPort, int timeoutMs)
{
    // TcpConnect always gives a verdict. For example, an IPv6 address makes both ICMP methods give
    // nothing, and the result reports TcpConnect.
    for (const PresenceMethod method : {PresenceMethod::IcmpDatagram, PresenceMethod::IcmpRaw, PresenceMethod::TcpConnect}) {
        if (const auto present = CheckPresenceBy(method, address, fallbackTcpPort, timeoutMs))
            return {*present, method};
    }
    return {};
}
