// Screen data over a serial line held to its baud rate. A pseudo-terminal takes
// bytes as fast as they are written and its driver reports an empty output queue at
// once, so idle gaps between packets and drains that give up too early never show
// on it. Here the virtual controller takes bytes off the pseudo-terminal's master
// no faster than the wire carries them (10 bits a byte), and the port's question
// for the bytes its driver still holds (TIOCOUTQ, answered below for this one
// line) gets the bytes written to the line and not yet on the wire: what a UART's
// queue would hold.
//
// Counters, over the image's packets (from the first byte after the start and
// detect frames and the settle time to the image's last byte):
//   line_share    wire time of those bytes / the time they took: the share of the
//                 line in use (the goal at 115200 baud is at least 97%)
//   gap_ms        the idle time per packet
//   wire_s        the image's wire time at that baud rate

#include "comm/commerror.h"
#include "comm/serialchannel.h"
#include "sim/virtualcontroller.h"

#include "screendataimage.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <thread>

namespace {

// The one line whose output queue is answered here: the device of its slave end,
// the bytes written to it and the bytes its reader has taken off the wire.
std::atomic<dev_t> g_lineDevice{0};
std::atomic<qint64> g_lineWritten{0};
std::atomic<qint64> g_lineSent{0};

bool IsLine(int fd)
{
    struct stat status{};
    return g_lineDevice.load() != 0 && ::fstat(fd, &status) == 0 && S_ISCHR(status.st_mode)
        && status.st_rdev == g_lineDevice.load();
}

template <typename Function>
Function Real(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

// The driver's output queue of the rate-limited line: written but not yet on the
// wire. Every other request goes to the C library as it is.
extern "C" int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list arguments;
    va_start(arguments, request);
    void *argument = va_arg(arguments, void *);
    va_end(arguments);
    static const auto real = Real<int (*)(int, unsigned long, ...)>("ioctl");
    if (request == TIOCOUTQ && IsLine(fd)) {
        *static_cast<int *>(argument) = int(g_lineWritten.load() - g_lineSent.load());
        return 0;
    }
    return real(fd, request, argument);
}

// Counts what the port writes to the line.
extern "C" ssize_t write(int fd, const void *bytes, size_t count)
{
    static const auto real = Real<ssize_t (*)(int, const void *, size_t)>("write");
    const ssize_t written = real(fd, bytes, count);
    if (written > 0 && IsLine(fd))
        g_lineWritten += written;
    return written;
}

namespace {

using Clock = std::chrono::steady_clock;

// The controller end of a line of `baud`: reads what the wire would have carried by
// now, feeds it to a virtual controller and writes its answers back at once.
class RateLimitedLine
{
public:
    // The span counts the bytes after the first `skipBytes`.
    RateLimitedLine(int baud, qint64 skipBytes) : m_baud(baud), m_skip(skipBytes)
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        m_slavePath = QString::fromLocal8Bit(::ptsname(m_master));
        m_heldSlave = ::open(::ptsname(m_master), O_RDWR | O_NOCTTY | O_CLOEXEC);
        struct stat status{};
        if (m_heldSlave < 0 || ::fstat(m_heldSlave, &status) != 0)
            return;
        termios settings{};
        if (m_heldSlave >= 0 && ::tcgetattr(m_heldSlave, &settings) == 0) {
            ::cfmakeraw(&settings);
            ::tcsetattr(m_heldSlave, TCSANOW, &settings);
        }
        g_lineWritten = 0;
        g_lineSent = 0;
        g_lineDevice = status.st_rdev;
        m_thread = std::thread([this] { Serve(); });
    }
    ~RateLimitedLine()
    {
        Stop();
        g_lineDevice = 0;
        for (int fd : {m_heldSlave, m_master})
            if (fd >= 0)
                ::close(fd);
    }

    bool ready() const { return m_thread.joinable(); }
    QString slavePath() const { return m_slavePath; }
    int images() const { return m_images.load(); }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // After Stop: the span's time on the line in seconds, and its bytes.
    double spanSeconds() const { return std::chrono::duration<double>(m_last - m_first).count(); }
    qint64 spanBytes() const { return m_spanBytes; }

private:
    void Serve()
    {
        VirtualController controller;
        controller.SetImageSink([this](int, const QByteArray &) { ++m_images; });
        const auto answer = [this](const QByteArray &bytes) {
            if (!bytes.isEmpty() && ::write(m_master, bytes.constData(), size_t(bytes.size())) != bytes.size())
                m_stop = true;
        };
        const double bytesPerSecond = m_baud / 10.0;
        const auto wireTime = [bytesPerSecond](qint64 bytes) {
            return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(bytes / bytesPerSecond));
        };
        // At most what a millisecond carries leaves the queue at a time, and only
        // once its wire time has passed; a quiet line owes nothing.
        const int chunk = int(qBound(1.0, bytesPerSecond / 1000.0, 65536.0));
        Clock::time_point lineFree = Clock::now();
        bool continuing = false;
        qint64 total = 0;
        static char buffer[65536];
        while (!m_stop) {
            pollfd waiting{m_master, POLLIN, 0};
            int queued = 0;
            if (::poll(&waiting, 1, 20) <= 0 || ::ioctl(m_master, FIONREAD, &queued) != 0 || queued <= 0) {
                continuing = false;
                answer(controller.FeedStream(QByteArray(), true));
                continue;
            }
            const int take = qMin(queued, chunk);
            // A byte that was waiting when the last one left goes out right after
            // it (a late wake-up of this thread is no gap on the line); after a
            // quiet spell the line starts now.
            if (!continuing)
                lineFree = qMax(lineFree, Clock::now());
            const Clock::time_point started = lineFree;
            lineFree += wireTime(take);
            std::this_thread::sleep_until(lineFree);
            const ssize_t got = ::read(m_master, buffer, size_t(take));
            if (got <= 0)
                continue;
            continuing = ::ioctl(m_master, FIONREAD, &queued) == 0 && queued > 0;
            if (total >= m_skip) {
                if (m_spanBytes == 0)
                    m_first = started;
                m_spanBytes += got;
                m_last = lineFree;
            }
            total += got;
            g_lineSent += got;
            answer(controller.FeedStream(QByteArray(buffer, got)));
        }
    }

    int m_baud;
    int m_master = -1;
    int m_heldSlave = -1;
    QString m_slavePath;
    qint64 m_skip;
    qint64 m_spanBytes = 0;
    Clock::time_point m_first, m_last;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_images{0};
    std::thread m_thread;
};

// Args: the baud rate and the image size; one transfer (their wire time is the cost).
void SerialOverRateLimitedLine(benchmark::State &state)
{
    const int baud = int(state.range(0));
    const QByteArray image = ValidScreenDataImage(state.range(1));
    SerialSettings settings;
    settings.portNumber = 1;
    settings.baudRate = baud;
    double lineShare = 0, gapMs = 0;
    for (auto _ : state) {
        // The start and detect frames (16 bytes) come before the settle time.
        RateLimitedLine line(baud, 16);
        if (!line.ready()) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        settings.device = line.slavePath();
        SerialChannel port(settings);
        if (const CommError error = port.SendImage(image); error != CommError::None || line.images() != 1) {
            const std::string reason = "the transfer failed over the rate-limited line: "
                + std::string(CommErrorName(error)) + ", images received " + std::to_string(line.images());
            state.SkipWithError(reason.c_str());
            return;
        }
        line.Stop();
        const double wire = double(line.spanBytes()) * 10.0 / baud;
        const qint64 packets = (image.size() + settings.packetSizeBytes - 1) / settings.packetSizeBytes;
        lineShare = line.spanSeconds() > 0 ? wire / line.spanSeconds() : 0;
        gapMs = (line.spanSeconds() - wire) * 1e3 / double(packets);
    }
    state.counters["line_share"] = lineShare;
    state.counters["gap_ms"] = gapMs;
    state.counters["wire_s"] = double(image.size()) * 10.0 / baud;
    state.SetBytesProcessed(qint64(state.iterations()) * image.size());
}
BENCHMARK(SerialOverRateLimitedLine)
    ->Args({2400, 4 * 1024})
    ->Args({115200, 128 * 1024})
    ->Args({921600, 512 * 1024})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
