#include "UserRebuild.h"

#include "Connection.h"
#include "DurableFile.h"
#include "Isolate.h"
#include "Sql.h"
#include "SqliteRows.h"
#include "UserSchema.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace UserRebuild {

namespace {

namespace Texts {
const QString kNotWhole = QStringLiteral("در جدول %1 مقدار ستون %2 عدد صحيح نيست.");
const QString kEmpty = QStringLiteral("در جدول %1 رديفي هست که ستون %2 آن خالي است.");
const QString kTwice = QStringLiteral("در جدول %1 مقدار %3 در ستون %2 بيش از يک بار آمده است.");
const QString kOutOfRule = QStringLiteral("در جدول %1 مقدار ستون %2 در محدوده مجاز نيست.");
const QString kRowRefused = QStringLiteral("رديفي از جدول %1 در جدول برنامه جا نگرفت.");
const QString kUnreadable = QStringLiteral("جدول %1 از فايل انتخاب شده خوانده نشد.");
const QString kDiskFull = QStringLiteral("ديسک پر است: فايل تازه اطلاعات در پوشه %1 جا نشد.");
const QString kNotWritten = QStringLiteral("فايل تازه اطلاعات در پوشه %1 نوشته نشد.");
const QString kNotSound = QStringLiteral("فايل تازه اطلاعات در پوشه %1 سالم نوشته نشد.");
const QString kNotStored = QStringLiteral("در فايل انتخاب شده %1 جدول معمولي نيست (%2)؛ برنامه فقط رديف هايي را "
                                         "مي پذيرد که در خود فايل ذخيره شده است.");
const QString kVirtual = QStringLiteral("جدول مجازي");
const QString kHasView = QStringLiteral("در فايل انتخاب شده نماي %1 هست؛ پشتيبان هاي اين برنامه هيچ نمايي ندارند.");
const QString kNoNumber = QStringLiteral("در جدول %1 شماره ستون %2 به انتهاي محدوده نزديک است و براي آزمودني هاي "
                                        "تازه شماره کافي نمي ماند.");
const QString kTooLarge = QStringLiteral("رديف هاي فايل انتخاب شده بسيار بيش از آنچه در خود فايل جا دارد اطلاعات "
                                        "مي سازند؛ چنين فايلي پشتيبان اين برنامه نيست.");
}  // namespace Texts

const QString kId = QStringLiteral("ID");
const QString kCode = QStringLiteral("Code");
const QString kSequence = QStringLiteral("sqlite_sequence");

// What the program's columns hold, beyond taking any value as their type takes it.
enum class Rule {
    Any,
    Key,     // a whole number, once in its table
    Code,    // an examinee code: never empty
    Flag,    // 0 or 1
    Colour,  // a 32-bit whole number
};

Rule ruleOf(const QString& table, const QString& column)
{
    if (column == kId)
        return Rule::Key;
    if (column == kCode)
        return Rule::Code;
    if (table != UserSchema::kTheme)
        return Rule::Any;
    if (column == QLatin1String("Logo"))
        return Rule::Flag;
    if (column.size() == 2 && column.startsWith(QLatin1Char('T')))
        return Rule::Colour;
    return Rule::Any;
}

// The whole number an integer column makes of the value; none when it would keep it as it is.
std::optional<qint64> wholeNumber(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(statement, column);
    case SQLITE_FLOAT: {
        const double value = sqlite3_column_double(statement, column);
        if (value == std::trunc(value) && std::fabs(value) < 9.0e18)
            return static_cast<qint64>(value);
        return std::nullopt;
    }
    case SQLITE_TEXT: {
        bool ok = false;
        const qint64 value = SqliteRows::text(statement, column).trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(value) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

bool within(const std::optional<qint64>& value, qint64 low, qint64 high)
{
    return value && *value >= low && *value <= high;
}

// A prepared statement, finalized with this object.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql)
    {
        const QByteArray utf8 = sql.toUtf8();
        m_prepared = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_prepared == SQLITE_OK; }
    sqlite3_stmt* get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement = nullptr;
    int m_prepared = SQLITE_ERROR;
};

QString libraryText(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

class Writer {
public:
    Writer(sqlite3* from, sqlite3* to, QString folder) : m_from(from), m_to(to), m_folder(std::move(folder)) {}

    Outcome table(const UserSchema::Table& table);
    Outcome sequence();
    Outcome numberLeft();
    Outcome limitTo(qint64 bytes);
    Outcome exec(const QByteArray& sql);
    Outcome unwritable(int code, const QString& library, sqlite3_int64 rowPages = 0) const;

private:
    Outcome refused(const QString& reason, const QString& library = {}) const
    {
        return {Fault::Refused, reason, library};
    }
    std::optional<Outcome> breaksRule(const QString& table, const QString& column, Rule rule, sqlite3_stmt* row,
                                      int i) const;
    Outcome insertFailed(const UserSchema::Table& table, sqlite3_stmt* row, int code) const;
    bool atCeiling(sqlite3_int64 rowPages) const;
    sqlite3_int64 pagesFor(sqlite3_stmt* row) const;
    sqlite3_int64 pragma(const char* name) const;

    sqlite3* m_from;
    sqlite3* m_to;
    QString m_folder;
};

Outcome Writer::exec(const QByteArray& sql)
{
    const int code = sqlite3_exec(m_to, sql.constData(), nullptr, nullptr, nullptr);
    return code == SQLITE_OK ? Outcome{} : unwritable(code, libraryText(m_to));
}

// A file rebuilt from a backup of the program's is about as large as the backup. Rows that
// make far more than that (a column added later with a long DEFAULT reads as that text in
// every older row) would fill the disk; SQLite stops the file at the most pages given here.
Outcome Writer::limitTo(qint64 bytes)
{
    const sqlite3_int64 pageSize = pragma("page_size");
    if (pageSize <= 0)
        return unwritable(sqlite3_extended_errcode(m_to), libraryText(m_to));
    return exec("PRAGMA max_page_count = " + QByteArray::number(std::max<qint64>(1, bytes / pageSize)));
}

sqlite3_int64 Writer::pragma(const char* name) const
{
    const Statement read(m_to, QStringLiteral("PRAGMA %1").arg(QLatin1String(name)));
    if (!read.ok() || sqlite3_step(read.get()) != SQLITE_ROW)
        return -1;
    return sqlite3_column_int64(read.get(), 0);
}

// Whether SQLite refused a page because the file would have more than it may have, rather than
// because the disk is full: the row that was refused would not have fitted in the pages left.
// An insert undoes only its own row (see table()), so the transaction is still open to be
// asked how many pages it holds.
bool Writer::atCeiling(sqlite3_int64 rowPages) const
{
    if (sqlite3_get_autocommit(m_to))
        return false;
    const sqlite3_int64 most = pragma("max_page_count");
    return most > 0 && pragma("page_count") + rowPages >= most;
}

// The pages a row of these values may take at most: its bytes over a page's room for them,
// and a few more for the pages that splitting the table's tree and its index take.
sqlite3_int64 Writer::pagesFor(sqlite3_stmt* row) const
{
    constexpr sqlite3_int64 kSplits = 16;
    sqlite3_int64 bytes = 0;
    for (int i = 0; i < sqlite3_column_count(row); ++i) {
        const int type = sqlite3_column_type(row, i);
        bytes += type == SQLITE_TEXT || type == SQLITE_BLOB ? sqlite3_column_bytes(row, i) : 9;
    }
    const sqlite3_int64 room = std::max<sqlite3_int64>(512, pragma("page_size") - 64);
    return bytes / room + 1 + kSplits;
}

Outcome Writer::unwritable(int code, const QString& library, sqlite3_int64 rowPages) const
{
    if ((code & 0xff) == SQLITE_FULL) {
        if (atCeiling(rowPages))
            return refused(Texts::kTooLarge);
        return {Fault::Unwritable, Texts::kDiskFull.arg(Isolate::leftToRight(m_folder)), {}};
    }
    return {Fault::Unwritable, Texts::kNotWritten.arg(Isolate::leftToRight(m_folder)), library};
}

std::optional<Outcome> Writer::breaksRule(const QString& table, const QString& column, Rule rule, sqlite3_stmt* row,
                                          int i) const
{
    switch (rule) {
    case Rule::Any:
    case Rule::Code:  // checked where table() binds it
        return std::nullopt;
    case Rule::Key:
        // A key left empty would be given a new number: the row would not keep its ID.
        if (sqlite3_column_type(row, i) == SQLITE_NULL)
            return refused(Texts::kNotWhole.arg(table, column));
        return std::nullopt;
    case Rule::Flag:
        if (!within(wholeNumber(row, i), 0, 1))
            return refused(Texts::kOutOfRule.arg(table, column));
        return std::nullopt;
    case Rule::Colour:
        if (!within(wholeNumber(row, i), std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()))
            return refused(Texts::kOutOfRule.arg(table, column));
        return std::nullopt;
    }
    return std::nullopt;
}

Outcome Writer::insertFailed(const UserSchema::Table& table, sqlite3_stmt* row, int code) const
{
    const QString library = libraryText(m_to);
    // The program's tables have one key and one unique column each, and only the key is typed.
    const auto valueOf = [&](const QString& column) { return SqliteRows::text(row, int(table.columns.indexOf(column))); };
    switch (code) {
    case SQLITE_MISMATCH:
        return refused(Texts::kNotWhole.arg(table.name, kId));
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return refused(Texts::kTwice.arg(table.name, kId, Isolate::firstStrong(valueOf(kId))));
    case SQLITE_CONSTRAINT_UNIQUE:
        return refused(Texts::kTwice.arg(table.name, kCode, Isolate::firstStrong(valueOf(kCode))));
    default:
        if ((code & 0xff) == SQLITE_CONSTRAINT)
            return refused(Texts::kRowRefused.arg(table.name), library);
        return unwritable(code, library, pagesFor(row));
    }
}

Outcome Writer::table(const UserSchema::Table& table)
{
    QStringList columns;
    std::vector<Rule> rules;
    for (const QString& column : table.columns) {
        columns << Sql::ident(column);
        rules.push_back(ruleOf(table.name, column));
    }
    // The table as the file stores it, never through an index: in the file's own order, so
    // that the first settings row stays the first, and without a sort (checkStored has made
    // sure that the file's table of that name is a stored table).
    const Statement read(m_from, QStringLiteral("SELECT %1 FROM \"main\".%2 NOT INDEXED")
                                     .arg(columns.join(u','), Sql::ident(table.name)));
    if (!read.ok())
        return refused(Texts::kUnreadable.arg(table.name), libraryText(m_from));
    QStringList marks;
    marks.fill(QStringLiteral("?"), columns.size());
    // A SELECT rather than VALUES: a page refused at the file's limit then undoes this row
    // alone, where VALUES would undo the whole transaction and leave nothing to tell the limit
    // from a full disk.
    Statement write(m_to, QStringLiteral("INSERT INTO %1 (%2) SELECT %3")
                              .arg(Sql::ident(table.name), columns.join(u','), marks.join(u',')));
    if (!write.ok())
        return unwritable(sqlite3_extended_errcode(m_to), libraryText(m_to));

    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(read.get())) == SQLITE_ROW) {
        for (int i = 0; i < int(columns.size()); ++i) {
            if (rules[size_t(i)] == Rule::Code) {
                // The text the register shows for it, whatever it is stored as (a blob's bytes
                // read as UTF-8): a code is looked up by that text, and is once in its table as
                // that text.
                const QString code = SqliteRows::text(read.get(), i);
                if (code.trimmed().isEmpty())
                    return refused(Texts::kEmpty.arg(table.name, table.columns.at(i)));
                const QByteArray utf8 = code.toUtf8();
                sqlite3_bind_text(write.get(), i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
                continue;
            }
            // Bound as it is stored; the program's column then takes it as its type takes it.
            sqlite3_bind_value(write.get(), i + 1, sqlite3_column_value(read.get(), i));
            if (auto broken = breaksRule(table.name, table.columns.at(i), rules[size_t(i)], read.get(), i))
                return *broken;
        }
        if (sqlite3_step(write.get()) != SQLITE_DONE)
            return insertFailed(table, read.get(), sqlite3_extended_errcode(m_to));
        sqlite3_reset(write.get());
    }
    if (stepped != SQLITE_DONE)
        return refused(Texts::kUnreadable.arg(table.name), libraryText(m_from));
    return {};
}

Outcome Writer::sequence()
{
    // The file may have given out numbers beyond its highest ID; they are not given again.
    Statement read(m_from, QStringLiteral("SELECT \"seq\" FROM \"main\".\"sqlite_sequence\" WHERE \"name\" = ?"));
    if (!read.ok())
        return {};  // no numbering kept there: the highest ID stands for it
    const QByteArray ide = UserSchema::kIde.toUtf8();
    sqlite3_bind_text(read.get(), 1, ide.constData(), int(ide.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(read.get()) != SQLITE_ROW || sqlite3_column_type(read.get(), 0) != SQLITE_INTEGER)
        return {};
    const sqlite3_int64 seq = sqlite3_column_int64(read.get(), 0);
    for (const char* sql : {"UPDATE \"sqlite_sequence\" SET \"seq\" = ?1 WHERE \"name\" = ?2 AND \"seq\" < ?1",
                            "INSERT INTO \"sqlite_sequence\" (\"name\", \"seq\") SELECT ?2, ?1 "
                            "WHERE NOT EXISTS (SELECT 1 FROM \"sqlite_sequence\" WHERE \"name\" = ?2)"}) {
        Statement write(m_to, QString::fromLatin1(sql));
        if (!write.ok())
            return unwritable(sqlite3_extended_errcode(m_to), libraryText(m_to));
        sqlite3_bind_int64(write.get(), 1, seq);
        sqlite3_bind_text(write.get(), 2, ide.constData(), int(ide.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(write.get()) != SQLITE_DONE)
            return unwritable(sqlite3_extended_errcode(m_to), libraryText(m_to));
    }
    return {};
}

Outcome Writer::numberLeft()
{
    // The next examinee is numbered one past the numbering and the highest ID, whichever is
    // larger; the numbering written above is at least the highest ID. The program numbers from
    // 1 up, so a register of its own never comes near the end of the range; a file that leaves
    // fewer numbers than that would soon stop taking examinees.
    constexpr sqlite3_int64 kRoom = sqlite3_int64(1) << 32;
    Statement read(m_to, QStringLiteral("SELECT \"seq\" FROM \"sqlite_sequence\" WHERE \"name\" = 'IDE'"));
    if (!read.ok())
        return unwritable(sqlite3_extended_errcode(m_to), libraryText(m_to));
    const int stepped = sqlite3_step(read.get());
    if (stepped == SQLITE_ROW && sqlite3_column_int64(read.get(), 0) > std::numeric_limits<sqlite3_int64>::max() - kRoom)
        return refused(Texts::kNoNumber.arg(UserSchema::kIde, kId));
    if (stepped != SQLITE_ROW && stepped != SQLITE_DONE)
        return unwritable(sqlite3_extended_errcode(m_to), libraryText(m_to));
    return {};
}

// Fills the empty file at target; its connection is closed on return.
Outcome fill(QSqlDatabase from, const QString& target, const QString& folder, qint64 maxBytes)
{
    auto connection = Connection::open(target, Connection::Mode::ReadWrite);
    if (!connection.ok())
        return {Fault::Unwritable, Texts::kNotWritten.arg(Isolate::leftToRight(folder)), connection.error()};
    const QSqlDatabase db = connection.value()->db();
    Writer writer(Sql::handleOf(from), Sql::handleOf(db), folder);
    Outcome outcome = writer.limitTo(maxBytes);
    if (outcome.ok())
        outcome = writer.exec("BEGIN");
    if (!outcome.ok())
        return outcome;
    if (const Status made = UserSchema::create(db); !made.ok())
        return {Fault::Unwritable, Texts::kNotWritten.arg(Isolate::leftToRight(folder)), made.error()};
    for (const UserSchema::Table& table : UserSchema::tables()) {
        outcome = writer.table(table);
        if (!outcome.ok())
            return outcome;
    }
    outcome = writer.sequence();
    if (outcome.ok())
        outcome = writer.numberLeft();
    if (outcome.ok())
        outcome = writer.exec("COMMIT");
    if (!outcome.ok())
        return outcome;
    if (const Status sound = structureOf(db, false); !sound.ok())
        return {Fault::Unwritable, Texts::kNotSound.arg(Isolate::leftToRight(folder)), sound.error()};
    return {};
}

}  // namespace

Outcome checkNoView(QSqlDatabase from)
{
    // Only the schema's own table is read: a view is compiled whenever a statement reads it or
    // asks about the schema as a whole (as PRAGMA table_list does, for every view of the file,
    // whatever name it is given), and one that reads other views can take memory and time
    // without end. SQLite refuses the text of a view stored under another type, so the type
    // tells them all.
    QSqlQuery query(from);
    if (!query.exec(QStringLiteral("SELECT \"name\" FROM \"main\".\"sqlite_schema\" WHERE \"type\" = 'view' LIMIT 1")))
        return {Fault::Refused, Texts::kUnreadable.arg(QStringLiteral("sqlite_schema")), query.lastError().text()};
    if (query.next())
        return {Fault::Refused, Texts::kHasView.arg(Isolate::firstStrong(query.value(0).toString())), {}};
    return {};
}

Outcome checkStored(QSqlDatabase from)
{
    QStringList names;
    for (const UserSchema::Table& table : UserSchema::tables())
        names << table.name;
    names << kSequence;
    for (const QString& name : names) {
        // Asks the schema only; type 'table' in sqlite_master would also take in virtual tables.
        QSqlQuery query(from);
        if (!query.exec(QStringLiteral("PRAGMA main.table_list(%1)").arg(Sql::ident(name))))
            return {Fault::Refused, Texts::kUnreadable.arg(name), query.lastError().text()};
        if (!query.next())
            continue;  // not there: the schema check names a missing table of the program's
        const QString kind = query.value(2).toString();
        if (kind == QLatin1String("table"))
            continue;  // stored, with row numbers or without
        const QString kindText = kind == QLatin1String("virtual") ? Texts::kVirtual : kind;
        return {Fault::Refused, Texts::kNotStored.arg(name, kindText), {}};
    }
    return {};
}

Outcome make(QSqlDatabase from, const QString& target, qint64 maxBytes)
{
    const QString folder = QFileInfo(target).absolutePath();
    if (QFileInfo(target).size() != 0)
        return {Fault::Unwritable, Texts::kNotWritten.arg(Isolate::leftToRight(folder)), {}};
    const Outcome outcome = fill(from, target, folder, maxBytes);
    if (!outcome.ok())
        return outcome;
    if (const Status synced = DurableFile::sync(target); !synced.ok())
        return {Fault::Unwritable, Texts::kNotWritten.arg(Isolate::leftToRight(folder)), synced.error()};
    return {};
}

Status structureOf(QSqlDatabase db, bool quick)
{
    QSqlQuery query(db);
    if (!query.exec(quick ? QStringLiteral("PRAGMA quick_check") : QStringLiteral("PRAGMA integrity_check")))
        return Status::failure(query.lastError().text());
    QStringList problems;
    while (query.next()) {
        const QString line = query.value(0).toString();
        if (line != QLatin1String("ok"))
            problems << line;
    }
    if (!problems.isEmpty())
        return Status::failure(problems.mid(0, 3).join(QLatin1Char('\n')));
    return Status::success();
}

}  // namespace UserRebuild
