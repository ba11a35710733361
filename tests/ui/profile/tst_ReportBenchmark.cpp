// Times a profile report with a five-page interpretation, from the template file to the
// written PDF, as a user's request would run it. It prints the figure and asserts no time.

#include "ReportBuild.h"
#include "ReportForm.h"
#include "ReportSamples.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

class tst_ReportBenchmark : public QObject {
    Q_OBJECT

private slots:
    void fivePageInterpretationToPdf()
    {
        TestEnv env;  // fonts and direction as the program sets them
        QVERIFY2(env.ok(), qPrintable(env.error()));
        ReportValues values = ReportSamples::values();
        values.interpretation = ReportSamples::interpretationParagraphs(95).join(QStringLiteral("\r\n"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("profile.pdf"));

        const auto built = ReportBuild::profileReport(TestEnv::programDir(), values);
        QVERIFY2(built.ok(), qPrintable(built.error()));
        const int pages = built->layOut().count();
        QVERIFY2(pages >= 6, qPrintable(QString::number(pages)));  // the first page and five of text
        QVERIFY(ReportForm::writeProfileReportPdf(TestEnv::programDir(), values, pdf).ok());  // warm up
        constexpr int kRuns = 5;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kRuns; ++i)
            QVERIFY(ReportForm::writeProfileReportPdf(TestEnv::programDir(), values, pdf).ok());
        const double ms = double(timer.nsecsElapsed()) / 1e6 / kRuns;
        qInfo("profile report of %d pages, built and written to PDF: %.1f ms a report", pages, ms);
    }
};

QTEST_MAIN(tst_ReportBenchmark)
#include "tst_ReportBenchmark.moc"
