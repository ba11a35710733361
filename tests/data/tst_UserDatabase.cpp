/*
 * Tests the examinee database, with a fresh TestEnv in every slot. Each slot works through the
 * examinees, answers, settings and itemTexts views, then checks the stored tables directly with
 * SQL. The helpers count rows by table and code, take a snapshot of IDE, Answer and Answer2
 * together, and install a temporary trigger that raises ABORT so that a write fails partway. The
 * failure slots then expect a failed write that spans several tables to leave no partial rows
 * behind.
 */
#include "Sql.h"
#include "TestEnv.h"
#include "UserSchema.h"

#include <QSqlQuery>
#include <QTest>

#include <algorithm>

namespace {

// Only the code varies between examinees. The full name embeds the code so the rows can be told
// apart, and the other fields hold fixed text.
Examinee sampleExaminee(const QString& code)
{
    Examinee e;
    e.code = code;
    e.fullName = QStringLiteral("آزمودني %1").arg(code);
    e.alter = QStringLiteral("15");
    e.geschlecht = QStringLiteral("پسر");
    e.datum1 = QStringLiteral("1402/08/17");
    return e;
}

// Returns -1 when the query fails or yields no row. That value never equals a real count, so a
// broken query fails the QCOMPARE instead of passing as 0. The code is bound as a parameter, so it
// is compared exactly as given, and "05" differs from "5".
int rowCount(UserDatabase& db, const QString& table, const QString& code)
{
    QSqlQuery q(db.db());
    // Identifiers can't be bound, so the table name is quoted through Sql::ident instead.
    if (!Sql::exec(q, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"Code\" = ?").arg(Sql::ident(table)), {code}).ok())
        return -1;
    return q.next() ? q.value(0).toInt() : -1;
}

// Counts every row, including rows whose Code is null or empty, which rowCount cannot reach.
// Returns -1 on failure.
int totalRows(UserDatabase& db, const QString& table)
{
    QSqlQuery q(db.db());
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(Sql::ident(table))) && q.next() ? q.value(0).toInt()
                                                                                                 : -1;
}

// Row counts of the three tables in a fixed order. Comparing the snapshot before and after an
// operation shows that nothing at all was written, not merely nothing under one code.
QList<int> rowsOfAllTables(UserDatabase& db)
{
    return {totalRows(db, QStringLiteral("IDE")), totalRows(db, QStringLiteral("Answer")),
            totalRows(db, QStringLiteral("Answer2"))};
}

// TEMP keeps the trigger on this connection only. The trigger name is fixed, so each database can
// take only one such trigger. Its RAISE message "forced" is what the failure slots look for in the
// returned error. A failing QVERIFY here returns only from this helper, so the caller carries on
// after the failure is recorded.
void addAbortTrigger(UserDatabase& db, const QString& when)
{
    QSqlQuery q(db.db());
    QVERIFY(q.exec(QStringLiteral("CREATE TEMP TRIGGER fail_once %1 BEGIN SELECT RAISE(ABORT, 'forced'); END").arg(when)));
}

}  // namespace

// Each private slot is one test case, and a slot ending in _data supplies rows to the slot of the
// same name.
class UserDatabaseTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void seedHoldsItemsAndSettings()
    {
        TestEnv env;
        QVERIFY2(env.ok(), qPrintable(env.error()));
        QSqlQuery q(env.db().db());
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), MIN(\"ID\"), MAX(\"ID\") FROM \"QUS\"")) && q.next());
        QCOMPARE(q.value(0).toInt(), 160);
        QCOMPARE(q.value(1).toInt(), 1);
        QCOMPARE(q.value(2).toInt(), 160);
        const auto settings = env.db().settings().load();
        QVERIFY(settings.ok());
        // The last value is written as an unsigned literal cast to qint32 because it lies above
        // the signed range, so it compares as a negative number.
        QCOMPARE(settings->colours, (ThemeColourValues{0x0026A69A, 0x0026A69A, 0x00BAB058, 0x0026A69A, 0x0026A69A,
                                                       static_cast<qint32>(0x80000005u)}));
        QVERIFY(!settings->clinic.logo);
        QVERIFY(settings->clinic.name.isEmpty());
    }

    // A restore reads the columns filled from one-line fields by name, in a pass of their own:
    // each is a text column of its table in the file the program makes.
    void oneLineColumnsAreTextColumnsOfTheProgramsTables()
    {
        TestEnv env;
        QVERIFY2(env.ok(), qPrintable(env.error()));
        const QList<UserSchema::Table> tables = UserSchema::tables();
        const QList<UserSchema::Table> oneLine = UserSchema::oneLineColumns();
        QVERIFY(!oneLine.isEmpty());
        for (const auto& [table, columns] : oneLine) {
            const auto own = std::find_if(tables.begin(), tables.end(),
                                          [&table](const UserSchema::Table& t) { return t.name == table; });
            QVERIFY2(own != tables.end(), qPrintable(table));
            QVERIFY2(!columns.isEmpty(), qPrintable(table));
            QSqlQuery q(env.db().db());
            QVERIFY(Sql::exec(q, QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table}).ok());
            QStringList texts;
            while (q.next()) {
                // Only a declared type spelled exactly TEXT counts, so any other spelling fails
                // the check.
                if (q.value(1).toString() == QLatin1String("TEXT"))
                    texts << q.value(0).toString();
            }
            for (const QString& column : columns) {
                QVERIFY2(own->columns.contains(column), qPrintable(table + u'.' + column));
                QVERIFY2(texts.contains(column), qPrintable(table + u'.' + column));
            }
        }
    }

    void ensureAnswerRowCreatesOneEmptyRow()
    {
        TestEnv env;
        auto answers = env.db().answers();
        QVERIFY(answers.ensureAnswerRow(AnswerTable::Answer2, QStringLiteral("7")).ok());
        // The second call must succeed and still leave a single row, so ensureAnswerRow has to
        // tolerate an existing row.
        QVERIFY(answers.ensureAnswerRow(AnswerTable::Answer2, QStringLiteral("7")).ok());
        QCOMPARE(rowCount(env.db(), QStringLiteral("Answer2"), QStringLiteral("7")), 1);
        QCOMPARE(rowCount(env.db(), QStringLiteral("Answer"), QStringLiteral("7")), 0);
        const auto sheet = answers.read(QStringLiteral("7"));
        QVERIFY(sheet.ok());
        for (const QString& a : sheet.value())
            QVERIFY(a.isEmpty());
        // Columns past the inventory exist and stay empty.
        QSqlQuery q(env.db().db());
        // Columns "161" and "175" lie past the 160 seeded items.
        QVERIFY(q.exec(QStringLiteral("SELECT \"161\", \"175\" FROM \"Answer2\" WHERE \"Code\" = '7'")) && q.next());
        QVERIFY(q.value(0).isNull() && q.value(1).isNull());
    }

    void answersRoundTripAcrossBothTables()
    {
        TestEnv env;
        auto answers = env.db().answers();
        AnswerSheet sheet;
        for (int i = 0; i < 160; ++i)
            sheet[i] = (i % 3 == 0) ? QString() : QString::number(1 + i % 2);
        QVERIFY(answers.write(QStringLiteral("3"), sheet).ok());
        QCOMPARE(answers.read(QStringLiteral("3")).value(), sheet);
        // After writing 160 answers, the test expects one row under this code in each answer
        // table.
        QCOMPARE(rowCount(env.db(), QStringLiteral("Answer"), QStringLiteral("3")), 1);
        QCOMPARE(rowCount(env.db(), QStringLiteral("Answer2"), QStringLiteral("3")), 1);
    }

    void codeIsMatchedAsText()
    {
        TestEnv env;
        auto answers = env.db().answers();
        AnswerSheet sheet;
        sheet[0] = QStringLiteral("1");
        QVERIFY(answers.write(QStringLiteral("05"), sheet).ok());
        // Reading "5" finds no row and yields an empty answer rather than the "1" stored under
        // "05", so codes are not matched as numbers.
        QVERIFY(answers.read(QStringLiteral("5"))->at(0).isEmpty());
        QCOMPARE(answers.read(QStringLiteral("05"))->at(0), QStringLiteral("1"));
    }

    void addAndRemoveKeepAnswerRowsInStep()
    {
        TestEnv env;
        auto examinees = env.db().examinees();
        const auto first = examinees.add(sampleExaminee(QStringLiteral("1")));
        const auto second = examinees.add(sampleExaminee(QStringLiteral("2")));
        QVERIFY(first.ok() && second.ok());
        // The ids returned by add grow with each add, and the newest-first list begins with the
        // later code.
        QVERIFY(second.value() > first.value());
        QCOMPARE(examinees.listNewestFirst()->first().code, QStringLiteral("2"));
        // Adding an examinee also creates its rows in both answer tables.
        QCOMPARE(rowCount(env.db(), QStringLiteral("Answer"), QStringLiteral("1")), 1);
        QCOMPARE(rowCount(env.db(), QStringLiteral("Answer2"), QStringLiteral("1")), 1);

        AnswerSheet sheet;
        sheet.fill(QStringLiteral("2"));
        QVERIFY(env.db().answers().write(QStringLiteral("1"), sheet).ok());
        const auto removed = examinees.remove(QStringLiteral("1"));
        // The value of remove is true only when a row was actually deleted.
        QVERIFY(removed.ok() && removed.value());
        QCOMPARE(rowCount(env.db(), QStringLiteral("IDE"), QStringLiteral("1")), 0);
        QCOMPARE(rowCount(env.db(), QStringLiteral("Answer"), QStringLiteral("1")), 0);
        QCOMPARE(rowCount(env.db(), QStringLiteral("Answer2"), QStringLiteral("1")), 0);

        // A later examinee who gets the freed code starts with no answers.
        QVERIFY(examinees.add(sampleExaminee(QStringLiteral("1"))).ok());
        const auto fresh = env.db().answers().read(QStringLiteral("1"));
        QVERIFY(fresh.ok());
        for (const QString& a : fresh.value())
            QVERIFY(a.isEmpty());
        // Nothing to delete is not a failure, but says so.
        const auto again = examinees.remove(QStringLiteral("99"));
        QVERIFY(again.ok() && !again.value());
    }

    void codeIsUnique()
    {
        TestEnv env;
        auto examinees = env.db().examinees();
        QVERIFY(examinees.add(sampleExaminee(QStringLiteral("4"))).ok());
        QVERIFY(!examinees.add(sampleExaminee(QStringLiteral("4"))).ok());
        QCOMPARE(examinees.count().value(), 1);
    }

    // A row without a code could never be found by it again; every way of storing one is
    // refused, and nothing is written.
    void rowWithoutACodeIsRefused_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("null") << QString();
        QTest::newRow("empty") << QStringLiteral("");
        QTest::newRow("blanks") << QStringLiteral(" \t ");
    }

    void rowWithoutACodeIsRefused()
    {
        QFETCH(QString, code);
        TestEnv env;
        QVERIFY2(env.ok(), qPrintable(env.error()));
        // A valid examinee is stored first, so the snapshot is non-empty and the update attempts
        // have a real row to aim at.
        const auto added = env.db().examinees().add(sampleExaminee(QStringLiteral("1")));
        QVERIFY(added.ok());
        const QList<int> before = rowsOfAllTables(env.db());
        auto examinees = env.db().examinees();
        auto answers = env.db().answers();
        AnswerSheet sheet;
        sheet.fill(QStringLiteral("1"));
        Examinee edited = examinees.findByCode(QStringLiteral("1"))->value();
        edited.code = code;
        // All six calls run while the list is being built, before any result is checked. For add,
        // status() keeps only the outcome.
        const QList<std::pair<const char*, Status>> attempts{
            {"add", examinees.add(sampleExaminee(code)).status()},
            {"update", examinees.update(edited)},
            {"update with answer rows", examinees.updateWithAnswerRows(edited)},
            {"ensure one row", answers.ensureAnswerRow(AnswerTable::Answer, code)},
            {"ensure both rows", answers.ensureAnswerRows(code)},
            {"write", answers.write(code, sheet)},
        };
        for (const auto& [what, status] : attempts)
            QVERIFY2(!status.ok() && status.error().contains(QStringLiteral("without an examinee code")), what);
        QCOMPARE(rowsOfAllTables(env.db()), before);
        QCOMPARE(examinees.findByCode(QStringLiteral("1"))->value().code, QStringLiteral("1"));
    }

    // Rows without a code in a database written by someone else are listed as they are, and
    // using them adds no row, however often.
    void foreignRowsWithoutACodeAreReadAndNeverMultiplied()
    {
        TestEnv env;
        QVERIFY2(env.ok(), qPrintable(env.error()));
        QSqlQuery q(env.db().db());
        // These raw inserts leave Code unset, as a database written by another program might.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO \"IDE\" (\"FullName\", \"Alter\") VALUES ('بي كد', '15')")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO \"Answer\" (\"1\") VALUES ('2')")));
        const QList<int> before = rowsOfAllTables(env.db());
        const auto list = env.db().examinees().listNewestFirst();
        QVERIFY(list.ok());
        QCOMPARE(list->size(), 1);
        QCOMPARE(list->first().fullName, QStringLiteral("بي كد"));
        const QString code = list->first().code;
        QVERIFY(code.isEmpty());
        for (int use = 0; use < 3; ++use) {
            // Each pass refuses the empty code, while read still succeeds with empty answers, so
            // three passes add no rows.
            QVERIFY(!env.db().answers().ensureAnswerRows(code).ok());
            const auto read = env.db().answers().read(code);
            QVERIFY(read.ok());
            QVERIFY(read->at(0).isEmpty());  // a row without a code belongs to nobody
        }
        QCOMPARE(rowsOfAllTables(env.db()), before);
    }

    void failedAddLeavesNothingHalfWritten()
    {
        TestEnv env;
        // The abort hits only Answer2, yet the IDE and Answer rows must be missing too, so the
        // writes made by add succeed or fail together.
        addAbortTrigger(env.db(), QStringLiteral("BEFORE INSERT ON \"Answer2\""));
        const auto added = env.db().examinees().add(sampleExaminee(QStringLiteral("8")));
        QVERIFY(!added.ok());
        QVERIFY(added.error().contains(QStringLiteral("forced")));
        QCOMPARE(rowCount(env.db(), QStringLiteral("IDE"), QStringLiteral("8")), 0);
        QCOMPARE(rowCount(env.db(), QStringLiteral("Answer"), QStringLiteral("8")), 0);
    }

    void failedRemoveLeavesEverything()
    {
        TestEnv env;
        QVERIFY(env.db().examinees().add(sampleExaminee(QStringLiteral("9"))).ok());
        // The trigger is installed after the add, so only remove trips it, and all three rows must
        // survive.
        addAbortTrigger(env.db(), QStringLiteral("BEFORE DELETE ON \"Answer2\""));
        QVERIFY(!env.db().examinees().remove(QStringLiteral("9")).ok());
        QCOMPARE(rowCount(env.db(), QStringLiteral("IDE"), QStringLiteral("9")), 1);
        QCOMPARE(rowCount(env.db(), QStringLiteral("Answer"), QStringLiteral("9")), 1);
        QCOMPARE(rowCount(env.db(), QStringLiteral("Answer2"), QStringLiteral("9")), 1);
    }

    void failedAnswerWriteChangesNoRow()
    {
        TestEnv env;
        AnswerSheet before;
        before.fill(QStringLiteral("1"));
        QVERIFY(env.db().answers().write(QStringLiteral("6"), before).ok());
        // The trigger fires on UPDATE, so the first write went through and the second write to the
        // same code is expected to fail. The whole sheet must then read back unchanged, including
        // the part held in Answer.
        addAbortTrigger(env.db(), QStringLiteral("BEFORE UPDATE ON \"Answer2\""));
        AnswerSheet after;
        after.fill(QStringLiteral("2"));
        QVERIFY(!env.db().answers().write(QStringLiteral("6"), after).ok());
        QCOMPARE(env.db().answers().read(QStringLiteral("6")).value(), before);
    }

    void settingsSavesTouchOnlyTheirColumns()
    {
        TestEnv env;
        auto settings = env.db().settings();
        ClinicDetails clinic;
        clinic.name = QStringLiteral("كلينيك");
        clinic.logo = true;
        QVERIFY(settings.saveClinic(clinic).ok());
        // Saving the colours after the clinic must not reset the clinic fields. The negative last
        // value checks that signed numbers round-trip.
        const ThemeColourValues colours{1, 2, 3, 4, 5, -6};
        QVERIFY(settings.saveColours(colours).ok());
        const auto loaded = settings.load();
        QCOMPARE(loaded->colours, colours);
        QCOMPARE(loaded->clinic.name, clinic.name);
        QVERIFY(loaded->clinic.logo);
    }

    void itemTexts()
    {
        TestEnv env;
        auto items = env.db().itemTexts();
        QVERIFY(items.setText(160, QStringLiteral("متن تازه")).ok());
        QCOMPARE(items.text(160).value(), QStringLiteral("متن تازه"));
        // 160 is the last seeded item and 161 lies past it, so setText must refuse it rather than
        // add it.
        QVERIFY(!items.setText(161, QStringLiteral("x")).ok());
    }
};

// The slots run under a QCoreApplication. The moc include is needed because the Q_OBJECT class is
// defined in this .cpp file.
QTEST_GUILESS_MAIN(UserDatabaseTest)
#include "tst_UserDatabase.moc"
