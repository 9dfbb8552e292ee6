// The WAN server under load on loopback: many remote controllers (brivane-sim
// --wan, a process of its own) register and send heartbeats to one server running
// in this process. Every socket is on 127.0.0.1, every run is bounded in devices
// and seconds. Counters:
//   devices          controllers registered and online at the same time
//   rss_per_device   growth of this process's resident memory per device (the
//                    server's share: the controllers live in the other process)
//   hb_p50_us, hb_p99_us   heartbeat answer latency as the controllers measured it,
//                    the connection storm included
//   steady_p50_us, steady_p99_us   the same for heartbeats sent once every device
//                    was connected
//   answered         heartbeat answers / heartbeats sent
// The delivery case assigns one image to 100 online devices at once and measures
// until every one of them acknowledged it.

#include "wan/wanserver.h"

#include "screendataimage.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

void RaiseFileLimit()
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
}

// Resident memory of this process in kB.
long ResidentKb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    }
    return 0;
}

int Online(const WanServer &server)
{
    int online = 0;
    for (const auto &device : server.Devices())
        online += device.online ? 1 : 0;
    return online;
}

bool WaitUntil(const std::function<bool()> &condition, int seconds)
{
    const QDeadlineTimer deadline(seconds * 1000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

struct Fleet
{
    QProcess process;

    Fleet(quint16 port, int count, int heartbeatMs, int seconds)
    {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(BRIVANE_BIN_DIR "/brivane-sim"),
                      {u"--wan"_s, u"127.0.0.1:%1"_s.arg(port), u"--count"_s, QString::number(count),
                       u"--heartbeat-ms"_s, QString::number(heartbeatMs), u"--max-seconds"_s,
                       QString::number(seconds), u"--sn"_s, u"LOAD"_s});
        process.waitForStarted(10000);
    }
    ~Fleet()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(10000))
                process.kill();
        }
    }
    // The closing line of the controllers, after SIGTERM.
    QString Finish()
    {
        QByteArray output;
        process.terminate();
        while (process.state() != QProcess::NotRunning) {
            process.waitForReadyRead(200);
            output += process.readAll();
        }
        output += process.readAll();
        for (const QByteArray &line : output.split('\n')) {
            if (line.startsWith("stopped:"))
                return QString::fromUtf8(line);
        }
        return {};
    }
};

WanServerSettings Settings(const QTemporaryDir &dir)
{
    WanServerSettings settings;
    settings.listenAddress = u"127.0.0.1"_s;
    settings.stagingFolder = dir.filePath(u"WAN"_s);
    return settings;
}

void BM_WanHeartbeats(benchmark::State &state)
{
    RaiseFileLimit();
    const int count = int(state.range(0));
    const int heartbeatMs = int(state.range(1));
    const int runSeconds = 20;
    for (auto _ : state) {
        QTemporaryDir dir;
        WanRegisterSettings registerSettings;
        registerSettings.sqliteFile = dir.filePath(u"Network.db"_s);
        auto reg = std::make_shared<WanDeviceRegister>(registerSettings);
        WanServer server(Settings(dir), reg);
        if (server.Start(u"127.0.0.1"_s, 0) != WanServer::StartError::None) {
            state.SkipWithError("the server cannot listen");
            return;
        }
        const long before = ResidentKb();
        Fleet fleet(server.port(), count, heartbeatMs, runSeconds + 60);
        if (!WaitUntil([&] { return Online(server) == count; }, 60)) {
            state.SkipWithError(QString(u"only %1 of %2 devices came online"_s.arg(Online(server)).arg(count))
                                    .toUtf8().constData());
            return;
        }
        const long after = ResidentKb();
        // Heartbeats for a while with every device online.
        std::this_thread::sleep_for(std::chrono::seconds(runSeconds));
        const int online = Online(server);
        const QString summary = fleet.Finish();
        static const QRegularExpression pattern(
            u"(\\d+) heartbeats, (\\d+) answers.*answer p50 (\\d+) us, p99 (\\d+) us.*connected p50 (\\d+) us, p99 (\\d+) us"_s);
        const auto match = pattern.match(summary);
        if (!match.hasMatch()) {
            state.SkipWithError("the controllers gave no summary");
            return;
        }
        state.counters["devices"] = online;
        state.counters["rss_per_device_kB"] = double(after - before) / count;
        state.counters["hb_p50_us"] = match.captured(3).toDouble();
        state.counters["hb_p99_us"] = match.captured(4).toDouble();
        state.counters["steady_p50_us"] = match.captured(5).toDouble();
        state.counters["steady_p99_us"] = match.captured(6).toDouble();
        state.counters["answered"] = match.captured(2).toDouble() / std::max(1.0, match.captured(1).toDouble());
        server.Stop();
        const auto rows = reg->LoadAll();
        state.counters["register_rows"] = rows ? double(rows->size()) : -1.0;
    }
}
BENCHMARK(BM_WanHeartbeats)->Args({1000, 2000})->Args({10000, 10000})->Iterations(1)->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_WanDeliverTo100(benchmark::State &state)
{
    RaiseFileLimit();
    const int count = 100;
    const QByteArray image = ValidScreenDataImage(state.range(0));
    QTemporaryDir dir;
    WanServer server(Settings(dir), nullptr);
    if (server.Start(u"127.0.0.1"_s, 0) != WanServer::StartError::None) {
        state.SkipWithError("the server cannot listen");
        return;
    }
    Fleet fleet(server.port(), count, 60000, 600);
    if (!WaitUntil([&] { return Online(server) == count; }, 60)) {
        state.SkipWithError("the devices did not come online");
        return;
    }
    const auto idle = [&] {
        for (const auto &device : server.Devices()) {
            if (device.busy)
                return false;
        }
        return true;
    };
    WaitUntil(idle, 30);
    int sent = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 1; i <= count; ++i)
            server.AssignContent(u"LOAD%1"_s.arg(i), u"Screen1"_s, image);
        const bool done = WaitUntil([&] {
            for (const auto &device : server.Devices()) {
                if (device.busy || device.sendStatus != u"发送成功"_s)
                    return false;
            }
            return true;
        }, 120);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!done) {
            state.SkipWithError("not every device acknowledged the image");
            return;
        }
        sent += count;
    }
    state.counters["devices"] = count;
    state.SetBytesProcessed(qint64(sent) * image.size());
}
BENCHMARK(BM_WanDeliverTo100)->Arg(64 * 1024)->Arg(1024 * 1024)->Iterations(3)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
