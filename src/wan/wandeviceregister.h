#pragma once

#include <QMutex>
#include <QString>

#include <optional>
#include <vector>

class LedConfig;

// Where the device register lives. SQLite in a file of the data directory by
// default; a PostgreSQL server when the configuration names one, so that several
// servers can share one register. The PostgreSQL password is never kept in the
// configuration: the client library finds it as it always does (PGPASSWORD,
// ~/.pgpass or PGPASSFILE), and an empty host, port or user falls back to PGHOST,
// PGPORT and PGUSER.
struct WanRegisterSettings
{
    enum class Engine { Sqlite, PostgreSql };

    Engine engine = Engine::Sqlite;
    QString sqliteFile;        // absolute path of the SQLite file
    QString databaseName;      // PostgreSQL database; empty: the client library's default
    QString host;
    int port = 0;              // 0: the client library's default
    QString user;

    // From the configuration (LedConfig::WanRegister); a relative file is taken
    // in the data directory.
    static WanRegisterSettings From(const LedConfig &config);
};

// One row of table WAN.
struct WanDeviceRow
{
    QString sn;
    QString name;
    QString sendContent;
    QString sendStatus;
    int heartbeat = 60;

    friend bool operator==(const WanDeviceRow &, const WanDeviceRow &) = default;
};

// A change for WanDeviceRegister::Apply.
struct WanRegisterChange
{
    enum class Kind { Save, Update };
    Kind kind = Kind::Update;
    WanDeviceRow row;
};

// The device register: table WAN with the columns SN, Name, SendContent,
// SendStatus and Heartbeat. Every statement binds its values, so any SN (quotes
// included) is stored, found and deleted as it stands. A missing SQLite file is
// created with its table, and the table is created on a PostgreSQL server that
// lacks it.
//
// Any thread may call it: each thread gets its own connection (a connection
// belongs to the thread that opened it), and a mutex keeps statements one at a
// time. A thread that ends calls ReleaseThreadConnection.
class WanDeviceRegister
{
public:
    explicit WanDeviceRegister(WanRegisterSettings settings);
    ~WanDeviceRegister();

    WanDeviceRegister(const WanDeviceRegister &) = delete;
    WanDeviceRegister &operator=(const WanDeviceRegister &) = delete;

    const WanRegisterSettings &settings() const { return m_settings; }

    // Opens the connection of this thread and makes the table when it is missing.
    // False when the database cannot be reached or the table cannot be made; the
    // driver's words are in lastError().
    bool Open();
    QString lastError() const;

    // Every row, nothing on failure.
    std::optional<std::vector<WanDeviceRow>> LoadAll();
    // The row of `sn`, std::nullopt when there is none or the query failed.
    std::optional<WanDeviceRow> Find(const QString &sn);
    // Inserts the row unless one with its SN exists. True when the row is there
    // afterwards.
    bool Save(const WanDeviceRow &row);
    // Writes Name, SendContent, SendStatus and Heartbeat of the row with its SN.
    // True when the statement ran.
    bool Update(const WanDeviceRow &row);
    // Deletes the row of `sn`. True when the statement ran.
    bool Delete(const QString &sn);
    // Saves and updates in one transaction, in order; all or nothing.
    bool Apply(const std::vector<WanRegisterChange> &changes);

    // Closes the connection of the calling thread.
    void ReleaseThreadConnection();

private:
    QString ConnectionName() const;
    bool Ready();
    // The statements of Save and Update on the ready connection; under the mutex.
    bool ExecSave(const WanDeviceRow &row);
    bool ExecUpdate(const WanDeviceRow &row);

    WanRegisterSettings m_settings;
    QString m_baseName;
    mutable QMutex m_mutex;
    QString m_lastError;
    std::vector<QString> m_connections;
};
