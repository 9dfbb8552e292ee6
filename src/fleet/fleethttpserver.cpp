/*
 * Serves the fleet's HTTP interface. Listen creates the QHttpServer, with TLS when a certificate
 * or key file is named, and sends every request through one missing handler to Handle; that
 * handler writes the returned Reply with fixed headers. Paths outside /api/ serve the page and its
 * assets to GET without a token. /api/ paths need the bearer token and a body no larger than
 * m_maxBodyBytes, which Listen sets. They are then dispatched on collection and method to Devices,
 * Rename, Delete, AddJobs or JobReply, each of which reads or changes the FleetStore.
 */
#include "fleet/fleethttpserver.h"

#include "fleet/joborder.h"
#include "wan/fleetstore.h"

#include <QDateTime>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Longest device name Rename accepts, counted in QString (UTF-16) units.
constexpr int MaxNameChars = 255;

// Tries the PEM as an RSA key first, then as an EC key, and returns the first that is not null.
std::optional<QSslKey> ReadKey(const QByteArray &pem)
{
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec}) {
        QSslKey key(pem, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull())
            return key;
    }
    return std::nullopt;
}

// Used only in log lines; any method not listed shows as OTHER.
QByteArray MethodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Head: return "HEAD";
    default: return "OTHER";
    }
}

} // namespace

FleetHttpServer::FleetHttpServer(FleetStore *store, BearerToken token, FleetContentTools tools, QObject *parent)
    : QObject(parent), m_store(store), m_token(std::move(token)), m_tools(std::move(tools))
{
}

FleetHttpServer::~FleetHttpServer() = default;

// Returns an empty string on success and a message otherwise. TLS is set up when either file is
// named, so naming only one makes opening the other fail. Each call replaces m_server.
QString FleetHttpServer::Listen(const FleetHttpSettings &settings)
{
    m_server = std::make_unique<QHttpServer>();
    m_maxBodyBytes = settings.maxBodyBytes;
    if (!settings.certificateFile.isEmpty() || !settings.keyFile.isEmpty()) {
        QFile certificateFile(settings.certificateFile);
        QFile keyFile(settings.keyFile);
        if (!certificateFile.open(QIODevice::ReadOnly))
            return u"cannot read the certificate \"%1\""_s.arg(settings.certificateFile);
        if (!keyFile.open(QIODevice::ReadOnly))
            return u"cannot read the key \"%1\""_s.arg(settings.keyFile);
        const QList<QSslCertificate> certificates = QSslCertificate::fromData(certificateFile.readAll(), QSsl::Pem);
        const auto key = ReadKey(keyFile.readAll());
        if (certificates.isEmpty())
            return u"\"%1\" holds no PEM certificate"_s.arg(settings.certificateFile);
        if (!key)
            return u"\"%1\" holds no PEM private key (RSA or EC, without a pass phrase)"_s.arg(settings.keyFile);
        // Only the first certificate in the file is used.
        m_server->sslSetup(certificates.front(), *key);
        m_secure = true;
    }
    // No routes are registered, so every request reaches this handler. Content-Length is always
    // written from the body, which gives 0 for a 204 reply.
    m_server->setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        const Reply reply = Handle(request);
        responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
        responder.writeHeader("Content-Type", reply.type);
        responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
        responder.writeHeader("Cache-Control", "no-store");
        responder.writeHeader("X-Content-Type-Options", "nosniff");
        if (reply.status == 401)
            responder.writeHeader("WWW-Authenticate", "Bearer");
        // The content security policy is sent only with HTML replies.
        if (reply.type.startsWith("text/html"))
            responder.writeHeader("Content-Security-Policy",
                                  "default-src 'self'; script-src 'self'; style-src 'self'; connect-src 'self'; "
                                  "img-src 'self' data:; frame-ancestors 'none'");
        responder.writeBody(reply.body);
    });
    // listen gives 0 on failure; otherwise m_port keeps the port actually bound, which matters
    // when settings.port is 0.
    m_port = m_server->listen(settings.address, settings.port);
    if (m_port == 0)
        return u"cannot listen on %1 port %2"_s.arg(settings.address.toString()).arg(settings.port);
    return {};
}

void FleetHttpServer::Log(const QString &line) const
{
    if (m_log)
        m_log(line);
}

// Every error body is a JSON object of the form {"error": message}.
FleetHttpServer::Reply FleetHttpServer::Error(int status, const QString &message)
{
    return Json(status, QJsonObject{{u"error"_s, message}});
}

FleetHttpServer::Reply FleetHttpServer::Json(int status, const QJsonValue &value)
{
    // Any value that is not an array becomes an object, so a string or number turns into an empty
    // object.
    const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return {status, document.toJson(QJsonDocument::Compact), "application/json"};
}

FleetHttpServer::Reply FleetHttpServer::Handle(const QHttpServerRequest &request)
{
    // The path stays percent-encoded, so "/api/" must appear literally; only the item segment is
    // decoded further down.
    const QString path = request.url().path(QUrl::FullyEncoded);
    const auto method = request.method();
    const QByteArray where = MethodName(method) + ' ' + path.toUtf8();
    // Pages and assets need no token; the bearer check below covers /api/ paths only.
    if (!path.startsWith("/api/"_L1)) {
        if (method != QHttpServerRequest::Method::Get)
            return Error(405, u"the page is only read"_s);
        if (path == "/"_L1 || path == "/index.html"_L1)
            return {200, m_page.Html(request.value("Accept-Language")), FleetPage::MimeTypeOf(u"fleet.html"_s)};
        const QString name = path.mid(1);
        const QByteArray asset = FleetPage::Asset(name);
        if (asset.isEmpty())
            return Error(404, u"no such page"_s);
        return {200, asset, FleetPage::MimeTypeOf(name)};
    }
    // A missing header or another scheme is also refused here. The log line records the method,
    // the path and the remote address, but not the header.
    if (!m_token.Accepts(request.value("Authorization"))) {
        Log(u"http 401 %1 from %2"_s.arg(QString::fromUtf8(where), request.remoteAddress().toString()));
        return Error(401, u"a valid bearer token is needed"_s);
    }
    // The size limit is checked after the token, so a request without a valid token gets 401
    // whatever its size.
    if (request.body().size() > m_maxBodyBytes)
        return Error(413, u"the request is larger than %1 bytes"_s.arg(m_maxBodyBytes));

    // For example, "/api/jobs/42" gives parts jobs and 42. An SN holding %2F stays one segment and
    // is decoded into the item, whereas "/api/devices/" gives an empty item.
    const QStringList parts = path.mid(5).split(u'/');
    const QString collection = parts.value(0);
    const QString item = parts.size() > 1 ? QUrl::fromPercentEncoding(parts.value(1).toUtf8()) : QString();
    // Three or more segments, as in "/api/jobs/42/x", are refused before any method check.
    if (parts.size() > 2)
        return Error(404, u"no such resource"_s);
    if (collection == "devices"_L1 && parts.size() == 1) {
        return method == QHttpServerRequest::Method::Get ? Devices() : Error(405, u"devices are listed with GET"_s);
    }
    if (collection == "devices"_L1) {
        if (method == QHttpServerRequest::Method::Patch)
            return Rename(item, request.body());
        if (method == QHttpServerRequest::Method::Delete)
            return Delete(item);
        return Error(405, u"a device is renamed with PATCH and deleted with DELETE"_s);
    }
    if (collection == "jobs"_L1 && parts.size() == 1)
        return method == QHttpServerRequest::Method::Post ? AddJobs(request.body())
                                                          : Error(405, u"jobs are added with POST"_s);
    if (collection == "jobs"_L1)
        return method == QHttpServerRequest::Method::Get ? JobReply(item) : Error(405, u"a job is read with GET"_s);
    return Error(404, u"no such resource"_s);
}

FleetHttpServer::Reply FleetHttpServer::Devices()
{
    // When the register cannot be read the store returns nothing, and the reply is 503 rather than
    // an empty list.
    const auto devices = m_store->Devices();
    if (!devices)
        return Error(503, u"the register cannot be read: %1"_s.arg(m_store->lastError()));
    QJsonArray list;
    for (const FleetDevice &device : *devices) {
        // An empty server, an empty content identity and a heardMs of 0 or less become JSON null;
        // the heartbeat is written as a UTC ISO time with milliseconds.
        list.append(QJsonObject{
            {u"sn"_s, device.row.sn},
            {u"name"_s, device.row.name},
            {u"online"_s, device.online},
            {u"server"_s, device.server.isEmpty() ? QJsonValue() : QJsonValue(device.server)},
            {u"status"_s, device.row.sendStatus},
            {u"lastHeartbeat"_s, device.heardMs > 0 ? QJsonValue(QDateTime::fromMSecsSinceEpoch(device.heardMs, Qt::UTC)
                                                                      .toString(Qt::ISODateWithMs))
                                                    : QJsonValue()},
            {u"contentIdentity"_s, device.identity.isEmpty() ? QJsonValue() : QJsonValue(device.identity)},
            {u"sendContent"_s, device.row.sendContent},
            {u"heartbeat"_s, device.row.heartbeat},
        });
    }
    return Json(200, list);
}

FleetHttpServer::Reply FleetHttpServer::AddJobs(const QByteArray &body)
{
    // A bad order carries its own HTTP status and problem text, and both are returned as they are.
    const JobOrder order = JobOrder::Read(body);
    if (!order.ok())
        return Error(order.status, order.problem);
    // Every device is checked before anything is stored, so one unknown SN refuses the whole
    // order. An empty lastError tells an unknown device (422) from a failed read (503).
    for (const QString &sn : order.devices) {
        if (!m_store->Row(sn))
            return m_store->lastError().isEmpty() ? Error(422, u"unknown device \"%1\""_s.arg(sn))
                                                  : Error(503, u"the register cannot be read"_s);
    }
    // This one request is filled once and copied per device below, so every job of the order
    // refers to the same stored content.
    FleetJobRequest request{{}, order.kind, order.code, order.payload, std::nullopt};
    // Command jobs carry no content. A project is built into an image, a given image is checked,
    // and the result is stored once.
    if (order.content != JobOrder::Content::Command) {
        QByteArray image = order.image;
        if (order.content == JobOrder::Content::Project) {
            QString failure;
            // Without a buildProject tool, every project order is refused with an empty failure
            // text.
            const auto built = m_tools.buildProject ? m_tools.buildProject(order.project, order.screen, &failure)
                                                    : std::nullopt;
            if (!built)
                return Error(422, u"the project does not build: %1"_s.arg(failure));
            image = *built;
        } else if (const QString problem = m_tools.checkImage ? m_tools.checkImage(image) : QString();
                   !problem.isEmpty()) {
            return Error(422, u"the image is not valid: %1"_s.arg(problem));
        }
        // The stored content's result is what every job refers to; when it is empty, the order
        // stops with 422 before any job is added.
        request.content = m_store->PutContent(image);
        if (!request.content)
            return Error(422, u"the image cannot be kept: %1"_s.arg(m_store->lastError()));
    }
    std::vector<FleetJobRequest> requests;
    for (const QString &sn : order.devices) {
        request.sn = sn;
        requests.push_back(request);
    }
    // All jobs are added in one call; when it fails, no ids are returned and the reply is 503.
    const auto ids = m_store->AddJobs(requests);
    if (!ids)
        return Error(503, u"the jobs cannot be stored: %1"_s.arg(m_store->lastError()));
    QJsonArray list;
    for (const qint64 id : *ids)
        list.append(id);
    Log(u"http jobs %1 for %2 device(s): %3"_s.arg(JobKindName(order.kind)).arg(order.devices.size())
            .arg(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))));
    return Json(201, QJsonObject{{u"jobs"_s, list}});
}

FleetHttpServer::Reply FleetHttpServer::JobReply(const QString &id)
{
    bool ok = false;
    // An id that is not a positive whole number, such as 0, −3 or abc, gets the same 404 as an
    // unknown job.
    const qint64 number = id.toLongLong(&ok);
    if (!ok || number <= 0)
        return Error(404, u"no such job"_s);
    const auto job = m_store->Job(number);
    if (!job)
        return Error(404, u"no such job"_s);
    return Json(200, QJsonObject{{u"id"_s, job->id},
                                 {u"device"_s, job->sn},
                                 {u"kind"_s, JobKindName(job->kind)},
                                 {u"state"_s, job->state},
                                 {u"tries"_s, job->tries},
                                 {u"server"_s, job->server.isEmpty() ? QJsonValue() : QJsonValue(job->server)},
                                 {u"outcome"_s, job->outcome}});
}

FleetHttpServer::Reply FleetHttpServer::Rename(const QString &sn, const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // The body must be a JSON object whose name is a string, so {"name": 5} or a body without a
    // name gives 400.
    if (error.error != QJsonParseError::NoError || !document.isObject()
        || !document.object().value("name"_L1).isString())
        return Error(400, u"the body is {\"name\": NAME}"_s);
    QString name = document.object().value("name"_L1).toString();
    // A name of 256 characters is refused with 422; one of 255 passes.
    if (name.size() > MaxNameChars)
        return Error(422, u"a name has at most 255 characters"_s);
    // As in the rename dialog: no name is the SN.
    if (name.isEmpty())
        name = sn;
    // Any false result from RenameDevice is answered with 404.
    if (!m_store->RenameDevice(sn, name))
        return Error(404, u"no such device"_s);
    return Json(200, QJsonObject{{u"sn"_s, sn}, {u"name"_s, name}});
}

FleetHttpServer::Reply FleetHttpServer::Delete(const QString &sn)
{
    if (!m_store->DeleteDevice(sn))
        return Error(404, u"no such device"_s);
    // A successful delete answers 204 with an empty body, and the handler still writes
    // Content-Length 0.
    return {204, {}, "application/json"};
}
