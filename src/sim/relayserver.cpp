/*
 * Simulates the relay server over TCP. Each accepted socket gets a Client whose splitter turns
 * incoming bytes into packets, which Handle checks for a login and routes by code to handlers that
 * read or edit the shared RelayOptions (accounts and devices) and answer through Reply. Reply
 * wraps a packet and passes it to Write, where the configured faults can prefix junk, hold
 * messages for one merged write, or cut them into pieces. A successful login schedules the
 * configured pushes on timers; those timers and the merge timer look the client up again by
 * socket, since by then it may be gone. The parsers at the top turn command-line text into
 * devices, pushes and faults.
 */
#include "sim/relayserver.h"

#include "frames/remotepacket.h"
#include "frames/remotestreamsplitter.h"
#include "persistence/safefile.h"
#include "sim/signpictures.h"
#include "sim/virtualcontroller.h"

#include <QDir>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Used only by Write's merge-fault timer, which the first held message of a client starts.
constexpr int MergeDelayMs = 100;
constexpr quint8 DetectCommand = 0x83;
// Byte index of the code inside a controller frame; HandleControllerCommand compares that byte
// with DetectCommand.
constexpr quint8 FrameCodeOffset = 6;

// Gives the lowercase word used both in log lines and by the parsers below; Offline and any value
// outside the enum fall through to "offline".
const char *StateName(RelayDeviceState state)
{
    switch (state) {
    case RelayDeviceState::Online:
        return "online";
    case RelayDeviceState::Busy:
        return "busy";
    case RelayDeviceState::Offline:
        break;
    }
    return "offline";
}

// Compares exactly and case-sensitively with the three StateName words, so "Online" is rejected.
std::optional<RelayDeviceState> ParseState(const QString &text)
{
    for (const RelayDeviceState state : {RelayDeviceState::Offline, RelayDeviceState::Online, RelayDeviceState::Busy})
        if (text == QLatin1String(StateName(state)))
            return state;
    return std::nullopt;
}

// Decodes relay bytes with the local 8-bit codec, only for log lines.
QString Text(const QByteArray &bytes)
{
    return QString::fromLocal8Bit(bytes);
}

// Fifteen zero bytes with the quality in the last one; the parsers keep quality within 0..255, so
// the char cast loses nothing.
QByteArray SignalReportPayload(int quality)
{
    QByteArray payload(15, char(0));
    payload[14] = char(quality);
    return payload;
}

} // namespace

// Splits on every colon, so a name cannot itself contain one: "7:a:b:online" gives four parts and
// "b" is rejected as a state. The number must be non-empty and under 128 bytes, a missing name
// copies the number, missing later fields keep the RelayDevice defaults, and more than five parts
// are rejected.
std::optional<RelayDevice> RelayOptions::ParseDevice(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() > 5 || parts[0].isEmpty() || parts[0].toLocal8Bit().size() >= 128)
        return std::nullopt;
    RelayDevice device;
    device.number = parts[0].toLocal8Bit();
    device.name = parts.size() > 1 ? parts[1].toLocal8Bit() : device.number;
    if (parts.size() > 2) {
        const auto state = ParseState(parts[2]);
        if (!state)
            return std::nullopt;
        device.state = *state;
    }
    if (parts.size() > 3) {
        bool ok = false;
        device.signalQuality = parts[3].toInt(&ok);
        if (!ok || device.signalQuality < 0 || device.signalQuality > 255)
            return std::nullopt;
    }
    if (parts.size() > 4)
        device.settings = parts[4].toLocal8Bit();
    return device;
}

// Needs exactly three parts; with any other count ok stays false, so the check below rejects it
// before parts[1] is read. A third part starting with "signal=" makes a signal push with the
// number after the seven-character prefix ("500:12:signal=31" gives 31); otherwise it must be a
// state word.
std::optional<RelayPush> RelayOptions::ParsePush(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    bool ok = false;
    RelayPush push;
    push.afterMs = parts.size() == 3 ? parts[0].toInt(&ok) : 0;
    if (!ok || push.afterMs < 0 || parts[1].isEmpty())
        return std::nullopt;
    push.number = parts[1].toLocal8Bit();
    if (parts[2].startsWith(QLatin1String("signal="))) {
        push.signalQuality = parts[2].mid(7).toInt(&ok);
        return ok && push.signalQuality >= 0 && push.signalQuality <= 255 ? std::optional(push) : std::nullopt;
    }
    push.state = ParseState(parts[2]);
    return push.state ? std::optional(push) : std::nullopt;
}

// Maps the command-line fault words to RelayFault; an unknown word gives nothing.
std::optional<RelayFault> RelayOptions::ParseFault(const QString &text)
{
    const std::pair<const char *, RelayFault> names[] = {
        {"split", RelayFault::SplitWrites},          {"merge", RelayFault::MergeWrites},
        {"garbage", RelayFault::Garbage},            {"refuse-login", RelayFault::RefuseLogin},
        {"expired", RelayFault::ExpiredAccount},     {"drop-after-login", RelayFault::DropAfterLogin},
        {"no-ack", RelayFault::NoAcknowledge},       {"refuse", RelayFault::RefuseRequests},
    };
    for (const auto &[name, fault] : names)
        if (text == QLatin1String(name))
            return fault;
    return std::nullopt;
}

// Per-connection state, owned by m_clients and keyed by its socket.
struct RelayServer::Client
{
    QTcpSocket *socket = nullptr;
    RemoteStreamSplitter splitter;
    QByteArray account;      // set by a successful login
    QByteArray held;         // messages waiting with the merge fault
    // Set when the server closes the connection itself, so Read stops handling the rest of the
    // current batch.
    bool closing = false;
};

// The QTcpServer is a child of this object and goes with it.
RelayServer::RelayServer(RelayOptions options, Log log, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_log(std::move(log)), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &RelayServer::Accept);
}

RelayServer::~RelayServer() = default;

// Returns the bound port, which differs from port when 0 was asked for.
std::optional<quint16> RelayServer::Listen(const QHostAddress &address, quint16 port)
{
    if (!m_server->listen(address, port))
        return std::nullopt;
    return m_server->serverPort();
}

// Drains all pending connections in one call rather than taking just one.
void RelayServer::Accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto client = std::make_unique<Client>();
        client->socket = socket;
        // The raw pointer captured by the readyRead handler stays valid as long as the m_clients
        // entry, which only the queued call below erases.
        Client *raw = client.get();
        m_clients[socket] = std::move(client);
        m_log(QStringLiteral("connection from %1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort()));
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] { Read(*raw); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_log(QStringLiteral("connection closed"));
            // Possibly inside this client's own handling (a close right after the
            // login): the client goes once that has returned.
            QMetaObject::invokeMethod(this, [this, socket] {
                // Erasing destroys the Client; the socket goes through deleteLater because it may
                // still be emitting this signal.
                m_clients.erase(socket);
                socket->deleteLater();
            }, Qt::QueuedConnection);
        });
    }
}

// Handles, in order, each packet the splitter returns for the bytes read now.
void RelayServer::Read(Client &client)
{
    const QByteArray bytes = client.socket->readAll();
    // The splitter's drop counter is cumulative, so only its growth during this read is logged.
    const qint64 droppedBefore = client.splitter.droppedBytes();
    for (const QByteArray &packet : client.splitter.Feed(bytes)) {
        Handle(client, packet);
        // After a drop-after-login close, the remaining packets are left unhandled and no drop
        // count is logged.
        if (client.closing)
            return;
    }
    if (const qint64 dropped = client.splitter.droppedBytes() - droppedBefore; dropped > 0)
        m_log(QStringLiteral("dropped %1 bytes that were no packet").arg(dropped));
}

// Malformed packets are ignored silently. Login is the only request accepted without an account;
// every other one must carry the logged-in account as text1, so a client whose login failed,
// expired or was refused never reaches the switch below.
void RelayServer::Handle(Client &client, const QByteArray &packet)
{
    const auto parts = SplitRemotePacket(packet);
    if (!parts)
        return;
    if (parts->code == RelayCode::Login) {
        HandleLogin(client, parts->payload);
        return;
    }
    if (client.account.isEmpty() || parts->text1 != client.account) {
        m_log(QStringLiteral("request 0x%1 without a login ignored").arg(parts->code, 2, 16, QLatin1Char('0')));
        return;
    }
    const QByteArray &payload = parts->payload;
    // One byte that is 0 under the refusal fault and 1 otherwise; handlers that may refuse require
    // yes[0] == 1 before changing anything.
    const QByteArray yes(1, char(Has(RelayFault::RefuseRequests) ? 0 : 1));
    switch (parts->code) {
    case RelayCode::DeviceList:
        SendDeviceList(client);
        break;
    case RelayCode::ChangePassword: {
        // Payload: a first byte not read here, then the account, old and new password sizes, then
        // those three fields. With sizes 3, 2 and 2 the payload must be 11 bytes, the old password
        // is read at offset 7 and the new one at 9; under 4 bytes counts as incomplete.
        const int accountSize = payload.size() >= 4 ? quint8(payload[1]) : -1;
        const int oldSize = accountSize >= 0 ? quint8(payload[2]) : 0;
        const int newSize = accountSize >= 0 ? quint8(payload[3]) : 0;
        const bool complete = accountSize >= 0 && 4 + accountSize + oldSize + newSize == payload.size();
        // The old password is checked against the logged-in account, not the account named inside
        // the payload.
        const bool matches = complete && payload.mid(4 + accountSize, oldSize) == m_options.accounts.value(client.account);
        const bool changed = matches && yes[0] == 1;
        if (changed)
            m_options.accounts[client.account] = payload.mid(4 + accountSize + oldSize, newSize);
        m_log(QStringLiteral("password change for %1 %2").arg(Text(client.account), changed ? QStringLiteral("done") : QStringLiteral("refused")));
        Reply(client, RelayCode::ChangePassword, {}, QByteArray(1, char(changed ? 1 : 0)));
        break;
    }
    case RelayCode::VerifyPassword: {
        // Payload: account size, typed-password size, then the account, which is skipped, and the
        // typed password, which is compared.
        const int accountSize = payload.size() >= 2 ? quint8(payload[0]) : -1;
        const int typedSize = accountSize >= 0 ? quint8(payload[1]) : 0;
        // A configured secondary password takes precedence; when it is empty the account's own
        // password is expected.
        const QByteArray expected =
            m_options.verifyPassword.isEmpty() ? m_options.accounts.value(client.account) : m_options.verifyPassword;
        const bool accepted = accountSize >= 0 && 2 + accountSize + typedSize == payload.size()
            && payload.mid(2 + accountSize, typedSize) == expected && yes[0] == 1;
        m_log(QStringLiteral("password verification %1").arg(accepted ? QStringLiteral("accepted") : QStringLiteral("refused")));
        Reply(client, RelayCode::VerifyPassword, {}, QByteArray(1, char(accepted ? 1 : 0)));
        break;
    }
    case RelayCode::AddDevice: {
        // Payload: number size, name size, a third byte not read here, then number and name. A
        // zero-length number is refused, as is one already listed, so device numbers stay unique.
        const int numberSize = payload.size() >= 3 ? quint8(payload[0]) : -1;
        const int nameSize = numberSize >= 0 ? quint8(payload[1]) : 0;
        bool added = numberSize > 0 && 3 + numberSize + nameSize == payload.size() && yes[0] == 1;
        const QByteArray number = payload.mid(3, numberSize);
        if (added && Device(number) == nullptr) {
            // New devices start offline with signal 0 and no settings, content or archive, so
            // their controller commands go unanswered until a state push sets them online.
            m_options.devices.append(RelayDevice{number, payload.mid(3 + numberSize, nameSize),
                                                 RelayDeviceState::Offline, 0, {}, {}, {}});
        } else {
            added = false;
        }
        m_log(QStringLiteral("add device %1 %2").arg(Text(number), added ? QStringLiteral("done") : QStringLiteral("refused")));
        Reply(client, RelayCode::AddDevice, {}, QByteArray(1, char(added ? 1 : 0)));
        break;
    }
    case RelayCode::DeviceAttribute: {
        // The device is named by text2 of the packet, not by the number inside the payload.
        RelayDevice *device = Device(parts->text2);
        bool stored = device != nullptr && payload.size() >= 5 && yes[0] == 1;
        if (stored) {
            // Payload: attribute, two-byte number size, two-byte value size, then the number
            // (skipped) and the value. Sizes are high byte first, so 0x01 0x02 means 258.
            const int numberSize = (quint8(payload[1]) << 8) | quint8(payload[2]);
            const int valueSize = (quint8(payload[3]) << 8) | quint8(payload[4]);
            stored = 5 + numberSize + valueSize == payload.size();
            const QByteArray value = payload.mid(5 + numberSize, valueSize);
            const quint8 attribute = quint8(payload[0]);
            if (stored && attribute == quint8(RelayDeviceAttribute::Settings))
                device->settings = value;
            else if (stored && attribute == quint8(RelayDeviceAttribute::Name))
                device->name = value;
            else if (stored && attribute != quint8(RelayDeviceAttribute::HeartbeatInterval))
                stored = false;
            if (stored)
                m_log(QStringLiteral("device %1 attribute %2 = \"%3\"").arg(Text(device->number)).arg(attribute).arg(Text(value)));
        }
        Reply(client, RelayCode::DeviceAttribute, {}, QByteArray(1, char(stored ? 1 : 0)));
        break;
    }
    case RelayCode::ControllerCommand:
        HandleControllerCommand(client, parts->text2, payload);
        break;
    case RelayCode::ModemText:
        HandleModemText(client, parts->text2, payload);
        break;
    case RelayCode::StoredProgram: {
        // Payload: a byte not read here, the number size, then the number from offset 2. Nothing
        // is replied when the device is unknown or has no archive from a screen upload.
        const int numberSize = payload.size() >= 2 ? quint8(payload[1]) : -1;
        RelayDevice *device = numberSize >= 0 ? Device(payload.mid(2, numberSize)) : nullptr;
        if (device == nullptr || device->archive.isEmpty()) {
            m_log(QStringLiteral("stored program: none"));
            break;
        }
        m_log(QStringLiteral("stored program of %1: %2 bytes").arg(Text(device->number)).arg(device->archive.size()));
        Reply(client, RelayCode::StoredProgram, {}, StoredProgramPayload(device->archive));
        break;
    }
    case RelayCode::Upload:
        HandleUpload(client, payload);
        break;
    default:
        // Unknown codes from a logged-in client get no reply.
        m_log(QStringLiteral("request 0x%1 ignored").arg(parts->code, 2, 16, QLatin1Char('0')));
        break;
    }
}

// Payload: account size, password size, account, password; an empty account or a size mismatch is
// refused. The logged-in account is replaced on every attempt, so a failed login after a good one
// clears it.
void RelayServer::HandleLogin(Client &client, const QByteArray &payload)
{
    const int accountSize = payload.size() >= 2 ? quint8(payload[0]) : -1;
    const int passwordSize = accountSize >= 0 ? quint8(payload[1]) : 0;
    const QByteArray account = payload.mid(2, qMax(accountSize, 0));
    const bool complete = accountSize > 0 && 2 + accountSize + passwordSize == payload.size();
    const bool known = complete && m_options.accounts.contains(account)
        && m_options.accounts.value(account) == payload.mid(2 + accountSize, passwordSize);
    const bool accepted = known && !Has(RelayFault::RefuseLogin);
    const bool expired = accepted && Has(RelayFault::ExpiredAccount);
    m_log(QStringLiteral("login %1 %2").arg(Text(account),
                                            !accepted ? QStringLiteral("refused") : expired ? QStringLiteral("expired") : QStringLiteral("accepted")));
    // Four-byte result: byte 0 is 1 when accepted, byte 3 is 0 when expired, bytes 1 and 2 stay
    // zero; a refused login still has byte 3 set to 1.
    QByteArray result(4, char(0));
    result[0] = char(accepted ? 1 : 0);
    result[3] = char(expired ? 0 : 1);
    // An expired account is reported as accepted but stays logged out, so its later requests are
    // ignored.
    client.account = accepted && !expired ? account : QByteArray();
    Reply(client, RelayCode::Login, {}, result);
    if (Has(RelayFault::DropAfterLogin)) {
        // Sends anything the merge fault is holding before closing, so the login result still goes
        // out.
        Flush(client);
        client.closing = true;
        m_log(QStringLiteral("closing the connection after the login"));
        client.socket->disconnectFromHost();
        return;
    }
    // Pushes are scheduled on each successful login, so a second login repeats them.
    if (!client.account.isEmpty())
        SchedulePushes(client);
}

// Devices whose record DeviceListRecord rejects are left out, though the logged count includes
// them. After the list, each online device gets a signal report with its number as text1, in list
// order.
void RelayServer::SendDeviceList(Client &client)
{
    QByteArray payload;
    for (const RelayDevice &device : m_options.devices) {
        RelayDeviceRecord record{device.number, device.name, device.settings, device.contentName,
                                 device.state == RelayDeviceState::Online};
        if (const auto bytes = DeviceListRecord(record))
            payload.append(*bytes);
    }
    m_log(QStringLiteral("device list: %1 devices").arg(m_options.devices.size()));
    Reply(client, RelayCode::DeviceList, {}, payload);
    for (const RelayDevice &device : m_options.devices)
        if (device.state == RelayDeviceState::Online)
            Reply(client, RelayCode::SignalReport, device.number, SignalReportPayload(device.signalQuality));
}

// Offline, busy and unknown devices are logged but get no reply, as does every command under the
// no-acknowledge fault.
void RelayServer::HandleControllerCommand(Client &client, const QByteArray &number, const QByteArray &frame)
{
    RelayDevice *device = Device(number);
    const QString words = VirtualController::Describe(frame);
    if (device == nullptr || device->state != RelayDeviceState::Online) {
        m_log(QStringLiteral("command for %1 (%2): device not online").arg(Text(number), words));
        return;
    }
    m_log(QStringLiteral("command for %1: %2").arg(Text(number), words));
    if (Has(RelayFault::NoAcknowledge))
        return;
    // A frame long enough to hold a code byte equal to DetectCommand gets three bytes back, the
    // first being the card type; any other frame gets a one-byte answer.
    if (frame.size() > FrameCodeOffset && quint8(frame[FrameCodeOffset]) == DetectCommand) {
        // The card type is the first '|' field of the settings: "5|64|32" gives 5, and empty or
        // non-numeric settings give 0.
        const quint8 cardType = quint8(device->settings.split('|').value(0).toInt());
        Reply(client, RelayCode::ControllerCommand, number, QByteArray().append(char(cardType)).append(char(1)).append(char(0x23)));
        return;
    }
    Reply(client, RelayCode::ControllerCommand, number, QByteArray(1, char(0x88)));
}

void RelayServer::HandleModemText(Client &client, const QByteArray &number, const QByteArray &text)
{
    RelayDevice *device = Device(number);
    m_log(QStringLiteral("modem command for %1: %2").arg(Text(number), Text(text)));
    if (device == nullptr || device->state != RelayDeviceState::Online)
        return;
    const QByteArray answer = text == "*getv;"
        ? QByteArray("*getv:V1.0,ID=") + device->number + ",IP=" + client.socket->localAddress().toString().toLatin1()
            + ",PORT=" + QByteArray::number(client.socket->localPort()) + ";"
        : QByteArray("*ok:") + text;
    Reply(client, RelayCode::ModemText, number, answer);
}

// Uploads that ParseUploadPayload rejects do not advance the counter; accepted ones do, even when
// no listed device is known.
void RelayServer::HandleUpload(Client &client, const QByteArray &payload)
{
    const auto upload = ParseUploadPayload(payload);
    if (!upload) {
        m_log(QStringLiteral("upload with bad lengths ignored"));
        return;
    }
    // The counter is shared by all clients and numbers both the log lines and the saved files.
    ++m_uploads;
    const char *kinds[] = {"screen data", "modem firmware", "controller firmware"};
    m_log(QStringLiteral("upload %1: %2, %3 bytes, screen \"%4\", archive %5 bytes, devices %6")
              .arg(m_uploads)
              .arg(QLatin1String(kinds[int(upload->kind)]))
              .arg(upload->data.size())
              .arg(Text(upload->screenName))
              .arg(upload->archive ? upload->archive->size() : 0)
              .arg(Text(upload->deviceNumbers)));
    if (upload->kind == RelayUploadKind::ScreenData)
        m_log(QStringLiteral("upload %1 image %2").arg(m_uploads).arg(SignPictures::Decode(upload->data).Verdict()));
    // Device numbers arrive comma-separated; unknown ones are skipped without a log line, and only
    // online devices get the acknowledgement.
    for (const QByteArray &number : upload->deviceNumbers.split(',')) {
        RelayDevice *device = Device(number);
        if (device == nullptr)
            continue;
        // Only screen data changes what a device shows; other kinds are saved to disk but leave
        // the device fields alone.
        if (upload->kind == RelayUploadKind::ScreenData) {
            device->contentName = upload->screenName;
            if (upload->archive)
                device->archive = *upload->archive;
        }
        Keep(*device, *upload);
        if (device->state == RelayDeviceState::Online && !Has(RelayFault::NoAcknowledge))
            Reply(client, RelayCode::ControllerCommand, number, QByteArray(1, char(0x88)));
    }
}

// With no output directory nothing is written. Otherwise each device of an upload gets its own
// files, for example upload-3-7.bin and upload-3-7.7z for upload 3 to device 7 with an archive; a
// failed write is only logged.
void RelayServer::Keep(const RelayDevice &device, const RelayUpload &upload)
{
    if (m_options.outDir.isEmpty())
        return;
    const QDir dir(m_options.outDir);
    const QString prefix = QStringLiteral("upload-%1-%2").arg(m_uploads).arg(Text(device.number));
    auto write = [&](const QString &name, const QByteArray &bytes) {
        const QString path = dir.filePath(name);
        const bool written = WriteFileAtomically(path, bytes) == FileError::None;
        m_log(written ? QStringLiteral("saved %1").arg(path) : QStringLiteral("could not write %1").arg(path));
    };
    write(prefix + QStringLiteral(".bin"), upload.data);
    if (upload.archive)
        write(prefix + QStringLiteral(".7z"), *upload.archive);
}

// The QPointer catches a deleted socket, and the map lookup catches a client already erased while
// its socket waits for deleteLater. Each push is copied into its own timer.
void RelayServer::SchedulePushes(Client &client)
{
    const QPointer<QTcpSocket> socket = client.socket;
    for (const RelayPush &push : m_options.pushes) {
        QTimer::singleShot(push.afterMs, this, [this, socket, push] {
            if (!socket || m_clients.count(socket.data()) == 0)
                return;
            Client &target = *m_clients[socket.data()];
            // A state push updates the stored device when known, then sends the state byte, the
            // number length and the number; a signal push updates the quality and sends a signal
            // report.
            if (push.state) {
                if (RelayDevice *device = Device(push.number))
                    device->state = *push.state;
                m_log(QStringLiteral("push: %1 is %2").arg(Text(push.number), QLatin1String(StateName(*push.state))));
                QByteArray payload;
                payload.append(char(*push.state)).append(char(push.number.size())).append(push.number);
                Reply(target, RelayCode::DeviceState, {}, payload);
            } else {
                if (RelayDevice *device = Device(push.number))
                    device->signalQuality = push.signalQuality;
                m_log(QStringLiteral("push: %1 signal %2").arg(Text(push.number)).arg(push.signalQuality));
                Reply(target, RelayCode::SignalReport, push.number, SignalReportPayload(push.signalQuality));
            }
        });
    }
}

// Linear search for an exact number; returns a pointer into m_options.devices or nullptr.
RelayDevice *RelayServer::Device(const QByteArray &number)
{
    for (RelayDevice &device : m_options.devices)
        if (device.number == number)
            return &device;
    return nullptr;
}

// Before a login the packet carries "relay" as text2, afterwards the account. A packet that
// WrapRemotePacket refuses is dropped silently.
void RelayServer::Reply(Client &client, quint8 code, const QByteArray &text1, const QByteArray &payload)
{
    const QByteArray text2 = client.account.isEmpty() ? QByteArrayLiteral("relay") : client.account;
    const auto packet = WrapRemotePacket(code, text1, text2, payload);
    if (!packet)
        return;
    QByteArray bytes = *packet;
    if (Has(RelayFault::Garbage))
        bytes.prepend(QByteArrayLiteral("\x02\xAA\x20\x00\x00\x00\x00junk\x02\xAA"));
    Write(client, bytes);
}

void RelayServer::Write(Client &client, const QByteArray &bytes)
{
    // Only the first held message starts the timer; later ones join it, and the timer or a
    // drop-after-login flush sends them all in one write.
    if (Has(RelayFault::MergeWrites)) {
        if (client.held.isEmpty()) {
            const QPointer<QTcpSocket> socket = client.socket;
            QTimer::singleShot(MergeDelayMs, this, [this, socket] {
                if (socket && m_clients.count(socket.data()) > 0)
                    Flush(*m_clients[socket.data()]);
            });
        }
        client.held.append(bytes);
        return;
    }
    // Packets over six bytes go out in three writes, each flushed and waited on for up to 100 ms,
    // which blocks the relay's thread; a 20-byte packet goes as 3, 7 and 10 bytes.
    if (Has(RelayFault::SplitWrites) && bytes.size() > 6) {
        const qsizetype middle = bytes.size() / 2;
        for (const QByteArray &piece : {bytes.left(3), bytes.mid(3, middle - 3), bytes.mid(middle)}) {
            client.socket->write(piece);
            client.socket->flush();
            client.socket->waitForBytesWritten(100);
        }
        return;
    }
    client.socket->write(bytes);
}

// Empties the merge buffer and asks the socket to write its buffered output now.
void RelayServer::Flush(Client &client)
{
    if (!client.held.isEmpty()) {
        client.socket->write(client.held);
        client.held.clear();
    }
    client.socket->flush();
}
