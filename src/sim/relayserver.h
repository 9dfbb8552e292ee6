#pragma once

#include "frames/relaymessages.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

class QTcpServer;
class QTcpSocket;

// How the relay simulator misbehaves.
enum class RelayFault {
    SplitWrites,      // every message goes out in pieces: 3 bytes, the middle, the rest
    MergeWrites,      // messages wait and go out together, a tenth of a second later
    Garbage,          // stray bytes, some like a packet start, before every message
    RefuseLogin,      // every login is refused
    ExpiredAccount,   // every login finds the account expired
    DropAfterLogin,   // the connection is closed right after the login result
    NoAcknowledge,    // the controllers never answer
    RefuseRequests,   // password, device and attribute requests get the refusal
};

// A GPRS device behind the relay.
struct RelayDevice
{
    QByteArray number;
    QByteArray name;
    RelayDeviceState state = RelayDeviceState::Online;
    int signalQuality = 20;
    QByteArray settings;      // "card|width|height|scan|row", as the editor stores it
    QByteArray contentName;   // the screen last sent to it
    QByteArray archive;       // the project archive of its last upload
};

// A message the relay pushes by itself, some time after a login.
struct RelayPush
{
    int afterMs = 0;
    QByteArray number;
    std::optional<RelayDeviceState> state;   // a state change, else a signal report
    int signalQuality = 0;
};

struct RelayOptions
{
    QMap<QByteArray, QByteArray> accounts;   // account -> password
    QByteArray verifyPassword;               // the secondary password; empty: the account's own
    QList<RelayDevice> devices;
    QList<RelayPush> pushes;
    std::set<RelayFault> faults;
    QString outDir;                          // where uploads are kept; empty: not kept

    // Parses "NUMBER[:NAME[:online|offline|busy[:SIGNAL[:SETTINGS]]]]".
    static std::optional<RelayDevice> ParseDevice(const QString &text);
    // Parses "AFTER_MS:NUMBER:online|offline|busy|signal=Q".
    static std::optional<RelayPush> ParsePush(const QString &text);
    static std::optional<RelayFault> ParseFault(const QString &text);
};

// Plays the GPRS relay server on loopback: accounts with their devices, the
// requests of the program (login, device list, passwords, devices and their
// attributes, controller commands answered by the virtual controllers, modem text
// commands, uploads, stored programs), pushes of device states and signal reports,
// and faults. Lives on one thread with an event loop; logs every request in words,
// never a password.
class RelayServer : public QObject
{
    Q_OBJECT
public:
    using Log = std::function<void(const QString &line)>;

    RelayServer(RelayOptions options, Log log, QObject *parent = nullptr);
    ~RelayServer() override;

    // Listens on `address`:`port` (0 picks a free port); the port, or nothing.
    std::optional<quint16> Listen(const QHostAddress &address, quint16 port);

    const QList<RelayDevice> &devices() const { return m_options.devices; }

private:
    struct Client;

    void Accept();
    void Read(Client &client);
    void Handle(Client &client, const QByteArray &packet);
    void HandleLogin(Client &client, const QByteArray &payload);
    void HandleUpload(Client &client, const QByteArray &payload);
    void HandleControllerCommand(Client &client, const QByteArray &number, const QByteArray &frame);
    void HandleModemText(Client &client, const QByteArray &number, const QByteArray &text);
    void SendDeviceList(Client &client);
    void Reply(Client &client, quint8 code, const QByteArray &text1, const QByteArray &payload);
    void Write(Client &client, const QByteArray &bytes);
    void Flush(Client &client);
    void SchedulePushes(Client &client);
    RelayDevice *Device(const QByteArray &number);
    bool Has(RelayFault fault) const { return m_options.faults.count(fault) > 0; }
    void Keep(const RelayDevice &device, const RelayUpload &upload);

    RelayOptions m_options;
    Log m_log;
    QTcpServer *m_server = nullptr;
    std::map<QTcpSocket *, std::unique_ptr<Client>> m_clients;
    int m_uploads = 0;
};
