#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// Empties the register and the fleet's tables on the PostgreSQL server of the
// environment (PGHOST, PGPORT, PGUSER, PGPASSWORD and PGDATABASE, as pg_virtualenv
// sets them), so that servers started afterwards share a fresh fleet. Tables not
// made yet are fine. False when the server cannot be reached.
inline bool EmptyFleetTables()
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("fleet-tables"));
        db.setDatabaseName(qEnvironmentVariable("PGDATABASE", QStringLiteral("postgres")));
        ok = db.open();
        if (ok) {
            QSqlQuery query(db);
            for (const char *table : {"fleet_job", "fleet_lease", "fleet_server", "fleet_content", "WAN"})
                query.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fleet-tables"));
    return ok;
}
