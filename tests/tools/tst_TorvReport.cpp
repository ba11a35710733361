// torv-report writes the reports and the export of an examinee stored in a copy of the seed
// database, as the program makes them.

#include "DocxPackage.h"
#include "LogoFile.h"
#include "PdfText.h"
#include "Scorer.h"
#include "ScoringTexts.h"
#include "TestEnv.h"
#include "Twips.h"
#include "UserDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kCode = QStringLiteral("7");
const QString kClinic = QStringLiteral("كلينيك مشاوره نمونه");
const QString kSaved = QStringLiteral("تفسير ذخيره شده آزمودني\r\nسطر دوم تفسير");

ScoringInput sampleInput()
{
    ScoringInput input;
    for (int item = 1; item <= 160; ++item)
        input.answers[item - 1] = (item * 3) % 7 < 3 ? QStringLiteral("1") : QStringLiteral("2");
    input.ageText = QStringLiteral("16");
    input.sexText = ScoringTexts::kGirl;
    input.fullName = QStringLiteral("سارا كريمي");
    return input;
}

struct Run {
    int exitCode = -1;
    QString errors;
};

}  // namespace

class tst_TorvReport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QTemporaryDir m_runtime;
    QString m_userDb;
    QString m_noItemTextsDb;

    QString referenceDb() const { return QDir(TestEnv::programDir()).filePath(QStringLiteral("Theme.skn")); }
    QString out(const QString& name) const { return m_dir.filePath(name); }

    Run run(const QStringList& arguments) const
    {
        QProcess process;
        // Without a runtime folder Qt warns on standard error, where only the tool's own errors belong.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TORV_REPORT_EXE), arguments);
        Run result;
        if (!process.waitForFinished(60000))
            return result;
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.errors = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    Run report(const QStringList& output) const { return run(QStringList{m_userDb, referenceDb(), kCode} + output); }

    // Runs the tool for one report and reads back the pages it wrote; none when it failed.
    QStringList reportPages(const QString& kind, const QString& pdf) const
    {
        const Run made = report({QStringLiteral("--report"), kind, pdf});
        if (made.exitCode != 0 || !made.errors.isEmpty()) {
            qWarning("torv-report exited with %d: %s", made.exitCode, qPrintable(made.errors));
            return {};
        }
        QString error;
        const QStringList pages = PdfText::pages(pdf, &error);
        if (pages.isEmpty())
            qWarning("%s", qPrintable(error));
        return pages;
    }

    // The pictures a PDF holds, by pdfimages.
    static int pictureCount(const QString& pdf)
    {
        QProcess process;
        process.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return -1;
        int count = 0;
        for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
            if (line.contains(QLatin1String(" image ")))
                ++count;
        }
        return count;
    }

    // The run the program makes of the examinee, the noteworthy responses from the stored item texts.
    ScoreRun expectedRun() const
    {
        auto db = UserDatabase::open(m_userDb);
        if (!db.ok())
            qFatal("cannot open the user database");
        ScoringInput input = sampleInput();
        input.itemTexts = std::make_shared<const ItemTexts>(db.value()->itemTexts().all().value());
        return Scorer(TestEnv::installedTables()).score(input);
    }

    void setLogo(bool on)
    {
        auto db = UserDatabase::open(m_userDb);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        ClinicDetails clinic = db.value()->settings().load()->clinic;
        clinic.logo = on;
        QVERIFY(db.value()->settings().saveClinic(clinic).ok());
    }

private slots:
    // A copy of the seed database with one examinee, answers, a saved interpretation and the
    // clinic's name, and a logo beside it.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_userDb = m_dir.filePath(QStringLiteral("clinic/Torv.mdb"));
        QVERIFY(QDir().mkpath(QFileInfo(m_userDb).path()));
        QVERIFY(QFile::copy(QDir(TestEnv::programDir()).filePath(QStringLiteral("Torv.mdb")), m_userDb));
        QFile::setPermissions(m_userDb, QFile::ReadOwner | QFile::WriteOwner);
        auto db = UserDatabase::open(m_userDb);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        const ScoringInput input = sampleInput();
        Examinee e;
        e.code = kCode;
        e.fullName = input.fullName;
        e.alter = input.ageText;
        e.geschlecht = input.sexText;
        QVERIFY(db.value()->examinees().add(e).ok());
        QVERIFY(db.value()->answers().write(kCode, input.answers).ok());
        QVERIFY(db.value()->examinees().saveInterpretation(kCode, kSaved).ok());
        ClinicDetails clinic = db.value()->settings().load()->clinic;
        clinic.name = kClinic;
        QVERIFY(db.value()->settings().saveClinic(clinic).ok());
        QImage logo(80, 50, QImage::Format_RGB32);
        logo.fill(QColor(200, 30, 30));
        QVERIFY(LogoFile::write(QDir(QFileInfo(m_userDb).path()).filePath(QStringLiteral("LogoTorv.jpg")), logo).ok());

        // The same clinic without the item texts the noteworthy responses need.
        m_noItemTextsDb = m_dir.filePath(QStringLiteral("no-texts/Torv.mdb"));
        QVERIFY(QDir().mkpath(QFileInfo(m_noItemTextsDb).path()));
        QVERIFY(QFile::copy(m_userDb, m_noItemTextsDb));
        auto copy = UserDatabase::open(m_noItemTextsDb);
        QVERIFY2(copy.ok(), qPrintable(copy.error()));
        QVERIFY(QSqlQuery(copy.value()->db()).exec(QStringLiteral("DELETE FROM \"QUS\"")));
    }

    // The capture, the identity line, the clinic's name and the saved interpretation; the logo
    // from beside the database only when the switch is on.
    void profileReport_data()
    {
        QTest::addColumn<bool>("logo");
        QTest::newRow("logo on") << true;
        QTest::newRow("logo off") << false;
    }

    void profileReport()
    {
        QFETCH(bool, logo);
        setLogo(logo);
        const QString pdf = out(QStringLiteral("profile.pdf"));
        const QStringList pages = reportPages(QStringLiteral("profile"), pdf);
        QCOMPARE(pages.size(), 1);
        const QString text = PdfText::normalised(pages.first());
        const QString identity = Scorer(TestEnv::installedTables()).score(sampleInput()).identityLine();
        QVERIFY(!identity.isEmpty());
        for (const QString& expected : {identity, kClinic, QStringLiteral("تفسير ذخيره شده آزمودني"),
                                        QStringLiteral("سطر دوم تفسير")})
            QVERIFY2(text.contains(PdfText::normalised(expected)), qPrintable(expected + QStringLiteral(" in ") + text));
        QCOMPARE(pictureCount(pdf), logo ? 2 : 1);
    }

    // The rows, the facet text and the noteworthy responses of the examinee, on pages of their own
    // after the rows; the clinic and the identity line at the top.
    void facetReport()
    {
        const QString pdf = out(QStringLiteral("facets.pdf"));
        const QStringList pages = reportPages(QStringLiteral("facets"), pdf);
        QVERIFY(pages.size() >= 2);
        const ScoreRun expected = expectedRun();
        const FacetResults& facets = expected.facets();
        QVERIFY(facets.complete());
        QVERIFY(!facets.noteworthyText.isEmpty());
        const QString first = PdfText::normalised(pages.first());
        for (const QString& expectedText : {expected.identityLine(), kClinic})
            QVERIFY2(first.contains(PdfText::normalised(expectedText)), qPrintable(expectedText));
        // A reader puts the two numbers of a facet code ("4-3") in either order in a right-to-left
        // line, so the numbers are left out of this comparison; the rows hold them.
        const auto letters = [](const QString& text) {
            static const QRegularExpression numbers(QStringLiteral(" ?[0-9]+"));
            return PdfText::normalised(text).remove(numbers);
        };
        const QString all = letters(pages.join(u'\n'));
        for (const QString& block : {facets.facetText, facets.noteworthyText}) {
            for (const QString& line : block.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
                QVERIFY2(all.contains(letters(line)), qPrintable(line));
        }
        // The saved interpretation belongs to the profile report only.
        QVERIFY(!all.contains(PdfText::normalised(QStringLiteral("سطر دوم تفسير"))));
    }

    void document()
    {
        const QString docx = out(QStringLiteral("TORV.docx"));
        const Run made = report({QStringLiteral("--docx"), docx});
        QVERIFY2(made.exitCode == 0, qPrintable(made.errors));
        const DocxPackage package = DocxPackage::read(docx);
        QCOMPARE(package.problems().join(u'\n'), QString());
        QStringList texts;
        for (const DocxPackage::Paragraph& paragraph : package.paragraphs())
            texts << paragraph.text;
        const QString identity = Scorer(TestEnv::installedTables()).score(sampleInput()).identityLine();
        QCOMPARE(texts, (QStringList{"", "", "", identity, "", QStringLiteral("تفسير ذخيره شده آزمودني"),
                                     QStringLiteral("سطر دوم تفسير")}));
        // The profile window itself, as large as it is on the screen.
        const QImage picture = QImage::fromData(package.part(package.paragraphs()[1].picture));
        QCOMPARE(picture.size(), QSize(twips(11280), twips(9690)));
    }

    // Nothing is written; the reason goes to standard error and the status is 1.
    void errors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");
        const QString pdf = out(QStringLiteral("never.pdf"));
        const QString seed = QDir(TestEnv::programDir()).filePath(QStringLiteral("Torv.mdb"));
        const QString reference = QDir(TestEnv::programDir()).filePath(QStringLiteral("Theme.skn"));
        QTest::newRow("no output asked for") << QStringList{seed, reference, kCode} << "usage";
        QTest::newRow("two outputs") << QStringList{seed, reference, kCode, "--docx", out("a.docx"), "--report",
                                                    "profile", pdf}
                                     << "usage";
        QTest::newRow("unknown report") << QStringList{seed, reference, kCode, "--report", "other", pdf} << "usage";
        QTest::newRow("no such examinee") << QStringList{"<user db>", reference, "999", "--report", "profile", pdf} << "999";
        QTest::newRow("no user database")
            << QStringList{out("missing/Torv.mdb"), reference, kCode, "--report", "profile", pdf} << "missing";
        QTest::newRow("no reference database")
            << QStringList{seed, out("missing/Theme.skn"), kCode, "--report", "profile", pdf} << "";
        QTest::newRow("facet results incomplete")
            << QStringList{"<no item texts db>", reference, kCode, "--report", "facets", pdf}
            << QStringLiteral("محاسبه ابعاد اين آزمودني كامل نشده است");
        QTest::newRow("facet output folder missing")
            << QStringList{"<user db>", reference, kCode, "--report", "facets", out("missing/never.pdf")} << "";
        QTest::newRow("output folder missing")
            << QStringList{"<user db>", reference, kCode, "--report", "profile", out("missing/never.pdf")} << "";
    }

    void errors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        arguments.replaceInStrings(QStringLiteral("<user db>"), m_userDb);
        arguments.replaceInStrings(QStringLiteral("<no item texts db>"), m_noItemTextsDb);
        const Run made = run(arguments);
        QCOMPARE(made.exitCode, 1);
        QVERIFY2(made.errors.startsWith(QStringLiteral("torv-report: ")), qPrintable(made.errors));
        QVERIFY2(made.errors.contains(reason), qPrintable(made.errors));
        QVERIFY(!QFile::exists(out(QStringLiteral("never.pdf"))));
        QVERIFY(!QFile::exists(out(QStringLiteral("missing/never.pdf"))));
    }
};

QTEST_MAIN(tst_TorvReport)
#include "tst_TorvReport.moc"
