#include "BackupCopy.h"
#include "Connection.h"
#include "FileSizeLimit.h"
#include "Isolate.h"
#include "RestoreStage.h"
#include "TestEnv.h"
#include "UserDataFixtures.h"
#include "UserSchema.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace UserDataFixtures;

namespace {

const QString kUnsound = QStringLiteral("فايل انتخاب شده نسخه پشتيبان سالمي از اطلاعات اين برنامه نيست.");
const QString kUnchanged = QStringLiteral("اطلاعات فعلي برنامه تغيير نکرده است.");
const QString kOldFormat =
    QStringLiteral("اين فايل پشتيبان نسخه قديمي برنامه (ويندوز) است و در اين نسخه قابل بازيابي نيست.");
const QString kClinic = QStringLiteral("مرکز مشاوره");

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Statements run on a file; false, with SQLite's text logged, at the first that fails.
bool run(const QString& path, const QStringList& statements)
{
    auto connection = Connection::open(path, Connection::Mode::ReadWrite);
    if (!connection.ok())
        return false;
    for (const QString& sql : statements) {
        QSqlQuery query(connection.value()->db());
        if (!query.exec(sql)) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
            return false;
        }
    }
    return true;
}

// The program's table made anew with columns of no type and no rule at all (extra holds a
// rule to put on one column), holding the same rows.
QStringList remade(const QString& table, const QString& extra = {})
{
    QStringList columns;
    for (const UserSchema::Table& t : UserSchema::tables()) {
        if (t.name == table)
            columns = t.columns;
    }
    QStringList defined;
    for (const QString& column : columns)
        defined << QStringLiteral("\"%1\"").arg(column) + (column == QLatin1String("FullName") ? extra : QString());
    return {QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"old_%1\"").arg(table),
            QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(table, defined.join(u',')),
            QStringLiteral("INSERT INTO \"%1\" SELECT * FROM \"old_%1\"").arg(table),
            QStringLiteral("DROP TABLE \"old_%1\"").arg(table)};
}

// The table's rows moved to another table, and a view under its name that shows select.
QStringList viewInPlace(const QString& table, const QString& select)
{
    return {QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"stored_%1\"").arg(table),
            QStringLiteral("CREATE VIEW \"%1\" AS %2").arg(table, select)};
}

// Examinees counted up from 1 and coded E1, E2, ...; without end when last is 0.
QString countedExaminees(qint64 last)
{
    QStringList columns{QStringLiteral("i AS \"ID\""), QStringLiteral("printf('E%d', i) AS \"Code\"")};
    for (const QString& column : UserSchema::ideColumns().mid(2))
        columns << QStringLiteral("NULL AS \"%1\"").arg(column);
    const QString until = last > 0 ? QStringLiteral(" WHERE i < %1").arg(last) : QString();
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n%1) SELECT %2 FROM n")
        .arg(until, columns.join(u','));
}

// The candidate as another program leaves it while it still has it open, with the side file
// SQLite keeps beside it copied along: a write-ahead log that holds a fourth examinee, or the
// journal of a transaction that has deleted examinees and written part of that to the file.
bool leftOpen(const QString& base, const QString& candidate, const QString& how)
{
    const QString open = base + QStringLiteral(".open");
    if (!QFile::copy(base, open))
        return false;
    QFile::setPermissions(open, QFile::ReadOwner | QFile::WriteOwner);
    auto connection = Connection::open(open, Connection::Mode::ReadWrite);
    if (!connection.ok())
        return false;
    const QStringList statements =
        how == QLatin1String("wal")
            ? QStringList{QStringLiteral("PRAGMA journal_mode = WAL"), QStringLiteral("PRAGMA wal_autocheckpoint = 0"),
                          QStringLiteral("INSERT INTO IDE (Code, FullName) VALUES ('4', 'x')")}
            : QStringList{QStringLiteral("PRAGMA cache_size = 10"), QStringLiteral("BEGIN"),
                          QStringLiteral("DELETE FROM IDE WHERE Code <> '1'"),
                          QStringLiteral("UPDATE QUS SET QUS = hex(randomblob(400))")};
    for (const QString& sql : statements) {
        QSqlQuery query(connection.value()->db());
        if (!query.exec(sql))
            return false;
    }
    const QString side = how == QLatin1String("wal") ? QStringLiteral("-wal") : QStringLiteral("-journal");
    return QFile::copy(open, candidate) && QFile::copy(open + side, candidate + side);
}

// Every value of the five tables with its type, and the examinee numbering.
QString everything(QSqlDatabase db)
{
    QString text;
    for (const UserSchema::Table& table : UserSchema::tables()) {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table.name)))
            return QStringLiteral("unreadable: ") + query.lastError().text();
        text += table.name + QLatin1Char('\n');
        while (query.next()) {
            for (int c = 0; c < query.record().count(); ++c)
                text += QString::fromLatin1(query.value(c).typeName()) + QLatin1Char(':') + query.value(c).toString() + u'|';
            text += QLatin1Char('\n');
        }
    }
    QSqlQuery seq(db);
    if (seq.exec(QStringLiteral("SELECT \"seq\" FROM \"sqlite_sequence\" WHERE \"name\" = 'IDE'")) && seq.next())
        text += QStringLiteral("seq ") + seq.value(0).toString();
    return text;
}

// The schema the program makes: what a restored file must have, and nothing else.
QString schemaOf(QSqlDatabase db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name")))
        return query.lastError().text();
    QString text;
    while (query.next())
        text += query.value(0).toString() + u' ' + query.value(1).toString() + u' ' + query.value(2).toString() + u'\n';
    return text;
}

template <class Copy>
Status runToEnd(Copy& copy)
{
    for (;;) {
        const auto stepped = copy.step();
        if (!stepped.ok())
            return stepped.status();
        if (stepped.value())
            return Status::success();
    }
}

// A restore as the backup window makes it, but for the safety copy.
Status restore(UserDatabase& db, const QString& source, RestoreStage::Fault* fault = nullptr)
{
    auto stage = RestoreStage::start(source, db.path());
    if (!stage.ok())
        return stage.status();
    Status status = runToEnd(*stage.value());
    if (status.ok())
        status = stage.value()->rebuild();
    if (status.ok())
        status = stage.value()->installInto(db);
    if (fault)
        *fault = stage.value()->fault();
    return status;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

}  // namespace

class TstRestoreCandidates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void candidates_data();
    void candidates();
    void goodBackupRoundTripsEveryValueAndTheNumbering();
    void fullDiskWhileStagingSaysSo();
    void roomIsCheckedUpFront_data();
    void roomIsCheckedUpFront();
};

void TstRestoreCandidates::candidates_data()
{
    QTest::addColumn<QStringList>("tamper");  // statements run on the candidate
    QTest::addColumn<int>("cut");             // bytes cut off its end
    QTest::addColumn<QString>("refusal");     // the reason given; empty: accepted

    const QString deleteTrigger = QStringLiteral(
        "CREATE TRIGGER wipe AFTER INSERT ON IDE BEGIN DELETE FROM IDE WHERE ID <> NEW.ID; "
        "DELETE FROM Answer WHERE Code <> NEW.Code; DELETE FROM Answer2 WHERE Code <> NEW.Code; END");
    const QString tamperTrigger = QStringLiteral(
        "CREATE TRIGGER tamper AFTER UPDATE ON Answer BEGIN UPDATE Answer SET \"1\" = '2'; END");
    const QString renameTrigger =
        QStringLiteral("CREATE TRIGGER rename AFTER UPDATE ON Theme BEGIN UPDATE Theme SET Name = 'x'; END");
    QTest::newRow("trigger deleting the others") << QStringList{deleteTrigger} << 0 << QString();
    QTest::newRow("trigger tampering with answers") << QStringList{tamperTrigger} << 0 << QString();
    QTest::newRow("trigger renaming the clinic") << QStringList{renameTrigger} << 0 << QString();
    QTest::newRow("a CHECK that real names fail")
        << remade(QStringLiteral("IDE"), QStringLiteral(" CHECK (length(\"FullName\") < 10)")) << 0 << QString();
    QTest::newRow("untyped columns, whole IDs") << remade(QStringLiteral("IDE")) << 0 << QString();
    QTest::newRow("answer rows without an examinee")
        << QStringList{QStringLiteral("DELETE FROM IDE WHERE Code = '3'"),
                       QStringLiteral("INSERT INTO Answer2 (Code, \"160\") VALUES ('x', '1')")}
        << 0 << QString();
    QTest::newRow("an extra table of a million rows")
        << QStringList{QStringLiteral("CREATE TABLE big (n INTEGER)"),
                       QStringLiteral("INSERT INTO big WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c "
                                      "WHERE n < 1000000) SELECT n FROM c")}
        << 0 << QString();

    const QString notWhole = QStringLiteral("در جدول IDE مقدار ستون ID عدد صحيح نيست.");
    // The repeated value read in its own direction inside the sentence.
    const auto twice = [](const char* table, const char* column, const char* value) {
        return QStringLiteral("در جدول %1 مقدار %3 در ستون %2 بيش از يک بار آمده است.")
            .arg(QLatin1String(table), QLatin1String(column), Isolate::firstStrong(QLatin1String(value)));
    };
    QTest::newRow("untyped, an ID of text")
        << remade(QStringLiteral("IDE")) + QStringList{QStringLiteral("UPDATE IDE SET ID = 'a' || ID WHERE Code = '2'")}
        << 0 << notWhole;
    QTest::newRow("untyped, an ID of NULL")
        << remade(QStringLiteral("IDE")) + QStringList{QStringLiteral("UPDATE IDE SET ID = NULL WHERE Code = '2'")}
        << 0 << notWhole;
    QTest::newRow("untyped, an ID twice")
        << remade(QStringLiteral("IDE")) + QStringList{QStringLiteral("UPDATE IDE SET ID = 1")} << 0
        << twice("IDE", "ID", "1");
    QTest::newRow("untyped, a code twice")
        << remade(QStringLiteral("IDE")) + QStringList{QStringLiteral("UPDATE IDE SET Code = '3' WHERE Code = '2'")}
        << 0 << twice("IDE", "Code", "3");
    QTest::newRow("an examinee's code blank")
        << QStringList{QStringLiteral("UPDATE IDE SET Code = '  ' WHERE Code = '2'")} << 0
        << QStringLiteral("در جدول IDE رديفي هست که ستون Code آن خالي است.");
    QTest::newRow("an answer row without a code")
        << QStringList{QStringLiteral("UPDATE Answer2 SET Code = NULL WHERE Code = '2'")} << 0
        << QStringLiteral("در جدول Answer2 رديفي هست که ستون Code آن خالي است.");
    QTest::newRow("an item text ID twice")
        << remade(QStringLiteral("QUS")) + QStringList{QStringLiteral("UPDATE QUS SET ID = 5 WHERE ID = 6")} << 0
        << twice("QUS", "ID", "5");
    QTest::newRow("no settings row") << QStringList{QStringLiteral("DELETE FROM Theme")} << 0
                                     << QStringLiteral("جدول Theme رديف تنظيمات را ندارد.");
    QTest::newRow("a colour not a number")
        << remade(QStringLiteral("Theme")) + QStringList{QStringLiteral("UPDATE Theme SET T3 = 'blue'")} << 0
        << QStringLiteral("در جدول Theme مقدار ستون T3 در محدوده مجاز نيست.");
    QTest::newRow("the logo switch 2")
        << remade(QStringLiteral("Theme")) + QStringList{QStringLiteral("UPDATE Theme SET Logo = 2")} << 0
        << QStringLiteral("در جدول Theme مقدار ستون Logo در محدوده مجاز نيست.");
    QTest::newRow("a blob code the same as another examinee's")
        << QStringList{QStringLiteral("INSERT INTO IDE (Code) VALUES (CAST('2' AS BLOB))")} << 0
        << twice("IDE", "Code", "2");
    QTest::newRow("a blob code the same as another answer row's")
        << QStringList{QStringLiteral("INSERT INTO Answer2 (Code) VALUES (CAST('3' AS BLOB))")} << 0
        << twice("Answer2", "Code", "3");
    QTest::newRow("codes stored as blobs")
        << QStringList{QStringLiteral("UPDATE IDE SET Code = CAST(Code AS BLOB) WHERE Code = '1'"),
                       QStringLiteral("UPDATE Answer SET Code = CAST(Code AS BLOB) WHERE Code = '1'"),
                       QStringLiteral("UPDATE Answer2 SET Code = CAST(Code AS BLOB)")}
        << 0 << QString();
    QTest::newRow("codes that differ only in blanks")
        << QStringList{QStringLiteral("INSERT INTO IDE (Code) VALUES ('2 ')"),
                       QStringLiteral("INSERT INTO Answer (Code) VALUES (' 2')")}
        << 0 << QString();

    // Rows as the file stores them, in its order; SQLite makes none and sorts none.
    const QString notStored = QStringLiteral("در فايل انتخاب شده %1 جدول معمولي نيست (%2)؛ برنامه فقط رديف هايي را "
                                             "مي پذيرد که در خود فايل ذخيره شده است.");
    const QString view = QStringLiteral("نما");
    QTest::newRow("IDE a view over another table")
        << viewInPlace(QStringLiteral("IDE"), QStringLiteral("SELECT * FROM stored_IDE")) << 0
        << notStored.arg(QStringLiteral("IDE"), view);
    QTest::newRow("IDE a view without end")
        << viewInPlace(QStringLiteral("IDE"), countedExaminees(0)) << 0 << notStored.arg(QStringLiteral("IDE"), view);
    QTest::newRow("IDE a view of a million examinees")
        << viewInPlace(QStringLiteral("IDE"), countedExaminees(1000000)) << 0
        << notStored.arg(QStringLiteral("IDE"), view);
    QTest::newRow("QUS a view joining the item texts with themselves")
        << viewInPlace(QStringLiteral("QUS"), QStringLiteral("SELECT (a.ID - 1) * 160 + b.ID AS ID, a.QUS AS QUS "
                                                             "FROM stored_QUS a, stored_QUS b"))
        << 0 << notStored.arg(QStringLiteral("QUS"), view);
    QTest::newRow("Theme a virtual table")
        << QStringList{QStringLiteral("DROP TABLE Theme"),
                       QStringLiteral("CREATE VIRTUAL TABLE Theme USING fts4(Name)")}
        << 0 << notStored.arg(QStringLiteral("Theme"), QStringLiteral("جدول مجازي"));
    // A view cannot be made under SQLite's own names but by writing the schema itself.
    QTest::newRow("the numbering a view without end")
        << remade(QStringLiteral("IDE")) +
               QStringList{QStringLiteral("PRAGMA writable_schema = ON"),
                           QStringLiteral("UPDATE sqlite_master SET type = 'view', rootpage = 0, sql = 'CREATE VIEW "
                                          "sqlite_sequence(name, seq) AS WITH RECURSIVE n(i) AS (SELECT 1 UNION "
                                          "ALL SELECT i + 1 FROM n) SELECT ''IDE'', i FROM n' "
                                          "WHERE name = 'sqlite_sequence'"),
                           QStringLiteral("VACUUM")}
        << 0 << notStored.arg(QStringLiteral("sqlite_sequence"), view);
    QTest::newRow("IDE without row numbers")
        << QStringList{QStringLiteral("CREATE TABLE people AS SELECT * FROM IDE"), QStringLiteral("DROP TABLE IDE"),
                       QStringLiteral("CREATE TABLE IDE (\"ID\" INTEGER PRIMARY KEY, \"Code\", \"FullName\", "
                                      "\"Alter\", \"Geschlecht\", \"Heirat\", \"Datum1\", \"Bildung\", "
                                      "\"TelefonNummer1\", \"Groupss\", \"Tester\", \"Taf\") WITHOUT ROWID"),
                       QStringLiteral("INSERT INTO IDE SELECT * FROM people ORDER BY ID DESC"),
                       QStringLiteral("DROP TABLE people")}
        << 0 << QString();
    QTest::newRow("untyped, an ID of text that reads as a whole number")
        << remade(QStringLiteral("IDE")) + QStringList{QStringLiteral("UPDATE IDE SET ID = '12' WHERE Code = '3'")}
        << 0 << QString();
    // The clinic's settings are in the first row: one that an index or a column named rowid
    // would put first must stay second.
    const QString secondSettings = QStringLiteral("INSERT INTO Theme (Name) VALUES ('A second row')");
    QStringList padded;
    for (int pad = 1; pad <= 8; ++pad)
        padded << QStringLiteral("ALTER TABLE Theme ADD COLUMN pad%1 TEXT DEFAULT 'padding'").arg(pad);
    QStringList themeColumns;
    for (const QString& column : UserSchema::themeColumns())
        themeColumns << QStringLiteral("\"%1\"").arg(column);
    QTest::newRow("two settings rows, an index taking the second first")
        << padded + QStringList{secondSettings, QStringLiteral("CREATE INDEX every_setting ON Theme (%1)")
                                                    .arg(themeColumns.join(u','))}
        << 0 << QString();
    QTest::newRow("two settings rows, a column named rowid taking the second first")
        << QStringList{QStringLiteral("ALTER TABLE Theme ADD COLUMN \"rowid\" INTEGER"), secondSettings,
                       QStringLiteral("UPDATE Theme SET \"rowid\" = 10 - _rowid_")}
        << 0 << QString();

    // The next examinee's number must exist.
    const QString noNumber = QStringLiteral("در جدول IDE شماره ستون ID به بزرگ ترين عدد ممکن رسيده است و براي "
                                            "آزمودني تازه شماره اي نمي ماند.");
    QTest::newRow("the numbering at its end")
        << QStringList{QStringLiteral("UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'IDE'")} << 0
        << noNumber;
    QTest::newRow("an ID at the end of the numbering")
        << QStringList{QStringLiteral("UPDATE IDE SET ID = 9223372036854775807 WHERE Code = '3'")} << 0 << noNumber;
    QTest::newRow("the numbering one short of its end")
        << QStringList{QStringLiteral("UPDATE sqlite_sequence SET seq = 9223372036854775806 WHERE name = 'IDE'")} << 0
        << QString();

    // Rows that only the file together with its side file holds.
    const QString unclosed = QStringLiteral("برنامه اي که فايل انتخاب شده را نوشته، آن را درست نبسته است و بخشي از "
                                            "اطلاعات آن هنوز در اين فايل کنار آن مانده است:\n%1");
    QTest::newRow("a fourth examinee only in the write-ahead log")
        << QStringList{QStringLiteral("wal")} << 0 << unclosed;
    QTest::newRow("a hot journal") << QStringList{QStringLiteral("journal")} << 0 << unclosed;

    QTest::newRow("a column missing")
        << QStringList{QStringLiteral("ALTER TABLE Answer DROP COLUMN \"77\"")} << 0
        << QStringLiteral("ستون 77 از جدول Answer در فايل نيست.");

    const QString incomplete = QStringLiteral("فايل انتخاب شده ناقص است: اندازه آن با آنچه سرآيندش مي گويد نمي خواند.");
    for (int cut : {1, 16, 32})
        QTest::addRow("cut by %d bytes", cut) << QStringList() << cut << incomplete;
    QTest::newRow("old Windows backup") << QStringList{QStringLiteral("old")} << 0 << kOldFormat;
    QTest::newRow("a good backup made by the program") << QStringList{QStringLiteral("backup")} << 0 << QString();
}

// Each candidate is restored over a live database through the data layer: refused with the
// live file byte for byte as it was, or accepted with exactly the candidate's rows in the
// program's own tables, which then take new work as usual.
void TstRestoreCandidates::candidates()
{
    QFETCH(QStringList, tamper);
    QFETCH(int, cut);
    QFETCH(QString, refusal);
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    QVERIFY(env.db().examinees().add(examinee(QStringLiteral("70"))).ok());
    QTemporaryDir out;
    const QString candidate = out.filePath(QStringLiteral("candidate.Torv"));
    const QString base = out.filePath(QStringLiteral("base.mdb"));
    QVERIFY(makeUserDatabase(base, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, kClinic));
    // Compacted, so that the last page holds rows.
    QVERIFY(run(base, {QStringLiteral("VACUUM")}));

    if (tamper == QStringList{QStringLiteral("wal")} || tamper == QStringList{QStringLiteral("journal")}) {
        QVERIFY(leftOpen(base, candidate, tamper.constFirst()));
        refusal = refusal.arg(Isolate::leftToRight(candidate + QLatin1Char('-') + tamper.constFirst()));
    } else if (tamper == QStringList{QStringLiteral("old")}) {
        QByteArray bytes = readFile(base);
        bytes.replace(0, 20, QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20));
        QFile file(candidate);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    } else if (tamper == QStringList{QStringLiteral("backup")}) {
        auto db = UserDatabase::open(base);
        QVERIFY(db.ok());
        auto copy = BackupCopy::start(*db.value(), candidate);
        QVERIFY(copy.ok() && runToEnd(*copy.value()).ok());
    } else {
        QVERIFY(QFile::copy(base, candidate));
        QFile::setPermissions(candidate, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(run(candidate, tamper));
        QVERIFY(QFile::resize(candidate, QFileInfo(candidate).size() - cut));
    }

    // The chosen file and any file beside it are only read.
    const QStringList chosen = filesIn(out.path());
    QList<QByteArray> chosenBytes;
    for (const QString& file : chosen)
        chosenBytes << readFile(out.filePath(file));
    const QByteArray live = readFile(env.db().path());
    RestoreStage::Fault fault = RestoreStage::Fault::None;
    const Status restored = restore(env.db(), candidate, &fault);
    QCOMPARE(filesIn(env.context->paths.userDataDir), QStringList{QStringLiteral("Torv.mdb")});
    QCOMPARE(filesIn(out.path()), chosen);
    for (int i = 0; i < chosen.size(); ++i)
        QVERIFY2(readFile(out.filePath(chosen.at(i))) == chosenBytes.at(i), qPrintable(chosen.at(i)));
    if (!refusal.isEmpty()) {
        QVERIFY(!restored.ok());
        QCOMPARE(fault, RestoreStage::Fault::Unsound);
        const QStringList said = restored.error().split(u'\n');
        if (refusal == kOldFormat) {
            QCOMPARE(said.value(0), kOldFormat);  // its own text, first
        } else {
            QCOMPARE(said.value(0), kUnsound);
            QCOMPARE(said.mid(1, refusal.count(u'\n') + 1).join(u'\n'), refusal);
        }
        QVERIFY(said.contains(kUnchanged));
        QCOMPARE(readFile(env.db().path()), live);
        return;
    }
    QVERIFY2(restored.ok(), qPrintable(restored.error()));
    QCOMPARE(contents(env.db().db()), contentsOf(candidate));
    // Codes are stored as the text they read as, whatever the candidate held them as.
    for (const QString& table : {UserSchema::kIde, UserSchema::kAnswer, UserSchema::kAnswer2}) {
        QSqlQuery query(env.db().db());
        QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE typeof(Code) <> 'text'").arg(table)));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 0);
    }
    const auto seed =
        Connection::open(QDir(TestEnv::programDir()).filePath(QStringLiteral("Torv.mdb")), Connection::Mode::ReadOnly);
    QCOMPARE(schemaOf(env.db().db()), schemaOf(seed.value()->db()));

    // New work goes in as usual, touching nothing else: no rule or trigger of the candidate came along.
    const auto before = env.db().answers().read(QStringLiteral("2"));
    const QStringList codes = env.db().examinees().codesNewestFirst().value();
    Examinee added = examinee(QStringLiteral("4"));
    added.fullName = QStringLiteral("فاطمه زهرا محمدي نژاد");
    QVERIFY(env.db().examinees().add(added).ok());
    AnswerSheet sheet;
    sheet.fill(QStringLiteral("1"));
    QVERIFY(env.db().answers().write(QStringLiteral("4"), sheet).ok());
    QVERIFY(env.db().settings().saveColours({1, 2, 3, 4, 5, 6}).ok());
    QCOMPARE(env.db().examinees().codesNewestFirst().value(), QStringList{QStringLiteral("4")} + codes);
    QCOMPARE(env.db().answers().read(QStringLiteral("2")).value(), before.value());
    QCOMPARE(env.db().settings().load()->clinic.name, kClinic);
}

void TstRestoreCandidates::goodBackupRoundTripsEveryValueAndTheNumbering()
{
    TestEnv env;
    UserDatabase& db = env.db();
    for (const QString& code : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})
        QVERIFY(db.examinees().add(examinee(code)).ok());
    // The highest number given out is no longer in use: the next examinee must not get it again.
    QVERIFY(db.examinees().remove(QStringLiteral("3")).value());
    AnswerSheet sheet;
    for (int i = 0; i < int(sheet.size()); ++i)
        sheet[i] = i % 3 == 0 ? QString() : QString::number(1 + i % 2);
    QVERIFY(db.answers().write(QStringLiteral("2"), sheet).ok());
    QVERIFY(db.examinees().saveInterpretation(QStringLiteral("2"), QStringLiteral("سطر اول\r\nسطر دوم")).ok());
    QVERIFY(db.itemTexts().setText(7, QStringLiteral("متن تازه")).ok());
    QVERIFY(db.settings().saveColours({-1, 0, 16777215, -2147483647 - 1, 2147483647, 42}).ok());
    ClinicDetails clinic = db.settings().load()->clinic;
    clinic.name = kClinic;
    clinic.logo = true;
    QVERIFY(db.settings().saveClinic(clinic).ok());
    const QString backedUp = everything(db.db());
    QVERIFY(backedUp.contains(QStringLiteral("seq 3")));

    QTemporaryDir out;
    const QString backup = out.filePath(QStringLiteral("good.Torv"));
    auto copy = BackupCopy::start(db, backup);
    QVERIFY(copy.ok() && runToEnd(*copy.value()).ok());
    QVERIFY(db.examinees().add(examinee(QStringLiteral("9"))).ok());
    QVERIFY(db.examinees().remove(QStringLiteral("1")).value());

    const Status restored = restore(db, backup);
    QVERIFY2(restored.ok(), qPrintable(restored.error()));
    QCOMPARE(everything(db.db()), backedUp);
    QCOMPARE(db.examinees().add(examinee(QStringLiteral("5"))).value(), 4);
}

void TstRestoreCandidates::fullDiskWhileStagingSaysSo()
{
    TestEnv env;
    QTemporaryDir out;
    const QString candidate = out.filePath(QStringLiteral("big.Torv"));
    QStringList codes;
    for (int code = 1; code <= 200; ++code)
        codes << QString::number(code);
    QVERIFY(makeUserDatabase(candidate, codes));
    const QByteArray live = readFile(env.db().path());
    QVERIFY(QFileInfo(candidate).size() > live.size() + 4096);

    RestoreStage::Fault fault = RestoreStage::Fault::None;
    Status restored = Status::success();
    {
        const FileSizeLimit full(live.size() + 4096);
        restored = restore(env.db(), candidate, &fault);
    }
    QCOMPARE(fault, RestoreStage::Fault::Copy);
    QCOMPARE(restored.error(), QStringLiteral("ديسک پر است: کپي فايل انتخاب شده در پوشه %1 جا نشد.")
                                   .arg(Isolate::leftToRight(QFileInfo(env.db().path()).absolutePath())));
    QCOMPARE(readFile(env.db().path()), live);
    QCOMPARE(filesIn(env.context->paths.userDataDir), QStringList{QStringLiteral("Torv.mdb")});
}

void TstRestoreCandidates::roomIsCheckedUpFront_data()
{
    // Sizes in units of the candidate's size c; the live database is 2c.
    QTest::addColumn<int>("dataFree");
    QTest::addColumn<bool>("backupsElsewhere");
    QTest::addColumn<int>("backupsFree");
    QTest::addColumn<QString>("refusedIn");  // "data", "backups" or empty
    QTest::newRow("room for the copy, the rebuild and the safety copy") << 4 << false << 0 << QString();
    QTest::newRow("one byte short on the data volume") << -4 << false << 100 << "data";
    QTest::newRow("backups elsewhere, room for the safety copy") << 4 << true << 2 << QString();
    QTest::newRow("backups elsewhere, too little for the safety copy") << 4 << true << -2 << "backups";
    QTest::newRow("backups elsewhere, data volume short") << -4 << true << 100 << "data";
}

void TstRestoreCandidates::roomIsCheckedUpFront()
{
    QFETCH(int, dataFree);
    QFETCH(bool, backupsElsewhere);
    QFETCH(int, backupsFree);
    QFETCH(QString, refusedIn);
    QTemporaryDir dir;
    const QString candidate = dir.filePath(QStringLiteral("c.Torv"));
    // Folders named with what a text's own placeholders look like, which the text must keep.
    const QString live = dir.filePath(QStringLiteral("data %2/Torv.mdb"));
    const QString backups = dir.filePath(QStringLiteral("data %2/Torv %1"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("data %2"))));
    const qint64 c = 3 * 1024 * 1024;
    QVERIFY(QFile(candidate).open(QIODevice::WriteOnly) && QFile::resize(candidate, c));
    QVERIFY(QFile(live).open(QIODevice::WriteOnly) && QFile::resize(live, 2 * c));
    // A negative count means that many c, less one byte.
    const auto bytes = [c](int units) { return units >= 0 ? units * c : -units * c - 1; };
    const auto volumes = [&](const QString& folder) {
        if (folder == backups && backupsElsewhere)
            return DiskRoom::Volume{QStringLiteral("usb"), bytes(backupsFree)};
        return DiskRoom::Volume{QStringLiteral("disk"), bytes(dataFree)};
    };
    const Status room = RestoreStage::checkRoom(candidate, live, backups, volumes);
    if (refusedIn.isEmpty()) {
        QVERIFY2(room.ok(), qPrintable(room.error()));
        return;
    }
    const QString folder = refusedIn == QLatin1String("data") ? QFileInfo(live).absolutePath() : backups;
    const qint64 needed = refusedIn == QLatin1String("data") ? 4 * c : 2 * c;
    QCOMPARE(room.error(), QStringLiteral("فضاي خالي ديسک براي بازيابي کافي نيست: در پوشه %1 دست کم %2 مگابايت لازم "
                                          "است و %3 مگابايت آزاد است.")
                               .arg(Isolate::leftToRight(folder), QString::number(needed / (1024 * 1024)),
                                    QString::number(needed / (1024 * 1024) - 1)));
}

QTEST_GUILESS_MAIN(TstRestoreCandidates)
#include "tst_RestoreCandidates.moc"
