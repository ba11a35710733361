// Times a profile report with a five-page interpretation, from the template file to the
// written PDF, as a user's request would run it. It prints the figure and asserts no time.

#include "ReportBuild.h"
#include "ReportForm.h"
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
        ReportValues values;
        values.clinicName = QStringLiteral("كلينيك روانشناسي آرامش");
        values.identityLine = QStringLiteral("نام: سارا احمدي   سن: 15   جنس: دختر   تعداد سوالات بي پاسخ: 2");
        values.contactBlock = QStringLiteral("تلفن: 02188776655\r\nهمراه: 09121234567");
        values.address = QStringLiteral("تهران، خيابان وليعصر، پلاك 12");
        values.profilePicture = QImage(752, 646, QImage::Format_RGB32);
        values.profilePicture.fill(Qt::white);
        QStringList paragraphs;
        for (int i = 1; i <= 95; ++i)
            paragraphs << QStringLiteral("بند %1: آزمودني در اين مقياس نمره اي بالاتر از حد معمول دارد و نشان مي دهد كه "
                                         "در روابط بين فردي خود بيشتر احتياط مي كند و از موقعيت هاي تازه دوري مي جويد.")
                              .arg(i);
        values.interpretation = paragraphs.join(QStringLiteral("\r\n"));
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
