// Screen data transfers to the virtual controller on loopback: the LAN (UDP, one
// answer per packet), the WiFi link (TCP) and the serial line (a pseudo-terminal).
// The controller runs in-process on a thread of its own; every socket is bound to
// 127.0.0.1 and every benchmark runs a fixed, small number of transfers.
//
// A pseudo-terminal is not held to a baud rate, so for the serial line the time on
// the wire is computed (bytes x 10 bits / baud: start bit, 8 data bits, stop bit) and
// the measured time is the software's own overhead (open, detect with its 300 ms
// settle, start handshake, packet writes and drains, final answer). Counters:
//   wire_s        the time the image takes on a real line at that baud rate
//   overhead_s    the measured time of one transfer over the pseudo-terminal
//   efficiency    wire_s / (wire_s + overhead_s), the share of a real transfer that
//                 is spent on the line
// 1 MB at 9600 baud takes about 18 minutes on a real wire (1048576 x 10 / 9600 s);
// the 9600 baud case sends 64 KB, which already shows the ratio.

#include "comm/lanchannel.h"
#include "comm/serialchannel.h"
#include "comm/wifichannel.h"
#include "sim/virtualcontroller.h"

#include "freeport.h"
#include "screendataimage.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

namespace {

constexpr qsizetype OneMegabyte = 1024 * 1024;

void WriteAll(int fd, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        written += n;
    }
}

// The controller side of one channel on a thread, until destroyed.
class LoopbackController
{
public:
    enum class Kind { Udp, Tcp, Pty };

    explicit LoopbackController(Kind kind)
        : m_kind(kind)
    {
        if (kind == Kind::Pty) {
            m_fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (m_fd < 0 || ::grantpt(m_fd) != 0 || ::unlockpt(m_fd) != 0)
                return;
            m_ptyPath = QString::fromLocal8Bit(::ptsname(m_fd));
            m_heldSlave = ::open(::ptsname(m_fd), O_RDWR | O_NOCTTY | O_CLOEXEC);
            termios settings{};
            if (m_heldSlave >= 0 && ::tcgetattr(m_heldSlave, &settings) == 0) {
                ::cfmakeraw(&settings);
                ::tcsetattr(m_heldSlave, TCSANOW, &settings);
            }
        } else {
            m_fd = ::socket(AF_INET, (kind == Kind::Udp ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t size = sizeof address;
            if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
                || (kind == Kind::Tcp && ::listen(m_fd, 2) != 0)
                || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &size) != 0)
                return;
            m_port = ntohs(address.sin_port);
        }
        m_thread = std::thread([this] { Serve(); });
    }
    ~LoopbackController()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (int fd : {m_client, m_heldSlave, m_fd})
            if (fd >= 0)
                ::close(fd);
    }

    bool ready() const { return m_thread.joinable(); }
    quint16 port() const { return m_port; }
    QString ptyPath() const { return m_ptyPath; }
    int imagesReceived() const { return m_images.load(); }

private:
    void Serve()
    {
        m_controller.SetImageSink([this](int, const QByteArray &) { ++m_images; });
        static char buffer[65536];
        while (!m_stop) {
            const int fd = m_client >= 0 ? m_client : m_fd;
            pollfd waiting{fd, POLLIN, 0};
            const int ready = ::poll(&waiting, 1, 50);
            if (ready <= 0) {
                if (ready == 0 && m_kind != Kind::Udp && (m_client >= 0 || m_kind == Kind::Pty))
                    WriteAll(fd, m_controller.FeedStream(QByteArray(), true));
                continue;
            }
            if (m_kind == Kind::Udp) {
                sockaddr_in from{};
                socklen_t fromSize = sizeof from;
                const ssize_t got = ::recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &fromSize);
                const QByteArray answer = got >= 0 ? m_controller.FeedDatagram(QByteArray(buffer, got)) : QByteArray();
                if (!answer.isEmpty())
                    ::sendto(m_fd, answer.constData(), size_t(answer.size()), 0, reinterpret_cast<sockaddr *>(&from), fromSize);
            } else if (m_kind == Kind::Tcp && m_client < 0) {
                m_client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
                m_controller.Reset();
            } else {
                const ssize_t got = ::read(fd, buffer, sizeof buffer);
                if (got <= 0 && m_kind == Kind::Tcp) {
                    ::close(m_client);
                    m_client = -1;
                    m_controller.Reset();
                } else if (got > 0) {
                    WriteAll(fd, m_controller.FeedStream(QByteArray(buffer, got)));
                }
            }
        }
    }

    Kind m_kind;
    VirtualController m_controller;
    int m_fd = -1;
    int m_client = -1;
    int m_heldSlave = -1;
    quint16 m_port = 0;
    QString m_ptyPath;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_images{0};
    std::thread m_thread;
};

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Throughput, packets per image and the mean time per packet (on the LAN: the
// packet out and the controller's 0x80 back).
void Report(benchmark::State &state, qsizetype imageBytes, qsizetype packetBytes, int transfers, double measuredSeconds)
{
    const qsizetype packets = (imageBytes + packetBytes - 1) / packetBytes;
    state.SetBytesProcessed(qint64(transfers) * imageBytes);
    state.counters["packets"] = double(packets);
    state.counters["per_packet_us"] = transfers > 0 ? measuredSeconds * 1e6 / (double(packets) * transfers) : 0.0;
}

// LAN: 1 MB in packets of PacketSize bytes, each answered by 0x80 before the next.
void LanTransfer(benchmark::State &state)
{
    LoopbackController controller(LoopbackController::Kind::Udp);
    if (!controller.ready()) {
        state.SkipWithError("no loopback UDP socket");
        return;
    }
    LanSettings settings;
    settings.broadcast = QHostAddress(QHostAddress::LocalHost);
    settings.port = controller.port();
    settings.localPort = FreeUdpPort();
    settings.packetSizeBytes = int(state.range(0));
    const QByteArray image = ValidScreenDataImage(OneMegabyte);
    int transfers = 0;
    double measuredSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        LanChannel channel(settings);
        if (channel.SendImage(image) != CommError::None) {
            state.SkipWithError("LAN transfer failed");
            return;
        }
        measuredSeconds += SecondsSince(start);
        ++transfers;
    }
    Report(state, image.size(), settings.packetSizeBytes, transfers, measuredSeconds);
}
BENCHMARK(LanTransfer)->Arg(1024)->Arg(8192)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// WiFi: 1 MB over TCP in packets of TcpBuffer bytes, no per-packet answer. Includes
// the presence check of the controller's address and the connection.
void WiFiTransfer(benchmark::State &state)
{
    LoopbackController controller(LoopbackController::Kind::Tcp);
    if (!controller.ready()) {
        state.SkipWithError("no loopback TCP socket");
        return;
    }
    WiFiSettings settings;
    settings.address = QHostAddress(QHostAddress::LocalHost);
    settings.port = controller.port();
    settings.packetSizeBytes = int(state.range(0));
    settings.electricalByte = 0x13;
    const QByteArray image = ValidScreenDataImage(OneMegabyte);
    int transfers = 0;
    double measuredSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        WiFiChannel channel(settings);
        if (channel.SendImage(image) != CommError::None) {
            state.SkipWithError("WiFi transfer failed");
            return;
        }
        measuredSeconds += SecondsSince(start);
        ++transfers;
    }
    Report(state, image.size(), state.range(0), transfers, measuredSeconds);
}
BENCHMARK(WiFiTransfer)->Arg(1024)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Serial over a pseudo-terminal: args are the baud rate and the image size.
void SerialTransfer(benchmark::State &state)
{
    LoopbackController controller(LoopbackController::Kind::Pty);
    if (!controller.ready()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    const int baud = int(state.range(0));
    SerialSettings settings;
    settings.portNumber = 1;
    settings.device = controller.ptyPath();
    settings.baudRate = baud;
    const QByteArray image = ValidScreenDataImage(state.range(1));
    const int packetBytes = settings.packetSizeBytes;
    int transfers = 0;
    double measuredSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        SerialChannel port(settings);
        if (port.SendImage(image) != CommError::None) {
            state.SkipWithError("serial transfer failed");
            return;
        }
        measuredSeconds += SecondsSince(start);
        ++transfers;
    }
    Report(state, image.size(), packetBytes, transfers, measuredSeconds);
    // Frames on the wire: the start frame and the detect frame, then the image.
    const double wireSeconds = double(image.size() + 16) * 10.0 / baud;
    const double overheadSeconds = measuredSeconds / transfers;
    state.counters["wire_s"] = wireSeconds;
    state.counters["overhead_s"] = overheadSeconds;
    state.counters["efficiency"] = wireSeconds / (wireSeconds + overheadSeconds);
}
BENCHMARK(SerialTransfer)
    ->Args({9600, 64 * 1024})
    ->Args({115200, OneMegabyte})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
