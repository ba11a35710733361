// The report layer: template files, filling objects by name, growth and page flow, painting.

#include "FileSizeLimit.h"
#include "Fonts.h"
#include "PdfText.h"
#include "Report.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Paints one page at the given resolution on white.
QImage render(const ReportPages& pages, int page, double pxPerMm = 10)
{
    // The page size comes in millimetres and is cut to whole pixels, so a 100 by 150 mm page at 10
    // px/mm gives a 1000 by 1500 pixel image.
    const QSizeF mm = pages.pageSize(page);
    QImage image(int(mm.width() * pxPerMm), int(mm.height() * pxPerMm), QImage::Format_RGB32);
    // A fresh RGB32 image holds no defined pixels, and white matches none of the fixture's fill
    // colours, so extent only finds what paintPage drew.
    image.fill(Qt::white);
    QPainter painter(&image);
    // After this scale paintPage can draw in millimetres, the unit of the template's coordinates.
    painter.scale(pxPerMm, pxPerMm);
    pages.paintPage(painter, page);
    // Ends the painter before the image is returned, so all painting has reached the pixels.
    painter.end();
    return image;
}

// Where a colour stands on a rendered page, in millimetres; empty when it does not.
QRectF extent(const QImage& image, QColor colour, double pxPerMm = 10)
{
    // The bounds start inverted so the first matching pixel sets all four; right stays -1 when no
    // pixel matches.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    const QRgb wanted = colour.rgb();
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Only the RGB bits are compared, because RGB32 keeps 0xff in the top byte. A match
            // must be exact, so blended edge pixels of another shade are not counted.
            if ((line[x] & 0xffffff) == (wanted & 0xffffff)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return QRectF();
    // The +1 counts the last row and column themselves: red in columns 100 to 299 at 10 px/mm
    // gives x 10 and width 20 mm.
    return QRectF(left / pxPerMm, top / pxPerMm, (right - left + 1) / pxPerMm, (bottom - top + 1) / pxPerMm);
}

// Every fixture is parsed under the name test.fr3, which is the name the error text checked in
// objectsAreSetByNameAndKind expects. A fixture that fails to parse stops the whole run, because
// no test could go on without it.
Report fromJson(const QByteArray& json)
{
    auto parsed = ReportTemplate::parse(json, QStringLiteral("test.fr3"));
    if (!parsed.ok())
        qFatal("fixture template: %s", qPrintable(parsed.error()));
    return Report(parsed.value());
}

// A memo that grows, one beside it and one below it, each filled in its own colour, two bars
// growing from opposite edges and a footer.
const QByteArray kFlowTemplate = R"({"torvReport": 1, "pages": [
  {"width": 100, "height": 150, "top": 10, "bottom": 10, "objects": [
    {"type": "memo", "name": "Grows", "x": 10, "y": 20, "w": 40, "h": 10, "fill": "#ff0000", "rtl": false,
     "font": {"family": "DejaVu Sans", "size": 10}},
    {"type": "memo", "name": "Beside", "x": 60, "y": 22, "w": 30, "h": 10, "fill": "#00ff00"},
    {"type": "memo", "name": "Below", "x": 60, "y": 35, "w": 30, "h": 5, "fill": "#0000ff"},
    {"type": "shape", "name": "BarLeft", "x": 10, "y": 5, "w": 80, "h": 2, "fill": "#ff00ff", "unit": 0.5},
    {"type": "shape", "name": "BarRight", "x": 10, "y": 8, "w": 80, "h": 2, "fill": "#00ffff", "unit": 0.5,
     "anchor": "right"},
    {"type": "memo", "name": "Foot", "x": 10, "y": 130, "w": 80, "h": 8, "fill": "#ffff00", "footer": true,
     "rtl": false, "font": {"family": "DejaVu Sans", "size": 9}}
  ]}]})";

}  // namespace

class tst_Report : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test, so font substitution is already in place when any memo is
    // measured or painted.
    void initTestCase() { Fonts::installSubstitutions(); }

    void badTemplatesAreRefusedWithTheirName_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not JSON") << QByteArray("<report/>");
        // Well-formed JSON, but without the torvReport key.
        QTest::newRow("another format") << QByteArray(R"({"pages": [{"objects": []}]})");
        QTest::newRow("no pages") << QByteArray(R"({"torvReport": 1, "pages": []})");
        // Names must be unique across all pages and all kinds, not only within one page.
        QTest::newRow("name twice") << QByteArray(
            R"({"torvReport": 1, "pages": [{"objects": [{"type": "memo", "name": "M"}]},
                                           {"objects": [{"type": "shape", "name": "M"}]}]})");
        QTest::newRow("unknown kind of object") << QByteArray(
            R"({"torvReport": 1, "pages": [{"objects": [{"type": "table", "name": "T"}]}]})");
        QTest::newRow("negative width") << QByteArray(
            R"({"torvReport": 1, "pages": [{"objects": [{"type": "memo", "w": -5}]}]})");
        QTest::newRow("colour") << QByteArray(
            R"({"torvReport": 1, "pages": [{"objects": [{"type": "memo", "fill": "tealish"}]}]})");
        // Top and bottom margins of 95 mm on a 100 mm page leave 5 mm, and such a page is still
        // refused.
        QTest::newRow("margins leave no room") << QByteArray(
            R"({"torvReport": 1, "pages": [{"height": 100, "top": 50, "bottom": 45, "objects": []}]})");
    }
    void badTemplatesAreRefusedWithTheirName()
    {
        QFETCH(QByteArray, json);
        // A name other than the fixtures' is used, so the check below proves the message carries
        // the name it was given.
        const auto parsed = ReportTemplate::parse(json, QStringLiteral("TORV.fr3"));
        QVERIFY(!parsed.ok());
        // The error must contain the fixed Persian sentence with the template's name in
        // guillemets. QVERIFY2 prints the actual message when it does not.
        QVERIFY2(parsed.error().contains(QStringLiteral("قالب گزارش «TORV.fr3» معتبر نيست")), qPrintable(parsed.error()));
    }

    void missingTemplateFileNamesThePath()
    {
        const auto loaded = Report::load(QStringLiteral("/no/such/folder/TORV1.fr3"));
        QVERIFY(!loaded.ok());
        // The message names the file by its base name and, checked on the next line, also by its
        // full path.
        QVERIFY2(loaded.error().contains(QStringLiteral("«TORV1.fr3» پيدا نشد")), qPrintable(loaded.error()));
        QVERIFY(loaded.error().contains(QStringLiteral("/no/such/folder/TORV1.fr3")));
    }

    void objectsAreSetByNameAndKind()
    {
        Report report = fromJson(kFlowTemplate);
        QVERIFY(report.setMemoText(QStringLiteral("Beside"), QStringLiteral("متن")).ok());
        QCOMPARE(report.memoText(QStringLiteral("Beside")), QStringLiteral("متن"));
        QVERIFY(report.setShapeLength(QStringLiteral("BarLeft"), 40).ok());
        // shapeLength gives an optional, so the comparison needs an optional that holds the value.
        QCOMPARE(report.shapeLength(QStringLiteral("BarLeft")), std::optional<double>(40));

        const Status missing = report.setMemoText(QStringLiteral("Memo71"), QStringLiteral("3"));
        QVERIFY(!missing.ok());
        // The whole message is compared, so it must name both the template and the missing object,
        // each in guillemets.
        QCOMPARE(missing.error(), QStringLiteral("قالب گزارش «test.fr3» شيئي به نام «Memo71» ندارد."));
        // The picture's content is irrelevant; only the unknown name makes this fail.
        QVERIFY(!report.setPicture(QStringLiteral("Nowhere"), QImage(2, 2, QImage::Format_RGB32)).ok());
        QVERIFY(!report.setShapeLength(QStringLiteral("Nowhere"), 1).ok());

        // An object of another kind is no stand-in: a memo takes no length, a shape no text.
        const Status otherKind = report.setShapeLength(QStringLiteral("Beside"), 10);
        QVERIFY(!otherKind.ok());
        QVERIFY2(otherKind.error().contains(QStringLiteral("«Beside»")), qPrintable(otherKind.error()));
        QVERIFY(!report.setMemoText(QStringLiteral("BarLeft"), QStringLiteral("x")).ok());
        // A NaN length is refused like a wrong name.
        QVERIFY(!report.setShapeLength(QStringLiteral("BarLeft"), qQNaN()).ok());
        // A failed set leaves the value that was there.
        QCOMPARE(report.shapeLength(QStringLiteral("BarLeft")), std::optional<double>(40));
    }

    // A memo grows with its text and pushes down what stands below it, not what stands beside.
    void growingMemoPushesOnlyWhatIsBelow()
    {
        Report report = fromJson(kFlowTemplate);
        // Five lines joined by CRLF make the memo taller than its template height of 10 mm.
        QVERIFY(report.setMemoText(QStringLiteral("Grows"), QStringLiteral("one\r\ntwo\r\nthree\r\nfour\r\nfive")).ok());
        const ReportPages pages = report.layOut();
        // Five lines still fit on the page, so no second page appears.
        QCOMPARE(pages.count(), 1);
        const QImage page = render(pages, 0);
        const QRectF grows = extent(page, Qt::red);
        const QRectF beside = extent(page, Qt::green);
        const QRectF below = extent(page, Qt::blue);
        // The memo must have grown to more than twice its template height.
        QVERIFY2(grows.height() > 20, qPrintable(QString::number(grows.height())));
        QCOMPARE(grows.top(), 20.0);
        // Beside starts at 22, within the memo's template span of 20 to 30, so it counts as beside
        // and keeps both its place and its height.
        QCOMPARE(beside.top(), 22.0);
        QCOMPARE(beside.height(), 10.0);
        // Below keeps its distance to the memo's bottom.
        QVERIFY2(qAbs(below.top() - (grows.bottom() + 5)) < 0.2,
                 qPrintable(QStringLiteral("%1 %2").arg(below.top()).arg(grows.bottom())));
    }

    void barsTakeTheirLengthFromTheirAnchor()
    {
        Report report = fromJson(kFlowTemplate);
        QVERIFY(report.setShapeLength(QStringLiteral("BarLeft"), 40).ok());
        QVERIFY(report.setShapeLength(QStringLiteral("BarRight"), 30).ok());
        const QImage page = render(report.layOut(), 0);
        // With unit 0.5 a length of 40 draws 20 mm, starting at the left edge of the template's
        // box at x 10.
        QCOMPARE(extent(page, Qt::magenta), QRectF(10, 5, 20, 2));
        // BarRight is anchored right: its length of 30 draws 15 mm ending at the box's right edge
        // at 90 (10 + 80), so it starts at 75.
        QCOMPARE(extent(page, Qt::cyan), QRectF(75, 8, 15, 2));

        // A length of 0 draws nothing; an unset bar keeps the template's size.
        QVERIFY(report.setShapeLength(QStringLiteral("BarLeft"), 0).ok());
        // A length of 0 leaves no magenta pixel, so extent gives an empty rectangle.
        QVERIFY(extent(render(report.layOut(), 0), Qt::magenta).isEmpty());
        // A fresh report whose bar was never set draws the template's full 80 by 2 mm box.
        QCOMPARE(extent(render(fromJson(kFlowTemplate).layOut(), 0), Qt::cyan), QRectF(10, 8, 80, 2));
    }

    // Text longer than a page flows onto further pages, line by line, none lost or doubled;
    // what stood below the memo follows its end, and the footer is on every page.
    void longMemoFlowsOntoFurtherPages()
    {
        Report report = fromJson(kFlowTemplate);
        QStringList lines;
        for (int i = 1; i <= 120; ++i)
            lines << QStringLiteral("line%1 of the text").arg(i, 3, 10, QLatin1Char('0'));
        QVERIFY(report.setMemoText(QStringLiteral("Grows"), lines.join(QStringLiteral("\r\n"))).ok());
        QVERIFY(report.setMemoText(QStringLiteral("Below"), QStringLiteral("BELOW")).ok());
        QVERIFY(report.setMemoText(QStringLiteral("Foot"), QStringLiteral("FOOTER")).ok());
        const ReportPages pages = report.layOut();
        // 120 lines cannot fit on fewer than three pages.
        QVERIFY2(pages.count() >= 3, qPrintable(QString::number(pages.count())));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("flow.pdf"));
        const Status written = pages.writePdf(pdf);
        QVERIFY2(written.ok(), qPrintable(written.error()));
        QString error;
        const QStringList texts = PdfText::pages(pdf, &error);
        QVERIFY2(!texts.isEmpty(), qPrintable(error));
        // The PDF has one text page for each laid-out page.
        QCOMPARE(texts.size(), pages.count());
        const QString all = texts.join(QLatin1Char('\n'));
        qsizetype at = 0;
        for (const QString& line : lines) {
            // Each seven-character prefix occurs exactly once in all the text, so no line was
            // doubled across a page break.
            QCOMPARE(all.count(line.left(7)), 1);
            // The search starts where the previous line was found, so the lines must also come in
            // order. A lost line fails here.
            const qsizetype found = all.indexOf(line, at);
            QVERIFY2(found >= 0, qPrintable(line));
            at = found;
        }
        // Below must follow the end of the memo, so it lands on the last page.
        QVERIFY(texts.last().contains(QStringLiteral("BELOW")));
        for (const QString& text : texts)
            QCOMPARE(text.count(QStringLiteral("FOOTER")), 1);
        // No line runs into the footer: the memo's colour stops above it on every page.
        for (int p = 0; p < pages.count(); ++p) {
            const QImage page = render(pages, p);
            // The memo's red must end above the footer's yellow on every page, with one pixel (0.1
            // mm) of tolerance.
            QVERIFY(extent(page, Qt::red).bottom() <= extent(page, Qt::yellow).top() + 0.1);
        }
    }

    void pdfIntoAMissingFolderFailsWithThePath()
    {
        const ReportPages pages = fromJson(kFlowTemplate).layOut();
        // The folder does not exist, so the write fails, and the message must give the full path.
        const Status written = pages.writePdf(QStringLiteral("/no/such/folder/report.pdf"));
        QVERIFY(!written.ok());
        QVERIFY2(written.error().contains(QStringLiteral("/no/such/folder/report.pdf")), qPrintable(written.error()));
    }

    // A disk that fills up short of the last bytes fails the save and keeps the earlier file.
    void pdfOnAFullDiskKeepsTheEarlierFile()
    {
        const ReportPages pages = fromJson(kFlowTemplate).layOut();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        {
            QFile earlier(pdf);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            // The earlier content is written and closed before the failing save, so it can be
            // compared afterwards.
            earlier.write("earlier report");
        }
        const QString probe = dir.filePath(QStringLiteral("probe.pdf"));
        // A trial write to another name measures how many bytes this PDF needs.
        QVERIFY(pages.writePdf(probe).ok());
        const qint64 size = QFileInfo(probe).size();
        // The probe is removed so the folder listing at the end can show only report.pdf.
        QVERIFY(QFile::remove(probe));

        // Status needs a value before the scoped block, so it starts as success and the failing
        // write replaces it.
        Status written = Status::success();
        {
            // While this object lives, the save is limited to five bytes fewer than the PDF needs,
            // so it fails near its end.
            FileSizeLimit full(size - 5);
            written = pages.writePdf(pdf);
        }
        QVERIFY(!written.ok());
        QVERIFY2(written.error().contains(pdf), qPrintable(written.error()));
        QFile kept(pdf);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The failed save must leave the earlier bytes untouched.
        QCOMPARE(kept.readAll(), QByteArray("earlier report"));
        // Hidden files are listed too, so no partial or temporary file may be left beside the kept
        // one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.pdf")});
    }
};

// QTEST_MAIN builds a QApplication here, which painting and font measurement need.
QTEST_MAIN(tst_Report)
#include "tst_Report.moc"
