/*
 * Parses and checks every option before any socket is opened, then opens the ControllerSearch,
 * sends one request and gathers the replies for the waiting time in a local event loop. Without
 * --set it prints one tab-separated line per controller that answered. With --set it starts from
 * the settings the chosen controller reported, overlays only the options given and sends them back
 * with Modify. The target's current settings come only from its reply, so Collect must end before
 * the lookup. Argument faults go through line.Fail; a failed port, request or answer returns 1.
 */
#include "cli/searchcommand.h"

#include "cli/clicontext.h"
#include "cli/commandline.h"
#include "comm/controllersearch.h"
#include "persistence/ledconfig.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <vector>

namespace {

// Always eight fields in the header's order. In LAN mode the server and port are empty strings, so
// the columns stay aligned, e.g. "...\tLAN\t\t\tNAME".
QString ReportLine(const MacAddress &mac, const ControllerAddressing &settings)
{
    // The server address and port are printed only when IsWanMode holds; otherwise their values
    // are left out even if they are non-zero.
    const bool wan = settings.IsWanMode();
    return QStringList{MacText(mac),
                       AddressText(settings.ipAddress),
                       AddressText(settings.subnetMask),
                       AddressText(settings.gateway),
                       wan ? QStringLiteral("WAN") : QStringLiteral("LAN"),
                       wan ? AddressText(settings.serverAddress) : QString(),
                       wan ? QString::number(settings.serverPort) : QString(),
                       settings.name}
        .join(QLatin1Char('\t'));
}

// The controllers that answered within `waitMs`, each once, as it first answered.
std::vector<ControllerReport> Collect(ControllerSearch &search, int waitMs)
{
    // The lambda captures this vector by reference, so the connection is cut below before the
    // vector is returned.
    std::vector<ControllerReport> reports;
    const QMetaObject::Connection connection =
        QObject::connect(&search, &ControllerSearch::controllerFound, [&reports](const ControllerReport &report) {
            // A controller that answers more than once keeps its first reply; later replies from
            // the same MAC are dropped even if their settings differ.
            for (const ControllerReport &listed : reports) {
                if (listed.mac == report.mac)
                    return;
            }
            reports.push_back(report);
        });
    // Nothing else quits the loop, so it always runs the full waitMs, even when every controller
    // has already answered.
    QEventLoop loop;
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    loop.exec();
    // After this no later reply can reach the lambda, whose captured vector is about to go out of
    // scope.
    QObject::disconnect(connection);
    return reports;
}

} // namespace

int RunSearchCommand(const QStringList &args)
{
    CommandLine line("search", QStringLiteral("Find the controllers on the local network and change their network settings."));
    const QCommandLineOption waitOption(QStringLiteral("wait-ms"), QStringLiteral("How long replies are awaited (default 2000)."),
                                        QStringLiteral("N"), QStringLiteral("2000"));
    const QCommandLineOption setOption(QStringLiteral("set"), QStringLiteral("Give the controller with this MAC address new settings."),
                                       QStringLiteral("MAC"));
    const QCommandLineOption ipOption(QStringLiteral("ip"), QStringLiteral("Its new IP address."), QStringLiteral("ADDR"));
    const QCommandLineOption maskOption(QStringLiteral("mask"), QStringLiteral("Its new subnet mask."), QStringLiteral("ADDR"));
    const QCommandLineOption gatewayOption(QStringLiteral("gateway"), QStringLiteral("Its new gateway."), QStringLiteral("ADDR"));
    const QCommandLineOption serverOption(QStringLiteral("server"), QStringLiteral("WAN mode: the server it dials."),
                                          QStringLiteral("ADDR:PORT"));
    const QCommandLineOption lanOption(QStringLiteral("lan"), QStringLiteral("LAN mode: no server."));
    const QCommandLineOption nameOption(QStringLiteral("name"), QStringLiteral("Its new name."), QStringLiteral("NAME"));
    for (const QCommandLineOption *option : {&waitOption, &setOption, &ipOption, &maskOption, &gatewayOption, &serverOption,
                                             &lanOption, &nameOption})
        line.AddOption(*option);
    if (const std::optional<int> exitCode = line.Parse(args))
        return *exitCode;
    if (!line.arguments().isEmpty())
        return line.Fail(QStringLiteral("unexpected argument \"%1\"").arg(line.arguments().first()));
    bool ok = false;
    const int waitMs = line.value(waitOption).toInt(&ok);
    // Accepts 0 to 60000 ms; "abc" fails toInt, and "70000" is out of range.
    if (!ok || waitMs < 0 || waitMs > 60000)
        return line.Fail(QStringLiteral("--wait-ms takes 0-60000, not \"%1\"").arg(line.value(waitOption)));

    std::optional<MacAddress> target;
    // Without --set, any option that changes a setting is refused and named by its first name,
    // e.g. "--ip needs --set".
    if (line.isSet(setOption)) {
        target = ParseMacText(line.value(setOption));
        if (!target)
            return line.Fail(QStringLiteral("bad MAC address \"%1\"").arg(line.value(setOption)));
    } else {
        for (const QCommandLineOption *option : {&ipOption, &maskOption, &gatewayOption, &serverOption, &lanOption, &nameOption}) {
            if (line.isSet(*option))
                return line.Fail(QStringLiteral("--%1 needs --set").arg(option->names().first()));
        }
    }
    if (line.isSet(serverOption) && line.isSet(lanOption))
        return line.Fail(QStringLiteral("--server and --lan exclude each other"));
    // The new settings are checked before anything is sent.
    std::vector<std::pair<const QCommandLineOption *, quint32>> addresses;
    // Each parsed address is kept with a pointer to its option, so that the overlay further down
    // can tell by pointer comparison which field it replaces.
    for (const QCommandLineOption *option : {&ipOption, &maskOption, &gatewayOption}) {
        if (!line.isSet(*option))
            continue;
        const std::optional<quint32> address = ParseAddressText(line.value(*option));
        if (!address)
            return line.Fail(QStringLiteral("bad address \"%1\"").arg(line.value(*option)));
        addresses.push_back({option, *address});
    }
    quint32 serverAddress = 0;
    quint16 serverPort = 0;
    if (line.isSet(serverOption)) {
        const auto endpoint = ParseServerText(line.value(serverOption));
        if (!endpoint)
            return line.Fail(QStringLiteral("bad server \"%1\" (ADDR:PORT)").arg(line.value(serverOption)));
        // Both values stay 0 unless --server was given; they are used only in that case.
        std::tie(serverAddress, serverPort) = *endpoint;
    }
    // The limit applies to the bytes ControllerNameBytes produces, not to the number of
    // characters.
    if (line.isSet(nameOption) && ControllerNameBytes(line.value(nameOption)).size() > ControllerSearchPackets::MaxNameBytes)
        return line.Fail(QStringLiteral("the name takes more than %1 bytes").arg(ControllerSearchPackets::MaxNameBytes));

    CliContext context("search");
    // The search's ports and broadcast target come from the LedConfig settings.
    ControllerSearch search(ControllerSearchSettingsFor(LedConfig()));
    ChannelOutcome outcome;
    outcome.kind = ChannelKind::Lan;
    outcome.target = search.settings().targetText();
    // Search runs only if Open succeeded, so outcome.error holds the first failure.
    outcome.error = search.Open();
    if (outcome.ok())
        outcome.error = search.Search();
    if (!outcome.ok()) {
        // When the bind fails, the report names the local UDP port that could not be bound, e.g.
        // "UDP *:N", instead of the broadcast target.
        if (outcome.error == CommError::Bind)
            outcome.target = QStringLiteral("UDP *:%1").arg(search.settings().localPort);
        context.ReportFailure(outcome);
        return 1;
    }
    const std::vector<ControllerReport> reports = Collect(search, waitMs);
    for (const ControllerReport &report : reports) {
        // With --set the list is not printed; the only line printed is the one for the settings
        // sent.
        if (!target)
            std::printf("%s\n", ReportLine(report.mac, report.settings).toUtf8().constData());
    }
    if (!target)
        return 0;

    // Looks up the target among the deduplicated replies, by MAC.
    const auto found = std::find_if(reports.begin(), reports.end(), [&](const ControllerReport &r) { return r.mac == *target; });
    if (found == reports.end()) {
        context.Remark(QStringLiteral("no controller %1 answered").arg(MacText(*target)));
        return 1;
    }
    // Starting from the reported settings means that every field no option names is sent back
    // unchanged.
    ControllerAddressing settings = found->settings;
    for (const auto &[option, address] : addresses) {
        // Only the ip, mask and gateway options are stored in addresses, so the final else is
        // always the gateway.
        if (option == &ipOption)
            settings.ipAddress = address;
        else if (option == &maskOption)
            settings.subnetMask = address;
        else
            settings.gateway = address;
    }
    // --server sets both the address and the port. --lan clears both to 0. With neither option
    // given, the reported values are kept.
    if (line.isSet(serverOption)) {
        settings.serverAddress = serverAddress;
        settings.serverPort = serverPort;
    } else if (line.isSet(lanOption)) {
        settings.serverAddress = 0;
        settings.serverPort = 0;
    }
    if (line.isSet(nameOption))
        settings.name = line.value(nameOption);
    outcome.error = search.Modify(*target, settings);
    if (!outcome.ok()) {
        context.ReportFailure(outcome);
        return 1;
    }
    // Prints the settings that were asked for, not settings read back from the controller.
    std::printf("%s\n", ReportLine(*target, settings).toUtf8().constData());
    return 0;
}
