#pragma once

#include "wan/wandeviceregister.h"

#include <QSqlDatabase>
#include <QString>

// What the register and the fleet's tables share of their database.

// The statement that makes table WAN when it is missing, on either engine.
QString WanTableDefinition();

// A new, unopened connection named `name` to the register's database: the SQLite
// file (its folder is made) or the PostgreSQL server of `settings`.
QSqlDatabase AddRegisterConnection(const WanRegisterSettings &settings, const QString &name);
