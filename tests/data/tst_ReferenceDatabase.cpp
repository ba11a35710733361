/*
 * Loads the installed reference file and checks the rules its tables keep: base-rate columns whole
 * and rising over every raw score, facet columns crossing 75, texts present and rankings ordered.
 * It also checks that loading and scoring leave the file's bytes unchanged. Tests that change data
 * first copy the file into a temporary folder and run one SQL statement on the copy through a
 * read-write connection. That connection is closed before ReferenceDatabase::load reads the copy,
 * and the test then compares the load's exact error text or the value it kept.
 */
#include "Connection.h"
#include "FacetKey.h"
#include "FacetStep.h"
#include "Isolate.h"
#include "ReferenceDatabase.h"
#include "ScaleKey.h"
#include "Scorer.h"
#include "ScoringTexts.h"
#include "TestEnv.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace ScoreCells;

namespace {

QString installedPath()
{
    // The file beside the program; tests read it directly or copy it, and no test here writes to
    // it.
    return TestEnv::programDir() + QStringLiteral("/Theme.skn");
}

QByteArray fileHash(const QString& path)
{
    // An unopenable file gives an empty hash, which is why the scoring test first checks that its
    // hash is not empty before comparing.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The values of one column for Kham 0..last; fails the test on a gap or a fraction.
QList<double> column(const NormTable& table, int c, int last)
{
    QList<double> values;
    for (int kham = 0; kham <= last; ++kham) {
        const NormValue* v = table.find(c, kham);
        // A gap ends the column with an empty list, which wholeAndRising rejects.
        if (!v)
            return {};
        values << v->value;
    }
    return values;
}

bool wholeAndRising(const QList<double>& values)
{
    for (int i = 0; i < values.size(); ++i) {
        // Each value must have no fraction and be strictly above the one before: [1, 2, 2] fails
        // at the third value, and [1, 2.5] fails at the second.
        if (values[i] != std::floor(values[i]) || (i > 0 && values[i] <= values[i - 1]))
            return false;
    }
    // An empty list fails, so a column with a gap can never pass.
    return !values.isEmpty();
}

}  // namespace

class tst_ReferenceDatabase : public QObject {
    Q_OBJECT

private slots:
    // The sample data keeps every rule a licensed set must keep.
    void installedDataIsComplete()
    {
        const auto tables = ReferenceDatabase::load(installedPath());
        QVERIFY2(tables.ok(), qPrintable(tables.error()));
        QVERIFY(tables->check().isEmpty());
        for (int g = 0; g < kNormGroupCount; ++g) {
            const NormTable& table = tables->baseRates[g];
            QCOMPARE(table.name(), ReferenceTables::baseRateTableName(NormGroup(g)));
            for (int c = 0; c < table.columnCount(); ++c) {
                // Scale columns come first and run to their scale's highest raw score; the Y and Z
                // columns use their own raw scores; every other column covers the BRX bands.
                int last = ReferenceTables::kBrxBands - 1;
                if (c < kScaleCount)
                    last = ScaleKey::highestRaw(raw(c));
                else if (c == NormTable::kYColumn)
                    last = ScaleKey::highestRaw(kYRaw);
                else if (c == NormTable::kZColumn)
                    last = ScaleKey::highestRaw(kZRaw);
                QVERIFY2(wholeAndRising(column(table, c, last)),
                         qPrintable(table.name() + QLatin1Char(' ') + table.columnName(c)));
            }
            // The four tables differ in every column.
            for (int h = 0; h < g; ++h) {
                // Each pair of tables is compared once, on Kham 0 to 16 of every column.
                for (int c = 0; c < table.columnCount(); ++c)
                    QVERIFY(column(table, c, 16) != column(tables->baseRates[h], c, 16));
            }
        }
        for (const NormTable& table : tables->facets) {
            QCOMPARE(table.columnCount(), 36);
            QCOMPARE(table.columnName(0), QStringLiteral("1-1"));
            QCOMPARE(table.columnName(35), QStringLiteral("9-3"));
            for (int c = 0; c < table.columnCount(); ++c) {
                // QList::value gives 0 past the end, so a column emptied by a gap fails the check
                // at the facet's highest raw score.
                const QList<double> values = column(table, c, 12);
                const QString name = table.name() + QLatin1Char(' ') + table.columnName(c);
                // Every facet can get either sentence: below 75 at raw 0, 75 or more at the
                // facet's highest raw score.
                QVERIFY2(values.value(0) < 75 && values.value(FacetKey::highestRaw(c)) >= 75, qPrintable(name));
                // Every column except 5-3 and 9-3 must be whole and rising.
                if (c != FacetStep::k5_3 && c != FacetStep::k9_3) {
                    QVERIFY2(wholeAndRising(values), qPrintable(name));
                    continue;
                }
                // The two columns made whole on reading hold halves to round.
                QVERIFY2(std::is_sorted(values.begin(), values.end()), qPrintable(name));
                // A half is exact in a double, so comparing the remainder with 0.5 finds it
                // without tolerance.
                QVERIFY2(std::any_of(values.begin(), values.end(), [](double v) { return v - std::floor(v) == 0.5; }),
                         qPrintable(name));
            }
        }
        for (int i = 0; i < ReferenceTables::kFacetCount; ++i)
            QVERIFY(!tables->facetTexts[i].isEmpty());
        for (int row = 0; row < kScaleCount; ++row)
            QVERIFY(!tables->scaleTexts[row].isEmpty());
        // Three ranking groups, each with its expected row count and ids strictly increasing.
        for (int g = 0; g < 3; ++g) {
            QCOMPARE(int(tables->rankings[g].size()), ReferenceTables::rankingRowCount(g));
            for (std::size_t i = 1; i < tables->rankings[g].size(); ++i)
                QVERIFY(tables->rankings[g][i].id > tables->rankings[g][i - 1].id);
        }
        QCOMPARE(tables->rankings[0][0].name, QStringLiteral("1"));
        QCOMPARE(tables->rankings[2][6].name, QStringLiteral("GG"));
    }

    // Loading and scoring read the file and never change it.
    void scoringLeavesTheFileAsItWas()
    {
        const QByteArray before = fileHash(installedPath());
        QVERIFY(!before.isEmpty());
        const auto tables = ReferenceDatabase::load(installedPath());
        QVERIFY2(tables.ok(), qPrintable(tables.error()));
        const Scorer scorer(tables.value());
        ScoringInput input;
        // Every answer is "2", and with age 16 and girl the run must choose the Girls16 norm
        // group.
        input.answers.fill(QStringLiteral("2"));
        input.ageText = QStringLiteral("16");
        input.sexText = ScoringTexts::kGirl;
        input.fullName = QStringLiteral("test");
        const ScoreRun run = scorer.score(input);
        QVERIFY(run.completed());
        QCOMPARE(run.normGroup(), std::optional<NormGroup>(NormGroup::Girls16));
        for (int row = 0; row < kScaleCount; ++row) {
            // Four scales may score as low as 0, and every other scale at least 1; none may go
            // above 115.
            const double low = (row == S2A || row == S2B || row == S8B || row == S9) ? 0 : 1;
            QVERIFY(run.sheet().value(finalBR(row)) >= low && run.sheet().value(finalBR(row)) <= 115);
        }
        // An identical SHA-256 means no byte of the file changed during loading or scoring.
        QCOMPARE(fileHash(installedPath()), before);
    }

    void damagedDataGivesAClearError_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("error");
        QTest::newRow("no table") << "DROP TABLE \"TVGIRL16\"" << "جدول TVGIRL16 در پايگاه مرجع نيست";
        QTest::newRow("no column GB") << "ALTER TABLE \"Pesar16\" DROP COLUMN \"GB\"" << "جدول Pesar16 ستون GB را ندارد";
        QTest::newRow("no Kham column") << "ALTER TABLE \"Dokhtar16\" RENAME COLUMN \"Kham\" TO \"K\""
                                        << "جدول Dokhtar16 ستون Kham را ندارد";
        QTest::newRow("no row for the highest raw of 3") << "DELETE FROM \"Dokhtar13\" WHERE \"Kham\" = 83"
                                                         << "جدول Dokhtar13 در ستون 3 براي Kham=83 مقداري ندارد";
        QTest::newRow("no BRX for band 38") << "UPDATE \"Pesar13\" SET \"BRX\" = NULL WHERE \"Kham\" = 38"
                                            << "جدول Pesar13 در ستون BRX براي Kham=38 مقداري ندارد";
        QTest::newRow("a word for a base rate") << "UPDATE \"Pesar13\" SET \"Y\" = 'abc' WHERE \"Kham\" = 2"
                                                << QStringLiteral("جدول Pesar13 در ستون Y براي Kham=2 عدد ندارد: «%1»")
                                                       .arg(Isolate::firstStrong(QStringLiteral("abc")));
        QTest::newRow("facet row 12 missing") << "DELETE FROM \"TVBOY13\" WHERE \"Kham\" = 12"
                                              << "جدول TVBOY13 در ستون 1-1 براي Kham=12 مقداري ندارد";
        QTest::newRow("a facet text missing") << "DELETE FROM \"TafTavr\" WHERE \"ID\" = 36"
                                              << "جدول TafTavr براي ID=36 متني ندارد";
        QTest::newRow("a scale text missing") << "DELETE FROM \"Themf\" WHERE \"Code\" = 'g'"
                                              << "جدول Themf براي Code=g متني ندارد";
        QTest::newRow("a ranking row missing") << "DELETE FROM \"Sort3\" WHERE \"id\" = 7"
                                               << "جدول Sort3 كمتر از 7 رديف دارد";
    }
    void damagedDataGivesAClearError()
    {
        QFETCH(QString, sql);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Theme.skn"));
        QVERIFY(QFile::copy(installedPath(), path));
        // Made writable for the owner, so the statement can change the copy.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        {
            // The connection ends with the block, before load opens the same file.
            auto connection = Connection::open(path, Connection::Mode::ReadWrite);
            QVERIFY2(connection.ok(), qPrintable(connection.error()));
            QSqlQuery query(connection.value()->db());
            QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
        }
        const auto tables = ReferenceDatabase::load(path);
        QVERIFY(!tables.ok());
        // The message must match exactly: the table, the column and the Kham value that are
        // missing.
        QCOMPARE(tables.error(), error);
    }

    void missingFile()
    {
        // Only the fixed prefix is checked; what follows it comes from the failed open.
        const auto tables = ReferenceDatabase::load(QStringLiteral("/nonexistent/Theme.skn"));
        QVERIFY(!tables.ok());
        QVERIFY(tables.error().startsWith(QStringLiteral("پايگاه مرجع باز نشد: ")));
    }

    // A licensed file may keep a second row for a raw score; the first one counts.
    void firstRowOfAKeyWins()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Theme.skn"));
        QVERIFY(QFile::copy(installedPath(), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        double first = 0;
        {
            auto connection = Connection::open(path, Connection::Mode::ReadWrite);
            QVERIFY(connection.ok());
            QSqlQuery query(connection.value()->db());
            // The first stored A for Kham 5, read before a second row with that key is added.
            QVERIFY(query.exec(QStringLiteral("SELECT \"A\" FROM \"Pesar13\" WHERE \"Kham\" = 5")) && query.next());
            first = query.value(0).toDouble();
            // The insert succeeds, so the table allows a repeated Kham; the 999 lands after the
            // original row.
            QVERIFY(query.exec(QStringLiteral("INSERT INTO \"Pesar13\" (\"Kham\", \"A\") VALUES (5, 999)")));
        }
        const auto tables = ReferenceDatabase::load(path);
        QVERIFY2(tables.ok(), qPrintable(tables.error()));
        // The loaded value is the first row's, not the 999.
        QCOMPARE(tables->baseRate(NormGroup::Boys13).find(SA, 5)->value, first);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(tst_ReferenceDatabase)
#include "tst_ReferenceDatabase.moc"
