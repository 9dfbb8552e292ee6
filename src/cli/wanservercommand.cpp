/*
 * Parses the port, run limit, deliveries and HTTP options, then opens the device register, keeping
 * devices for this run only when it cannot be opened. It starts WanServer and assigns the
 * delivered images. With a PostgreSQL register or --http, it joins the fleet through FleetLink,
 * and with --http it also serves FleetHttpServer. The Qt event loop then runs until a signal or
 * the time limit. Signals only set a flag that a timer checks every 100 ms, and shutdown tears
 * down the HTTP server, the link and the server in that order.
 */
#include "cli/wanservercommand.h"

#include "cli/commandline.h"
#include "cli/fleetcontent.h"
#include "fleet/fleethttpserver.h"
#include "wan/fleetlink.h"
#include "wan/fleetstore.h"
#include "wan/wandeviceregister.h"
#include "wan/wanserver.h"
#include "persistence/ledconfig.h"
#include "persistence/safefile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHostInfo>
#include <QTimer>

#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// sig_atomic_t, volatile, is the type a signal handler may write and ordinary code may read.
volatile sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    // Only sets the flag; the poll timer turns it into a quit of the event loop.
    g_stop = 1;
}

void Log(const QString &line)
{
    // Each line is flushed at once, so a log read through a pipe is not held back.
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

const char *StartErrorText(WanServer::StartError error)
{
    switch (error) {
    case WanServer::StartError::Socket: return "cannot create the listening socket";
    case WanServer::StartError::Bind: return "cannot bind the port";
    case WanServer::StartError::Listen: return "cannot listen on the port";
    case WanServer::StartError::Thread: return "cannot start the server thread";
    case WanServer::StartError::None: break;
    }
    // Reached only for None, which callers check for before asking for text.
    return "";
}

// `--http [ADDRESS:]PORT`: loopback unless an address is given.
std::optional<FleetHttpSettings> ParseHttpAddress(const QString &text)
{
    // With no address part the address keeps its default value; the option text says that is
    // loopback.
    FleetHttpSettings settings;
    // The last colon is used so that the colons of an IPv6 address stay in the host part:
    // "[::1]:8443" gives host "::1" and port 8443, and "8080" has no colon and gives port 8080.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        QString host = text.left(colon);
        if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
            host = host.mid(1, host.size() - 2);
        // setAddress takes only literal addresses, so host names are refused.
        if (!settings.address.setAddress(host))
            return std::nullopt;
    }
    bool ok = false;
    const uint port = text.mid(colon + 1).toUInt(&ok);
    // Port 0 is accepted. "host:" fails because its empty port text does not parse.
    if (!ok || port > 0xFFFF)
        return std::nullopt;
    settings.port = quint16(port);
    return settings;
}

} // namespace

int RunWanServerCommand(const QStringList &args)
{
    CommandLine line("wan-server",
                     u"Runs the WAN server without a window (the register and the staging files of the data "
                     "directory) and logs registrations, heartbeats and deliveries until SIGINT or SIGTERM."_s);
    const QCommandLineOption portOption(u"port"_s, u"TCP port (default: Port of [Wan], 10002; 0 picks a free one)."_s,
                                        u"P"_s);
    const QCommandLineOption maxSecondsOption(u"max-seconds"_s, u"Stop after S seconds."_s, u"S"_s);
    const QCommandLineOption deliverOption(u"deliver"_s,
                                           u"Assign the screen data image FILE to device SN (repeatable)."_s,
                                           u"SN=FILE"_s);
    const QCommandLineOption httpOption(
        u"http"_s,
        u"Serve the fleet's HTTP interface and web page on [ADDRESS:]PORT (loopback unless ADDRESS is given)."_s,
        u"ADDRESS:PORT"_s);
    const QCommandLineOption tokenOption(
        u"token-file"_s, u"The bearer token of the HTTP interface: a file only its owner may read (chmod 600)."_s,
        u"FILE"_s);
    const QCommandLineOption certificateOption(u"tls-cert"_s, u"Speak HTTPS with this PEM certificate."_s, u"FILE"_s);
    const QCommandLineOption keyOption(u"tls-key"_s, u"The PEM private key of --tls-cert."_s, u"FILE"_s);
    const QCommandLineOption nameOption(
        u"name"_s, u"This server's name in a fleet sharing a PostgreSQL register (default: HOST:PORT)."_s, u"NAME"_s);
    for (const QCommandLineOption *option : {&portOption, &maxSecondsOption, &deliverOption, &httpOption, &tokenOption,
                                             &certificateOption, &keyOption, &nameOption})
        line.AddOption(*option);
    if (const auto exitCode = line.Parse(args))
        return *exitCode;
    if (!line.arguments().isEmpty())
        return line.Fail(u"unexpected argument \"%1\""_s.arg(line.arguments().first()));

    const LedConfig config;
    // The configured port is used unless --port is given; 0 lets the server pick a free port.
    quint16 port = config.WanPort();
    bool ok = true;
    if (line.isSet(portOption)) {
        const uint value = line.value(portOption).toUInt(&ok);
        if (!ok || value > 0xFFFF)
            return line.Fail(u"--port takes a number from 0 to 65535"_s);
        port = quint16(value);
    }
    // 0 means there is no time limit; the option itself takes only positive values.
    int maxSeconds = 0;
    if (line.isSet(maxSecondsOption)) {
        maxSeconds = line.value(maxSecondsOption).toInt(&ok);
        if (!ok || maxSeconds < 1)
            return line.Fail(u"--max-seconds takes a positive number"_s);
    }
    std::optional<FleetHttpSettings> http;
    if (line.isSet(httpOption)) {
        http = ParseHttpAddress(line.value(httpOption));
        if (!http)
            return line.Fail(u"--http takes [ADDRESS:]PORT, not \"%1\""_s.arg(line.value(httpOption)));
        if (!line.isSet(tokenOption))
            return line.Fail(u"--http needs --token-file"_s);
        // Either both TLS files are given or neither is.
        if (line.isSet(certificateOption) != line.isSet(keyOption))
            return line.Fail(u"--tls-cert and --tls-key go together"_s);
        http->certificateFile = line.value(certificateOption);
        http->keyFile = line.value(keyOption);
    }
    std::optional<BearerToken> token;
    if (http) {
        QString problem;
        // A token that cannot be read is a runtime fault, so it exits with 1, not as an argument
        // fault.
        token = BearerToken::FromFile(line.value(tokenOption), &problem);
        if (!token)
            return line.Fail(problem, 1);
    }
    struct Delivery
    {
        // The SN is the text before the first '='. The name is the file's complete base name, e.g.
        // "dir/show.v2.bin" gives "show.v2".
        QString sn;
        QString name;
        QByteArray image;
    };
    std::vector<Delivery> deliveries;
    for (const QString &value : line.parser().values(deliverOption)) {
        const qsizetype equals = value.indexOf(QLatin1Char('='));
        // equals <= 0 refuses both a value with no '=' and one with an empty SN, such as "=file".
        if (equals <= 0)
            return line.Fail(u"--deliver takes SN=FILE, not \"%1\""_s.arg(value));
        // The file must be a regular file no larger than FileLimits::ImageBytes.
        const FileReadResult image = ReadRegularFile(value.mid(equals + 1), FileLimits::ImageBytes);
        if (!image.ok())
            return line.Fail(u"cannot read \"%1\" (%2)"_s.arg(value.mid(equals + 1),
                                                               QLatin1String(FileErrorName(image.error))), 1);
        deliveries.push_back({value.left(equals), QFileInfo(value.mid(equals + 1)).completeBaseName(), image.bytes});
    }

    // Every device holds a connection: take the open-file limit the system allows.
    rlimit files{};
    // Raises only the soft limit, up to the hard limit, and only when it is lower; a failing
    // setrlimit is ignored.
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    auto deviceRegister = std::make_shared<WanDeviceRegister>(WanRegisterSettings::From(config));
    // A register that cannot be opened is not fatal; the run goes on with the fault logged.
    if (!deviceRegister->Open())
        Log(u"register not available (%1): devices are kept for this run only"_s.arg(deviceRegister->lastError()));
    WanServer server(WanServerSettings::From(config), deviceRegister);
    QObject::connect(&server, &WanServer::deviceRegistered, [](const QString &sn) { Log(u"registered %1"_s.arg(sn)); });
    QObject::connect(&server, &WanServer::deviceOffline, [](const QString &sn) { Log(u"offline %1"_s.arg(sn)); });
    QObject::connect(&server, &WanServer::heartbeatReceived, [](const QString &sn, const QString &identity) {
        Log(u"heartbeat %1 %2"_s.arg(sn, identity.isEmpty() ? u"(no identity)"_s : identity));
    });
    QObject::connect(&server, &WanServer::deviceStatusChanged,
                     [](const QString &sn, const QString &status) { Log(u"status %1 %2"_s.arg(sn, status)); });
    QObject::connect(&server, &WanServer::jobFinished, [](const QString &sn, int kind, bool succeeded) {
        // Only kinds 0x83 and 0x82 get their own word; any other kind is logged with its number.
        if (kind == 0x83 || kind == 0x82)
            Log(u"%1 %2 %3"_s.arg(kind == 0x83 ? u"delivered"_s : u"firmware"_s, sn,
                                  succeeded ? u"ok"_s : u"failed"_s));
        else
            Log(u"job %1 kind %2 %3"_s.arg(sn).arg(kind).arg(succeeded ? u"ok"_s : u"failed"_s));
    });

    // A device that never registered is entered into the register, so that it is
    // known when the server loads the register and gets its image when it comes.
    for (const Delivery &delivery : deliveries) {
        // An existing entry is left as it is; only unknown SNs get a new record.
        if (!deviceRegister->Find(delivery.sn))
            deviceRegister->Save({delivery.sn, delivery.sn, {}, {}, config.WanHeartbeatSeconds()});
    }
    const WanServer::StartError error = server.Start(config.WanAddress(), port);
    if (error != WanServer::StartError::None) {
        // Prints the port that was asked for, which is 0 when a free port was requested.
        std::fprintf(stderr, "brivane-cli wan-server: %s (port %u)\n", StartErrorText(error), unsigned(port));
        return 1;
    }
    for (const Delivery &delivery : deliveries) {
        // Assigning needs the started server. A failure is logged but does not stop the run.
        const auto status = server.AssignContent(delivery.sn, delivery.name, delivery.image);
        Log(status ? u"assigned %1: %2"_s.arg(delivery.sn, *status)
                   : u"cannot assign %1: no such device or the staging file cannot be written"_s.arg(delivery.sn));
    }
    // server.port() is the bound port, so a request for port 0 shows the port actually chosen.
    Log(u"listening on port %1"_s.arg(server.port()));

    // With a shared register this server takes its part of the fleet's work; with
    // the HTTP interface the jobs asked for there are done, on either register.
    const WanRegisterSettings registerSettings = WanRegisterSettings::From(config);
    std::unique_ptr<FleetLink> link;
    // httpStore is declared before httpServer, so httpServer, which is given a pointer to it, is
    // destroyed first.
    FleetStore httpStore(registerSettings);
    std::unique_ptr<FleetHttpServer> httpServer;
    // The link exists whenever http is set, so link.get() in the HTTP block below is never null.
    if (registerSettings.engine == WanRegisterSettings::Engine::PostgreSql || http) {
        const QString name = line.isSet(nameOption) ? line.value(nameOption)
                                                    : u"%1:%2"_s.arg(QHostInfo::localHostName()).arg(server.port());
        link = std::make_unique<FleetLink>(&server, registerSettings, name);
        if (!link->Start()) {
            std::fprintf(stderr, "brivane-cli wan-server: the fleet's tables cannot be used: %s\n",
                         link->lastError().toLocal8Bit().constData());
            return 1;
        }
        Log(u"fleet server %1"_s.arg(name));
    }
    if (http) {
        if (!httpStore.Open()) {
            std::fprintf(stderr, "brivane-cli wan-server: the register cannot be opened: %s\n",
                         httpStore.lastError().toLocal8Bit().constData());
            return 1;
        }
        // Jobs and device changes made through the HTTP interface wake or refresh the link, so
        // they are acted on without waiting for its own schedule.
        QObject::connect(&httpStore, &FleetStore::jobsAdded, link.get(), &FleetLink::Wake);
        QObject::connect(&httpStore, &FleetStore::deviceChanged, link.get(), &FleetLink::Refresh);
        // token is set whenever http is, because it was read above under the same condition.
        httpServer = std::make_unique<FleetHttpServer>(&httpStore, *token, MakeFleetContentTools());
        httpServer->SetLog(Log);
        // Listen reports a problem as text; an empty string means it is listening.
        if (const QString problem = httpServer->Listen(*http); !problem.isEmpty()) {
            std::fprintf(stderr, "brivane-cli wan-server: %s\n", problem.toLocal8Bit().constData());
            return 1;
        }
        Log(u"http listening on %1:%2%3"_s.arg(http->address.toString()).arg(httpServer->port())
                .arg(httpServer->IsSecure() ? u" (https)"_s : QString()));
    }

    struct sigaction action{};
    // Only the handler is set. The zeroed struct leaves the mask empty and no flags set.
    action.sa_handler = OnSignal;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [] {
        if (g_stop)
            QCoreApplication::quit();
    });
    // The flag is checked every 100 ms, so a signal ends the run within about that delay.
    poll.start(100);
    if (maxSeconds > 0)
        QTimer::singleShot(maxSeconds * 1000, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    // The HTTP server goes first, then the fleet link, then the WAN server, so no HTTP request can
    // reach a link or server that has already stopped.
    httpServer.reset();
    if (link)
        link->Stop();
    server.Stop();
    Log(u"stopped"_s);
    return 0;
}
