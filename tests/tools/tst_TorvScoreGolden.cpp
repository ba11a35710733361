// torv-score must print the same bytes whatever is done to make scoring faster. The outputs
// of a database of random examinees (odd answers, ages and sexes among them) were taken from
// the scorer before it was rewritten, and are kept here as SHA-256 digests of standard output
// and standard error, for each choice of options.
//
// TORV_GOLDEN_EXAMINEES=N runs the same comparison on N examinees and prints the digests
// instead of comparing them; TORV_GOLDEN_KEEP=DIR keeps the outputs and the database there,
// to compare two builds file by file.

#include "Connection.h"
#include "ItemTextRepository.h"
#include "RandomExaminees.h"
#include "TestEnv.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kGoldenExaminees = 600;

struct Golden {
    const char* name;
    QStringList options;
    const char* digest;  // of standard output, then standard error
};

}  // namespace

class tst_TorvScoreGolden : public QObject {
    Q_OBJECT

private slots:
    void sameBytesAsBefore_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("digest");
        const Golden golden[] = {
            {"cells", {}, "05037eb60a71a6758ae0389fa5f5f79bc9e92363ed5f36034c07a19ce66f2cdd"},
            {"facets", {QStringLiteral("--facets")}, "473eaf9375b013c5195cdc4472bb90a72fcd476580aadb3d21c9cb54a8ab0844"},
            {"profile", {QStringLiteral("--profile")}, "c6f9d6a566105b706f81bc5b2d926cfdcb6d29202260ea6bd58761fafe9335be"},
            {"facets and profile", {QStringLiteral("--facets"), QStringLiteral("--profile")},
             "2ec9abc3ffa33c4949907a3c283add506078efb501b76ed5d5cf14cf017da3fe"},
        };
        for (const Golden& g : golden)
            QTest::newRow(g.name) << g.options << QString::fromLatin1(g.digest);
    }

    void sameBytesAsBefore()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, digest);
        const int count = qEnvironmentVariableIntValue("TORV_GOLDEN_EXAMINEES");
        const QString userDb = database(count > 0 ? count : kGoldenExaminees);
        QVERIFY(!userDb.isEmpty());

        QProcess process;
        process.start(QStringLiteral(TORV_SCORE_EXE),
                      options + QStringList{userDb, TestEnv::programDir() + QStringLiteral("/Theme.skn")});
        QVERIFY(process.waitForFinished(600000));
        QCOMPARE(process.exitCode(), 0);
        const QByteArray out = process.readAllStandardOutput();
        const QByteArray err = process.readAllStandardError();
        QVERIFY(out.count('\n') >= kGoldenExaminees || count > 0);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(out);
        hash.addData(err);
        const QString actual = QString::fromLatin1(hash.result().toHex());

        if (const QString keep = qEnvironmentVariable("TORV_GOLDEN_KEEP"); !keep.isEmpty()) {
            QFile file(keep + u'/' + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-') + ".out");
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(out);
            file.write("--- standard error\n");
            file.write(err);
        }
        if (count > 0) {
            qInfo("%s: %s", QTest::currentDataTag(), qPrintable(actual));
            return;
        }
        QCOMPARE(actual, digest);
    }

private:
    // One database for all rows: the random examinees, one item text missing (the facet step
    // of some runs fails on it) and one with every character the output escapes.
    QString database(int count)
    {
        if (!m_path.isEmpty())
            return m_path;
        if (!m_dir.isValid())
            return {};
        const QString path = m_dir.filePath(QStringLiteral("Torv.mdb"));
        RandomExaminees::Options options;
        options.count = count;
        if (const QString error = RandomExaminees::make(path, options); !error.isEmpty()) {
            qWarning("%s", qPrintable(error));
            return {};
        }
        if (const QString error = editTexts(path); !error.isEmpty()) {
            qWarning("%s", qPrintable(error));
            return {};
        }
        if (const QString keep = qEnvironmentVariable("TORV_GOLDEN_KEEP"); !keep.isEmpty()) {
            QFile::remove(keep + QStringLiteral("/examinees.mdb"));
            QFile::copy(path, keep + QStringLiteral("/examinees.mdb"));
        }
        m_path = path;
        return m_path;
    }

    static QString editTexts(const QString& path)
    {
        auto connection = Connection::open(path, Connection::Mode::ReadWrite);
        if (!connection.ok())
            return connection.error();
        QSqlDatabase db = connection.value()->db();
        if (const Status set = ItemTextRepository(db).setText(16, QStringLiteral("الف\tب\\ج\r\nد")); !set.ok())
            return set.error();
        QSqlQuery remove(db);
        if (!remove.exec(QStringLiteral("DELETE FROM \"QUS\" WHERE \"ID\" = 95")))
            return QStringLiteral("cannot delete an item text");
        return {};
    }

    QTemporaryDir m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(tst_TorvScoreGolden)
#include "tst_TorvScoreGolden.moc"
