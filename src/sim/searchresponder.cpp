#include "sim/searchresponder.h"

#include "comm/frames/ansitext.h"

#include <QCommandLineParser>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int ReplyUnusedBytes = 38;
const QByteArray ModifyPrefix = QByteArrayLiteral("\xAA\x55\xAA\x55\x00\x00\x7F\x01");

void AppendU32(QByteArray &bytes, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xFF));
}

quint32 ReadU32(const QByteArray &bytes, int offset)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | quint8(bytes[offset + i]);
    return value;
}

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

// The reply, as controllers give it: the addresses, 38 zero bytes, the server, the
// name's length and the whole name (of which the search reads what fits in 200 bytes).
QByteArray MakeSearchReply(const MacAddress &mac, const ControllerAddressing &settings)
{
    QByteArray reply;
    for (quint8 byte : mac)
        reply.append(char(byte));
    AppendU32(reply, settings.ipAddress);
    AppendU32(reply, settings.subnetMask);
    AppendU32(reply, settings.gateway);
    reply.append(ReplyUnusedBytes, '\0');
    AppendU32(reply, settings.serverAddress);
    reply.append(char(settings.serverPort >> 8));
    reply.append(char(settings.serverPort & 0xFF));
    const QByteArray name = ControllerNameBytes(settings.name);
    reply.append(char(name.size()));
    reply.append(name);
    return reply;
}

std::optional<std::pair<MacAddress, ControllerAddressing>> ParseModifyRequest(const QByteArray &datagram)
{
    if (datagram.size() < ControllerSearchPackets::ModifyHeaderBytes || !datagram.startsWith(ModifyPrefix))
        return std::nullopt;
    const int nameBytes = quint8(datagram[70]);
    if (datagram.size() < ControllerSearchPackets::ModifyHeaderBytes + nameBytes)
        return std::nullopt;
    MacAddress mac{};
    for (int i = 0; i < 6; ++i)
        mac[size_t(i)] = quint8(datagram[8 + i]);
    ControllerAddressing settings;
    settings.ipAddress = ReadU32(datagram, 14);
    settings.subnetMask = ReadU32(datagram, 18);
    settings.gateway = ReadU32(datagram, 22);
    settings.serverAddress = ReadU32(datagram, 64);
    settings.serverPort = quint16(quint8(datagram[68]) << 8 | quint8(datagram[69]));
    settings.name = FromAnsiText(datagram.mid(ControllerSearchPackets::ModifyHeaderBytes, nameBytes));
    return std::pair{mac, settings};
}

SearchResponder::SearchResponder(const MacAddress &mac, const ControllerAddressing &settings, Log log)
    : m_mac(mac)
    , m_settings(settings)
    , m_log(std::move(log))
{
}

QByteArray SearchResponder::Feed(const QByteArray &datagram, const QString &from)
{
    const auto log = [this](const QString &line) {
        if (m_log)
            m_log(line);
    };
    if (datagram == MakeSearchRequest()) {
        log(QStringLiteral("search from %1: %2 %3").arg(from, MacText(m_mac), SettingsText(m_settings)));
        return MakeSearchReply(m_mac, m_settings);
    }
    if (const auto modify = ParseModifyRequest(datagram)) {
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

std::optional<std::pair<MacAddress, ControllerAddressing>> SearchOptions::Identity(const QCommandLineParser &parser,
                                                                                   QString &error) const
{
    MacAddress identityMac{0x02, 0x42, 0x52, 0x56, 0x00, 0x01};
    ControllerAddressing settings;
    settings.ipAddress = 0xC0A80164;    // 192.168.1.100
    settings.subnetMask = 0xFFFFFF00;
    settings.gateway = 0xC0A80101;
    settings.name = QStringLiteral("LED");
    if (parser.isSet(mac)) {
        const std::optional<MacAddress> parsed = ParseMacText(parser.value(mac));
        if (!parsed) {
            error = QStringLiteral("bad MAC address \"%1\"").arg(parser.value(mac));
            return std::nullopt;
        }
        identityMac = *parsed;
    }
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
        const QString text = parser.value(server);
        const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
        const std::optional<quint32> address = ParseAddressText(text.left(colon));
        bool ok = false;
        const uint port = text.mid(colon + 1).toUInt(&ok);
        if (colon < 0 || !address || *address == 0 || !ok || port > 0xFFFF) {
            error = QStringLiteral("bad server \"%1\" (ADDR:PORT)").arg(text);
            return std::nullopt;
        }
        settings.serverAddress = *address;
        settings.serverPort = quint16(port);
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
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
}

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
        if (::poll(&waiting, 1, 100) <= 0)
            continue;
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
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
