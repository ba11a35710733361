// torv-mkdb: makes the installed database files from the text sources under data/.
//
//   torv-mkdb user DIR OUT       seed user database: the schema, then DIR/QUS.tsv and DIR/Theme.tsv
//   torv-mkdb reference DIR OUT  reference database: one table per DIR/*.tsv
//
// A .tsv file has a header line of column names, each optionally typed as NAME:INTEGER,
// NAME:REAL or NAME:TEXT (the default), then one row per line. Lines starting with "#"
// are comments. In a cell, \n, \t and \\ stand for a line break, a tab and a backslash.

#include "Connection.h"
#include "Sql.h"
#include "UserSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>

namespace {

// name is the header's name before the colon. type is pasted into CREATE TABLE and also picks how
// typedValue binds each cell.
struct Column {
    QString name;
    QString type;
};

// Every row holds exactly columns.size() unescaped cells, since readTsv rejects any other count.
struct Table {
    QList<Column> columns;
    QList<QStringList> rows;
};

// A backslash followed by n or t gives a line break or a tab, and followed by any other character
// gives that character. So a backslash, backslash, t gives one backslash and t, and "a\qb" gives
// "aqb". A lone backslash at the end of the cell is kept as it is.
QString unescape(const QString& cell)
{
    QString out;
    out.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        if (cell[i] == u'\\' && i + 1 < cell.size()) {
            const QChar next = cell[++i];
            out += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next;
        } else {
            out += cell[i];
        }
    }
    return out;
}

// The first line that is neither a "#" comment nor blank is the header, and each later such line
// is one row. lineNumber counts skipped lines too, so error positions match the file. An empty
// file gives no columns and no rows.
Result<Table> readTsv(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return Status::failure(QStringLiteral("cannot read %1").arg(path));
    QTextStream in(&file);
    Table table;
    bool header = true;
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++lineNumber;
        if (line.startsWith(u'#') || line.trimmed().isEmpty())
            continue;
        const QStringList cells = line.split(u'\t');
        if (header) {
            for (const QString& cell : cells) {
                // "id:INTEGER" gives id and INTEGER, and "score:real" gives score and REAL. Only
                // the text between the first and second colon becomes the type, and it is not
                // checked.
                const QStringList parts = cell.split(u':');
                table.columns << Column{parts[0], parts.size() > 1 ? parts[1].toUpper() : QStringLiteral("TEXT")};
            }
            header = false;
            continue;
        }
        // Reading stops at the first row whose cell count differs from the header's, and no table
        // is returned.
        if (cells.size() != table.columns.size())
            return Status::failure(QStringLiteral("%1:%2: %3 cells, expected %4")
                                       .arg(path)
                                       .arg(lineNumber)
                                       .arg(cells.size())
                                       .arg(table.columns.size()));
        QStringList row;
        for (const QString& cell : cells)
            row << unescape(cell);
        table.rows << row;
    }
    return table;
}

// An empty cell under INTEGER or REAL binds NULL. Base 0 reads C prefixes, so "0x1F" gives 31 and
// "010" gives 8. Text that fails to parse gives 0, since the ok flag is not asked for. Any other
// type binds the text unchanged, so an empty cell there stays an empty string, not NULL.
QVariant typedValue(const QString& text, const QString& type)
{
    if (type == QLatin1String("INTEGER"))
        return text.isEmpty() ? QVariant() : QVariant(text.toLongLong(nullptr, 0));
    if (type == QLatin1String("REAL"))
        return text.isEmpty() ? QVariant() : QVariant(text.toDouble());
    return text;
}

Status createTable(QSqlDatabase db, const QString& name, const Table& table)
{
    QStringList columns;
    for (const Column& c : table.columns)
        columns << Sql::ident(c.name) + QLatin1Char(' ') + c.type;
    QSqlQuery query(db);
    return Sql::exec(query, QStringLiteral("CREATE TABLE %1 (%2)").arg(Sql::ident(name), columns.join(QStringLiteral(", "))));
}

// The query is prepared once with one "?" per column and rebound for each row. Positional binding
// lines up because every row has one cell per column. The first failing row stops the load, with
// the table's name in the message.
Status insertRows(QSqlDatabase db, const QString& name, const Table& table)
{
    QStringList columns;
    QStringList marks;
    for (const Column& c : table.columns) {
        columns << Sql::ident(c.name);
        marks << QStringLiteral("?");
    }
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(Sql::ident(name), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))))
        return Status::failure(query.lastError().text());
    for (const QStringList& row : table.rows) {
        for (int i = 0; i < row.size(); ++i)
            query.bindValue(i, typedValue(row[i], table.columns[i].type));
        if (!query.exec())
            return Status::failure(QStringLiteral("%1: %2").arg(name, query.lastError().text()));
    }
    return Status::success();
}

// The table's name is the file's name without its last suffix: "QUS.tsv" gives QUS, and "a.b.tsv"
// gives a.b. With create false, the table must already exist.
Status loadTable(QSqlDatabase db, const QString& path, bool create)
{
    const QString name = QFileInfo(path).completeBaseName();
    const auto table = readTsv(path);
    if (!table.ok())
        return table.status();
    if (create) {
        const Status status = createTable(db, name, table.value());
        if (!status.ok())
            return status;
    }
    return insertRows(db, name, table.value());
}

Status build(const QString& mode, const QString& dir, const QString& out)
{
    // OUT is removed and recreated empty, so the connection opens a fresh file and not an older
    // database.
    QFile::remove(out);
    QFile empty(out);
    if (!empty.open(QIODevice::WriteOnly))
        return Status::failure(QStringLiteral("cannot write %1").arg(out));
    empty.close();
    auto connection = Connection::open(out, Connection::Mode::ReadWrite);
    if (!connection.ok())
        return connection.status();
    QSqlDatabase db = connection.value()->db();
    // Every table is loaded inside this one transaction. An early return skips commit, so only a
    // build where every load succeeded is committed.
    Sql::Transaction transaction(db);
    if (mode == QLatin1String("user")) {
        Status status = UserSchema::create(db);
        // Loads run in the order schema, QUS, Theme. After the first failure the remaining loads
        // are skipped, and that first error is the one returned.
        for (const QString& table : {UserSchema::kQus, UserSchema::kTheme}) {
            if (status.ok())
                status = loadTable(db, QDir(dir).filePath(table + QStringLiteral(".tsv")), false);
        }
        if (!status.ok())
            return status;
    } else {
        // The files are sorted by name, so the tables are created in that order, and the first
        // failure ends the build.
        const QStringList files = QDir(dir).entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
        for (const QString& file : files) {
            const Status status = loadTable(db, QDir(dir).filePath(file), true);
            if (!status.ok())
                return status;
        }
    }
    return transaction.commit();
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 || (args[1] != QLatin1String("user") && args[1] != QLatin1String("reference"))) {
        std::fprintf(stderr, "usage: torv-mkdb user|reference DIR OUT\n");
        return 2;
    }
    // The build goes to OUT.partial first, so a failed build never touches an existing OUT.
    const QString partial = args[3] + QStringLiteral(".partial");
    Status status = build(args[1], args[2], partial);
    if (status.ok()) {
        // QFile::rename does not replace an existing file, so OUT is removed first. If the rename
        // then fails, the old OUT is already gone.
        QFile::remove(args[3]);
        if (!QFile::rename(partial, args[3]))
            status = Status::failure(QStringLiteral("cannot rename to %1").arg(args[3]));
    }
    // The exit status is 1 for a build or rename failure, 2 for bad usage and 0 on success. The
    // partial file is removed on failure.
    if (!status.ok()) {
        QFile::remove(partial);
        std::fprintf(stderr, "torv-mkdb: %s\n", qPrintable(status.error()));
        return 1;
    }
    return 0;
}
