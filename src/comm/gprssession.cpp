/*
 * Talks to the relay server over one TCP connection built on POSIX sockets. Connect opens a
 * blocking socket within ConnectTimeoutMs and starts a reader thread. Requests are written from
 * the caller's thread, while the reader cuts the stream into packets and posts each one, and any
 * loss, to this object's thread. A generation number, raised on every connect and close, lets
 * Deliver and DeliverLoss drop whatever a finished reader posted. Handled messages reach the
 * registered target.
 */
#include "comm/gprssession.h"

#include "frames/ansitext.h"
#include "frames/remotepacket.h"
#include "frames/remotestreamsplitter.h"
#include "persistence/ledconfig.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QMetaObject>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace {

// Connects `fd` to `address` within `timeoutMs`; the socket stays blocking afterwards.
bool ConnectWithin(int fd, const sockaddr_in &address, int timeoutMs)
{
    // The socket is made non-blocking only so that connect can be bounded by poll. The original
    // flags are restored afterwards.
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
        return false;
    int result = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    // A poll timeout returns 0 and a failed connect leaves SO_ERROR non-zero; both end as -1.
    if (result != 0 && errno == EINPROGRESS) {
        pollfd waiting{fd, POLLOUT, 0};
        do
            result = ::poll(&waiting, 1, timeoutMs);
        while (result < 0 && errno == EINTR);
        int error = 0;
        socklen_t size = sizeof error;
        result = result == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0 ? 0 : -1;
    }
    return result == 0 && ::fcntl(fd, F_SETFL, flags) == 0;
}

bool IsHandled(const RelayMessage &message)
{
    // Codes not listed here are dropped before the target sees them.
    switch (message.code) {
    case RelayCode::Login:
    case RelayCode::DeviceState:
    case RelayCode::DeviceList:
    case RelayCode::ChangePassword:
    case RelayCode::VerifyPassword:
    case RelayCode::AddDevice:
    case RelayCode::DeleteDevice:
    case RelayCode::DeviceAttribute:
    case RelayCode::ControllerCommand:
    case RelayCode::StoredProgram:
    case RelayCode::SignalReport:
        return true;
    case RelayCode::ModemText:
        return message.payload.size() > 3;   // shorter answers carry nothing to show
    default:
        return false;
    }
}

QByteArray JoinNumbers(const QStringList &numbers)
{
    // {"1001", "1002"} gives "1001,1002".
    return ToAnsiText(numbers.join(QLatin1Char(',')));
}

} // namespace

// Shared by the session and its reader thread: Close sets stopped, and the reader clears reading
// when the stream ends or fails.
struct GprsSession::Connection
{
    int fd = -1;
    std::atomic<bool> stopped{false};
    std::atomic<bool> reading{true};
};

GprsServer GprsServer::FromConfig()
{
    const LedConfig config;
    return GprsServer{config.GprsAddress(), config.GprsPort()};
}

GprsSession::GprsSession(GprsServer server, QObject *parent) : QObject(parent), m_server(std::move(server))
{
}

GprsSession::~GprsSession()
{
    Close();
}

GprsConnectError GprsSession::Connect()
{
    Close();
    const QHostAddress host(m_server.address);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return GprsConnectError::SocketCreate;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_server.port);
    address.sin_addr.s_addr = htonl(host.toIPv4Address());
    // Only IPv4 hosts are accepted. The address is filled first, but the socket is closed when the
    // host is not IPv4.
    if (host.protocol() != QAbstractSocket::IPv4Protocol || !ConnectWithin(fd, address, ConnectTimeoutMs)) {
        ::close(fd);
        return GprsConnectError::ConnectFailed;
    }
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &yes, sizeof yes);
    // Only whole seconds are kept, so 1500 ms would give 1 s. Blocked sends then fail instead of
    // waiting without end.
    const timeval writeTimeout{WriteTimeoutMs / 1000, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &writeTimeout, sizeof writeTimeout);

    auto connection = std::make_shared<Connection>();
    connection->fd = fd;
    // The generation is raised before the thread starts, so everything the thread posts carries
    // this connection's number.
    const quint64 generation = ++m_generation;
    try {
        m_thread = std::thread([this, connection, generation] { ReceiveLoop(connection, generation); });
    } catch (const std::system_error &) {
        ::close(fd);
        return GprsConnectError::ThreadStart;
    }
    // The connection is stored only after the thread runs, so a failed start leaves the session
    // unconnected.
    m_connection = std::move(connection);
    return GprsConnectError::None;
}

void GprsSession::Close()
{
    if (!m_connection)
        return;
    // Shutdown wakes a reader blocked in poll or recv. The descriptor is closed only after the
    // join, so the thread never uses a closed or reused descriptor.
    m_connection->stopped = true;
    ::shutdown(m_connection->fd, SHUT_RDWR);
    // The loop looks at `stopped` at least every ReceivePollMs.
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_connection->fd);
    m_connection.reset();
    ++m_generation;   // whatever the loop posted is stale now
}

bool GprsSession::isConnected() const
{
    // False after Close, or once the reader has seen the stream end.
    return m_connection && !m_connection->stopped && m_connection->reading;
}

void GprsSession::SetAccount(const QString &account, const QString &password)
{
    m_account = ToAnsiText(account);
    m_password = ToAnsiText(password);
}

void GprsSession::ReleaseTarget(GprsTarget *target)
{
    // Only the registered target clears itself, so an older target leaving cannot drop a newer
    // one.
    if (m_target == target)
        m_target = nullptr;
}

bool GprsSession::Login()
{
    return Write(MakeLoginRequest(m_account, m_password));
}

bool GprsSession::RequestDeviceList()
{
    return Write(MakeDeviceListRequest(m_account));
}

bool GprsSession::ChangePassword(const QString &oldPassword, const QString &newPassword)
{
    return Write(MakeChangePasswordRequest(m_account, ToAnsiText(oldPassword), ToAnsiText(newPassword)));
}

bool GprsSession::VerifyPassword(const QString &password)
{
    return Write(MakeVerifyPasswordRequest(m_account, ToAnsiText(password)));
}

bool GprsSession::AddDevice(const QString &number, const QString &name)
{
    return Write(MakeAddDeviceRequest(m_account, ToAnsiText(number), ToAnsiText(name)));
}

bool GprsSession::SetDeviceAttribute(RelayDeviceAttribute attribute, const QString &number, const QString &value)
{
    return Write(MakeDeviceAttributeRequest(m_account, attribute, ToAnsiText(number), ToAnsiText(value)));
}

bool GprsSession::SendToDevices(const QStringList &numbers, const QByteArray &frame)
{
    QByteArray packets;
    // Every packet is built before any is sent. If one cannot be built, none are sent, and an
    // empty list returns false.
    for (const QString &number : numbers) {
        const auto packet = MakeControllerCommandRequest(m_account, ToAnsiText(number), frame);
        if (!packet)
            return false;
        packets.append(*packet);
    }
    return !numbers.isEmpty() && Write(packets);
}

bool GprsSession::SendText(const QStringList &numbers, const QByteArray &text)
{
    QByteArray packets;
    for (const QString &number : numbers) {
        const auto packet = MakeModemTextRequest(m_account, ToAnsiText(number), text);
        if (!packet)
            return false;
        packets.append(*packet);
    }
    return !numbers.isEmpty() && Write(packets);
}

bool GprsSession::RequestProgram(const QString &number)
{
    return Write(MakeStoredProgramRequest(m_account, ToAnsiText(number)));
}

bool GprsSession::Upload(RelayUploadKind kind, const QByteArray &data, const QString &screenName,
                          const QString &archivePath, const QStringList &numbers)
{
    RelayUpload upload;
    upload.kind = kind;
    upload.data = data;
    upload.screenName = ToAnsiText(screenName);
    upload.deviceNumbers = JoinNumbers(numbers);
    // A missing archive file means the upload goes without an archive. A file that exists but
    // cannot be opened fails the upload.
    if (!archivePath.isEmpty() && QFileInfo(archivePath).isFile()) {
        QFile archive(archivePath);
        if (!archive.open(QIODevice::ReadOnly))
            return false;
        upload.archiveName = ToAnsiText(QFileInfo(archivePath).absoluteFilePath());
        upload.archive = archive.readAll();
    }
    return Write(MakeUploadRequest(m_account, upload));
}

bool GprsSession::Write(const std::optional<QByteArray> &packet)
{
    return packet && WriteAll(*packet);
}

bool GprsSession::WriteAll(const QByteArray &bytes)
{
    if (!isConnected())
        return false;
    qsizetype written = 0;
    while (written < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE. Partial sends
        // continue from where they stopped, and a send timeout ends the write with false.
        const ssize_t sent = ::send(m_connection->fd, bytes.constData() + written, size_t(bytes.size() - written),
                                    MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        written += sent;
    }
    return true;
}

void GprsSession::ReceiveLoop(std::shared_ptr<Connection> connection, quint64 generation)
{
    RemoteStreamSplitter splitter;
    char block[ReadBlockBytes];
    while (!connection->stopped) {
        pollfd waiting{connection->fd, POLLIN, 0};
        // The wait is bounded so that stopped is checked at least every ReceivePollMs.
        const int ready = ::poll(&waiting, 1, ReceivePollMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            continue;
        // A poll failure other than EINTR is treated like a failed read.
        const ssize_t got = ready > 0 ? ::recv(connection->fd, block, sizeof block, 0) : -1;
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // A return of 0 means the server closed. The loss is posted only when Close did not cause
        // it.
        if (got <= 0) {
            connection->reading = false;
            if (!connection->stopped)
                QMetaObject::invokeMethod(this, [this, generation] { DeliverLoss(generation); }, Qt::QueuedConnection);
            return;
        }
        // Each whole packet is moved into its own queued call, in stream order.
        for (QByteArray &packet : splitter.Feed(QByteArray(block, got)))
            QMetaObject::invokeMethod(this, [this, generation, packet = std::move(packet)] { Deliver(generation, packet); },
                                      Qt::QueuedConnection);
    }
}

void GprsSession::Deliver(quint64 generation, const QByteArray &packet)
{
    // Runs on the object's thread. Packets from an old connection, or with no target registered,
    // are dropped.
    if (generation != m_generation || !m_connection || m_target == nullptr)
        return;
    const auto parts = SplitRemotePacket(packet);
    if (!parts)
        return;
    const RelayMessage message{parts->code, parts->text1, parts->text2, parts->payload};
    if (IsHandled(message))
        m_target->RelayMessageReceived(message);
}

void GprsSession::DeliverLoss(quint64 generation)
{
    if (generation != m_generation || !m_connection)
        return;
    // Close joins the already finished reader and raises the generation, so packets still queued
    // are dropped and the target sees the session closed.
    Close();
    if (m_target != nullptr)
        m_target->RelayConnectionLost();
}
