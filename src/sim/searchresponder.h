#pragma once

#include "frames/controllersearchpackets.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

class QCommandLineParser;

// One virtual controller as the search sees it: its MAC address and network
// settings, which a modify request for its MAC changes.
class SearchResponder
{
public:
    using Log = std::function<void(const QString &line)>;

    SearchResponder(const MacAddress &mac, const ControllerAddressing &settings, Log log = {});

    const MacAddress &mac() const { return m_mac; }
    const ControllerAddressing &settings() const { return m_settings; }

    // The answer to one datagram from `from` (for the log): the reply to a search
    // request, nothing to anything else. A modify request for this controller
    // takes effect at once.
    QByteArray Feed(const QByteArray &datagram, const QString &from);

private:
    MacAddress m_mac;
    ControllerAddressing m_settings;
    Log m_log;
};

// brivane-sim's search options: --search-mac, --search-ip, --search-mask,
// --search-gateway, --search-server, --search-name.
struct SearchOptions
{
    QCommandLineOption mac{QStringLiteral("search-mac"), QStringLiteral("MAC address the search reports (default 02-42-52-56-00-01)."), QStringLiteral("MAC")};
    QCommandLineOption ip{QStringLiteral("search-ip"), QStringLiteral("IP address the search reports (default 127.0.1.100)."), QStringLiteral("ADDR")};
    QCommandLineOption mask{QStringLiteral("search-mask"), QStringLiteral("Subnet mask (default 255.0.0.0)."), QStringLiteral("ADDR")};
    QCommandLineOption gateway{QStringLiteral("search-gateway"), QStringLiteral("Gateway (default 127.0.1.1)."), QStringLiteral("ADDR")};
    QCommandLineOption server{QStringLiteral("search-server"), QStringLiteral("WAN server ADDR:PORT the controller dials (default none: LAN mode)."), QStringLiteral("ADDR:PORT")};
    QCommandLineOption name{QStringLiteral("search-name"), QStringLiteral("Name of the controller (default \"LED\")."), QStringLiteral("NAME")};

    void AddTo(QCommandLineParser &parser) const;
    // The identity the options give; nothing (with `error` set) for a bad value.
    std::optional<std::pair<MacAddress, ControllerAddressing>> Identity(const QCommandLineParser &parser, QString &error) const;
};

// The search responder on a UDP socket of its own thread (beside the simulator's
// polling loop), answering every sender. Owned by brivane-sim's main().
class SearchThread
{
public:
    ~SearchThread();

    // Binds `address`:`port` (0: any free port) and starts answering; nothing when
    // the port cannot be had. The log is called on the search thread.
    static std::unique_ptr<SearchThread> Start(quint32 address, quint16 port, std::unique_ptr<SearchResponder> responder);
    quint16 port() const { return m_port; }

private:
    SearchThread() = default;
    void Run();

    int m_fd = -1;
    quint16 m_port = 0;
    std::unique_ptr<SearchResponder> m_responder;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
