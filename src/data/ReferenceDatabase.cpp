/*
 * Reads the reference tables into memory over one read-only connection. load fills an empty layout
 * in a fixed order (base-rate tables, then facet tables, then texts, then rankings) and returns
 * the first failure. Each reader goes through selectAll, which checks that the table exists and
 * reads its rows in rowid order, and through columnOf, which finds each needed column by name
 * before any row is read. Keys pass through wholeKey, and rows whose key is no whole number are
 * skipped. In norm tables and texts, the first row of a key wins. A final tables.check() reports
 * whatever is still missing.
 */
#include "ReferenceDatabase.h"

#include "Connection.h"
#include "Isolate.h"
#include "NumberText.h"
#include "ScoringTexts.h"
#include "Sql.h"
#include "StrictNumber.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>

namespace {

const QString kCannotOpen = QStringLiteral("پايگاه مرجع باز نشد: %1");
const QString& kNoTable = ScoringTexts::kNormNoTable;
const QString& kNoColumn = ScoringTexts::kNormNoColumn;
const QString kCannotRead = QStringLiteral("خواندن جدول %1 ممكن نشد: %2");

// A field as the program shows it: numbers by the number rules, text as stored, NULL empty.
QString fieldText(const QVariant& value)
{
    // NULL gives an empty text, so a NULL key fails wholeKey below.
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        return NumberText::text(value.toDouble());
    default:
        return value.toString();
    }
}

// A whole number from 0 up, as a key column holds it; -1 for anything else.
int wholeKey(const QVariant& value)
{
    // Goes through the shown text, so a key stored as text and one stored as a number are read
    // alike.
    const QString text = fieldText(value);
    if (!StrictNumber::isNumber(text))
        return -1;
    const double v = NumberText::value(text);
    // Negatives, fractions and values above 1e6 give -1. For example, 42.0 gives 42, while 3.5 and
    // 2000000 give -1. The cap also bounds how far seen in loadNormTable can grow.
    if (v < 0 || v != static_cast<double>(static_cast<long long>(v)) || v > 1e6)
        return -1;
    return static_cast<int>(v);
}

bool tableExists(QSqlDatabase db, const QString& table)
{
    QSqlQuery query(db);
    // Table names are matched without regard to case.
    return Sql::exec(query, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                     {table}).ok()
        && query.next();
}

// Runs "SELECT * FROM table" in stored order; the first row of a key wins, as a filter would.
Status selectAll(QSqlQuery& query, QSqlDatabase db, const QString& table)
{
    if (!tableExists(db, table))
        return Status::failure(kNoTable.arg(table));
    query.setForwardOnly(true);
    // rowid order makes "the first row of a key" the row stored first, whatever plan SQLite picks.
    const Status status = Sql::exec(query, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(Sql::ident(table)));
    if (!status.ok())
        return Status::failure(kCannotRead.arg(table, Isolate::firstStrong(status.error())));
    return Status::success();
}

Result<int> columnOf(const QSqlRecord& record, const QString& table, const QString& column)
{
    // A missing column fails the load with a message that names both the table and the column.
    const int index = record.indexOf(column);
    if (index < 0)
        return Status::failure(kNoColumn.arg(table, column));
    return index;
}

Status loadNormTable(QSqlDatabase db, NormTable& table)
{
    QSqlQuery q(db);
    if (const Status status = selectAll(q, db, table.name()); !status.ok())
        return status;
    const QSqlRecord record = q.record();
    const auto khamColumn = columnOf(record, table.name(), QStringLiteral("Kham"));
    if (!khamColumn.ok())
        return khamColumn.status();
    // Every column the layout names must exist before any row is read, so one missing column fails
    // the whole table.
    std::vector<int> fields;
    for (int c = 0; c < table.columnCount(); ++c) {
        const auto field = columnOf(record, table.name(), table.columnName(c));
        if (!field.ok())
            return field.status();
        fields.push_back(field.value());
    }
    // Grown on demand to cover the largest key seen. A second row with key 5, for example, is
    // skipped.
    std::vector<bool> seen;
    while (q.next()) {
        const int kham = wholeKey(q.value(khamColumn.value()));
        // A bad key is skipped without a message. Values it leaves unset are caught later by
        // tables.check().
        if (kham < 0)
            continue;
        if (kham >= static_cast<int>(seen.size()))
            seen.resize(kham + 1, false);
        if (seen[kham])
            continue;
        seen[kham] = true;
        for (int c = 0; c < table.columnCount(); ++c)
            table.set(c, kham, fieldText(q.value(fields[c])));
    }
    // next() returns false both at the end and on an error; lastError tells the two apart.
    if (q.lastError().isValid())
        return Status::failure(kCannotRead.arg(table.name(), Isolate::firstStrong(q.lastError().text())));
    return Status::success();
}

// TafTavr (ID, Taf) and Themf (Code, Taf): the first row of each key.
Status loadTexts(QSqlDatabase db, ReferenceTables& tables)
{
    {
        QSqlQuery q(db);
        if (const Status status = selectAll(q, db, QStringLiteral("TafTavr")); !status.ok())
            return status;
        const auto id = columnOf(q.record(), QStringLiteral("TafTavr"), QStringLiteral("ID"));
        const auto taf = columnOf(q.record(), QStringLiteral("TafTavr"), QStringLiteral("Taf"));
        if (!id.ok() || !taf.ok())
            return id.ok() ? taf.status() : id.status();
        while (q.next()) {
            // ID 1 fills position 0. A bad key (-1) becomes -2 and is skipped, as is any ID above
            // kFacetCount.
            const int position = wholeKey(q.value(id.value())) - 1;
            if (position >= 0 && position < ReferenceTables::kFacetCount && !tables.hasFacetText[position]) {
                tables.facetTexts[position] = fieldText(q.value(taf.value()));
                tables.hasFacetText[position] = true;
            }
        }
    }
    QSqlQuery q(db);
    if (const Status status = selectAll(q, db, QStringLiteral("Themf")); !status.ok())
        return status;
    const auto code = columnOf(q.record(), QStringLiteral("Themf"), QStringLiteral("Code"));
    const auto taf = columnOf(q.record(), QStringLiteral("Themf"), QStringLiteral("Taf"));
    if (!code.ok() || !taf.ok())
        return code.ok() ? taf.status() : code.status();
    while (q.next()) {
        const QString key = fieldText(q.value(code.value()));
        // Each code is compared with the code of every scale row, 0 to 26. The flag keeps the
        // first matching row for each scale.
        for (int row = 0; row < 27; ++row) {
            // Codes match without regard to case, as the lookup by code always has.
            if (key.compare(ReferenceTables::scaleTextCode(row), Qt::CaseInsensitive) == 0 && !tables.hasScaleText[row]) {
                tables.scaleTexts[row] = fieldText(q.value(taf.value()));
                tables.hasScaleText[row] = true;
            }
        }
    }
    return Status::success();
}

Status loadRankings(QSqlDatabase db, ReferenceTables& tables)
{
    for (int g = 0; g < 3; ++g) {
        const QString name = ReferenceTables::rankingTableName(g);
        QSqlQuery q(db);
        if (const Status status = selectAll(q, db, name); !status.ok())
            return status;
        const auto id = columnOf(q.record(), name, QStringLiteral("id"));
        const auto num = columnOf(q.record(), name, QStringLiteral("Num"));
        const auto label = columnOf(q.record(), name, QStringLiteral("Name1"));
        // All three columns must exist; the first one missing is reported.
        for (const auto* column : {&id, &num, &label}) {
            if (!column->ok())
                return column->status();
        }
        auto& rows = tables.rankings[g];
        while (q.next())
            rows.push_back({wholeKey(q.value(id.value())), fieldText(q.value(label.value()))});
        // A stable sort keeps rowid order among rows with equal ids.
        std::stable_sort(rows.begin(), rows.end(), [](const RankingRow& a, const RankingRow& b) { return a.id < b.id; });
    }
    return Status::success();
}

}  // namespace

namespace ReferenceDatabase {

Result<ReferenceTables> load(const QString& path)
{
    auto connection = Connection::open(path, Connection::Mode::ReadOnly);
    if (!connection.ok())
        return Status::failure(kCannotOpen.arg(Isolate::firstStrong(connection.error())));
    QSqlDatabase db = connection.value()->db();
    // The empty layout supplies the table and column names that loadNormTable fills.
    ReferenceTables tables = ReferenceTables::emptyLayout();
    for (auto* list : {&tables.baseRates, &tables.facets}) {
        for (NormTable& table : *list) {
            const Status status = loadNormTable(db, table);
            if (!status.ok())
                return status;
        }
    }
    Status status = loadTexts(db, tables);
    // Rankings are read only once the texts have loaded.
    if (status.ok())
        status = loadRankings(db, tables);
    if (!status.ok())
        return status;
    // An empty text means no problem was found.
    const QString problem = tables.check();
    if (!problem.isEmpty())
        return Status::failure(problem);
    return tables;
}

}  // namespace ReferenceDatabase
