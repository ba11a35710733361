// The profile window's outputs as the program gives them: the profile report and the facet
// report in the preview, the word-processor export in the documents folder.

#include "DocxPackage.h"
#include "LogoFile.h"
#include "PdfText.h"
#include "ProfileFixture.h"
#include "ProfileOutputs.h"
#include "ReportBuild.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace ProfileFixture;

namespace {

const QString kSaved = QStringLiteral("سطر اول تفسير\r\n\r\nسطر سوم تفسير");
const QString kUnsaved = QStringLiteral("ويرايشي كه ذخيره نشد");
const QColor kLogoRed(200, 30, 30);

// Saves kSaved as the examinee's interpretation, then leaves an edit in the editor unsaved.
void saveThenEdit(Program& p, FrmProfile2* profile)
{
    button(profile, 3)->click();
    editor(profile)->setPlainText(kSaved);
    button(profile, 6)->click();
    editor(profile)->appendPlainText(kUnsaved);
    p.dialogs().shown.clear();
}

QString pdfText(const ReportPages& pages)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("shown.pdf"));
    const Status written = pages.writePdf(pdf);
    if (!written.ok())
        return QStringLiteral("<%1>").arg(written.error());
    return PdfText::normalised(PdfText::pages(pdf).join(u'\n'));
}

bool showsLogo(const ReportPages& pages)
{
    const QSizeF mm = pages.pageSize(0);
    QImage page(int(mm.width() * 4), int(mm.height() * 4), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.scale(4, 4);
    pages.paintPage(painter, 0);
    painter.end();
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (page.pixelColor(x, y) == kLogoRed)
                return true;
        }
    }
    return false;
}

// The window after an output: the theme's background, the bottom buttons and the title back.
void verifyPutBack(Program& p, FrmProfile2* profile)
{
    QVERIFY(profile->isVisible());
    QCOMPARE(ThemePainting::background(profile->findChild<QWidget*>(QStringLiteral("Resizer1"))),
             p.f.env->context->theme->colour(ThemeService::Role::Background));
    QCOMPARE(bottomButtonsShown(profile), std::optional<bool>(true));
    QVERIFY(profile->findChild<QWidget*>(QStringLiteral("Label2"))->isVisibleTo(profile));
}

}  // namespace

class tst_ProfileOutputs : public QObject {
    Q_OBJECT

private slots:
    void profileReport_data();
    void profileReport();
    void facetReport();
    void failedReport_data();
    void failedReport();
    void wordExport();
    void failedWordExport();
};

void tst_ProfileOutputs::profileReport_data()
{
    QTest::addColumn<bool>("logo");
    QTest::newRow("logo switched on") << true;
    QTest::newRow("logo switched off") << false;
}

// The report takes the saved interpretation and the clinic's details as they are stored when
// it is asked for; once shown, the main window is usable and the profile stays open.
void tst_ProfileOutputs::profileReport()
{
    QFETCH(bool, logo);
    Program p;
    QPointer<FrmProfile2> profile = p.handOff(kFirst);
    QVERIFY(profile);
    saveThenEdit(p, profile);

    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(kLogoRed);
    QVERIFY(LogoFile::write(p.f.env->context->paths.logoFile(), picture).ok());
    ClinicDetails clinic = p.db().settings().load()->clinic;
    clinic.name = QStringLiteral("كلينيك تازه نام");
    clinic.mosch = QStringLiteral("تلفن: 02188776655");
    clinic.adresse = QStringLiteral("تهران خيابان ياس");
    clinic.logo = logo;
    QVERIFY(p.db().settings().saveClinic(clinic).ok());

    QVERIFY(!p.f.main->isEnabled());
    button(profile, 1)->click();
    QTRY_COMPARE(p.f.env->reports->shown.size(), 1);
    QVERIFY(p.dialogs().shown.isEmpty());
    QVERIFY(p.f.main->isEnabled());
    verifyPutBack(p, profile);

    const FakeReportViewer::Shown shown = p.f.env->reports->shown.first();
    QCOMPARE(shown.documentName, QStringLiteral("TORV-Profile"));
    const QString text = pdfText(shown.pages);
    for (const QString& expected : {profile->identityLine(), clinic.name, clinic.mosch, clinic.adresse,
                                    QStringLiteral("سطر اول تفسير"), QStringLiteral("سطر سوم تفسير")})
        QVERIFY2(text.contains(PdfText::normalised(expected)), qPrintable(expected + QStringLiteral(" in ") + text));
    QVERIFY(!text.contains(PdfText::normalised(kUnsaved)));
    QCOMPARE(showsLogo(shown.pages), logo);
}

// The facet report prints the facet results of the run the window was handed. The main window
// is usable after a report while the profile stays open, so the user can score another
// examinee in the meantime: that later run never reaches the report. After each report the
// profile keeps its buttons and title and the interpretation panel stays closed.
void tst_ProfileOutputs::facetReport()
{
    Program p;
    QPointer<FrmProfile2> profile = p.handOff(kFirst);
    QVERIFY(profile);
    saveThenEdit(p, profile);
    QVERIFY(editor(profile)->isVisibleTo(profile));

    const auto texts = p.db().itemTexts().all();
    QVERIFY(texts.ok());
    const auto shared = std::make_shared<const ItemTexts>(texts.value());
    const auto facetsOf = [&](const Person& person) {
        ScoringInput input;
        input.answers = answers(person.seed);
        input.ageText = QStringLiteral("15");
        input.sexText = ScoringTexts::kBoy;
        input.fullName = person.name;
        input.itemTexts = shared;
        return Scorer(TestEnv::installedTables()).score(input).facets();
    };
    const FacetResults mine = facetsOf(kFirst);
    const FacetResults other = facetsOf(kSecond);
    QVERIFY(mine.complete());
    QCOMPARE(profile->run().facets(), mine);
    QVERIFY(mine.raw != other.raw);
    QVERIFY(mine.baseRate != other.baseRate);

    const auto report = [&] {
        const int count = p.f.env->reports->shown.size();
        button(profile, 8)->click();
        QVERIFY(QTest::qWaitFor([&] { return p.f.env->reports->shown.size() == count + 1; }, 3000));
        QVERIFY(p.dialogs().shown.isEmpty());
        QVERIFY(p.f.main->isEnabled());
        QVERIFY(profile->isVisible());
        QCOMPARE(bottomButtonsShown(profile), std::optional<bool>(true));
        QVERIFY(profile->findChild<QWidget*>(QStringLiteral("Label2"))->isVisibleTo(profile));
        QVERIFY(!profile->findChild<QWidget*>(QStringLiteral("GroupBox1"))->isVisibleTo(profile));
        QCOMPARE(p.f.env->reports->shown.last().documentName, QStringLiteral("TORV-Facets"));
    };
    report();
    if (QTest::currentTestFailed())
        return;
    QPointer<FrmResaltat> results = p.score(kSecond);
    QVERIFY(results);
    QCOMPARE(results->completedRun()->run.facets(), other);
    p.f.click(results, QStringLiteral("PushButtonExit"));
    QTRY_VERIFY(results.isNull());
    p.dialogs().shown.clear();
    report();
    if (QTest::currentTestFailed())
        return;

    const QString text = pdfText(p.f.env->reports->shown.last().pages);
    QCOMPARE(pdfText(p.f.env->reports->shown.first().pages), text);
    QVERIFY(text.contains(PdfText::normalised(profile->identityLine())));
    // The same report made from either examinee's facet results: only the first one's matches.
    const auto values = ProfileOutputs::reportValues(profile->snapshot(profile->capturedProfile()), *p.f.env->context);
    QVERIFY(values.ok());
    const auto reportOf = [&](const FacetResults& facets) {
        const FacetReportValues rows{facets.raw, facets.baseRate, facets.facetText, facets.noteworthyText};
        const auto built = ReportBuild::facetReport(p.f.env->context->paths.programDir, values.value(), rows);
        return built.ok() ? pdfText(built->layOut()) : built.error();
    };
    QCOMPARE(text, reportOf(mine));
    QVERIFY(text != reportOf(other));
    QVERIFY(!text.contains(PdfText::normalised(QStringLiteral("سطر اول تفسير"))));
}

void tst_ProfileOutputs::failedReport_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("detail");
    QTest::newRow("profile template missing") << 1 << "template" << "TORV1.fr3";
    QTest::newRow("settings unreadable") << 1 << "settings" << "مشخصات كلينيك خوانده نشد";
    QTest::newRow("facet template missing") << 8 << "template" << "TORV.fr3";
    QTest::newRow("facet results incomplete")
        << 8 << "item texts" << "محاسبه ابعاد اين آزمودني كامل نشده است؛ گزارش ابعاد چاپ نمي شود.\nجدول QUS براي ID=";
}

// The reason is shown in a box; no report; both windows stay usable.
void tst_ProfileOutputs::failedReport()
{
    QFETCH(int, index);
    QFETCH(QString, obstacle);
    QFETCH(QString, detail);
    Program p;
    // Without the item texts the noteworthy responses need, the facet step stops short while
    // the scales stand, and the profile opens all the same.
    if (obstacle == QLatin1String("item texts"))
        QVERIFY(QSqlQuery(p.db().db()).exec(QStringLiteral("DELETE FROM \"QUS\"")));
    QPointer<FrmProfile2> profile = p.handOff(kFirst);
    QVERIFY(profile);
    QTemporaryDir empty;
    if (obstacle == QLatin1String("template"))
        p.f.env->context->paths.programDir = empty.path();
    else if (obstacle == QLatin1String("settings"))
        QVERIFY(QSqlQuery(p.db().db()).exec(QStringLiteral("ALTER TABLE \"Theme\" RENAME TO \"Gone\"")));

    button(profile, index)->click();
    QTRY_COMPARE(p.dialogs().shown.size(), 1);
    const FakeDialogs::Shown box = p.dialogs().shown.first();
    QCOMPARE(box.title, QStringLiteral("خطا"));
    QCOMPARE(box.icon, Dialogs::Icon::Critical);
    QVERIFY2(box.text.startsWith(QStringLiteral("گزارش ساخته نشد.")), qPrintable(box.text));
    QVERIFY2(box.text.contains(detail), qPrintable(box.text));
    QVERIFY(p.f.env->reports->shown.isEmpty());
    QVERIFY(p.f.main->isEnabled());
    verifyPutBack(p, profile);
    QVERIFY(button(profile, 3)->isEnabled());
}

// The document holds the capture, the identity line and the saved text, never the unsaved
// edit; it is opened and announced, and the window is as it was.
void tst_ProfileOutputs::wordExport()
{
    Program p;
    QPointer<FrmProfile2> profile = p.handOff(kFirst);
    QVERIFY(profile);
    saveThenEdit(p, profile);
    QGuiApplication::clipboard()->setText(QStringLiteral("copied"));

    button(profile, 2)->click();
    QTRY_COMPARE(p.dialogs().shown.size(), 1);
    const QString file = p.f.env->context->paths.wordExportFile();
    QCOMPARE(p.dialogs().shown.first().text, WordExport::closingMessage(file));
    QCOMPARE(p.dialogs().openedUrls, QList<QUrl>{QUrl::fromLocalFile(file)});
    verifyPutBack(p, profile);
    // The export neither enables nor disables the main window.
    QVERIFY(!p.f.main->isEnabled());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("copied"));

    const DocxPackage package = DocxPackage::read(file);
    QCOMPARE(package.problems().join(u'\n'), QString());
    QStringList texts;
    for (const DocxPackage::Paragraph& paragraph : package.paragraphs())
        texts << paragraph.text;
    QCOMPARE(texts, (QStringList{"", "", "", profile->identityLine(), "", QStringLiteral("سطر اول تفسير"), "",
                                 QStringLiteral("سطر سوم تفسير")}));
    const QImage inDocument = QImage::fromData(package.part(package.paragraphs()[1].picture));
    QCOMPARE(inDocument.size(), profile->size());
    QCOMPARE(inDocument.convertToFormat(QImage::Format_RGB32),
             profile->capturedProfile().convertToFormat(QImage::Format_RGB32));
}

// A documents folder that cannot hold the file: the failure is shown, nothing is opened, and
// the window is put back all the same.
void tst_ProfileOutputs::failedWordExport()
{
    Program p;
    QPointer<FrmProfile2> profile = p.handOff(kFirst);
    QVERIFY(profile);
    const QString documents = p.f.env->context->paths.documentsDir;
    QVERIFY(QDir(documents).removeRecursively());
    QFile inTheWay(documents);
    QVERIFY(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();

    button(profile, 2)->click();
    QTRY_COMPARE(p.dialogs().shown.size(), 1);
    const FakeDialogs::Shown box = p.dialogs().shown.first();
    QCOMPARE(box.title, QStringLiteral("خطا"));
    QCOMPARE(box.icon, Dialogs::Icon::Critical);
    QVERIFY2(box.text.startsWith(QStringLiteral("فايل Word ساخته نشد:")), qPrintable(box.text));
    QVERIFY(p.dialogs().openedUrls.isEmpty());
    verifyPutBack(p, profile);
}

QTEST_MAIN(tst_ProfileOutputs)
#include "tst_ProfileOutputs.moc"
