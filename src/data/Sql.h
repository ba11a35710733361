#pragma once

#include "Result.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <initializer_list>

struct sqlite3;

namespace Sql {

// The only place identifiers are quoted: item columns are numbers ("1" to "175"),
// and some names are keywords ("Alter") or hold "-" ("E-Mail").
QString ident(const QString& name);

// Prepares, binds in order and runs a statement; the status carries the driver's text.
Status exec(QSqlQuery& query, const QString& sql, std::initializer_list<QVariant> values = {});

// The SQLite connection under an open database, for the few reads and copies that go to
// SQLite directly; none when it is not open or not SQLite.
sqlite3* handleOf(const QSqlDatabase& db);

// A transaction that rolls back unless committed.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    const Status& begun() const { return m_begun; }
    Status commit();

private:
    QSqlDatabase m_db;
    Status m_begun = Status::success();
    bool m_open = false;
};

}  // namespace Sql
