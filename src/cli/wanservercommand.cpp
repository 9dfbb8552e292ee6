#include "cli/wanservercommand.h"

#include "cli/commandline.h"
#include "wan/wandeviceregister.h"
#include "wan/wanserver.h"
#include "persistence/ledconfig.h"
#include "persistence/safefile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <signal.h>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

volatile sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

void Log(const QString &line)
{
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
    return "";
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
    line.AddOption(portOption);
    line.AddOption(maxSecondsOption);
    line.AddOption(deliverOption);
    if (const auto exitCode = line.Parse(args))
        return *exitCode;
    if (!line.arguments().isEmpty())
        return line.Fail(u"unexpected argument \"%1\""_s.arg(line.arguments().first()));

    const LedConfig config;
    quint16 port = config.WanPort();
    bool ok = true;
    if (line.isSet(portOption)) {
        const uint value = line.value(portOption).toUInt(&ok);
        if (!ok || value > 0xFFFF)
            return line.Fail(u"--port takes a number from 0 to 65535"_s);
        port = quint16(value);
    }
    int maxSeconds = 0;
    if (line.isSet(maxSecondsOption)) {
        maxSeconds = line.value(maxSecondsOption).toInt(&ok);
        if (!ok || maxSeconds < 1)
            return line.Fail(u"--max-seconds takes a positive number"_s);
    }
    struct Delivery
    {
        QString sn;
        QString name;
        QByteArray image;
    };
    std::vector<Delivery> deliveries;
    for (const QString &value : line.parser().values(deliverOption)) {
        const qsizetype equals = value.indexOf(QLatin1Char('='));
        if (equals <= 0)
            return line.Fail(u"--deliver takes SN=FILE, not \"%1\""_s.arg(value));
        const FileReadResult image = ReadRegularFile(value.mid(equals + 1), FileLimits::ImageBytes);
        if (!image.ok())
            return line.Fail(u"cannot read \"%1\" (%2)"_s.arg(value.mid(equals + 1),
                                                               QLatin1String(FileErrorName(image.error))), 1);
        deliveries.push_back({value.left(equals), QFileInfo(value.mid(equals + 1)).completeBaseName(), image.bytes});
    }

    auto deviceRegister = std::make_shared<WanDeviceRegister>(WanRegisterSettings::From(config));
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
        if (kind == 0x83 || kind == 0x82)
            Log(u"%1 %2 %3"_s.arg(kind == 0x83 ? u"delivered"_s : u"firmware"_s, sn,
                                  succeeded ? u"ok"_s : u"failed"_s));
        else
            Log(u"job %1 kind %2 %3"_s.arg(sn).arg(kind).arg(succeeded ? u"ok"_s : u"failed"_s));
    });

    // A device that never registered is entered into the register, so that it is
    // known when the server loads the register and gets its image when it comes.
    for (const Delivery &delivery : deliveries) {
        if (!deviceRegister->Find(delivery.sn))
            deviceRegister->Save({delivery.sn, delivery.sn, {}, {}, config.WanHeartbeatSeconds()});
    }
    const WanServer::StartError error = server.Start(config.WanAddress(), port);
    if (error != WanServer::StartError::None) {
        std::fprintf(stderr, "brivane-cli wan-server: %s (port %u)\n", StartErrorText(error), unsigned(port));
        return 1;
    }
    for (const Delivery &delivery : deliveries) {
        const auto status = server.AssignContent(delivery.sn, delivery.name, delivery.image);
        Log(status ? u"assigned %1: %2"_s.arg(delivery.sn, *status)
                   : u"cannot assign %1: no such device or the staging file cannot be written"_s.arg(delivery.sn));
    }
    Log(u"listening on port %1"_s.arg(server.port()));

    struct sigaction action{};
    action.sa_handler = OnSignal;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [] {
        if (g_stop)
            QCoreApplication::quit();
    });
    poll.start(100);
    if (maxSeconds > 0)
        QTimer::singleShot(maxSeconds * 1000, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    server.Stop();
    Log(u"stopped"_s);
    return 0;
}
