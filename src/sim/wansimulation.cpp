/*
 * Parses the --wan options into a WanFleetSettings, raises the process's open-file limit, installs
 * SIGINT and SIGTERM handlers and runs a WanFleet in the calling thread, printing its log lines to
 * stdout. When an output directory is given, each image a device receives is written there under a
 * name derived from its SN. After Run returns it prints a summary built from the fleet's Stats,
 * with the 50th and 99th percentile heartbeat answer latencies. Option errors end early with exit
 * code 2 through Fail, before any socket is opened.
 */
#include "sim/wansimulation.h"

#include "persistence/safefile.h"
#include "sim/wanfleet.h"

#include <QDir>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Set only by OnWanSignal; sig_atomic_t keeps a write from a signal handler well defined, and Run
// polls the flag through the stop callback.
volatile sig_atomic_t g_wanStop = 0;

void OnWanSignal(int)
{
    g_wanStop = 1;
}

// Each option lives in a function-local static so that AddWanSimulationOptions and
// RunWanSimulation refer to the same QCommandLineOption objects that isSet and value look up.
const QCommandLineOption &WanOption()
{
    static const QCommandLineOption option(
        u"wan"_s,
        u"Play remote controllers that connect to the WAN server at HOST:PORT; with several servers, device i starts "
        "on the i-th (modulo their number)."_s,
        u"HOST:PORT[,HOST:PORT...]"_s);
    return option;
}
const QCommandLineOption &CountOption()
{
    static const QCommandLineOption option(u"count"_s, u"Number of remote controllers (default 1)."_s, u"N"_s);
    return option;
}
const QCommandLineOption &SnOption()
{
    static const QCommandLineOption option(u"sn"_s, u"SN prefix: the devices are PREFIX1, PREFIX2, ... (default SIM)."_s,
                                           u"PREFIX"_s);
    return option;
}
const QCommandLineOption &SameSnOption()
{
    static const QCommandLineOption option(u"same-sn"_s, u"Every device registers with the prefix alone."_s);
    return option;
}
const QCommandLineOption &HeartbeatOption()
{
    static const QCommandLineOption option(u"heartbeat-ms"_s, u"Heartbeat interval (default 60000)."_s, u"MS"_s);
    return option;
}
const QCommandLineOption &ReconnectOption()
{
    static const QCommandLineOption option(
        u"reconnect-ms"_s, u"A device whose connection closes dials the next server after MS (default: never)."_s,
        u"MS"_s);
    return option;
}
const QCommandLineOption &WanFaultOption()
{
    static const QCommandLineOption option(u"wan-fault"_s, u"silent-image | trickle | coalesce | slow-ack."_s, u"KIND"_s);
    return option;
}

// Reports an option error on stderr and gives the exit code 2 that RunWanSimulation returns.
int Fail(const QString &message)
{
    std::fprintf(stderr, "brivane-sim: %s\n", message.toLocal8Bit().constData());
    return 2;
}

} // namespace

void AddWanSimulationOptions(QCommandLineParser &parser)
{
    parser.addOptions({WanOption(), CountOption(), SnOption(), SameSnOption(), HeartbeatOption(), WanFaultOption(),
                       ReconnectOption()});
}

std::optional<int> RunWanSimulation(const QCommandLineParser &parser, const QString &outDir, int maxSeconds)
{
    if (!parser.isSet(WanOption()))
        return std::nullopt;
    WanFleetSettings settings;
    bool ok = false;
    // Every comma-separated target must parse, and one bad entry ends the run. Example: "a:1,b:2"
    // first fills moreServers with a:1 and b:2.
    for (const QString &target : parser.value(WanOption()).split(QLatin1Char(','))) {
        // The last colon splits host from port, and colon > 0 requires a non-empty host; a target
        // without a colon gets port 0 and is refused.
        const qsizetype colon = target.lastIndexOf(QLatin1Char(':'));
        const uint port = colon > 0 ? target.mid(colon + 1).toUInt(&ok) : 0;
        if (!ok || port == 0 || port > 0xFFFF)
            return Fail(u"bad server \"%1\": give HOST:PORT"_s.arg(target));
        settings.moreServers.emplace_back(target.left(colon), quint16(port));
    }
    // The first server is the fleet's own host and port.
    settings.host = settings.moreServers.front().first;
    settings.port = settings.moreServers.front().second;
    // Continuing the example: host a, port 1, and moreServers keeps only b:2, so host:port counts
    // as the first server.
    settings.moreServers.erase(settings.moreServers.begin());
    if (parser.isSet(ReconnectOption())) {
        const int ms = parser.value(ReconnectOption()).toInt(&ok);
        if (!ok || ms < 1)
            return Fail(u"--reconnect-ms takes a positive number"_s);
        settings.reconnect = std::chrono::milliseconds(ms);
    }
    if (parser.isSet(CountOption())) {
        settings.count = parser.value(CountOption()).toInt(&ok);
        if (!ok || settings.count < 1 || settings.count > 100000)
            return Fail(u"--count takes a number from 1 to 100000"_s);
    }
    if (parser.isSet(HeartbeatOption())) {
        const int ms = parser.value(HeartbeatOption()).toInt(&ok);
        if (!ok || ms < 1)
            return Fail(u"--heartbeat-ms takes a positive number"_s);
        settings.heartbeat = std::chrono::milliseconds(ms);
    }
    if (parser.isSet(SnOption()))
        settings.snPrefix = parser.value(SnOption());
    settings.sameSn = parser.isSet(SameSnOption());
    if (parser.isSet(WanFaultOption())) {
        const QString kind = parser.value(WanFaultOption());
        bool known = false;
        // None is not in the list, so only the four named kinds are accepted, each compared
        // against its WanFaultName.
        for (const WanFault fault : {WanFault::SilentImage, WanFault::Trickle, WanFault::Coalesce, WanFault::SlowAck}) {
            if (kind == QLatin1String(WanFaultName(fault))) {
                settings.fault = fault;
                known = true;
            }
        }
        if (!known)
            return Fail(u"unknown fault \"%1\""_s.arg(kind));
    }

    // Every device holds a socket: take the open-file limit the system allows.
    rlimit files{};
    // Raises the soft limit to the hard limit; a failure of either call is passed over, and the
    // fleet runs with the limit it had.
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    // The handler only sets g_wanStop; the fleet sees it at its next check of the stop callback,
    // so an interrupt still ends with the summary printed.
    struct sigaction action{};
    action.sa_handler = OnWanSignal;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);

    WanFleet fleet(settings);
    // Flushes after every line so each line reaches a reader of stdout as soon as it is printed,
    // even when stdout is a pipe.
    const auto print = [](const QString &line) {
        std::fputs(line.toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };
    fleet.SetLog(print);
    if (!outDir.isEmpty()) {
        QDir().mkpath(outDir);
        fleet.SetImageSink([outDir, print](const QString &sn, const QByteArray &image) {
            QString name;
            for (const QChar c : sn)
                name += c.isLetterOrNumber() && c.unicode() < 128 ? c : QLatin1Char('_');
            const QString path = QDir(outDir).filePath(name + u".bin"_s);
            if (WriteFileAtomically(path, image) == FileError::None)
                print(u"[%1] kept as %2"_s.arg(sn, path));
            else
                print(u"[%1] could not write %2"_s.arg(sn, path));
        });
    }
    print(u"ready"_s);
    // Without a positive maxSeconds the limit is 8760 hours, which stands for no limit; qint64
    // keeps maxSeconds * 1000 from overflowing int.
    const auto limit = maxSeconds > 0 ? std::chrono::milliseconds(qint64(maxSeconds) * 1000)
                                      : std::chrono::milliseconds(std::chrono::hours(24 * 365));
    // Run is false only for a bad address, reported here as exit code 2.
    if (!fleet.Run([] { return g_wanStop != 0; }, limit))
        return Fail(u"bad server address \"%1\""_s.arg(settings.host));
    const auto &stats = fleet.stats();
    // Takes the vector by value, so sorting leaves the fleet's stats untouched.
    const auto percentiles = [](std::vector<qint64> latencies) {
        std::sort(latencies.begin(), latencies.end());
        const auto at = [&](size_t p) {
            // The index is size * p / 100 capped at the last element: with 10 sorted latencies,
            // p50 takes index 5 and p99 takes index 9. An empty list gives 0.
            return latencies.empty() ? qint64(0) : latencies[std::min(latencies.size() - 1, latencies.size() * p / 100)];
        };
        return u"p50 %1 us, p99 %2 us"_s.arg(at(50)).arg(at(99));
    };
    // The connected figure is peakConnected, the most devices connected at once, not the count at
    // the end.
    print(u"stopped: %1 connected, %2 heartbeats, %3 answers, %4 commands, %5 images; heartbeat answer %6; "
          "with every device connected %7"_s.arg(stats.peakConnected).arg(stats.heartbeatsSent)
              .arg(stats.heartbeatAnswers).arg(stats.commands).arg(stats.images)
              .arg(percentiles(stats.latenciesMicros), percentiles(stats.steadyLatenciesMicros)));
    return 0;
}
