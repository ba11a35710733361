/*
 * Tests the torv-score tool by running it as a child process and checking each output line against
 * the same scoring done in this process with Scorer, PersonalityCode and InterpretationText on
 * tables from ReferenceDatabase. initTestCase builds one user database of 1000 random examinees
 * and keeps their inputs in m_made, in code order, so line n of the output can be compared with
 * m_made[n]. The other tests reuse that database or make their own copies of the seed and edit
 * them. They cover speed, the --repeat, --facets and --profile options, escaping of fields, usage
 * and file errors, and a failing output device.
 */
#include "AnswerRepository.h"
#include "Connection.h"
#include "ExamineeRepository.h"
#include "InterpretationText.h"
#include "ItemTextRepository.h"
#include "PersonalityCode.h"
#include "ReferenceDatabase.h"
#include "Scorer.h"
#include "Sql.h"
#include "ScoringTexts.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Sets both how many examinees the database gets and how many output lines the tests expect.
constexpr int kExaminees = 1000;

// Holds one generated examinee: the code written to the database and the same data as
// ScoringInput, so the expected cells can be scored in this process.
struct Made {
    QString code;
    ScoringInput input;
};

// A user database of examinees with random answers (a few left empty), ages and sexes.
QString makeUserDatabase(const QTemporaryDir& dir, QList<Made>& made)
{
    const QString path = dir.filePath(QStringLiteral("Torv.mdb"));
    // The seed gives the schema and the other tables; its rows are deleted below.
    if (!QFile::copy(TestEnv::programDir() + QStringLiteral("/Torv.mdb"), path))
        return QStringLiteral("cannot copy the seed database");
    // Makes the copy writable by its owner, whatever permissions the installed seed file carried
    // over.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    auto connection = Connection::open(path, Connection::Mode::ReadWrite);
    if (!connection.ok())
        return connection.error();
    QSqlDatabase db = connection.value()->db();
    // All the deletes and the 3000 inserts go into one transaction, committed at the end.
    Sql::Transaction transaction(db);
    QSqlQuery clear(db);
    // Empties the examinee and answer tables so that the only examinees are the ones made here,
    // with codes 1 to 1000.
    for (const char* table : {"IDE", "Answer", "Answer2"}) {
        if (!clear.exec(QStringLiteral("DELETE FROM %1").arg(Sql::ident(QLatin1String(table)))))
            return clear.lastError().text();
    }
    // Each insert starts with the code column; the items are then split, 1 to 100 into Answer and
    // 101 to 160 into Answer2, with one placeholder per column.
    QStringList columns1{QStringLiteral("\"Code\"")}, marks1{QStringLiteral("?")};
    QStringList columns2{QStringLiteral("\"Code\"")}, marks2{QStringLiteral("?")};
    for (int item = 1; item <= 160; ++item) {
        (item <= 100 ? columns1 : columns2) << Sql::ident(QString::number(item));
        (item <= 100 ? marks1 : marks2) << QStringLiteral("?");
    }
    // The three statements are prepared once and get new bound values for each examinee.
    QSqlQuery ide(db), answer(db), answer2(db);
    ide.prepare(QStringLiteral("INSERT INTO \"IDE\" (\"Code\", \"FullName\", \"Alter\", \"Geschlecht\") VALUES (?, ?, ?, ?)"));
    answer.prepare(QStringLiteral("INSERT INTO \"Answer\" (%1) VALUES (%2)").arg(columns1.join(u','), marks1.join(u',')));
    answer2.prepare(QStringLiteral("INSERT INTO \"Answer2\" (%1) VALUES (%2)").arg(columns2.join(u','), marks2.join(u',')));
    // A fixed seed, so every run builds the same examinees.
    QRandomGenerator random(1402);
    for (int n = 1; n <= kExaminees; ++n) {
        Made m;
        m.code = QString::number(n);
        m.input.fullName = QStringLiteral("آزمودني %1").arg(n);
        // Ages run from 13 to 19, since bounded(7) gives 0 to 6.
        m.input.ageText = QString::number(13 + random.bounded(7));
        m.input.sexText = random.bounded(2) ? ScoringTexts::kBoy : ScoringTexts::kGirl;
        for (QString& a : m.input.answers) {
            const int r = random.bounded(100);
            // For r in 0 to 99, 0 and 1 leave the answer empty (about 2%), 2 to 50 give "1" and 51
            // to 99 give "2".
            a = r < 2 ? QString() : (r < 51 ? QStringLiteral("1") : QStringLiteral("2"));
        }
        ide.addBindValue(m.code);
        ide.addBindValue(m.input.fullName);
        ide.addBindValue(m.input.ageText);
        ide.addBindValue(m.input.sexText);
        answer.addBindValue(m.code);
        answer2.addBindValue(m.code);
        for (int item = 1; item <= 160; ++item)
            (item <= 100 ? answer : answer2).addBindValue(m.input.answers[item - 1]);
        for (QSqlQuery* q : {&ide, &answer, &answer2}) {
            if (!q->exec())
                return q->lastError().text();
        }
        // Appended in code order, so m_made[n] holds the examinee with code n + 1.
        made << m;
    }
    const Status status = transaction.commit();
    // An empty string means success; any other value is the error text.
    return status.ok() ? QString() : status.error();
}

// Reads a field back: \r, \n, \t and \\ stand for CR, LF, tab and a backslash.
QString unescape(const QString& field)
{
    // Walks the field once. A backslash followed by r, n or t becomes CR, LF or tab, and a
    // backslash followed by any other character becomes that character, so "\\\\" gives one
    // backslash. A backslash at the very end is kept as it is. For example, "a\\tb" becomes a,
    // tab, b.
    QString out;
    for (int i = 0; i < field.size(); ++i) {
        if (field[i] != u'\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        const QChar next = field[++i];
        out += next == u'r' ? QChar(u'\r') : next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next;
    }
    return out;
}

// Runs the statements in order on one read-write connection and stops at the first one that fails.
// It returns that error text, or an empty string when all of them succeed.
QString runSql(const QString& path, const QStringList& statements)
{
    auto connection = Connection::open(path, Connection::Mode::ReadWrite);
    if (!connection.ok())
        return connection.error();
    QSqlQuery query(connection.value()->db());
    for (const QString& sql : statements) {
        if (!query.exec(sql))
            return query.lastError().text();
    }
    return {};
}

// Returns an empty list if the tool takes longer than 30 s, exits with a code other than 0, or if
// its output does not end with a line break. Standard error is read only when the run succeeds.
QStringList runScore(const QStringList& args, QByteArray* errors = nullptr)
{
    QProcess process;
    process.start(QStringLiteral(TORV_SCORE_EXE), args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    if (errors)
        *errors = process.readAllStandardError();
    QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
    if (lines.isEmpty() || !lines.back().isEmpty())
        return {};
    // Drops the empty piece that the final line break leaves, so each element is one examinee's
    // line.
    lines.removeLast();
    return lines;
}

}  // namespace

// The slots run in the order they are declared. All of them except facetsAfterTheCells and
// fieldsAreEscaped use the database built in initTestCase.
class tst_TorvScore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Index n matches output line n and examinee code n + 1.
    QList<Made> m_made;
    QString m_userDb;
    // The installed reference database. profileFields edits only a copy of it.
    QString m_referenceDb = TestEnv::programDir() + QStringLiteral("/Theme.skn");

private slots:
    // Builds the shared database once. A failure stops every test, because the others need
    // m_userDb.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString error = makeUserDatabase(m_dir, m_made);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        m_userDb = m_dir.filePath(QStringLiteral("Torv.mdb"));
    }

    // The time measured covers the whole child process, from its start to its exit, including
    // loading both databases.
    void scoresAThousandExamineesWellUnderASecond()
    {
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        process.start(QStringLiteral(TORV_SCORE_EXE), {m_userDb, m_referenceDb});
        QVERIFY(process.waitForFinished(30000));
        const qint64 elapsed = timer.elapsed();
        QCOMPARE(process.exitCode(), 0);
        qInfo("torv-score: %d examinees in %lld ms", kExaminees, elapsed);
        QVERIFY2(elapsed < 1000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));

        const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
        // With 1000 examinees this gives 1001 pieces.
        QCOMPARE(lines.size(), kExaminees + 1);  // the last line break leaves an empty piece
        QVERIFY(lines.back().isEmpty());

        // Each line matches scoring the same examinee in this process.
        const auto tables = ReferenceDatabase::load(m_referenceDb);
        QVERIFY(tables.ok());
        const Scorer scorer(tables.value());
        for (int n = 0; n < kExaminees; ++n) {
            const QStringList fields = QString::fromUtf8(lines[n]).split(u'\t');
            // Each line is the code followed by every score cell.
            QCOMPARE(fields.size(), 1 + ScoreCells::kCount);
            QCOMPARE(fields[0], m_made[n].code);
            // Scoring the kept input here gives the expected cells, so the check does not depend
            // on fixed values.
            const ScoreRun run = scorer.score(m_made[n].input);
            for (int cell = 0; cell < ScoreCells::kCount; ++cell)
                QCOMPARE(fields[1 + cell], run.cell(cell));
            // On top of matching the in-process cell, the norm-lookup field must be empty in the
            // tool's output.
            QVERIFY(fields[1 + ScoreCells::kNormLookup].isEmpty());
        }
    }

    // --repeat 3 scores the 1000 examinees three times, so the summary starts with 3000.
    void repeatPrintsTheRate()
    {
        QProcess process;
        process.start(QStringLiteral(TORV_SCORE_EXE), {QStringLiteral("--repeat"), QStringLiteral("3"), m_userDb, m_referenceDb});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        qInfo("%s", qPrintable(out.trimmed()));
        QVERIFY(out.startsWith(QStringLiteral("3000 examinees in ")));
        QVERIFY(out.contains(QStringLiteral(" examinees per second")));
    }

    // --facets on a copy of the seed user database and the installed reference database:
    // after the 280 cells the 74 facet fields, the texts escaped. A run stopped before the
    // facet step, and one whose step failed, leave them empty; the failure is told on
    // standard error. Without the option the same lines end after the cells.
    void facetsAfterTheCells()
    {
        // Works on a fresh seed copy, so these three examinees are the only ones added to it.
        QTemporaryDir dir;
        const QString userDb = dir.filePath(QStringLiteral("Torv.mdb"));
        QVERIFY(QFile::copy(TestEnv::programDir() + QStringLiteral("/Torv.mdb"), userDb));
        QFile::setPermissions(userDb, QFile::ReadOwner | QFile::WriteOwner);
        AnswerSheet complete;
        complete.fill(QStringLiteral("1"));
        complete[95 - 1] = QStringLiteral("2");  // item 95 lacks its text below
        AnswerSheet allTrue;
        allTrue.fill(QStringLiteral("1"));
        // Each tuple holds the code, the age text and the answers.
        const QList<std::tuple<QString, QString, AnswerSheet>> people = {
            {QStringLiteral("1"), QStringLiteral("15"), complete},
            {QStringLiteral("2"), QStringLiteral("12"), complete},  // stopped at the age
            {QStringLiteral("3"), QStringLiteral("17"), allTrue},   // needs item 95's text
        };
        // Holds a tab, a backslash and CRLF, which the facet text must escape.
        const QString oddText = QStringLiteral("الف\tب\\ج\r\nد");
        std::shared_ptr<const ItemTexts> texts;
        {
            auto connection = Connection::open(userDb, Connection::Mode::ReadWrite);
            QVERIFY2(connection.ok(), qPrintable(connection.error()));
            QSqlDatabase db = connection.value()->db();
            for (const auto& [code, age, answers] : people) {
                Examinee e;
                e.code = code;
                e.fullName = QStringLiteral("آزمودني ") + code;
                e.alter = age;
                e.geschlecht = ScoringTexts::kGirl;
                QVERIFY(ExamineeRepository(db).add(e).ok());
                QVERIFY(AnswerRepository(db).write(code, answers).ok());
            }
            // Item 16's text gets the odd characters, and item 95's row is removed, so some runs
            // cannot finish their facet step.
            QVERIFY(ItemTextRepository(db).setText(16, oddText).ok());
            QSqlQuery remove(db);
            QVERIFY(remove.exec(QStringLiteral("DELETE FROM \"QUS\" WHERE \"ID\" = 95")));
            const auto stored = ItemTextRepository(db).all();
            QVERIFY(stored.ok());
            // Reads the texts back after the edits, so the facets scored here use exactly what the
            // tool will read.
            texts = std::make_shared<const ItemTexts>(stored.value());
        }

        QByteArray errors;
        const QStringList lines = runScore({QStringLiteral("--facets"), userDb, m_referenceDb}, &errors);
        QCOMPARE(lines.size(), 3);
        // Only examinee 3 reports an error: it answers item 95 with "1", which needs item 95's
        // text, while examinee 2 stops earlier.
        QCOMPARE(QString::fromUtf8(errors), QStringLiteral("torv-score: 3: جدول QUS براي ID=95 متني ندارد\n"));
        const QStringList plain = runScore({userDb, m_referenceDb});
        QCOMPARE(plain.size(), 3);

        const auto tables = ReferenceDatabase::load(m_referenceDb);
        QVERIFY(tables.ok());
        const Scorer scorer(tables.value());
        // Index of the first facet field, just after the code and the cells.
        constexpr int kFirstFacetField = 1 + ScoreCells::kCount;
        for (int n = 0; n < lines.size(); ++n) {
            const auto& [code, age, answers] = people[n];
            const QStringList fields = lines[n].split(u'\t');
            QCOMPARE(fields.size(), kFirstFacetField + 74);
            QCOMPARE(fields[0], code);
            // Apart from the extra fields, the --facets line must match the plain line byte for
            // byte.
            QCOMPARE(fields.mid(0, kFirstFacetField).join(u'\t'), plain[n]);
            ScoringInput input;
            input.answers = answers;
            input.ageText = age;
            input.sexText = ScoringTexts::kGirl;
            input.fullName = QStringLiteral("آزمودني ") + code;
            input.itemTexts = texts;
            const FacetResults facets = scorer.score(input).facets();
            const QStringList facetFields = fields.mid(kFirstFacetField);
            // Covers examinee 2, whose run stopped, and examinee 3, whose facet step failed. All
            // 74 fields must then be empty, so the line keeps its width.
            if (!facets.complete()) {
                QCOMPARE(facetFields, QStringList(74, QString()));
                continue;
            }
            // Fields 0 to 35 hold the raw facet scores and fields 36 to 71 the base rates. Fields
            // 72 and 73 hold the two texts.
            for (int f = 0; f < 36; ++f) {
                QCOMPARE(facetFields[f], QString::number(facets.raw[f]));
                QCOMPARE(facetFields[36 + f], facets.baseRate[f]);
            }
            QCOMPARE(unescape(facetFields[72]), facets.facetText);
            QCOMPARE(unescape(facetFields[73]), facets.noteworthyText);
            QVERIFY(facetFields[72].startsWith(QStringLiteral("ابعاد (مقياس 1) درون\u200cگرايي\\r\\n")));
            // Item 16's odd text must show up escaped inside the noteworthy text, between escaped
            // line breaks.
            QVERIFY(facetFields[73].contains(QStringLiteral("\\r\\nالف\\tب\\\\ج\\r\\nد\\r\\n")));
        }
        // Proves that at least the first examinee produced a full set of facet fields, so the loop
        // above did not only test the empty case.
        QCOMPARE(lines[0].split(u'\t').mid(kFirstFacetField).count(QString()), 0);
        // Both options: the facet fields first, then the two of the profile.
        const QStringList both = runScore({QStringLiteral("--facets"), QStringLiteral("--profile"), userDb, m_referenceDb});
        QCOMPARE(both.size(), lines.size());
        for (int n = 0; n < lines.size(); ++n) {
            const QStringList fields = both[n].split(u'\t');
            QCOMPARE(fields.size(), kFirstFacetField + 74 + 2);
            // The lines from --facets --profile start exactly like the --facets lines, so the
            // profile's two fields come last.
            QCOMPARE(fields.mid(0, kFirstFacetField + 74).join(u'\t'), lines[n]);
        }
    }

    // Whatever a code holds, a line is one examinee: tabs, line breaks and backslashes come
    // out escaped, as in every field.
    void fieldsAreEscaped()
    {
        QTemporaryDir dir;
        const QString userDb = dir.filePath(QStringLiteral("Torv.mdb"));
        QVERIFY(QFile::copy(TestEnv::programDir() + QStringLiteral("/Torv.mdb"), userDb));
        QFile::setPermissions(userDb, QFile::ReadOwner | QFile::WriteOwner);
        // A code with a tab, CRLF and a trailing backslash would split fields or lines if it were
        // printed raw.
        const QString oddCode = QStringLiteral("7\t8\r\n9\\");
        {
            auto connection = Connection::open(userDb, Connection::Mode::ReadWrite);
            QVERIFY(connection.ok());
            ExamineeRepository examinees(connection.value()->db());
            for (const QString& code : {oddCode, QStringLiteral("10")}) {
                Examinee e;
                e.code = code;
                e.alter = QStringLiteral("15");
                e.geschlecht = ScoringTexts::kBoy;
                QVERIFY(examinees.add(e).ok());
            }
        }
        QProcess process;
        process.start(QStringLiteral(TORV_SCORE_EXE), {userDb, m_referenceDb});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
        // Two examinees give two lines plus the empty piece after the last line break.
        QCOMPARE(lines.size(), 3);
        for (int n = 0; n < 2; ++n) {
            const QStringList fields = QString::fromUtf8(lines[n]).split(u'\t');
            QCOMPARE(fields.size(), 1 + ScoreCells::kCount);
            // The expected code is written escaped, because that is how it must appear in the
            // output.
            QCOMPARE(fields[0], n == 0 ? QStringLiteral("7\\t8\\r\\n9\\\\") : QStringLiteral("10"));
        }
    }

    // --profile adds the code line and the interpretation text of each run, escaped, and two
    // empty fields for a run that stopped.
    void profileFields()
    {
        // Copies of the shared databases, so these edits do not affect the other tests.
        const QString userDb = m_dir.filePath(QStringLiteral("profile.mdb"));
        const QString referenceDb = m_dir.filePath(QStringLiteral("profile.skn"));
        QVERIFY(QFile::copy(m_userDb, userDb) && QFile::copy(m_referenceDb, referenceDb));
        for (const QString& path : {userDb, referenceDb})
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        // Adds an examinee with age 12, whose run stops. It is expected as the last line, after
        // the 1000 random examinees.
        QString error = runSql(userDb, {QStringLiteral("INSERT INTO \"IDE\" (\"Code\", \"FullName\", \"Alter\", "
                                                       "\"Geschlecht\") VALUES ('9999', 'x', '12', 'پسر')")});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // A canned text with every character that needs escaping.
        const QString special = QStringLiteral("a\tb\\c\r\nd");
        // The special text has no single quote, so it can be placed inside the SQL literal as it
        // is.
        error = runSql(referenceDb, {QStringLiteral("UPDATE \"Themf\" SET \"Taf\" = '%1' WHERE \"Code\" = '1'").arg(special)});
        QVERIFY2(error.isEmpty(), qPrintable(error));

        QProcess process;
        process.start(QStringLiteral(TORV_SCORE_EXE), {QStringLiteral("--profile"), userDb, referenceDb});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(process.readAllStandardError().isEmpty());
        const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
        // 1000 random examinees, plus examinee 9999, plus the empty piece after the last line
        // break.
        QCOMPARE(lines.size(), kExaminees + 2);

        const auto tables = ReferenceDatabase::load(referenceDb);
        QVERIFY(tables.ok());
        const Scorer scorer(tables.value());
        int special1 = 0;
        for (int n = 0; n < kExaminees; ++n) {
            const QStringList fields = QString::fromUtf8(lines[n]).split(u'\t');
            QCOMPARE(fields.size(), 1 + ScoreCells::kCount + 2);
            const ScoreRun run = scorer.score(m_made[n].input);
            // All the random examinees are 13 to 19 years old, and each of them must score to the
            // end.
            QVERIFY(run.completed());
            // The final base rates of the 27 rows are passed to both the code line and the text
            // builder, just as the tool must do.
            std::array<QString, 27> rates;
            for (int row = 0; row < 27; ++row)
                rates[row] = run.cell(ScoreCells::finalBR(row));
            QCOMPARE(fields[1 + ScoreCells::kCount], PersonalityCode::line(rates, tables->rankings));
            const QString text = InterpretationText::build(rates, run.cell(ScoreCells::kUnansweredCount), *tables).text;
            QCOMPARE(unescape(fields[2 + ScoreCells::kCount]), text);
            special1 += text.contains(special) ? 1 : 0;
        }
        // At least one interpretation must contain the edited text, so its escaping has really
        // been checked.
        QVERIFY(special1 > 0);
        const QStringList stopped = QString::fromUtf8(lines[kExaminees]).split(u'\t');
        QCOMPARE(stopped.size(), 1 + ScoreCells::kCount + 2);
        QCOMPARE(stopped[0], QStringLiteral("9999"));
        // The stopped run still prints every field, and both profile fields are empty.
        QVERIFY(stopped[1 + ScoreCells::kCount].isEmpty() && stopped[2 + ScoreCells::kCount].isEmpty());
    }

    void badArgumentsAndFiles()
    {
        QProcess usage;
        // Only one path given: the tool exits with 2.
        usage.start(QStringLiteral(TORV_SCORE_EXE), {m_userDb});
        QVERIFY(usage.waitForFinished(30000));
        QCOMPARE(usage.exitCode(), 2);

        QProcess missing;
        // A missing reference file: the tool exits with 1 and writes an error with the tool's
        // prefix.
        missing.start(QStringLiteral(TORV_SCORE_EXE), {m_userDb, m_dir.filePath(QStringLiteral("none.skn"))});
        QVERIFY(missing.waitForFinished(30000));
        QCOMPARE(missing.exitCode(), 1);
        QVERIFY(missing.readAllStandardError().startsWith("torv-score: "));
    }

    // Lines that never reached their reader are no result: a full device fails the run.
    void unwritableOutputFails_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("lines") << QStringList();
        QTest::newRow("rate") << QStringList{QStringLiteral("--repeat"), QStringLiteral("1")};
    }
    void unwritableOutputFails()
    {
        QFETCH(QStringList, options);
        // On /dev/full every write fails with "no space left". Systems without it skip the test.
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        QProcess process;
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        // Covers both output paths, the score lines and the --repeat rate line. Both must report
        // the failed write and exit with 1.
        process.start(QStringLiteral(TORV_SCORE_EXE), options + QStringList{m_userDb, m_referenceDb});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardError().startsWith("torv-score: "));
    }
};

QTEST_GUILESS_MAIN(tst_TorvScore)
#include "tst_TorvScore.moc"
