#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <vector>

// How the simulated remote controllers misbehave, for tests of the server.
enum class WanFault {
    None,
    SilentImage,   // never acknowledges a screen data or firmware image, and goes on
                   // reporting the identity of what it had before
    Trickle,       // writes every packet one byte at a time
    Coalesce,      // sends its registration and first heartbeat in one write
    SlowAck,       // acknowledges a screen data or firmware announcement a second late
};

struct WanFleetSettings
{
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 10002;
    int count = 1;
    QString snPrefix = QStringLiteral("SIM");   // SNs are the prefix and a number from 1
    bool sameSn = false;                         // every device uses the prefix alone
    std::chrono::milliseconds heartbeat{60000};
    WanFault fault = WanFault::None;
    int connectsPerRound = 200;                  // connections opened per loop round
    // More servers: device i starts on server i modulo their number, host:port
    // being the first. With `reconnect`, a device whose connection closes or cannot
    // be made dials the next server that long after, as a controller behind a load
    // balancer would; without, it stays away.
    std::vector<std::pair<QString, quint16>> moreServers;
    std::chrono::milliseconds reconnect{0};
};

// N remote controllers in one thread: each connects to the WAN server, registers
// with its SN, sends heartbeats that carry the identity of the image it holds,
// answers commands as a controller does (power off, brightness, timed switch,
// heartbeat interval and the announcements are acknowledged) and keeps every image
// it receives.
class WanFleet
{
public:
    struct Stats
    {
        int connected = 0;
        int peakConnected = 0;
        long reconnects = 0;
        long heartbeatsSent = 0;
        long heartbeatAnswers = 0;
        long commands = 0;
        long images = 0;
        std::vector<qint64> latenciesMicros;   // heartbeat to answer
        // The same for heartbeats sent while every device was connected.
        std::vector<qint64> steadyLatenciesMicros;
    };

    explicit WanFleet(WanFleetSettings settings) : m_settings(std::move(settings)) {}

    void SetLog(std::function<void(const QString &)> log) { m_log = std::move(log); }
    void SetImageSink(std::function<void(const QString &sn, const QByteArray &image)> sink)
    {
        m_sink = std::move(sink);
    }

    // Runs until `stop` is set or `limit` has passed. False when the address is not
    // an IPv4 address.
    bool Run(const std::function<bool()> &stop, std::chrono::milliseconds limit);

    const Stats &stats() const { return m_stats; }

    // The SN of device `index` (from 0).
    QString SnOf(int index) const;

private:
    WanFleetSettings m_settings;
    std::function<void(const QString &)> m_log;
    std::function<void(const QString &, const QByteArray &)> m_sink;
    Stats m_stats;
};

const char *WanFaultName(WanFault fault);
