#include "UserRebuild.h"

#include "Connection.h"
#include "DurableFile.h"
#include "Isolate.h"
#include "PageTrees.h"
#include "ShownValue.h"
#include "Sql.h"
#include "SqliteRows.h"
#include "UserSchema.h"
#include "WorkBudget.h"

#include <QFileInfo>
#include <QScopeGuard>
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
const QString kNotStored = QStringLiteral("در فايل انتخاب شده %1 جدول معمولي نيست؛ برنامه فقط رديف هايي را "
                                         "مي پذيرد که در خود فايل ذخيره شده است.");
const QString kComputed = QStringLiteral("در جدول %1 ستون %2 از ستون هاي ديگر ساخته مي شود؛ جدول هاي اين برنامه "
                                        "چنين ستوني ندارند.");
const QString kDamaged = QStringLiteral("ساختار فايل انتخاب شده آسيب ديده است.");
const QString kLongCode = QStringLiteral("در جدول %1 کدي بلندتر از 64 نويسه هست؛ برنامه چنين کدي نمي سازد.");
const QString kHasView = QStringLiteral("در فايل انتخاب شده نماي %1 هست؛ پشتيبان هاي اين برنامه هيچ نمايي ندارند.");
const QString kNoNumber = QStringLiteral("در جدول %1 شماره ستون %2 به انتهاي محدوده نزديک است و براي آزمودني هاي "
                                        "تازه شماره کافي نمي ماند.");
const QString kLongValue = QStringLiteral("در جدول %1 مقدار ستون %2 بيش از %3 نويسه دارد؛ خانه اين ستون در "
                                         "برنامه مقداري بلندتر از اين نمي گيرد.");
const QString kTooLarge = QStringLiteral("رديف هاي فايل انتخاب شده بسيار بيش از آنچه در خود فايل جا دارد اطلاعات "
                                        "مي سازند؛ چنين فايلي پشتيبان اين برنامه نيست.");
}  // namespace Texts

const QString kId = QStringLiteral("ID");
const QString kCode = QStringLiteral("Code");
const QString kSequence = QStringLiteral("sqlite_sequence");

// The program makes its codes as numbers written as text, 21 characters at the most; no one
// types one.
constexpr qsizetype kMostCodeLetters = 64;

// The most bytes SQLite stores a value of a one-line field in: three a unit in UTF-8 (a
// character of four takes two units), two in UTF-16.
constexpr int kMostFieldBytes = 3 * (UserSchema::kMostFieldUnits + 1);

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
    int code() const { return m_prepared; }
    sqlite3_stmt* get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement = nullptr;
    int m_prepared = SQLITE_ERROR;
};

// What SQLite says of the other file, as a refusal shows it below its reason: it may quote the
// file (a row of the schema by its name, a value), so it is put on one line and cut short too,
// and read in its own direction, the Persian that Qt may add to it inside.
QString said(const QString& library)
{
    return ShownValue::marked(library, ShownValue::kMostLibraryLetters);
}

QString libraryText(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// The other file could not be read: SQLite's text and code go along, so that the caller can
// tell a statement stopped by a limit or the work budget from a file that is damaged. SQLite
// names such a limit at the start of its text, so the cut keeps it.
Outcome unreadable(sqlite3* db, const QString& reason, int code)
{
    return {Fault::Refused, reason, said(libraryText(db)), code};
}

// The characters of a text, a character outside the Basic Multilingual Plane counted once.
qsizetype letters(const QString& text)
{
    return text.size() - std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLowSurrogate(); });
}

// A value of the row being read, bound without a copy: it holds until the row is left or the
// value is read in another form, and the insert is done before either.
void bindAsStored(sqlite3_stmt* write, int parameter, sqlite3_stmt* row, int column)
{
    sqlite3_value* value = sqlite3_column_value(row, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        sqlite3_bind_int64(write, parameter, sqlite3_value_int64(value));
        break;
    case SQLITE_FLOAT:
        sqlite3_bind_double(write, parameter, sqlite3_value_double(value));
        break;
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        sqlite3_bind_text(write, parameter, text, sqlite3_value_bytes(value), SQLITE_STATIC);
        break;
    }
    case SQLITE_BLOB:
        sqlite3_bind_blob(write, parameter, sqlite3_value_blob(value), sqlite3_value_bytes(value), SQLITE_STATIC);
        break;
    default:
        sqlite3_bind_null(write, parameter);
        break;
    }
}

class Writer {
public:
    Writer(sqlite3* from, sqlite3* to, QString folder, DiskRoom::VolumeOf volumeOf)
        : m_from(from), m_to(to), m_folder(std::move(folder)), m_volumeOf(std::move(volumeOf))
    {
    }

    Outcome table(const UserSchema::Table& table);
    Outcome sequence();
    Outcome numberLeft();
    Outcome limitTo(qint64 bytes);
    Outcome exec(const QByteArray& sql);
    Outcome unwritable(int code, const QString& library) const;

private:
    Outcome refused(const QString& reason, const QString& library = {}) const
    {
        return {Fault::Refused, reason, library};
    }
    std::optional<Outcome> breaksRule(const QString& table, const QString& column, Rule rule, sqlite3_stmt* row,
                                      int i) const;
    Outcome insertFailed(const UserSchema::Table& table, sqlite3_stmt* row, int code) const;
    sqlite3_int64 pragma(const char* name) const;

    sqlite3* m_from;
    sqlite3* m_to;
    QString m_folder;
    DiskRoom::VolumeOf m_volumeOf;
    sqlite3_int64 m_pageSize = 0;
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
    m_pageSize = pragma("page_size");
    if (m_pageSize <= 0)
        return unwritable(sqlite3_extended_errcode(m_to), libraryText(m_to));
    return exec("PRAGMA max_page_count = " + QByteArray::number(std::max<qint64>(1, bytes / m_pageSize)));
}

sqlite3_int64 Writer::pragma(const char* name) const
{
    const Statement read(m_to, QStringLiteral("PRAGMA %1").arg(QLatin1String(name)));
    if (!read.ok() || sqlite3_step(read.get()) != SQLITE_ROW)
        return -1;
    return sqlite3_column_int64(read.get(), 0);
}

Outcome Writer::unwritable(int code, const QString& library) const
{
    // SQLite says the same when the disk is full and when the file has reached its most pages;
    // the volume tells which. Where its room is not known, the disk is taken to be full.
    if ((code & 0xff) == SQLITE_FULL) {
        const qint64 room = m_volumeOf(m_folder).free;
        if (room >= 2 * std::max<sqlite3_int64>(m_pageSize, 512))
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
        return refused(Texts::kTwice.arg(table.name, kId, ShownValue::marked(valueOf(kId))));
    case SQLITE_CONSTRAINT_UNIQUE:
        return refused(Texts::kTwice.arg(table.name, kCode, ShownValue::marked(valueOf(kCode))));
    default:
        if ((code & 0xff) == SQLITE_CONSTRAINT)
            return refused(Texts::kRowRefused.arg(table.name), said(library));
        return unwritable(code, library);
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
        return unreadable(m_from, Texts::kUnreadable.arg(table.name), read.code());
    QStringList marks;
    marks.fill(QStringLiteral("?"), columns.size());
    Statement write(m_to, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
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
                // Refused before it is written: the unique index would read a long key whole
                // at every later insert.
                if (letters(code) > kMostCodeLetters)
                    return refused(Texts::kLongCode.arg(table.name));
                const QByteArray utf8 = code.toUtf8();
                sqlite3_bind_text(write.get(), i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
                continue;
            }
            if (auto broken = breaksRule(table.name, table.columns.at(i), rules[size_t(i)], read.get(), i))
                return *broken;
            // Bound as it is stored; the program's column then takes it as its type takes it.
            // Last of all: reading the value in another form would move what is bound.
            bindAsStored(write.get(), i + 1, read.get(), i);
        }
        if (sqlite3_step(write.get()) != SQLITE_DONE)
            return insertFailed(table, read.get(), sqlite3_extended_errcode(m_to));
        sqlite3_reset(write.get());
    }
    if (stepped != SQLITE_DONE)
        return unreadable(m_from, Texts::kUnreadable.arg(table.name), stepped);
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

// What one of SQLite's checks found amiss, its first findings; its result code when the check
// itself did not run to its end.
struct Findings {
    int code = SQLITE_OK;
    QString problems;
    bool sound() const { return code == SQLITE_OK && problems.isEmpty(); }
};

Findings findingsOf(sqlite3* db, const QString& check)
{
    Statement run(db, check);
    if (!run.ok())
        return {run.code(), {}};
    QStringList problems;
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(run.get())) == SQLITE_ROW) {
        const QString line = SqliteRows::text(run.get(), 0);
        // Each finding may name a row of the file's schema, so each is a line of its own.
        if (line != QLatin1String("ok") && problems.size() < 3)
            problems << said(line);
    }
    if (stepped != SQLITE_DONE)
        return {stepped, {}};
    return {SQLITE_OK, problems.join(QLatin1Char('\n'))};
}

Outcome tooLong(const QString& table, const QString& column)
{
    return {Fault::Refused, Texts::kLongValue.arg(table, column, QString::number(UserSchema::kMostFieldUnits)), {}};
}

// Whether every value of the columns fits its field, read under the length limit in force
// (kMostFieldBytes): SQLite refuses a value stored in more bytes (SQLITE_TOOBIG) before it reads
// it, and only rows with a value of more bytes than the field has units come out to be counted.
Outcome fieldsFit(sqlite3* db, const UserSchema::Table& table)
{
    QStringList columns;
    QStringList longer;
    for (const QString& column : table.columns) {
        columns << Sql::ident(column);
        longer << QStringLiteral("length(CAST(%1 AS BLOB)) > %2")
                      .arg(Sql::ident(column))
                      .arg(UserSchema::kMostFieldUnits);
    }
    const Statement read(db, QStringLiteral("SELECT %1 FROM \"main\".%2 NOT INDEXED WHERE %3")
                                 .arg(columns.join(u','), Sql::ident(table.name), longer.join(QStringLiteral(" OR "))));
    if (!read.ok())
        return unreadable(db, Texts::kUnreadable.arg(table.name), read.code());
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(read.get())) == SQLITE_ROW) {
        for (int i = 0; i < int(columns.size()); ++i) {
            if (SqliteRows::text(read.get(), i).size() > UserSchema::kMostFieldUnits)
                return tooLong(table.name, table.columns.at(i));
        }
    }
    if (stepped != SQLITE_DONE)
        return unreadable(db, Texts::kUnreadable.arg(table.name), stepped);
    return {};
}

// No value longer than a one-line field holds comes over: shown in one, it would be cut, and
// saved again, lost; shown anywhere else, a name of millions of letters holds the program up.
// The columns are read in a pass of their own under a low length limit, so that no such value
// is read whole; where SQLite refuses one for its bytes, each column is read by itself to name it.
Outcome checkFields(sqlite3* db)
{
    const int limit = sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMostFieldBytes);
    const auto lifted = qScopeGuard([db, limit] { sqlite3_limit(db, SQLITE_LIMIT_LENGTH, limit); });
    for (const UserSchema::Table& table : UserSchema::oneLineColumns()) {
        const Outcome fits = fieldsFit(db, table);
        if (fits.ok())
            continue;
        if ((fits.code & 0xff) != SQLITE_TOOBIG)
            return fits;
        for (const QString& column : table.columns) {
            const Outcome one = fieldsFit(db, {table.name, {column}});
            if ((one.code & 0xff) == SQLITE_TOOBIG)
                return tooLong(table.name, column);
            if (!one.ok())
                return one;
        }
        return fits;
    }
    return {};
}

// Fills the empty file at target; its connection is closed on return.
Outcome fill(QSqlDatabase from, const QString& target, const QString& folder, qint64 maxBytes, WorkBudget* budget,
             const DiskRoom::VolumeOf& volumeOf)
{
    auto connection = Connection::open(target, Connection::Mode::ReadWrite);
    if (!connection.ok())
        return {Fault::Unwritable, Texts::kNotWritten.arg(Isolate::leftToRight(folder)), connection.error()};
    const QSqlDatabase db = connection.value()->db();
    if (budget)
        budget->watch(Sql::handleOf(db));
    Writer writer(Sql::handleOf(from), Sql::handleOf(db), folder, volumeOf);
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
    // SQLite's full check of the file written.
    if (const Findings sound = findingsOf(Sql::handleOf(db), QStringLiteral("PRAGMA integrity_check")); !sound.sound())
        return {Fault::Unwritable, Texts::kNotSound.arg(Isolate::leftToRight(folder)),
                sound.code != SQLITE_OK ? libraryText(Sql::handleOf(db)) : sound.problems};
    return {};
}

// The tables whose rows come over, and SQLite's numbering table where the file has one.
QStringList tablesRead()
{
    QStringList names;
    for (const UserSchema::Table& table : UserSchema::tables())
        names << table.name;
    return names << kSequence;
}

// Whether a row of SQLite's schema table makes a table that stores its rows, as SQLite writes
// it: the type 'table' and a statement that begins "CREATE TABLE" (a virtual table's begins
// otherwise, however it is written).
bool madeAsStoredTable(sqlite3_stmt* row)
{
    static constexpr QByteArrayView kType("table");
    static constexpr QByteArrayView kCreate("CREATE TABLE");
    const QByteArrayView type(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)), sqlite3_column_bytes(row, 0));
    const QByteArrayView sql(reinterpret_cast<const char*>(sqlite3_column_text(row, 1)), sqlite3_column_bytes(row, 1));
    return type == kType && sql.size() >= kCreate.size() &&
           qstrnicmp(sql.data(), kCreate.data(), kCreate.size()) == 0;
}

// Whether the file has the table (SQLite takes a name in either case of its Latin letters),
// and when it has, that it is one that stores its rows. Only SQLite's schema table is read.
Outcome findStored(sqlite3* db, const QString& name, bool* found)
{
    *found = false;
    Statement rows(db, QStringLiteral("SELECT \"type\", \"sql\" FROM \"main\".\"sqlite_schema\" "
                                      "WHERE \"name\" = ?1 COLLATE NOCASE"));
    if (!rows.ok())
        return unreadable(db, Texts::kUnreadable.arg(QStringLiteral("sqlite_schema")), rows.code());
    const QByteArray utf8 = name.toUtf8();
    sqlite3_bind_text(rows.get(), 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(rows.get())) == SQLITE_ROW) {
        *found = true;
        if (!madeAsStoredTable(rows.get()))
            return {Fault::Refused, Texts::kNotStored.arg(name), {}};
    }
    if (stepped != SQLITE_DONE)
        return unreadable(db, Texts::kUnreadable.arg(QStringLiteral("sqlite_schema")), stepped);
    return {};
}

// A column computed from others is computed again wherever it is read or checked, and one that
// reads another twice, in a chain, grows without end. The list of columns computes nothing.
Outcome checkNotComputed(sqlite3* db, const QString& table)
{
    constexpr int kHidden = 6;  // 2 or 3 for a computed column
    Statement columns(db, QStringLiteral("PRAGMA \"main\".table_xinfo(%1)").arg(Sql::ident(table)));
    if (!columns.ok())
        return unreadable(db, Texts::kUnreadable.arg(table), columns.code());
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(columns.get())) == SQLITE_ROW) {
        const int hidden = sqlite3_column_int(columns.get(), kHidden);
        if (hidden == 2 || hidden == 3)
            return {Fault::Refused,
                    Texts::kComputed.arg(table, ShownValue::marked(SqliteRows::text(columns.get(), 1))), {}};
    }
    if (stepped != SQLITE_DONE)
        return unreadable(db, Texts::kUnreadable.arg(table), stepped);
    return {};
}

// Whether every tree of the file is shaped as a tree of a sound file, walked from the file
// itself: the tree of every row of the schema that names a root page, whatever its type, name
// or table say, and the schema's own. SQLite attaches the index it makes for a table's key or
// unique column by the index's name alone, in either case, and takes the root page of the last
// row of that name; it reads neither the row's type nor its table. Every root page of the
// schema holds all it can attach, and no sound file has two trees that share a page.
Outcome checkShapes(sqlite3* db)
{
    QList<quint32> roots{1};
    Statement rows(db, QStringLiteral("SELECT \"rootpage\" FROM \"main\".\"sqlite_schema\""));
    if (!rows.ok())
        return unreadable(db, Texts::kUnreadable.arg(QStringLiteral("sqlite_schema")), rows.code());
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(rows.get())) == SQLITE_ROW) {
        // SQLite takes a root page only as a whole number of 32 bits.
        const sqlite3_int64 root = sqlite3_column_int64(rows.get(), 0);
        if (root < 0 || root > std::numeric_limits<quint32>::max())
            return {Fault::Refused, Texts::kDamaged, {}};
        if (root != 0)
            roots << quint32(root);
    }
    if (stepped != SQLITE_DONE)
        return unreadable(db, Texts::kUnreadable.arg(QStringLiteral("sqlite_schema")), stepped);
    if (!PageTrees::walk(QString::fromUtf8(sqlite3_db_filename(db, "main")), roots).shaped)
        return {Fault::Refused, Texts::kDamaged, {}};
    return {};
}

// SQLite's quick check of one table and its indexes; the rest of the file is never read, so
// damage there does no harm.
Outcome checkStructure(sqlite3* db, const QString& table)
{
    const Findings found = findingsOf(db, QStringLiteral("PRAGMA \"main\".quick_check(%1)").arg(Sql::ident(table)));
    if (found.code != SQLITE_OK)
        return unreadable(db, Texts::kDamaged, found.code);
    if (!found.problems.isEmpty())
        return {Fault::Refused, Texts::kDamaged, found.problems};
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
        return {Fault::Refused, Texts::kUnreadable.arg(QStringLiteral("sqlite_schema")), said(query.lastError().text()),
                query.lastError().nativeErrorCode().toInt()};
    if (query.next())
        return {Fault::Refused, Texts::kHasView.arg(ShownValue::marked(query.value(0).toString())), {}};
    return {};
}

Outcome checkTables(QSqlDatabase from)
{
    sqlite3* db = Sql::handleOf(from);
    QStringList present;
    for (const QString& name : tablesRead()) {
        bool found = false;
        if (Outcome stored = findStored(db, name, &found); !stored.ok())
            return stored;
        if (found)
            present << name;  // one missing is named by the schema check
    }
    for (const QString& name : present) {
        if (Outcome computed = checkNotComputed(db, name); !computed.ok())
            return computed;
    }
    // SQLite's check descends each tree by calling itself once a level, so the trees it will
    // check are known to be of a depth it can read before it does.
    if (Outcome shaped = checkShapes(db); !shaped.ok())
        return shaped;
    for (const QString& name : present) {
        if (Outcome sound = checkStructure(db, name); !sound.ok())
            return sound;
    }
    return {};
}

Outcome make(QSqlDatabase from, const QString& target, qint64 maxBytes, WorkBudget* budget,
             const DiskRoom::VolumeOf& volumeOf)
{
    const QString folder = QFileInfo(target).absolutePath();
    if (QFileInfo(target).size() != 0)
        return {Fault::Unwritable, Texts::kNotWritten.arg(Isolate::leftToRight(folder)), {}};
    if (const Outcome fit = checkFields(Sql::handleOf(from)); !fit.ok())
        return fit;
    const Outcome outcome = fill(from, target, folder, maxBytes, budget, volumeOf);
    if (!outcome.ok())
        return outcome;
    if (const Status synced = DurableFile::sync(target); !synced.ok())
        return {Fault::Unwritable, Texts::kNotWritten.arg(Isolate::leftToRight(folder)), synced.error()};
    return {};
}

}  // namespace UserRebuild
