/*
 * Simulates a controller answering network discovery over UDP. SearchResponder keeps one MAC and
 * its addressing settings: a datagram equal to the search request gets a reply built from them,
 * and a modify request naming that MAC replaces the settings, which later replies then show.
 * SearchOptions builds that identity from command-line options over fixed defaults. SearchThread
 * owns a bound UDP socket and a std::thread that polls it, hands each datagram to the responder
 * and sends any non-empty answer back to the sender; its destructor stops and joins the thread
 * before closing the socket.
 */
#include "sim/searchresponder.h"

#include <QCommandLineParser>

#include <tuple>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Log summary: WAN mode adds the server address and port, LAN shows neither.
QString SettingsText(const ControllerAddressing &settings)
{
    const QString mode = settings.IsWanMode()
                             ? QStringLiteral("WAN %1:%2").arg(AddressText(settings.serverAddress)).arg(settings.serverPort)
                             : QStringLiteral("LAN");
    return QStringLiteral("ip %1 mask %2 gateway %3 %4 name \"%5\"")
        .arg(AddressText(settings.ipAddress), AddressText(settings.subnetMask), AddressText(settings.gateway), mode,
             settings.name);
}

} // namespace

SearchResponder::SearchResponder(const MacAddress &mac, const ControllerAddressing &settings, Log log)
    : m_mac(mac)
    , m_settings(settings)
    , m_log(std::move(log))
{
}

QByteArray SearchResponder::Feed(const QByteArray &datagram, const QString &from)
{
    // Logging is optional; an empty Log is skipped.
    const auto log = [this](const QString &line) {
        if (m_log)
            m_log(line);
    };
    if (datagram == MakeSearchRequest()) {
        log(QStringLiteral("search from %1: %2 %3").arg(from, MacText(m_mac), SettingsText(m_settings)));
        // The identity and every modify request were checked to fit the reply.
        return MakeSearchReply(m_mac, m_settings).value_or(QByteArray());
    }
    if (const auto modify = ParseModifyRequest(datagram)) {
        // Modify requests for another MAC are logged and otherwise ignored; only the search
        // request is ever answered.
        if (modify->first != m_mac) {
            log(QStringLiteral("modify for %1 from %2: not this controller").arg(MacText(modify->first), from));
            return {};
        }
        m_settings = modify->second;
        log(QStringLiteral("modify %1 from %2: %3").arg(MacText(m_mac), from, SettingsText(m_settings)));
        return {};
    }
    log(QStringLiteral("ignored %1 bytes from %2").arg(datagram.size()).arg(from));
    return {};
}

void SearchOptions::AddTo(QCommandLineParser &parser) const
{
    parser.addOptions({mac, ip, mask, gateway, server, name});
}

// Starts from defaults and overrides only the options given; the first bad value stops with error
// set. The name is checked last, after any override, against the byte limit of the search packets.
std::optional<std::pair<MacAddress, ControllerAddressing>> SearchOptions::Identity(const QCommandLineParser &parser,
                                                                                   QString &error) const
{
    MacAddress identityMac{0x02, 0x42, 0x52, 0x56, 0x00, 0x01};
    ControllerAddressing settings;
    settings.ipAddress = 0x7F000164;    // 127.0.1.100
    settings.subnetMask = 0xFF000000;
    settings.gateway = 0x7F000101;
    settings.name = QStringLiteral("LED");
    if (parser.isSet(mac)) {
        const std::optional<MacAddress> parsed = ParseMacText(parser.value(mac));
        if (!parsed) {
            error = QStringLiteral("bad MAC address \"%1\"").arg(parser.value(mac));
            return std::nullopt;
        }
        identityMac = *parsed;
    }
    // Each address option is paired with the field it sets, so all three share one parse and error
    // path.
    for (const auto &[option, field] : {std::pair{&ip, &settings.ipAddress}, std::pair{&mask, &settings.subnetMask},
                                        std::pair{&gateway, &settings.gateway}}) {
        if (!parser.isSet(*option))
            continue;
        const std::optional<quint32> address = ParseAddressText(parser.value(*option));
        if (!address) {
            error = QStringLiteral("bad address \"%1\"").arg(parser.value(*option));
            return std::nullopt;
        }
        *field = *address;
    }
    if (parser.isSet(server)) {
        const auto endpoint = ParseServerText(parser.value(server));
        if (!endpoint) {
            error = QStringLiteral("bad server \"%1\" (ADDR:PORT)").arg(parser.value(server));
            return std::nullopt;
        }
        std::tie(settings.serverAddress, settings.serverPort) = *endpoint;
    }
    if (parser.isSet(name))
        settings.name = parser.value(name);
    if (ControllerNameBytes(settings.name).size() > ControllerSearchPackets::MaxNameBytes) {
        error = QStringLiteral("name too long");
        return std::nullopt;
    }
    return std::pair{identityMac, settings};
}

SearchThread::~SearchThread()
{
    // Set before joining so the loop exits at its next check, which comes within the 100 ms poll
    // timeout.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
}

// Port 0 lets the system choose, and getsockname reads back the port actually bound. When socket,
// bind or getsockname fails, the returned nullptr destroys the half-built object and its
// destructor closes the descriptor; the thread starts only after all three succeed.
std::unique_ptr<SearchThread> SearchThread::Start(quint32 address, quint16 port, std::unique_ptr<SearchResponder> responder)
{
    std::unique_ptr<SearchThread> search(new SearchThread);
    search->m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (search->m_fd < 0)
        return nullptr;
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_addr.s_addr = htonl(address);
    bound.sin_port = htons(port);
    socklen_t size = sizeof bound;
    if (::bind(search->m_fd, reinterpret_cast<sockaddr *>(&bound), sizeof bound) != 0
        || ::getsockname(search->m_fd, reinterpret_cast<sockaddr *>(&bound), &size) != 0)
        return nullptr;
    search->m_port = ntohs(bound.sin_port);
    search->m_responder = std::move(responder);
    search->m_thread = std::thread([raw = search.get()] { raw->Run(); });
    return search;
}

void SearchThread::Run()
{
    char buffer[2048];
    while (!m_stop) {
        pollfd waiting{m_fd, POLLIN, 0};
        // The timeout lets the loop see m_stop with no traffic; timeouts and poll errors both just
        // loop again.
        if (::poll(&waiting, 1, 100) <= 0)
            continue;
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        // Datagrams longer than 2048 bytes are cut to the buffer size by recvfrom; receive errors
        // are skipped.
        const ssize_t got = ::recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &fromSize);
        if (got < 0)
            continue;
        const QString sender = QStringLiteral("%1:%2").arg(AddressText(ntohl(from.sin_addr.s_addr))).arg(ntohs(from.sin_port));
        // Answers go back to whoever asked, never anywhere else.
        const QByteArray answer = m_responder->Feed(QByteArray(buffer, int(got)), sender);
        if (!answer.isEmpty())
            ::sendto(m_fd, answer.constData(), size_t(answer.size()), 0, reinterpret_cast<const sockaddr *>(&from), fromSize);
    }
}
