/*
 * Drives a live FleetHttpServer over loopback HTTP and checks both its answers and what lands in
 * the SQLite register. The fixture seeds two devices, plugs in content tools with fixed outcomes,
 * and starts listening before each test. Call sends requests with the bearer token unless told
 * otherwise, and Rows counts table rows through its own connection. That lets each test prove that
 * a refusal left fleet_job and fleet_content untouched. The last test builds its own server with a
 * generated certificate to check that TLS replaces plain HTTP.
 */
#include "fleet/fleethttpserver.h"

#include "frames/commandframes.h"
#include "httpcall.h"
#include "persistence/datadirectory.h"
#include "screendata/screendatavalidator.h"
#include "screendataimage.h"
#include "tempdatadir.h"
#include "wan/fleetstore.h"
#include "wan/wanstatus.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The same bytes are handed to BearerToken for the server and sent in the Authorization header, so
// the refusal cases can alter Authorized by one character and expect 401.
const QByteArray Token = "t0ken-for-tests";
const QByteArray Authorized = "Bearer " + Token;

// The interface over a fresh SQLite register holding devices A and B. Images are
// checked as a card checks them; the "project" builds when its text is "project"
// and its screen "Hall".
class FleetHttpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every connection in a test, whether store, register, server or Rows, opens this one file
        // inside the temporary directory.
        settings.sqliteFile = dir.filePath(u"Network.db"_s);
        store = std::make_unique<FleetStore>(settings);
        ASSERT_TRUE(store->Open()) << store->lastError().toStdString();
        // The register only seeds rows. The last field is read back as "heartbeat" (B gets 30).
        // "B/2" has a slash so the rename test must percent-encode it, and its name equals its SN.
        WanDeviceRegister reg(settings);
        ASSERT_TRUE(reg.Save({u"A"_s, u"Hall"_s, {}, {}, 60}));
        ASSERT_TRUE(reg.Save({u"B/2"_s, u"B/2"_s, {}, {}, 30}));
        reg.ReleaseThreadConnection();
        FleetContentTools tools;
        // An empty string means the image passes. Otherwise the first finding's text comes back,
        // and the server answers 422 with "not valid".
        tools.checkImage = [](const QByteArray &image) {
            const auto validation = ScreenDataValidator::Validate(std::vector<quint8>(image.begin(), image.end()));
            return validation.ok() ? QString() : ScreenDataFindingText(validation.findings.front());
        };
        // Only the exact pair ("project", "Hall") builds, and it yields builtImage. Any other
        // screen sets the failure text, which the server appends after "does not build: ", as in
        // the "Lobby" case.
        tools.buildProject = [this](const QByteArray &project, const QString &screen, QString *failure)
            -> std::optional<QByteArray> {
            if (project != "project" || screen != u"Hall"_s) {
                *failure = u"no screen named \"%1\""_s.arg(screen);
                return std::nullopt;
            }
            return builtImage;
        };
        // The server holds a raw pointer to the store. Because store is declared before server,
        // the server is destroyed first and never outlives the store it uses.
        server = std::make_unique<FleetHttpServer>(store.get(), BearerToken(Token), tools);
        // Every line the server logs is kept, so the token test can scan them for leaked
        // credentials.
        server->SetLog([this](const QString &line) { log << line; });
        FleetHttpSettings http;
        // Sets a 64 KiB limit. The "oversized upload" case sends an image field of 80 × 1024
        // characters, which is over it and must get 413.
        http.maxBodyBytes = 64 * 1024;
        // Listen returns an empty string on success and error text otherwise; the TLS test shows
        // the text names the missing file.
        ASSERT_TRUE(server->Listen(http).isEmpty());
    }

    // An empty authorization leaves the header out entirely rather than sending it blank, which is
    // the first refusal case.
    HttpAnswer Call(const QByteArray &method, const QString &path, const QByteArray &body = {},
                    const QByteArray &authorization = Authorized)
    {
        std::vector<std::pair<QByteArray, QByteArray>> headers;
        if (!authorization.isEmpty())
            headers.emplace_back("Authorization", authorization);
        return HttpCall(QUrl(u"http://127.0.0.1:%1%2"_s.arg(server->port()).arg(path)), method, body, headers);
    }

    // Opens a separate connection named "count" so it does not disturb the store's own. It returns
    // -1 if the file cannot be opened or the query fails.
    qint64 Rows(const QString &table)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"count"_s);
        db.setDatabaseName(settings.sqliteFile);
        qint64 count = -1;
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(u"SELECT COUNT(*) FROM "_s + table) && query.next())
                count = query.value(0).toLongLong();
        }
        // The handle is dropped before removeDatabase because Qt expects no QSqlDatabase objects
        // to still use a connection when it is removed.
        db = {};
        QSqlDatabase::removeDatabase(u"count"_s);
        return count;
    }

    TempDataDir dir;
    WanRegisterSettings settings;
    std::unique_ptr<FleetStore> store;
    std::unique_ptr<FleetHttpServer> server;
    // 600 bytes, against the 500-byte upload in the jobs test, so a stored build can be told apart
    // from a stored upload.
    QByteArray builtImage = ValidScreenDataImage(600);
    QStringList log;
};

// Serializes a request body as compact JSON text.
QByteArray Order(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

TEST_F(FleetHttpTest, EveryApiRequestNeedsTheToken)
{
    struct Case
    {
        QByteArray authorization;
        int status;
    };
    // A missing header, a wrong token, the right token under another scheme, one character extra
    // and one character short must all be refused. Only the exact header is accepted.
    const Case cases[] = {{"", 401},
                          {"Bearer wrong", 401},
                          {"Basic " + Token, 401},
                          {Authorized + "x", 401},
                          {"Bearer " + Token.left(Token.size() - 1), 401},
                          {Authorized, 200}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.authorization.toStdString());
        const HttpAnswer answer = Call("GET", u"/api/devices"_s, {}, c.authorization);
        EXPECT_EQ(answer.status, c.status);
        // Each refusal must name the Bearer scheme in WWW-Authenticate and carry a non-empty JSON
        // "error".
        if (c.status == 401) {
            EXPECT_EQ(answer.header("WWW-Authenticate"), "Bearer");
            EXPECT_FALSE(answer.json().object().value("error"_L1).toString().isEmpty());
        }
    }
    // A refused job request changes nothing either.
    EXPECT_EQ(Call("POST", u"/api/jobs"_s, Order({{u"devices"_s, QJsonArray{u"A"_s}}, {u"command"_s, u"on"_s}}),
                   "Bearer nope")
                  .status,
              401);
    // The refused POST must not have written a job row.
    EXPECT_EQ(Rows(u"fleet_job"_s), 0);
    // Refusals are logged, without the token given.
    ASSERT_FALSE(log.isEmpty());
    // No log line may contain the wrong token sent or the real one.
    for (const QString &line : std::as_const(log))
        EXPECT_FALSE(line.contains(u"nope"_s) || line.contains(QLatin1String(Token))) << line.toStdString();
}

TEST_F(FleetHttpTest, BadRequestsGetAClearRefusalAndChangeNothing)
{
    // Valid base64 that does not decode to a screen image. It gets past decoding and is stopped
    // only by checkImage.
    const QByteArray garbage = QByteArray(300, 'x').toBase64();
    struct Case
    {
        const char *what;
        QByteArray body;
        int status;
        const char *words;
    };
    // The "two things to do" case uses the garbage image yet still gets 400 "exactly one", so the
    // one-action check runs before any image is validated. The unknown device case also shows that
    // the unknown SN is named even when a known SN comes before it.
    const Case cases[] = {
        {"not JSON", "{\"devices\": [", 400, "not JSON"},
        {"not an object", "[1, 2]", 400, "not a JSON object"},
        {"no devices", Order({{u"command"_s, u"on"_s}}), 400, "devices"},
        {"an SN that is no text", Order({{u"devices"_s, QJsonArray{1}}, {u"command"_s, u"on"_s}}), 400, "SN"},
        {"nothing to do", Order({{u"devices"_s, QJsonArray{u"A"_s}}}), 400, "exactly one"},
        {"two things to do",
         Order({{u"devices"_s, QJsonArray{u"A"_s}}, {u"command"_s, u"on"_s}, {u"image"_s, QString::fromLatin1(garbage)}}),
         400, "exactly one"},
        {"unknown device", Order({{u"devices"_s, QJsonArray{u"A"_s, u"NOPE"_s}}, {u"command"_s, u"on"_s}}), 422,
         "unknown device \"NOPE\""},
        {"unknown command", Order({{u"devices"_s, QJsonArray{u"A"_s}}, {u"command"_s, u"explode"_s}}), 422,
         "unknown command"},
        {"brightness out of range",
         Order({{u"devices"_s, QJsonArray{u"A"_s}}, {u"command"_s, u"brightness"_s},
                {u"parameters"_s, QJsonObject{{u"level"_s, 17}}}}),
         422, "1-16"},
        {"heartbeat of 9 s",
         Order({{u"devices"_s, QJsonArray{u"A"_s}}, {u"command"_s, u"heartbeat"_s},
                {u"parameters"_s, QJsonObject{{u"seconds"_s, 9}}}}),
         422, "10-254"},
        {"image not base64", Order({{u"devices"_s, QJsonArray{u"A"_s}}, {u"image"_s, u"@@@"_s}}), 400, "base64"},
        {"image a card refuses", Order({{u"devices"_s, QJsonArray{u"A"_s}}, {u"image"_s, QString::fromLatin1(garbage)}}),
         422, "not valid"},
        {"project that does not build",
         Order({{u"devices"_s, QJsonArray{u"A"_s}}, {u"project"_s, QString::fromLatin1(QByteArray("project").toBase64())},
                {u"screen"_s, u"Lobby"_s}}),
         422, "does not build: no screen named \"Lobby\""},
        {"oversized upload",
         Order({{u"devices"_s, QJsonArray{u"A"_s}}, {u"image"_s, QString::fromLatin1(QByteArray(80 * 1024, 'A'))}}),
         413, "larger than"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is sent with the valid token, so only its body decides the refusal.
        const HttpAnswer answer = Call("POST", u"/api/jobs"_s, c.body);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_TRUE(answer.json().object().value("error"_L1).toString().contains(QString::fromUtf8(c.words)))
            << answer.body.toStdString();
    }
    // None of the refused bodies may have stored a job or any content.
    EXPECT_EQ(Rows(u"fleet_job"_s), 0);
    EXPECT_EQ(Rows(u"fleet_content"_s), 0);
    // No job was created, so job 1 does not exist. A non-numeric id also gets 404 rather than 400,
    // an unknown route 404, and a wrong method on a known route 405.
    EXPECT_EQ(Call("GET", u"/api/jobs/1"_s).status, 404);
    EXPECT_EQ(Call("GET", u"/api/jobs/x"_s).status, 404);
    EXPECT_EQ(Call("GET", u"/api/nothing"_s).status, 404);
    EXPECT_EQ(Call("PUT", u"/api/jobs"_s, "{}").status, 405);
}

TEST_F(FleetHttpTest, JobsAreStoredForEveryDeviceAndReadBack)
{
    const QByteArray image = ValidScreenDataImage(500);
    // A is listed twice, and only two job ids come back, one for A and one for B/2.
    HttpAnswer answer = Call("POST", u"/api/jobs"_s,
                             Order({{u"devices"_s, QJsonArray{u"A"_s, u"B/2"_s, u"A"_s}},
                                    {u"image"_s, QString::fromLatin1(image.toBase64())}}));
    ASSERT_EQ(answer.status, 201) << answer.body.toStdString();
    const QJsonArray imageJobs = answer.json().object().value("jobs"_L1).toArray();
    ASSERT_EQ(imageJobs.size(), 2);   // A once
    const auto first = store->Job(imageJobs[0].toInteger());
    ASSERT_TRUE(first && first->content);
    // The job points at a content row, and that row holds the uploaded bytes unchanged.
    EXPECT_EQ(store->Content(*first->content), image);

    answer = Call("POST", u"/api/jobs"_s,
                  Order({{u"devices"_s, QJsonArray{u"B/2"_s}},
                         {u"project"_s, QString::fromLatin1(QByteArray("project").toBase64())},
                         {u"screen"_s, u"Hall"_s}}));
    ASSERT_EQ(answer.status, 201) << answer.body.toStdString();
    // The project path stores the bytes buildProject returned, not the uploaded project text.
    const auto built = store->Job(answer.json().object().value("jobs"_L1).toArray()[0].toInteger());
    ASSERT_TRUE(built && built->content);
    EXPECT_EQ(store->Content(*built->content), builtImage);
    // The same image again is not kept twice.
    Call("POST", u"/api/jobs"_s,
         Order({{u"devices"_s, QJsonArray{u"A"_s}}, {u"image"_s, QString::fromLatin1(image.toBase64())}}));
    // The upload and the build make two rows. Posting the upload a second time reuses its row
    // instead of adding a third.
    EXPECT_EQ(Rows(u"fleet_content"_s), 2);

    struct Case
    {
        QJsonObject order;
        quint8 kind;
        quint8 code;
        QByteArray payload;
    };
    // Each command maps to a job kind, a code and a payload. "off" stores the full power-off
    // frame. "heartbeat" stores 30 zero-padded to three digits inside text. "firmware" stores the
    // decoded file bytes. The frequency payload is left empty here and checked after the loop.
    const Case cases[] = {
        {{{u"command"_s, u"time"_s}}, WanJobKind::TimeCalibration, 0x10, {}},
        {{{u"command"_s, u"off"_s}}, WanJobKind::PowerOff, 0x10, QByteArray::fromHex("AA55AA5500000904")},
        {{{u"command"_s, u"heartbeat"_s}, {u"parameters"_s, QJsonObject{{u"seconds"_s, 30}}}},
         WanJobKind::HeartbeatInterval, 0x22, "*heartbeat:030;"},
        {{{u"command"_s, u"firmware"_s},
          {u"parameters"_s, QJsonObject{{u"file"_s, QString::fromLatin1(QByteArray("FW-1.2").toBase64())}}}},
         WanJobKind::Firmware, 0x82, "FW-1.2"},
        {{{u"command"_s, u"frequency"_s}, {u"parameters"_s, QJsonObject{{u"mhz"_s, 3}}}},
         WanJobKind::DotFrequency, 0x10, QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        QJsonObject order = c.order;
        order.insert(u"devices"_s, QJsonArray{u"A"_s});
        answer = Call("POST", u"/api/jobs"_s, Order(order));
        ASSERT_EQ(answer.status, 201) << answer.body.toStdString();
        const qint64 id = answer.json().object().value("jobs"_L1).toArray()[0].toInteger();
        const auto job = store->Job(id);
        ASSERT_TRUE(job.has_value());
        EXPECT_EQ(job->kind, c.kind);
        EXPECT_EQ(job->code, c.code);
        // An empty expected payload is compared only for the time job, which must store none. The
        // frequency job is skipped here.
        if (!c.payload.isEmpty() || c.kind == WanJobKind::TimeCalibration)
            EXPECT_EQ(job->payload, c.payload);
        // Reading the job back over HTTP shows it as pending for A with no tries yet.
        const QJsonObject read = Call("GET", u"/api/jobs/%1"_s.arg(id)).json().object();
        EXPECT_EQ(read.value("device"_L1).toString(), u"A"_s);
        EXPECT_EQ(read.value("state"_L1).toString(), u"pending"_s);
        EXPECT_EQ(read.value("tries"_L1).toInt(), 0);
    }
    // 3 MHz is the third entry of the frequency list.
    EXPECT_EQ(store->Job(answer.json().object().value("jobs"_L1).toArray()[0].toInteger())->payload,
              MakeDotFrequencyFrame(2));
}

TEST_F(FleetHttpTest, DevicesAreListedRenamedAndDeleted)
{
    // A heartbeat from server "east" reporting A as heard with a content identity makes A online
    // with that server and identity.
    ASSERT_TRUE(store->Beat(u"east"_s, {{FleetLeaseChange::Kind::Heard, u"A"_s, u"1.2.3.4.5.6"_s}}));
    HttpAnswer answer = Call("GET", u"/api/devices"_s);
    ASSERT_EQ(answer.status, 200);
    const QJsonArray devices = answer.json().array();
    // The list comes back in register order: A first, then B/2.
    ASSERT_EQ(devices.size(), 2);
    const QJsonObject a = devices[0].toObject();
    EXPECT_EQ(a.value("sn"_L1).toString(), u"A"_s);
    EXPECT_EQ(a.value("name"_L1).toString(), u"Hall"_s);
    EXPECT_TRUE(a.value("online"_L1).toBool());
    EXPECT_EQ(a.value("server"_L1).toString(), u"east"_s);
    EXPECT_EQ(a.value("contentIdentity"_L1).toString(), u"1.2.3.4.5.6"_s);
    EXPECT_TRUE(QDateTime::fromString(a.value("lastHeartbeat"_L1).toString(), Qt::ISODateWithMs).isValid());
    const QJsonObject b = devices[1].toObject();
    // B/2 has never been heard, so it is offline and its server and lastHeartbeat are JSON null,
    // not empty strings.
    EXPECT_FALSE(b.value("online"_L1).toBool());
    EXPECT_TRUE(b.value("server"_L1).isNull());
    EXPECT_TRUE(b.value("lastHeartbeat"_L1).isNull());
    EXPECT_EQ(b.value("heartbeat"_L1).toInt(), 30);

    // An SN with a slash is named percent-encoded.
    answer = Call("PATCH", u"/api/devices/B%2F2"_s, Order({{u"name"_s, u"北门"_s}}));
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    EXPECT_EQ(store->Row(u"B/2"_s)->name, u"北门"_s);
    // A 256-character name is refused with 422, a name that is not a string with 400, and an
    // unknown SN with 404.
    EXPECT_EQ(Call("PATCH", u"/api/devices/A"_s, Order({{u"name"_s, QString(256, u'x')}})).status, 422);
    EXPECT_EQ(Call("PATCH", u"/api/devices/A"_s, "{\"name\": 5}").status, 400);
    EXPECT_EQ(Call("PATCH", u"/api/devices/NOPE"_s, Order({{u"name"_s, u"x"_s}})).status, 404);
    // No name is the SN, as in the rename dialog.
    ASSERT_EQ(Call("PATCH", u"/api/devices/A"_s, Order({{u"name"_s, u""_s}})).status, 200);
    // The empty name sent above is stored as the SN itself.
    EXPECT_EQ(store->Row(u"A"_s)->name, u"A"_s);

    // The first delete answers 204 with no body. A second delete of the same SN finds nothing and
    // answers 404.
    EXPECT_EQ(Call("DELETE", u"/api/devices/A"_s).status, 204);
    EXPECT_EQ(Call("DELETE", u"/api/devices/A"_s).status, 404);
    EXPECT_EQ(Call("GET", u"/api/devices"_s).json().array().size(), 1);
}

TEST_F(FleetHttpTest, ThePageSpeaksTheBrowsersLanguage)
{
    // The page and its translations are read from the data directory. It is reset at the end so
    // later tests do not see it.
    SetDataDirectory(QStringLiteral(BRIVANE_SOURCE_DIR "/data"));
    struct Case
    {
        QByteArray acceptLanguage;
        QByteArray lang;
        QString title;
    };
    // French is served directly. German is not offered, so the next preference, Russian at q=0.8,
    // is chosen. zh-TW matches as a whole tag, and only Arabic switches the page to right-to-left.
    const Case cases[] = {
        {"fr-FR,fr;q=0.9,en;q=0.8", "fr", u"Parc"_s},
        {"de-DE,de;q=0.9,ru;q=0.8", "ru", u"Парк устройств"_s},
        {"zh-TW", "zh-TW", u"設備群"_s},
        {"ar", "ar", u"الأسطول"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.acceptLanguage.toStdString());
        const HttpAnswer page = HttpCall(QUrl(u"http://127.0.0.1:%1/"_s.arg(server->port())), "GET", {},
                                         {{"Accept-Language", c.acceptLanguage}});
        ASSERT_EQ(page.status, 200);
        EXPECT_TRUE(page.body.contains("lang=\"" + c.lang + "\"")) << page.body.left(200).toStdString();
        EXPECT_EQ(page.body.contains("dir=\"rtl\""), c.lang == "ar");
        // The localized title appears in the page as a JSON "Title" entry.
        EXPECT_TRUE(QString::fromUtf8(page.body).contains(u"\"Title\":\""_s + c.title + u'"'));
        EXPECT_TRUE(page.header("Content-Security-Policy").contains("default-src 'self'"));
    }
    // The page and fleet.js are fetched without a token and still succeed. A path climbing out
    // with ".." gets 404, and POST to the page gets 405.
    EXPECT_EQ(Call("GET", u"/fleet.js"_s, {}, {}).status, 200);
    EXPECT_EQ(Call("GET", u"/fleet.js"_s, {}, {}).header("Content-Type"), "text/javascript; charset=utf-8");
    EXPECT_EQ(Call("GET", u"/../LedConfig.ini"_s, {}, {}).status, 404);
    EXPECT_EQ(Call("POST", u"/"_s, "x", {}).status, 405);
    SetDataDirectory(QString());
}

TEST(FleetHttpTls, WithACertificateTheInterfaceSpeaksHttpsOnly)
{
    TempDataDir dir;
    const QString certificate = dir.filePath(u"cert.pem"_s);
    const QString key = dir.filePath(u"key.pem"_s);
    QProcess openssl;
    openssl.start(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, key,
                                 u"-out"_s, certificate, u"-days"_s, u"1"_s, u"-subj"_s, u"/CN=127.0.0.1"_s,
                                 u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s});
    ASSERT_TRUE(openssl.waitForFinished(60000) && openssl.exitCode() == 0) << openssl.readAllStandardError().toStdString();

    WanRegisterSettings settings;
    settings.sqliteFile = dir.filePath(u"Network.db"_s);
    FleetStore store(settings);
    ASSERT_TRUE(store.Open());
    // Default content tools are enough here because only the device list is requested.
    FleetHttpServer server(&store, BearerToken(Token), {});
    FleetHttpSettings http;
    http.certificateFile = certificate;
    http.keyFile = dir.filePath(u"missing.pem"_s);
    // With a key file that does not exist, Listen fails and names it. The same server object then
    // listens successfully once the real key is set.
    EXPECT_TRUE(server.Listen(http).contains(u"missing.pem"_s));
    http.keyFile = key;
    ASSERT_TRUE(server.Listen(http).isEmpty());
    EXPECT_TRUE(server.IsSecure());

    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // Only the generated certificate is trusted as a CA, so the secure call succeeds only against
    // this server.
    ssl.setCaCertificates(QSslCertificate::fromPath(certificate));
    const HttpAnswer secure = HttpCall(QUrl(u"https://127.0.0.1:%1/api/devices"_s.arg(server.port())), "GET", {},
                                       {{"Authorization", Authorized}}, &ssl);
    EXPECT_EQ(secure.status, 200) << int(secure.error);
    // The store in this test has no devices, so the list is an empty array.
    EXPECT_EQ(secure.json().array().size(), 0);
    const HttpAnswer plain = HttpCall(QUrl(u"http://127.0.0.1:%1/api/devices"_s.arg(server.port())), "GET", {},
                                      {{"Authorization", Authorized}});
    // A plain HTTP request to the same port is not answered with 200.
    EXPECT_NE(plain.status, 200);
}
