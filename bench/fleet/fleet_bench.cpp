// A fleet of two WAN servers over one PostgreSQL register under load, on loopback:
// brivane-cli wan-server twice (the first with the HTTP interface), brivane-sim
// playing the controllers spread over both, and jobs asked for through the HTTP
// interface at a fixed rate for devices of either server. Every socket is on
// 127.0.0.1; every run is bounded in devices, jobs and seconds. Needs a PostgreSQL
// server (run it under pg_virtualenv: `pg_virtualenv build/bin/bench_fleet`).
// Counters:
//   devices          controllers online in the fleet before the jobs start
//   hb_p50_us, hb_p99_us   heartbeat answer latency as the controllers measured it
//   job_p50_ms, job_p99_ms  from sending the HTTP request to the outcome written
//                    after the controller's acknowledgement (the job's finished_ms,
//                    the database's clock, which is this machine's)
//   jobs_per_s       jobs done over the time from the first request to the last outcome
//   jobs_done        jobs done / jobs asked for

#include "fleettables.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// The same bytes go into the first server's token file and into the Bearer header of every HTTP
// request, so the two always agree.
const QByteArray Token = "bench-token";

// A program of build/bin with its output kept.
struct Program
{
    QProcess process;
    // Everything the process has printed so far, standard output and error merged, grown by
    // WaitFor and Finish.
    QByteArray output;

    // A program that fails to start is left not running, so a later WaitFor returns an empty
    // string at once rather than blocking.
    Program(const QString &name, const QStringList &arguments)
    {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(BRIVANE_BIN_DIR "/") + name, arguments);
        process.waitForStarted(10000);
    }
    // Gives the process 20 seconds to exit after a terminate before killing it, so no server or
    // simulator outlives its benchmark run.
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(20000))
                process.kill();
        }
    }
    // Returns the first capture group of the first match of `pattern` in all output read so far,
    // or an empty string if the deadline passes or the process exits first.
    QString WaitFor(const QString &pattern, int ms)
    {
        const QRegularExpression expression(pattern, QRegularExpression::MultilineOption);
        const QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired() && process.state() != QProcess::NotRunning) {
            // The match is tried before each read, so a line already read during an earlier wait
            // (the HTTP port line printed near the plain port line) is found without new output.
            const auto match = expression.match(QString::fromUtf8(output));
            if (match.hasMatch())
                return match.captured(1);
            process.waitForReadyRead(100);
            output += process.readAll();
            // The controllers log every command: keep only the tail.
            if (output.size() > 4 * 1024 * 1024)
                output = output.right(1024 * 1024);
        }
        return {};
    }
    // Unlike WaitFor, returns the whole matched line rather than a group, and only after the
    // process has been stopped and its remaining output read.
    QString Finish(const QString &pattern)
    {
        process.terminate();
        process.waitForFinished(60000);
        output += process.readAll();
        const auto match = QRegularExpression(pattern, QRegularExpression::MultilineOption).match(QString::fromUtf8(output));
        return match.hasMatch() ? match.captured(0) : QString();
    }
};

// finished_ms of the jobs that are done, by id.
std::map<qint64, qint64> FinishedJobs()
{
    // If the database cannot be opened or the query fails, the map is simply empty and every job
    // counts as not yet done.
    std::map<qint64, qint64> finished;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, u"bench-read"_s);
        // Only the database name is set here; host and user are left to the PostgreSQL client
        // library, which takes them from the environment pg_virtualenv sets up.
        db.setDatabaseName(qEnvironmentVariable("PGDATABASE", u"postgres"_s));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(u"SELECT id, finished_ms FROM fleet_job WHERE state = 'done'"_s))
                while (query.next())
                    finished[query.value(0).toLongLong()] = query.value(1).toLongLong();
        }
    }
    QSqlDatabase::removeDatabase(u"bench-read"_s);
    return finished;
}

// Nearest-rank on a sorted copy: with 200 values, p99 picks index 198; with one value every
// percentile is that value. An empty list gives -1, which shows as no data in the counters.
double Percentile(std::vector<qint64> values, size_t percent)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return double(values[std::min(values.size() - 1, values.size() * percent / 100)]);
}

// Arguments are the number of simulated controllers, jobs per second and seconds of jobs; {2000,
// 100, 10} asks for 1000 jobs over 2000 devices.
void BM_FleetJobs(benchmark::State &state)
{
    const int count = int(state.range(0));
    const int jobsPerSecond = int(state.range(1));
    const int jobSeconds = int(state.range(2));
    if (qEnvironmentVariableIsEmpty("PGHOST")) {
        state.SkipWithError("no PostgreSQL server: run under pg_virtualenv");
        return;
    }
    for (auto _ : state) {
        // A false answer skips the run before any process is started.
        if (!EmptyFleetTables()) {
            state.SkipWithError("the register cannot be reached");
            return;
        }
        // The directories are declared before the servers, so the servers are terminated before
        // their data directories are removed.
        QTemporaryDir dirs[2];
        std::unique_ptr<Program> servers[2];
        quint16 ports[2] = {};
        quint16 httpPort = 0;
        for (int i = 0; i < 2; ++i) {
            QFile config(dirs[i].filePath(u"LedConfig.ini"_s));
            config.open(QIODevice::WriteOnly);
            config.write("[Wan]\nRegister=postgresql\nRegisterDatabase="
                         + qEnvironmentVariable("PGDATABASE", u"postgres"_s).toUtf8() + "\nHeartbeat=120\n");
            config.close();
            // Port 0 lets the server pick a free port; the chosen one is read back from its log.
            QStringList arguments{u"wan-server"_s, u"--data-dir"_s, dirs[i].path(), u"--port"_s, u"0"_s,
                                  u"--name"_s, u"bench%1"_s.arg(i + 1), u"--max-seconds"_s, u"900"_s};
            if (i == 0) {
                QFile token(dirs[i].filePath(u"token"_s));
                token.open(QIODevice::WriteOnly);
                token.write(Token);
                token.close();
                ::chmod(QFile::encodeName(token.fileName()).constData(), 0600);
                arguments << u"--http"_s << u"0"_s << u"--token-file"_s << token.fileName();
            }
            servers[i] = std::make_unique<Program>(u"brivane-cli"_s, arguments);
            // On a timeout the empty capture converts to 0, which the check below turns into a
            // skipped run.
            ports[i] = quint16(servers[i]->WaitFor(u"^listening on port (\\d+)$"_s, 20000).toUInt());
            if (i == 0)
                httpPort = quint16(servers[i]->WaitFor(u"^http listening on [^:]+:(\\d+)"_s, 20000).toUInt());
        }
        if (!ports[0] || !ports[1] || !httpPort) {
            state.SkipWithError("a server did not start");
            return;
        }
        // The simulator spreads its controllers over both servers' ports; jobs below address them
        // as LOAD1 up to LOAD<count>.
        Program devices(u"brivane-sim"_s,
                        {u"--wan"_s, u"127.0.0.1:%1,127.0.0.1:%2"_s.arg(ports[0]).arg(ports[1]), u"--count"_s,
                         QString::number(count), u"--heartbeat-ms"_s, u"30000"_s, u"--sn"_s, u"LOAD"_s,
                         u"--max-seconds"_s, u"900"_s});

        QNetworkAccessManager manager;
        const auto request = [&](const QString &path) {
            QNetworkRequest r(QUrl(u"http://127.0.0.1:%1/api/%2"_s.arg(httpPort).arg(path)));
            r.setRawHeader("Authorization", "Bearer " + Token);
            r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
            return r;
        };
        // Blocks in a nested event loop until the device list arrives, then counts entries whose
        // "online" is true; a reply that is not a JSON array counts as 0.
        const auto online = [&] {
            QNetworkReply *reply = manager.get(request(u"devices"_s));
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            int n = 0;
            for (const QJsonValue &device : QJsonDocument::fromJson(reply->readAll()).array())
                n += device.toObject().value("online"_L1).toBool();
            reply->deleteLater();
            return n;
        };
        // Polls once a second for up to five minutes until every controller is online.
        const QDeadlineTimer connecting(300000);
        int nowOnline = 0;
        while ((nowOnline = online()) < count && !connecting.hasExpired())
            QThread::msleep(1000);
        if (nowOnline < count) {
            state.SkipWithError(u"only %1 of %2 devices came online"_s.arg(nowOnline).arg(count).toUtf8().constData());
            return;
        }

        // Jobs at a steady rate, each for a device drawn at random from either server.
        const int total = jobsPerSecond * jobSeconds;
        // A fixed seed gives the same sequence of target devices on every run.
        std::mt19937 random(7);
        std::map<qint64, qint64> sentMs;   // job id -> when its request left
        int answered = 0;
        int sent = 0;
        QEventLoop loop;
        QTimer pace;
        pace.setTimerType(Qt::PreciseTimer);
        const qint64 start = QDateTime::currentMSecsSinceEpoch();
        // Fires every millisecond; job n becomes due n × 1000 / rate ms after start (at 100 per
        // second, job 37 at 370 ms), and at most one job leaves per tick, so a late timer catches
        // up one job per millisecond.
        QObject::connect(&pace, &QTimer::timeout, [&] {
            const qint64 due = qint64(sent) * 1000 / jobsPerSecond;
            if (sent < total && QDateTime::currentMSecsSinceEpoch() - start >= due) {
                const QString sn = u"LOAD%1"_s.arg(int(random() % quint32(count)) + 1);
                const QByteArray body = QJsonDocument(QJsonObject{{u"devices"_s, QJsonArray{sn}},
                                                                  {u"command"_s, u"off"_s}})
                                            .toJson(QJsonDocument::Compact);
                // The send time is taken before the request is posted and compared later with the
                // database's finished_ms, both milliseconds since the epoch on this machine.
                const qint64 when = QDateTime::currentMSecsSinceEpoch();
                QNetworkReply *reply = manager.post(request(u"jobs"_s), body);
                QObject::connect(reply, &QNetworkReply::finished, [&, reply, when] {
                    // A reply with no job id still counts as answered but leaves no entry in
                    // sentMs, so that job lowers jobs_done rather than the latencies.
                    const QJsonArray ids = QJsonDocument::fromJson(reply->readAll()).object().value("jobs"_L1).toArray();
                    if (!ids.isEmpty())
                        sentMs[ids[0].toInteger()] = when;
                    reply->deleteLater();
                    if (++answered == total)
                        loop.quit();
                });
                ++sent;
            }
        });
        pace.start(1);
        // Bounds the wait when some replies never arrive: the loop ends a minute after the last
        // job was due.
        QTimer::singleShot((jobSeconds + 60) * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        pace.stop();

        // Every job's outcome, waiting up to a minute for the last ones.
        std::map<qint64, qint64> finished;
        const QDeadlineTimer settling(60000);
        // Reads the register at least once, then every 500 ms for up to a minute, stopping early
        // once every job with an id is done.
        do {
            finished = FinishedJobs();
            if (std::all_of(sentMs.begin(), sentMs.end(), [&](const auto &job) { return finished.count(job.first); }))
                break;
            QThread::msleep(500);
        } while (!settling.hasExpired());
        std::vector<qint64> latencies;
        qint64 first = std::numeric_limits<qint64>::max();
        qint64 last = 0;
        // `first` is the earliest send among jobs that got an id and `last` the latest outcome, so
        // throughput spans from first request to last finish.
        for (const auto &[id, when] : sentMs) {
            first = std::min(first, when);
            if (const auto done = finished.find(id); done != finished.end()) {
                latencies.push_back(done->second - when);
                last = std::max(last, done->second);
            }
        }
        // The simulator prints its heartbeat answer percentiles in its "stopped:" line once
        // terminated; without that line both heartbeat counters are -1.
        const QString summary = devices.Finish(u"^stopped:.*$"_s);
        static const QRegularExpression heartbeat(u"answer p50 (\\d+) us, p99 (\\d+) us"_s);
        const auto match = heartbeat.match(summary);
        state.counters["devices"] = nowOnline;
        state.counters["hb_p50_us"] = match.hasMatch() ? match.captured(1).toDouble() : -1;
        state.counters["hb_p99_us"] = match.hasMatch() ? match.captured(2).toDouble() : -1;
        state.counters["job_p50_ms"] = Percentile(latencies, 50);
        state.counters["job_p99_ms"] = Percentile(latencies, 99);
        // For example, 1000 jobs finishing 10400 ms after the first request gives about 96.2 jobs
        // per second.
        state.counters["jobs_per_s"] = last > first ? double(latencies.size()) * 1000.0 / double(last - first) : 0;
        // Divided by the jobs asked for, not those answered, so lost requests lower the share; max
        // guards a zero total.
        state.counters["jobs_done"] = double(latencies.size()) / std::max(1, total);
    }
}
BENCHMARK(BM_FleetJobs)->Args({2000, 100, 10})->Args({20000, 100, 30})->Iterations(1)->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
