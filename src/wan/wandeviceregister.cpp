/*
 * Keeps the device register in table WAN through Qt SQL, with one named connection for each
 * register and thread, made on first use. Every public method takes the mutex, gets this thread's
 * open connection from Ready, runs bound statements and leaves the driver's error text in
 * m_lastError when one fails. Apply runs a batch of saves and updates in one transaction.
 * ReleaseThreadConnection drops the calling thread's connection, and the destructor drops every
 * connection still listed. The table statement and the connection setup are also offered for other
 * code that uses the same database.
 */
#include "wan/wandeviceregister.h"

#include "persistence/datadirectory.h"
#include "persistence/ledconfig.h"
#include "wan/registerdatabase.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Each register takes the counter's previous value for its base name, so two registers used from
// one thread never share a connection name; the first gets 0.
QAtomicInteger<int> g_registerCount;

// Columns are read by position, so the SELECT lists of LoadAll and Find must keep this order.
WanDeviceRow RowOf(const QSqlQuery &query)
{
    WanDeviceRow row;
    row.sn = query.value(0).toString();
    row.name = query.value(1).toString();
    row.sendContent = query.value(2).toString();
    row.sendStatus = query.value(3).toString();
    row.heartbeat = query.value(4).toInt();
    return row;
}

} // namespace

WanRegisterSettings WanRegisterSettings::From(const LedConfig &config)
{
    const WanRegisterConfig stored = config.WanRegister();
    WanRegisterSettings settings;
    // Any other engine text, the empty one included, selects SQLite.
    settings.engine = stored.engine == "postgresql"_L1 || stored.engine == "postgres"_L1 ? Engine::PostgreSql
                                                                                        : Engine::Sqlite;
    // A relative file name is resolved with DataPath; an absolute one is kept as it is.
    settings.sqliteFile = QFileInfo(stored.file).isAbsolute() ? stored.file : DataPath(stored.file);
    settings.databaseName = stored.database;
    settings.host = stored.host;
    settings.port = stored.port;
    settings.user = stored.user;
    return settings;
}

WanDeviceRegister::WanDeviceRegister(WanRegisterSettings settings)
    : m_settings(std::move(settings)), m_baseName(u"brivane-wan-register-%1"_s.arg(g_registerCount.fetchAndAddRelaxed(1)))
{
}

WanDeviceRegister::~WanDeviceRegister()
{
    QMutexLocker lock(&m_mutex);
    for (const QString &name : m_connections) {
        {
            // The handle lives in its own scope so that it is destroyed before removeDatabase,
            // which Qt warns about while a handle to the connection still exists.
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

QString WanTableDefinition()
{
    return u"CREATE TABLE IF NOT EXISTS WAN (SN VARCHAR(255) PRIMARY KEY, Name VARCHAR(255), "
           "SendContent VARCHAR(255), SendStatus VARCHAR(255), Heartbeat INTEGER)"_s;
}

QSqlDatabase AddRegisterConnection(const WanRegisterSettings &settings, const QString &name)
{
    if (settings.engine == WanRegisterSettings::Engine::Sqlite) {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        // The folder is made first so that SQLite can create the file in it when the connection
        // opens.
        QDir().mkpath(QFileInfo(settings.sqliteFile).absolutePath());
        db.setDatabaseName(settings.sqliteFile);
        return db;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
    db.setDatabaseName(settings.databaseName);
    db.setHostName(settings.host);
    // A port of 0 or less leaves the driver's default port.
    if (settings.port > 0)
        db.setPort(settings.port);
    db.setUserName(settings.user);
    return db;
}

QString WanDeviceRegister::ConnectionName() const
{
    // Qt connections may be used only from the thread that made them, so the thread's address is
    // part of the name: base "brivane-wan-register-0" becomes "brivane-wan-register-0-" followed
    // by that number.
    return m_baseName + u"-%1"_s.arg(quintptr(QThread::currentThread()));
}

QString WanDeviceRegister::lastError() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastError;
}

bool WanDeviceRegister::Open()
{
    QMutexLocker lock(&m_mutex);
    return Ready();
}

// The open connection of this thread with the table in place; under the mutex.
bool WanDeviceRegister::Ready()
{
    const QString name = ConnectionName();
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (!db.isValid()) {
        // The name is listed as soon as the connection is added, even if opening fails, so the
        // destructor still removes it; a later call on this thread tries to open the same
        // connection again.
        db = AddRegisterConnection(m_settings, name);
        m_connections.push_back(name);
    }
    if (db.isOpen())
        return true;
    // addDatabase gives an invalid connection when the driver is not available, which is reported
    // as "no SQL driver".
    if (!db.isValid() || !db.open()) {
        m_lastError = db.isValid() ? db.lastError().text() : u"no SQL driver"_s;
        return false;
    }
    QSqlQuery query(db);
    // SQLite waits for a writer of another connection instead of failing at once.
    if (m_settings.engine == WanRegisterSettings::Engine::Sqlite)
        query.exec(u"PRAGMA busy_timeout = 5000"_s);
    else
        query.exec(u"SET client_min_messages = warning"_s);   // no "already exists" notices
    // When the table cannot be made, the connection is closed so that the next call repeats the
    // whole setup instead of finding it open.
    if (!query.exec(WanTableDefinition())) {
        m_lastError = query.lastError().text();
        db.close();
        return false;
    }
    return true;
}

std::optional<std::vector<WanDeviceRow>> WanDeviceRegister::LoadAll()
{
    QMutexLocker lock(&m_mutex);
    if (!Ready())
        return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(ConnectionName(), false));
    if (!query.exec(u"SELECT SN, Name, SendContent, SendStatus, Heartbeat FROM WAN"_s)) {
        m_lastError = query.lastError().text();
        return std::nullopt;
    }
    std::vector<WanDeviceRow> rows;
    while (query.next())
        rows.push_back(RowOf(query));
    return rows;
}

std::optional<WanDeviceRow> WanDeviceRegister::Find(const QString &sn)
{
    QMutexLocker lock(&m_mutex);
    if (!Ready())
        return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(ConnectionName(), false));
    query.prepare(u"SELECT SN, Name, SendContent, SendStatus, Heartbeat FROM WAN WHERE SN = ?"_s);
    query.addBindValue(sn);
    if (!query.exec()) {
        m_lastError = query.lastError().text();
        return std::nullopt;
    }
    // A missing SN gives nothing without touching m_lastError, so callers cannot tell it from a
    // failure by the result alone.
    if (!query.next())
        return std::nullopt;
    return RowOf(query);
}

bool WanDeviceRegister::Save(const WanDeviceRow &row)
{
    QMutexLocker lock(&m_mutex);
    // Save only inserts: a row whose SN exists already stays unchanged, and the call still returns
    // true.
    return Ready() && ExecSave(row);
}

bool WanDeviceRegister::ExecSave(const WanDeviceRow &row)
{
    QSqlQuery query(QSqlDatabase::database(ConnectionName(), false));
    // One statement, so that two servers sharing a register never both insert.
    query.prepare(u"INSERT INTO WAN (SN, Name, SendContent, SendStatus, Heartbeat) VALUES (?, ?, ?, ?, ?) "
                  "ON CONFLICT (SN) DO NOTHING"_s);
    query.addBindValue(row.sn);
    query.addBindValue(row.name);
    query.addBindValue(row.sendContent);
    query.addBindValue(row.sendStatus);
    query.addBindValue(row.heartbeat);
    if (!query.exec()) {
        m_lastError = query.lastError().text();
        return false;
    }
    return true;
}

bool WanDeviceRegister::Update(const WanDeviceRow &row)
{
    QMutexLocker lock(&m_mutex);
    return Ready() && ExecUpdate(row);
}

bool WanDeviceRegister::ExecUpdate(const WanDeviceRow &row)
{
    QSqlQuery query(QSqlDatabase::database(ConnectionName(), false));
    // An SN with no row matches nothing, and the call still returns true.
    query.prepare(u"UPDATE WAN SET Name = ?, SendContent = ?, SendStatus = ?, Heartbeat = ? WHERE SN = ?"_s);
    query.addBindValue(row.name);
    query.addBindValue(row.sendContent);
    query.addBindValue(row.sendStatus);
    query.addBindValue(row.heartbeat);
    query.addBindValue(row.sn);
    if (!query.exec()) {
        m_lastError = query.lastError().text();
        return false;
    }
    return true;
}

bool WanDeviceRegister::Apply(const std::vector<WanRegisterChange> &changes)
{
    QMutexLocker lock(&m_mutex);
    if (!Ready())
        return false;
    QSqlDatabase db = QSqlDatabase::database(ConnectionName(), false);
    if (!db.transaction()) {
        m_lastError = db.lastError().text();
        return false;
    }
    for (const WanRegisterChange &change : changes) {
        // Both helpers set m_lastError, and the first failure rolls back the changes made so far.
        // An empty batch commits an empty transaction and returns true.
        const bool done = change.kind == WanRegisterChange::Kind::Save ? ExecSave(change.row) : ExecUpdate(change.row);
        if (!done) {
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        m_lastError = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

bool WanDeviceRegister::Delete(const QString &sn)
{
    QMutexLocker lock(&m_mutex);
    if (!Ready())
        return false;
    QSqlQuery query(QSqlDatabase::database(ConnectionName(), false));
    // Deleting an SN that has no row also returns true.
    query.prepare(u"DELETE FROM WAN WHERE SN = ?"_s);
    query.addBindValue(sn);
    if (!query.exec()) {
        m_lastError = query.lastError().text();
        return false;
    }
    return true;
}

void WanDeviceRegister::ReleaseThreadConnection()
{
    QMutexLocker lock(&m_mutex);
    const QString name = ConnectionName();
    // Only a connection this register made on the calling thread is closed; for any other thread
    // the call does nothing, and the next use on this thread opens a new connection.
    const auto found = std::find(m_connections.begin(), m_connections.end(), name);
    if (found == m_connections.end())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
    m_connections.erase(found);
}
