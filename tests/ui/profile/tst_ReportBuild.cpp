// The profile report and the facet report built from plain values on the installed templates,
// the request that shows them, and the PDF a reader gets.

#include "Isolate.h"
#include "PdfText.h"
#include "ReportBuild.h"
#include "ReportForm.h"
#include "ReportSamples.h"
#include "TestEnv.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>

namespace {

// A small solid-colour picture used as the logo: the tests write it to the logo file and expect
// the same pixels back in Picture2, so its size and colour only need to stay fixed between writing
// and comparing.
QImage sampleLogo()
{
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    return image;
}

// Bar lengths expected for the facet rows, taken in turn: row i expects the second member of entry
// i modulo the list's size, so a list shorter than 36 repeats from its start.
const QList<QPair<QString, int>>& kRates = ReportSamples::barExamples();

// One source of facet values for both the built report and the expected object contents, so a test
// row and its build always agree.
FacetReportValues sampleFacets()
{
    return ReportSamples::facets();
}

// The folder holding the installed report templates, passed to every build that should find them.
QString programDir()
{
    return TestEnv::programDir();
}

// The objects of the facet rows, row by row: raw-score memo, base-rate memo, bar.
const char* const kFacetRows[36][4] = {
    {"1-1", "Memo157", "Memo201", "Shape41"},   {"1-2", "Memo158", "Memo202", "Shape86"},
    {"1-3", "Memo159", "Memo203", "Shape87"},   {"2A-1", "Memo160", "Memo204", "Shape88"},
    {"2A-2", "Memo161", "Memo205", "Shape89"},  {"2A-3", "Memo162", "Memo206", "Shape90"},
    {"2B-1", "Memo163", "Memo207", "Shape91"},  {"2B-2", "Memo164", "Memo208", "Shape92"},
    {"2B-3", "Memo165", "Memo209", "Shape93"},  {"3-1", "Memo166", "Memo210", "Shape94"},
    {"3-2", "Memo167", "Memo211", "Shape95"},   {"3-3", "Memo168", "Memo212", "Shape96"},
    {"4-1", "Memo169", "Memo213", "Shape97"},   {"4-2", "Memo170", "Memo214", "Shape98"},
    {"4-3", "Memo171", "Memo215", "Shape99"},   {"5-1", "Memo172", "Memo216", "Shape100"},
    {"5-2", "Memo173", "Memo217", "Shape101"},  {"5-3", "Memo174", "Memo218", "Shape102"},
    {"6A-1", "Memo175", "Memo219", "Shape103"}, {"6A-2", "Memo71", "Memo220", "Shape104"},
    {"6A-3", "Memo176", "Memo221", "Shape105"}, {"6B-1", "Memo177", "Memo222", "Shape106"},
    {"6B-2", "Memo178", "Memo223", "Shape107"}, {"6B-3", "Memo179", "Memo224", "Shape108"},
    {"7-1", "Memo180", "Memo225", "Shape109"},  {"7-2", "Memo181", "Memo226", "Shape110"},
    {"7-3", "Memo182", "Memo227", "Shape111"},  {"8A-1", "Memo183", "Memo228", "Shape112"},
    {"8A-2", "Memo184", "Memo229", "Shape113"}, {"8A-3", "Memo185", "Memo230", "Shape114"},
    {"8B-1", "Memo186", "Memo231", "Shape115"}, {"8B-2", "Memo187", "Memo232", "Shape116"},
    {"8B-3", "Memo188", "Memo233", "Shape117"}, {"9-1", "Memo189", "Memo234", "Shape118"},
    {"9-2", "Memo190", "Memo235", "Shape119"},  {"9-3", "Memo191", "Memo236", "Shape120"},
};

// Checks one named object of a built report against the expected value: a text for a memo,
// a picture (null: left empty) or a bar length.
void verifyObject(const Report& report, const QString& name, const QVariant& expected)
{
    // A missing object fails here with its name, before any content is read.
    QVERIFY2(report.hasObject(name), qPrintable(name));
    // The expected value's type picks the check: a string is a memo's text, an image is a picture,
    // and anything else is taken as a bar length.
    if (expected.typeId() == QMetaType::QString) {
        QCOMPARE(report.memoText(name), expected.toString());
    } else if (expected.typeId() == QMetaType::QImage) {
        // A null expected image means the picture must stay empty; the null states are compared
        // first so an empty picture is never compared pixel by pixel.
        const QImage want = expected.value<QImage>();
        const QImage got = report.picture(name);
        QCOMPARE(got.isNull(), want.isNull());
        // Both sides are converted to RGB32 before comparing, so a logo read back in another pixel
        // format still matches when its pixels are the same.
        if (!want.isNull())
            QCOMPARE(got.convertToFormat(QImage::Format_RGB32), want.convertToFormat(QImage::Format_RGB32));
    } else {
        // shapeLength gives an optional, so an object with no length fails against any expected
        // number; the integer is widened to double to match it.
        QCOMPARE(report.shapeLength(name), std::optional<double>(expected.toInt()));
    }
}

// Writes the logo file in the form a test row asks for: "garbage" writes bytes that are not a
// picture, an empty format writes nothing so the file is absent, and any other format saves the
// sample logo in that format whatever the file's extension says.
void writeLogo(const QString& path, const QByteArray& format)
{
    // Checked before the empty case, so "garbage" never reaches QImage::save.
    if (format == "garbage") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is no picture");
        return;
    }
    // An empty format leaves no file at the path at all.
    if (!format.isEmpty())
        QVERIFY(sampleLogo().save(path, format.constData()));
}

// Where the footer rule stands on a page of a written report, in millimetres from the top: the
// lowest teal line across most of the page; -1 when there is none.
double footerRule(const QString& pdf, int page)
{
    // The page is rendered at 100 pixels to the inch, which the conversion below relies on: 25.4
    // mm divided by 100 per pixel row.
    const QImage picture = PdfText::pagePicture(pdf, page, 100);
    // Scans from the bottom row up, so the first matching row is the lowest teal line on the page.
    for (int y = picture.height() - 1; y >= 0; --y) {
        int teal = 0;
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // A pixel counts as teal when its green and blue each exceed its red by more than 40;
            // black text and white paper never pass this.
            if (c.green() > c.red() + 40 && c.blue() > c.red() + 40)
                ++teal;
        }
        // More than six tenths of the width must be teal: on a page 827 pixels wide that needs 497
        // or more. Row 900 then gives (900 + 0.5) × 25.4 / 100 ≈ 228.7 mm.
        if (teal > picture.width() * 6 / 10)
            return (y + 0.5) * 25.4 / 100;
    }
    // No row qualified, for example a page without the rule; callers treat -1 as a failure.
    return -1;
}

// The words between two heights in one column, line by line from the top, each line's words
// joined from left to right as they stand on the paper.
QStringList linesIn(const QList<PdfText::Word>& words, const QRectF& area)
{
    // Words whose tops round to the same tenth of a millimetre share a line; std::map keeps the
    // keys ascending, so lines come out from the top down.
    std::map<int, QList<PdfText::Word>> rows;  // by top, in tenths of a millimetre
    // A word is taken when the centre of its box lies in the area, so a word partly outside still
    // counts if it is mostly inside.
    for (const PdfText::Word& w : words)
        if (area.contains(w.box.center()))
            rows[qRound(w.box.top() * 10)].append(w);
    QStringList lines;
    for (auto& [top, row] : rows) {
        // Sorted by left edge so each line reads in its order on the paper, left to right, not in
        // the order the PDF stored the words.
        std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.box.left() < b.box.left(); });
        QStringList texts;
        for (const PdfText::Word& w : row)
            texts << w.text;
        // An area with no words yields an empty list, which equals an empty contact list in
        // footerOfEveryPage.
        lines << texts.join(u' ');
    }
    return lines;
}

// A report written to a PDF with the contact block given and a body long enough for several pages.
QString writeLongReport(const QString& which, const QStringList& contact, const QString& folder)
{
    ReportValues values = ReportSamples::values();
    // Contact lines are joined with CRLF and end with a trailing CRLF; an empty list gives an
    // empty block rather than a lone line break.
    values.contactBlock = contact.isEmpty() ? QString() : contact.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    // Thirty sample paragraphs, in both the profile body and the facet text, make each report run
    // over several pages; footerOfEveryPage needs at least three.
    values.interpretation = ReportSamples::interpretationParagraphs(30).join(QStringLiteral("\r\n"));
    FacetReportValues facets = ReportSamples::facets();
    facets.facetText = ReportSamples::interpretationParagraphs(30).join(QStringLiteral("\r\n"));
    const QString pdf = QDir(folder).filePath(which + QStringLiteral(".pdf"));
    // Any value of which other than "profile" writes the facet report.
    const Status written = which == QLatin1String("profile")
        ? ReportForm::writeProfileReportPdf(TestEnv::programDir(), values, pdf)
        : ReportForm::writeFacetReportPdf(TestEnv::programDir(), values, facets, pdf);
    // A failed write returns an empty path, which the caller checks before reading the PDF.
    return written.ok() ? pdf : QString();
}

// An interpretation in the shape the program builds: a one-line preamble, then per scale a
// one-line header and either a one-line verdict or a text of some lines, blocks apart by an
// empty line. seed varies the mix and the lengths.
QString interpretationLike(int blocks, int seed)
{
    // The preamble is the first line and stands outside any block.
    QStringList lines{QStringLiteral("اين يك تفسير سيستمي مي باشد.")};
    for (int b = 0; b < blocks; ++b) {
        // Blocks after the first are preceded by an empty line, giving the empty paragraphs the
        // page-break test looks at.
        if (b > 0)
            lines << QString();
        lines << QStringLiteral("مقياس %1: عنوان").arg(b + 1);
        // The mix for blocks = 3 and seed = 0: block 0 gives (0 + 0) % 3 = 0, a one-line verdict;
        // block 1 gives 7 % 3 = 1, a text of 1 + (1 + 0) % 3 = 2 paragraphs; block 2 gives 14 % 3
        // = 2, a text of 3 paragraphs.
        if ((b * 7 + seed) % 3 == 0)
            lines << QStringLiteral("آزمودني در اين مقياس مشكل خاصي ندارد");
        else
            lines << ReportSamples::interpretationParagraphs(1 + (b + seed) % 3).join(u' ');
    }
    // The sample paragraphs of one block's text are joined with spaces above, so each block's text
    // is one line here, and lines are separated by CRLF as in the other bodies.
    return lines.join(QStringLiteral("\r\n"));
}

}  // namespace

// Builds both reports from the installed templates and checks the objects they fill, the logo
// rules, the failures, the page layout, the written PDF read back, and the request that shows a
// report or an error dialog.
class tst_ReportBuild : public QObject {
    Q_OBJECT

private slots:
    // Fails the whole run early when the application environment, fonts and right-to-left
    // direction, cannot be set up.
    void initTestCase()
    {
        TestEnv env;  // starts the application as the program does: fonts, right to left
        QVERIFY2(env.ok(), qPrintable(env.error()));
    }

    // One row per object the profile report fills, with the value it must hold; the logo row
    // expects the sample logo because the test writes it with the switch on.
    void profileReportFillsEveryObject_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QVariant>("expected");
        const ReportValues v = ReportSamples::values();
        QTest::newRow("Picture1 capture") << "Picture1" << QVariant(v.profilePicture);
        QTest::newRow("Picture2 logo") << "Picture2" << QVariant(sampleLogo());
        QTest::newRow("Memo2 clinic") << "Memo2" << QVariant(v.clinicName);
        QTest::newRow("Memo3 identity") << "Memo3" << QVariant(v.identityLine);
        QTest::newRow("Memo4 interpretation") << "Memo4" << QVariant(v.interpretation);
        QTest::newRow("Memo5 contact") << "Memo5" << QVariant(v.contactBlock);
        QTest::newRow("Memo6 address") << "Memo6" << QVariant(v.address);
    }
    // Each row builds a fresh report with the logo saved as a bitmap under a .jpg name, then
    // checks only its own object.
    void profileReportFillsEveryObject()
    {
        QFETCH(QString, object);
        QFETCH(QVariant, expected);
        QTemporaryDir dir;
        ReportValues values = ReportSamples::values();
        values.printLogo = true;
        values.logoPath = dir.filePath(QStringLiteral("LogoTorv.jpg"));
        writeLogo(values.logoPath, "bmp");
        const auto built = ReportBuild::profileReport(programDir(), values);
        QVERIFY2(built.ok(), qPrintable(built.error()));
        verifyObject(built.value(), object, expected);
    }

    // Nine fixed objects and three per facet row, raw score, base rate and bar, make 117 rows in
    // all.
    void facetReportFillsEveryObject_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QVariant>("expected");
        const ReportValues v = ReportSamples::values();
        const FacetReportValues f = sampleFacets();
        QTest::newRow("Picture2 logo") << "Picture2" << QVariant(sampleLogo());
        QTest::newRow("Memo2 clinic") << "Memo2" << QVariant(v.clinicName);
        QTest::newRow("Memo3 identity") << "Memo3" << QVariant(v.identityLine);
        QTest::newRow("Memo22 facet text") << "Memo22" << QVariant(f.facetText);
        QTest::newRow("Memo24 noteworthy") << "Memo24" << QVariant(f.noteworthyText);
        QTest::newRow("Memo53 contact") << "Memo53" << QVariant(v.contactBlock);
        QTest::newRow("Memo98 contact again") << "Memo98" << QVariant(v.contactBlock);
        QTest::newRow("Memo54 address") << "Memo54" << QVariant(v.address);
        QTest::newRow("Memo99 address again") << "Memo99" << QVariant(v.address);
        for (int i = 0; i < 36; ++i) {
            const auto& row = kFacetRows[i];
            // Each row label carries both the 1-based row number and its facet code, so a failure
            // names the row either way.
            const QString label = QStringLiteral("row %1 (%2) ").arg(i + 1).arg(QLatin1String(row[0]));
            // The raw memo must show the raw score as its decimal text, while the base rate is
            // expected exactly as given.
            QTest::newRow(qPrintable(label + QStringLiteral("raw"))) << row[1] << QVariant(QString::number(f.raw[size_t(i)]));
            QTest::newRow(qPrintable(label + QStringLiteral("BR"))) << row[2] << QVariant(f.baseRate[size_t(i)]);
            QTest::newRow(qPrintable(label + QStringLiteral("bar"))) << row[3] << QVariant(kRates[i % kRates.size()].second);
        }
    }
    // Same logo setup as the profile test, with the facet values from sampleFacets.
    void facetReportFillsEveryObject()
    {
        QFETCH(QString, object);
        QFETCH(QVariant, expected);
        QTemporaryDir dir;
        ReportValues values = ReportSamples::values();
        values.printLogo = true;
        values.logoPath = dir.filePath(QStringLiteral("LogoTorv.jpg"));
        writeLogo(values.logoPath, "bmp");
        const auto built = ReportBuild::facetReport(programDir(), values, sampleFacets());
        QVERIFY2(built.ok(), qPrintable(built.error()));
        verifyObject(built.value(), object, expected);
    }

    // The rows around the odd one out: row 20 writes its raw score into Memo71.
    void facetRowNames_data()
    {
        // Rows 1 and 36 check the ends; 19, 20 and 21 check that row 20's raw memo, Memo71, breaks
        // the run while its neighbours keep theirs.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("baseRate");
        QTest::addColumn<QString>("bar");
        QTest::newRow("1") << 1 << "Memo157" << "Memo201" << "Shape41";
        QTest::newRow("19") << 19 << "Memo175" << "Memo219" << "Shape103";
        QTest::newRow("20") << 20 << "Memo71" << "Memo220" << "Shape104";
        QTest::newRow("21") << 21 << "Memo176" << "Memo221" << "Shape105";
        QTest::newRow("36") << 36 << "Memo191" << "Memo236" << "Shape120";
    }
    // Checks the three name lookups against the 1-based row number for each data row.
    void facetRowNames()
    {
        QFETCH(int, row);
        QFETCH(QString, raw);
        QFETCH(QString, baseRate);
        QFETCH(QString, bar);
        QCOMPARE(ReportBuild::rawMemoName(row), raw);
        QCOMPARE(ReportBuild::baseRateMemoName(row), baseRate);
        QCOMPARE(ReportBuild::barShapeName(row), bar);
    }

    // The logo is printed only with the switch on, is known by its content whatever its name
    // says, and a missing or broken file leaves the report without it.
    void logo_data()
    {
        // The file is always named LogoTorv.jpg; only its contents change from row to row.
        QTest::addColumn<bool>("printLogo");
        QTest::addColumn<QByteArray>("fileFormat");
        QTest::addColumn<bool>("printed");
        QTest::newRow("switch off, good file") << false << QByteArray("bmp") << false;
        QTest::newRow("switch on, bitmap") << true << QByteArray("bmp") << true;
        QTest::newRow("switch on, PNG under the jpg name") << true << QByteArray("png") << true;
        QTest::newRow("switch on, no file") << true << QByteArray() << false;
        QTest::newRow("switch on, not a picture") << true << QByteArray("garbage") << false;
    }
    // Both reports are built from one set of values, so each logo case is checked on both
    // templates.
    void logo()
    {
        QFETCH(bool, printLogo);
        QFETCH(QByteArray, fileFormat);
        QFETCH(bool, printed);
        QTemporaryDir dir;
        ReportValues values = ReportSamples::values();
        values.printLogo = printLogo;
        values.logoPath = dir.filePath(QStringLiteral("LogoTorv.jpg"));
        writeLogo(values.logoPath, fileFormat);
        const auto profile = ReportBuild::profileReport(programDir(), values);
        const auto facets = ReportBuild::facetReport(programDir(), values, sampleFacets());
        // Loops over both results, so a failure in either report stops the row.
        for (const auto* built : {&profile, &facets}) {
            QVERIFY2(built->ok(), qPrintable(built->error()));
            verifyObject(built->value(), QStringLiteral("Picture2"), QVariant(printed ? sampleLogo() : QImage()));
        }
    }

    // Each row breaks one thing, a base rate or an object of the template, and names the text the
    // error must contain.
    void failuresStopTheBuildWithTheirCause_data()
    {
        QTest::addColumn<int>("row");  // 0: none
        QTest::addColumn<QString>("baseRate");
        QTest::addColumn<QString>("renameObject");  // in a copy of the facet template
        QTest::addColumn<QString>("message");
        // Value rows expect the failing row's facet code: row 20 is 6A-2, row 36 is 9-3 and row 1
        // is 1-1 in kFacetRows.
        QTest::newRow("empty base rate") << 20 << "" << "" << "6A-2";
        QTest::newRow("base rate not a number") << 36 << "BR" << "" << "9-3";
        QTest::newRow("bar overflow") << 1 << "4449" << "" << "1-1";
        // Template rows set row to 0, so no base rate is changed, and expect the missing name
        // inside «».
        QTest::newRow("template lacks a raw memo") << 0 << "" << "Memo71" << "«Memo71» ندارد";
        QTest::newRow("template lacks a bar") << 0 << "" << "Shape120" << "«Shape120» ندارد";
        QTest::newRow("template lacks the logo") << 0 << "" << "Picture2" << "«Picture2» ندارد";
    }
    // A rename works on a copy: the facet template is read, the quoted object name is replaced,
    // and the copy is written into a temporary folder that then stands in as the program folder.
    void failuresStopTheBuildWithTheirCause()
    {
        QFETCH(int, row);
        QFETCH(QString, baseRate);
        QFETCH(QString, renameObject);
        QFETCH(QString, message);
        QString folder = programDir();
        QTemporaryDir dir;
        // Only the facet template is copied, which is enough because only facetReport is built
        // from this folder.
        if (!renameObject.isEmpty()) {
            QFile source(QDir(folder).filePath(ReportBuild::kFacetTemplate));
            QVERIFY(source.open(QIODevice::ReadOnly));
            QByteArray text = source.readAll();
            const QByteArray quoted = "\"" + renameObject.toUtf8() + "\"";
            // The quoted name must occur exactly once, so the replacement removes that object and
            // nothing else matches by accident.
            QCOMPARE(text.count(quoted), 1);
            text.replace(quoted, "\"Renamed\"");
            QFile copy(dir.filePath(ReportBuild::kFacetTemplate));
            QVERIFY(copy.open(QIODevice::WriteOnly));
            copy.write(text);
            folder = dir.path();
        }
        FacetReportValues facets = sampleFacets();
        // Row numbers are 1-based; row 20 changes index 19.
        if (row > 0)
            facets.baseRate[size_t(row - 1)] = baseRate;
        const auto built = ReportBuild::facetReport(folder, ReportSamples::values(), facets);
        QVERIFY(!built.ok());
        QVERIFY2(built.error().contains(message), qPrintable(built.error()));
    }

    // An empty folder holds neither template, so each build must fail and name its own file.
    void missingTemplate()
    {
        QTemporaryDir empty;
        const auto profile = ReportBuild::profileReport(empty.path(), ReportSamples::values());
        QVERIFY(!profile.ok());
        const QString missing = QStringLiteral("«%1» پيدا نشد");
        // The file name is wrapped by Isolate::leftToRight before the search, as the error text is
        // expected to hold it inside the right-to-left message.
        QVERIFY2(profile.error().contains(missing.arg(Isolate::leftToRight(QStringLiteral("TORV1.fr3")))),
                 qPrintable(profile.error()));
        const auto facets = ReportBuild::facetReport(empty.path(), ReportSamples::values(), sampleFacets());
        QVERIFY(!facets.ok());
        QVERIFY2(facets.error().contains(missing.arg(Isolate::leftToRight(QStringLiteral("TORV.fr3")))),
                 qPrintable(facets.error()));
    }

    // A long saved interpretation runs over several pages; the PDF a reader gets has those
    // pages and every word of the identity line and of the text, in order.
    void longInterpretationPaginatesWhole()
    {
        // Ninety paragraphs give at least five laid-out pages, which is checked before the PDF is
        // written.
        ReportValues values = ReportSamples::values();
        // Nothing in the footer, so the text read back runs on from page to page.
        values.contactBlock.clear();
        // The address is cleared with the contacts, so no footer words fall between the paragraphs
        // read back.
        values.address.clear();
        const QStringList paragraphs = ReportSamples::interpretationParagraphs(90);
        values.interpretation = paragraphs.join(QStringLiteral("\r\n"));
        const auto built = ReportBuild::profileReport(programDir(), values);
        QVERIFY2(built.ok(), qPrintable(built.error()));
        const ReportPages pages = built->layOut();
        QVERIFY2(pages.count() >= 5, qPrintable(QString::number(pages.count())));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("profile.pdf"));
        const Status written = ReportForm::writeProfileReportPdf(programDir(), values, pdf);
        QVERIFY2(written.ok(), qPrintable(written.error()));
        QString error;
        const QStringList texts = PdfText::pages(pdf, &error);
        QVERIFY2(!texts.isEmpty(), qPrintable(error));
        // The written PDF must have exactly as many pages as the layout computed.
        QCOMPARE(texts.size(), pages.count());
        // Both the page texts and the expected words go through PdfText::normalised, so they are
        // compared in one form.
        const QString text = PdfText::normalised(texts.join(QLatin1Char('\n')));
        QVERIFY2(text.contains(PdfText::normalised(values.identityLine)), qPrintable(text.left(400)));
        // at only moves forward, so the paragraphs must appear in their given order; searching
        // from the previous match rather than after it still lets a paragraph repeat at the same
        // place.
        qsizetype at = 0;
        for (const QString& paragraph : paragraphs) {
            const qsizetype found = text.indexOf(PdfText::normalised(paragraph), at);
            QVERIFY2(found >= 0, qPrintable(paragraph));
            at = found;
        }
    }

    // With the sample values the profile report takes one page and the facet report two.
    void shortReportsHaveTheirPages()
    {
        QTemporaryDir dir;
        const QString profile = dir.filePath(QStringLiteral("p.pdf"));
        const QString facets = dir.filePath(QStringLiteral("f.pdf"));
        QVERIFY(ReportForm::writeProfileReportPdf(programDir(), ReportSamples::values(), profile).ok());
        QVERIFY(ReportForm::writeFacetReportPdf(programDir(), ReportSamples::values(), sampleFacets(), facets).ok());
        const QStringList profilePages = PdfText::pages(profile);
        const QStringList facetPages = PdfText::pages(facets);
        QCOMPARE(profilePages.size(), 1);
        QCOMPARE(facetPages.size(), 2);
        // A tall footer and nothing saved yet: the empty interpretation opens no page of its own.
        ReportValues noText = ReportSamples::values();
        // Seven contact lines make the footer tall, and the empty interpretation must still leave
        // a single page.
        noText.contactBlock = ReportSamples::sevenContactLines().join(QStringLiteral("\r\n"));
        noText.interpretation.clear();
        const auto bare = ReportBuild::profileReport(programDir(), noText);
        QVERIFY(bare.ok());
        QCOMPARE(bare->layOut().count(), 1);
        // A one-page report is numbered too.
        QVERIFY(PdfText::normalised(profilePages[0]).contains(PdfText::normalised(QStringLiteral("صفحه 1 از 1"))));
        QVERIFY(PdfText::normalised(facetPages[1]).contains(PdfText::normalised(QStringLiteral("صفحه 2 از 2"))));
        // The facet rows are captioned with the facet titles; the texts follow on the next page.
        const QString first = PdfText::normalised(facetPages[0]);
        QVERIFY2(first.contains(PdfText::normalised(QStringLiteral("خونسردي ابرازي"))), qPrintable(first));
        QVERIFY2(first.contains(PdfText::normalised(QStringLiteral("خود انگاره نامطمئن"))), qPrintable(first));
        QVERIFY(PdfText::normalised(facetPages[1]).contains(PdfText::normalised(QStringLiteral("گاهي خيلي ناراحت مي شوم"))));
    }

    // Both reports with the contact block empty, of one line and of all seven, and a body that
    // runs over pages, read back from the PDF by where the glyphs stand: nothing crosses the
    // footer rule, the Latin contact lines read as typed, every page is numbered, and the pages
    // after the first begin with the identity line.
    void footerOfEveryPage_data()
    {
        // Six rows: each report with no contact lines, one and seven.
        QTest::addColumn<QString>("report");
        QTest::addColumn<QStringList>("contact");
        for (const char* report : {"profile", "facets"}) {
            const QString r = QLatin1String(report);
            QTest::newRow(qPrintable(r + QStringLiteral(", no contacts"))) << r << QStringList();
            QTest::newRow(qPrintable(r + QStringLiteral(", one contact"))) << r << QStringList{QStringLiteral("@aramesh")};
            QTest::newRow(qPrintable(r + QStringLiteral(", seven contacts"))) << r << ReportSamples::sevenContactLines();
        }
    }
    // The page count comes from the word boxes and must match the page texts; at least three pages
    // are needed so pages after the first are checked.
    void footerOfEveryPage()
    {
        QFETCH(QString, report);
        QFETCH(QStringList, contact);
        QTemporaryDir dir;
        const QString pdf = writeLongReport(report, contact, dir.path());
        QVERIFY(!pdf.isEmpty());
        QString error;
        // Both reads share error; a failure in the second read replaces any message from the
        // first.
        const QList<QList<PdfText::Word>> words = PdfText::words(pdf, &error);
        const QStringList texts = PdfText::pages(pdf, &error);
        QVERIFY2(!words.isEmpty(), qPrintable(error));
        const int count = int(words.size());
        QVERIFY(count >= 3);
        QCOMPARE(texts.size(), count);
        const QString identity = PdfText::normalised(ReportSamples::values().identityLine);
        for (int p = 0; p < count; ++p) {
            const QString where = QStringLiteral("page %1: ").arg(p + 1);
            const double rule = footerRule(pdf, p);
            // A rule must exist on each page and lie below 200 mm from the top; the -1 of a
            // missing rule also fails here.
            QVERIFY2(rule > 200, qPrintable(where + QStringLiteral("rule at %1").arg(rule)));
            // Each word lies wholly above or wholly below the rule; a box that straddles it fails
            // with the word.
            for (const PdfText::Word& w : words[p])
                QVERIFY2(w.box.bottom() < rule || w.box.top() > rule,
                         qPrintable(where + QStringLiteral("«%1» crosses the rule").arg(w.text)));
            // The page number, centred at the foot of the page.
            const QString text = PdfText::normalised(texts[p]);
            QVERIFY2(text.contains(PdfText::normalised(QStringLiteral("صفحه %1 از %2").arg(p + 1).arg(count))),
                     qPrintable(where + text.right(200)));
            // The page count must stand below the rule and within 10 mm of 105 mm, the middle of a
            // 210 mm wide page.
            const auto number = std::find_if(words[p].begin(), words[p].end(), [&](const PdfText::Word& w) {
                return w.text == QString::number(count) && w.box.top() > rule && qAbs(w.box.center().x() - 105) < 10;
            });
            QVERIFY2(number != words[p].end(), qPrintable(where + QStringLiteral("no page count")));
            // Between the rule and the number, the contact block on the right half reads as typed.
            const QRectF contactColumn(QPointF(107, rule), QPointF(210, number->box.top()));
            // The lines read there must equal the typed contact lines, in order; with no contacts
            // the column must be empty.
            QCOMPARE(linesIn(words[p], contactColumn), contact);
            // Every page after the first starts with the identity line.
            if (p > 0)
                QVERIFY2(text.startsWith(identity), qPrintable(where + text.left(200)));
        }
    }

    // A page does not end on a one-line paragraph (a scale's header, say) with the text it
    // leads into on the next page, whatever the length of the interpretation.
    void noPageEndsOnALeadingLine()
    {
        // Counts page breaks that fall inside the body memo, so the final check proves enough
        // breaks were exercised.
        int breaks = 0;
        // Lengths of 1 to 27 blocks with three mixes each give 81 interpretations; the facet text
        // gets three more blocks than the profile body.
        for (int blocks = 1; blocks <= 27; ++blocks) {
            for (int seed = 0; seed < 3; ++seed) {
                ReportValues values = ReportSamples::values();
                values.interpretation = interpretationLike(blocks, seed);
                FacetReportValues facets = ReportSamples::facets();
                facets.facetText = interpretationLike(blocks + 3, seed);
                const auto profile = ReportBuild::profileReport(programDir(), values);
                const auto facetReport = ReportBuild::facetReport(programDir(), values, facets);
                QVERIFY(profile.ok() && facetReport.ok());
                // Each report is checked on its own body memo: Memo4 for the profile report,
                // Memo22 for the facet report.
                for (const auto& [built, memo] : {std::pair{&profile.value(), QStringLiteral("Memo4")},
                                                  std::pair{&facetReport.value(), QStringLiteral("Memo22")}}) {
                    const ReportPages pages = built->layOut();
                    for (int p = 0; p + 1 < pages.count(); ++p) {
                        QList<ReportPages::TextLine> here, next;
                        for (const auto& line : pages.textLines(p))
                            if (line.memo == memo)
                                here << line;
                        for (const auto& line : pages.textLines(p + 1))
                            if (line.memo == memo)
                                next << line;
                        // A pair of pages only counts when the memo's text is on both, so pages
                        // holding other objects only are skipped.
                        if (here.isEmpty() || next.isEmpty())
                            continue;
                        ++breaks;
                        const ReportPages::TextLine& last = here.last();
                        const ReportPages::TextLine& first = next.first();
                        // A bad break is a page whose last memo line is a whole one-line,
                        // non-empty paragraph while the next page opens with the following
                        // paragraph; a break before an empty line is allowed.
                        const bool leadsOn = last.paragraphLines == 1 && !last.paragraphEmpty && !first.paragraphEmpty
                                             && first.paragraph == last.paragraph + 1;
                        QVERIFY2(!leadsOn, qPrintable(QStringLiteral("%1 blocks, mix %2, %3: page %4 ends on «%5»")
                                                          .arg(blocks).arg(seed).arg(memo).arg(p + 1).arg(last.text)));
                    }
                }
            }
        }
        // More than 50 checked breaks are required, so the loop cannot pass by never breaking a
        // page.
        QVERIFY2(breaks > 50, qPrintable(QString::number(breaks)));
    }

    void requestShowsTheReportOrTheFailure()
    {
        // The environment records each report shown and each dialog opened, so the request's
        // effects can be counted.
        TestEnv env;
        QVERIFY2(env.ok(), qPrintable(env.error()));
        QVERIFY(ReportForm::showProfileReport(nullptr, *env.context, ReportSamples::values()).ok());
        QVERIFY(ReportForm::showFacetReport(nullptr, *env.context, ReportSamples::values(), sampleFacets()).ok());
        QCOMPARE(env.reports->shown.size(), 2);
        QCOMPARE(env.reports->shown[0].pages.count(), 1);
        // The first report shown is the profile report, of one page; the second is the facet
        // report, of two.
        QCOMPARE(env.reports->shown[1].pages.count(), 2);
        QVERIFY(env.dialogs->shown.isEmpty());

        FacetReportValues broken = sampleFacets();
        // Index 17 is row 18, whose facet code in kFacetRows is 5-3, the text the error must
        // contain.
        broken.baseRate[17] = QString();
        const Status failed = ReportForm::showFacetReport(nullptr, *env.context, ReportSamples::values(), broken);
        QVERIFY(!failed.ok());
        // A failed request shows no new report; it opens one dialog whose text is built from the
        // same error by failureText.
        QCOMPARE(env.reports->shown.size(), 2);
        QCOMPARE(env.dialogs->shown.size(), 1);
        QCOMPARE(env.dialogs->shown[0].title, QStringLiteral("خطا"));
        QCOMPARE(env.dialogs->shown[0].text, ReportForm::failureText(failed.error()));
        QVERIFY(failed.error().contains(QStringLiteral("5-3")));
    }
};

// Runs the slots in order under a QApplication, which TestEnv relies on.
QTEST_MAIN(tst_ReportBuild)
#include "tst_ReportBuild.moc"
