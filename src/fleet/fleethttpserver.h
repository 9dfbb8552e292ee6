#pragma once

#include "fleet/bearertoken.h"
#include "fleet/fleetpage.h"

#include <QByteArray>
#include <QHostAddress>
#include <QJsonValue>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class FleetStore;
class QHttpServer;
class QHttpServerRequest;

// Where and how the HTTP interface listens: loopback unless told otherwise, TLS
// when a certificate and its key are given (PEM files).
struct FleetHttpSettings
{
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 0;                    // 0 picks a free one
    QString certificateFile;
    QString keyFile;
    qint64 maxBodyBytes = 32ll * 1024 * 1024;   // a 16 MiB image in base64, with room
};

// What the interface needs from the layers above the WAN server: the check of a
// built image and the build of a project's screen. Each gives the reason of a
// refusal, or nothing (the check) or the image (the build).
struct FleetContentTools
{
    std::function<QString(const QByteArray &image)> checkImage;
    std::function<std::optional<QByteArray>(const QByteArray &project, const QString &screen, QString *failure)>
        buildProject;
};

// The fleet's HTTP interface (JSON) and web page, for every device of the shared
// register whichever server holds it:
//   GET    /                     the web page (fleet.js, fleet.css beside it)
//   GET    /api/devices          every device: sn, name, online, server, status,
//                                lastHeartbeat, contentIdentity, sendContent, heartbeat
//   POST   /api/jobs             a JobOrder; 201 {"jobs": [ID, ...]}
//   GET    /api/jobs/ID          id, device, kind, state, tries, server, outcome
//   PATCH  /api/devices/SN       {"name": NAME}: renames the device
//   DELETE /api/devices/SN       deletes the device and fails its open jobs
// Every /api request needs "Authorization: Bearer TOKEN" (401 without it); bad
// requests get a 4xx with {"error": TEXT} and change nothing. The page and its
// two files hold no fleet data and are served to anyone, so that a browser can
// open the page and ask for the token.
//
// Lives on the thread that runs its event loop; does not take ownership of
// `store`, which that thread opened.
class FleetHttpServer : public QObject
{
    Q_OBJECT

public:
    FleetHttpServer(FleetStore *store, BearerToken token, FleetContentTools tools, QObject *parent = nullptr);
    ~FleetHttpServer() override;

    // Starts listening; the reason when it cannot (bad certificate or key, port
    // taken), else empty.
    QString Listen(const FleetHttpSettings &settings);
    quint16 port() const { return m_port; }
    bool IsSecure() const { return m_secure; }

    // Where the interface writes one line per refused request (never a token) and
    // per job request.
    void SetLog(std::function<void(const QString &)> log) { m_log = std::move(log); }

private:
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray type = "application/json";
    };

    Reply Handle(const QHttpServerRequest &request);
    Reply Devices();
    Reply AddJobs(const QByteArray &body);
    Reply JobReply(const QString &id);
    Reply Rename(const QString &sn, const QByteArray &body);
    Reply Delete(const QString &sn);
    static Reply Error(int status, const QString &message);
    static Reply Json(int status, const QJsonValue &value);
    void Log(const QString &line) const;

    FleetStore *m_store;
    BearerToken m_token;
    FleetContentTools m_tools;
    FleetPage m_page;
    std::unique_ptr<QHttpServer> m_server;
    qint64 m_maxBodyBytes = 0;
    quint16 m_port = 0;
    bool m_secure = false;
    std::function<void(const QString &)> m_log;
};
