// The report layer: template files, filling objects by name, growth and page flow, painting.

#include "FileSizeLimit.h"
#include "Fonts.h"
#include "Isolate.h"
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
    // pageSize is in millimetres, so at the default 10 pixels per millimetre a 100 by 150 mm
    // template page becomes a 1000 by 1500 pixel image, with the int cast dropping any fraction of
    // a pixel.
    const QSizeF mm = pages.pageSize(page);
    QImage image(int(mm.width() * pxPerMm), int(mm.height() * pxPerMm), QImage::Format_RGB32);
    // The image is filled white first so that extent finds only the colours the page itself
    // paints.
    image.fill(Qt::white);
    QPainter painter(&image);
    // With this scaling, paintPage draws in template millimetres, and each millimetre covers
    // pxPerMm pixels.
    painter.scale(pxPerMm, pxPerMm);
    pages.paintPage(painter, page);
    // The painter is ended before the image is returned, so all the drawing is finished in the
    // copy handed back.
    painter.end();
    return image;
}

// Where a colour stands on a rendered page, in millimetres; empty when it does not.
QRectF extent(const QImage& image, QColor colour, double pxPerMm = 10)
{
    // The box starts inverted, with left and top at the far edges and right and bottom at -1. The
    // first matching pixel therefore sets all four sides, and right stays -1 when no pixel
    // matches.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    const QRgb wanted = colour.rgb();
    for (int y = 0; y < image.height(); ++y) {
        // Format_RGB32 stores one QRgb per pixel, so each scan line can be read as an array of
        // width QRgb values.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Only the low 24 bits are compared, so the alpha byte plays no part. The match must
            // be exact, so antialiased edge pixels in blended shades are not counted.
            if ((line[x] & 0xffffff) == (wanted & 0xffffff)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // If right is still -1, no pixel had the colour. The default QRectF returned then reports
    // isEmpty, which the tests read as "not drawn".
    if (right < 0)
        return QRectF();
    // Pixel indices are turned back into millimetres, and the width counts both end pixels. For
    // example, a bar covering pixels 100 to 299 gives left 10 mm and width 200 / 10 = 20 mm.
    return QRectF(left / pxPerMm, top / pxPerMm, (right - left + 1) / pxPerMm, (bottom - top + 1) / pxPerMm);
}

// A fixture that fails to parse stops the whole run through qFatal. The name test.fr3 passed here
// is the one that error messages quote, as objectsAreSetByNameAndKind checks.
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

// A body memo, an identity line repeated at the top of later pages, and a footer band: a red
// rule, a contact block beside an address, and the page number under the taller of the two.
const QByteArray kBandTemplate = R"({"torvReport": 1, "pages": [
  {"width": 100, "height": 150, "top": 16, "bottom": 8, "objects": [
    {"type": "memo", "name": "Id", "x": 10, "y": 4, "w": 80, "h": 6, "rtl": "auto",
     "font": {"family": "DejaVu Sans", "size": 8}},
    {"type": "memo", "copyOf": "Id", "laterPages": true, "x": 10, "y": 4, "w": 80, "h": 6, "rtl": "auto",
     "font": {"family": "DejaVu Sans", "size": 8}},
    {"type": "shape", "kind": "line", "laterPages": true, "x": 10, "y": 11, "w": 80, "h": 0, "colour": "#0000ff",
     "lineWidth": 0.5},
    {"type": "memo", "name": "Body", "x": 10, "y": 14, "w": 80, "h": 10, "rtl": false,
     "font": {"family": "DejaVu Sans", "size": 9}},
    {"type": "shape", "kind": "line", "footer": true, "x": 10, "y": 120, "w": 80, "h": 0, "colour": "#ff0000",
     "lineWidth": 0.5},
    {"type": "memo", "name": "Contact", "footer": true, "x": 52, "y": 121, "w": 38, "h": 0, "rtl": "auto",
     "font": {"family": "DejaVu Sans", "size": 7}},
    {"type": "memo", "name": "Address", "footer": true, "x": 10, "y": 121, "w": 38, "h": 0, "rtl": "auto",
     "font": {"family": "DejaVu Sans", "size": 7}},
    {"type": "memo", "footer": true, "x": 10, "y": 122, "w": 80, "h": 4, "align": "center", "rtl": false,
     "text": "page [Page] of [Pages]", "font": {"family": "DejaVu Sans", "size": 7}}
  ]}]})";

// Numbers run from 1 to count, padded to three digits. For example, stem "a" with count 2 gives
// "a001" and "a002". A count of 0 gives an empty list, which joins to empty memo text.
QStringList numberedLines(int count, const QString& stem)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("%1%2").arg(stem).arg(i, 3, 10, QLatin1Char('0'));
    return lines;
}

// Keeps only the laid-out lines of one page that belong to the memo with this name. Lines from
// unnamed objects carry an empty memo name, so they never match a named memo.
QList<ReportPages::TextLine> linesOf(const ReportPages& pages, int page, const QString& memo)
{
    QList<ReportPages::TextLine> found;
    for (const ReportPages::TextLine& line : pages.textLines(page))
        if (line.memo == memo)
            found << line;
    return found;
}

}  // namespace

class tst_Report : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test, so every layout and render below sees the same font
    // substitutions.
    void initTestCase() { Fonts::installSubstitutions(); }

    // Each row is a template that parse must refuse, one broken rule per row. The last row fails
    // because a 50 mm top margin and a 45 mm bottom margin leave too little of a 100 mm page.
    void badTemplatesAreRefusedWithTheirName_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not JSON") << QByteArray("<report/>");
        QTest::newRow("another format") << QByteArray(R"({"pages": [{"objects": []}]})");
        QTest::newRow("no pages") << QByteArray(R"({"torvReport": 1, "pages": []})");
        QTest::newRow("name twice") << QByteArray(
            R"({"torvReport": 1, "pages": [{"objects": [{"type": "memo", "name": "M"}]},
                                           {"objects": [{"type": "shape", "name": "M"}]}]})");
        QTest::newRow("unknown kind of object") << QByteArray(
            R"({"torvReport": 1, "pages": [{"objects": [{"type": "table", "name": "T"}]}]})");
        QTest::newRow("negative width") << QByteArray(
            R"({"torvReport": 1, "pages": [{"objects": [{"type": "memo", "w": -5}]}]})");
        QTest::newRow("colour") << QByteArray(
            R"({"torvReport": 1, "pages": [{"objects": [{"type": "memo", "fill": "tealish"}]}]})");
        QTest::newRow("copy of a memo that is not there") << QByteArray(
            R"({"torvReport": 1, "pages": [{"objects": [{"type": "memo", "copyOf": "Memo3"}]}]})");
        QTest::newRow("footer and later-pages header at once") << QByteArray(
            R"({"torvReport": 1, "pages": [{"objects": [{"type": "memo", "footer": true, "laterPages": true}]}]})");
        QTest::newRow("direction neither true, false nor auto") << QByteArray(
            R"({"torvReport": 1, "pages": [{"objects": [{"type": "memo", "rtl": "ltr"}]}]})");
        QTest::newRow("margins leave no room") << QByteArray(
            R"({"torvReport": 1, "pages": [{"height": 100, "top": 50, "bottom": 45, "objects": []}]})");
    }
    void badTemplatesAreRefusedWithTheirName()
    {
        QFETCH(QByteArray, json);
        const auto parsed = ReportTemplate::parse(json, QStringLiteral("TORV.fr3"));
        QVERIFY(!parsed.ok());
        // Only the opening of the message is fixed: the sentence naming the template, with the
        // file name wrapped by Isolate::leftToRight. The reason that follows the colon is left
        // free.
        const QString named =
            QStringLiteral("قالب گزارش «%1» معتبر نيست: ").arg(Isolate::leftToRight(QStringLiteral("TORV.fr3")));
        QVERIFY2(parsed.error().startsWith(named), qPrintable(parsed.error()));
    }

    void missingTemplateFileNamesThePath()
    {
        // The message names both the bare file name and the full path, each wrapped by
        // Isolate::leftToRight and separated by a newline.
        const auto loaded = Report::load(QStringLiteral("/no/such/folder/TORV1.fr3"));
        QVERIFY(!loaded.ok());
        QCOMPARE(loaded.error(), QStringLiteral("قالب گزارش «%1» پيدا نشد:\n%2")
                                     .arg(Isolate::leftToRight(QStringLiteral("TORV1.fr3")),
                                          Isolate::leftToRight(QStringLiteral("/no/such/folder/TORV1.fr3"))));
    }

    void objectsAreSetByNameAndKind()
    {
        Report report = fromJson(kFlowTemplate);
        QVERIFY(report.setMemoText(QStringLiteral("Beside"), QStringLiteral("متن")).ok());
        QCOMPARE(report.memoText(QStringLiteral("Beside")), QStringLiteral("متن"));
        QVERIFY(report.setShapeLength(QStringLiteral("BarLeft"), 40).ok());
        QCOMPARE(report.shapeLength(QStringLiteral("BarLeft")), std::optional<double>(40));

        // kFlowTemplate has no object called Memo71. The message names the template by the name
        // that fromJson gave to parse.
        const Status missing = report.setMemoText(QStringLiteral("Memo71"), QStringLiteral("3"));
        QVERIFY(!missing.ok());
        QCOMPARE(missing.error(), QStringLiteral("قالب گزارش «%1» شيئي به نام «Memo71» ندارد.")
                                      .arg(Isolate::leftToRight(QStringLiteral("test.fr3"))));
        QVERIFY(!report.setPicture(QStringLiteral("Nowhere"), QImage(2, 2, QImage::Format_RGB32)).ok());
        QVERIFY(!report.setShapeLength(QStringLiteral("Nowhere"), 1).ok());

        // An object of another kind is no stand-in: a memo takes no length, a shape no text.
        const Status otherKind = report.setShapeLength(QStringLiteral("Beside"), 10);
        // A memo given a length is refused, and the message quotes the object's name in
        // guillemets.
        QVERIFY(!otherKind.ok());
        QVERIFY2(otherKind.error().contains(QStringLiteral("«Beside»")), qPrintable(otherKind.error()));
        QVERIFY(!report.setMemoText(QStringLiteral("BarLeft"), QStringLiteral("x")).ok());
        // A NaN length is refused just as a wrong kind is. The check after it shows that neither
        // refusal touched the 40 set earlier.
        QVERIFY(!report.setShapeLength(QStringLiteral("BarLeft"), qQNaN()).ok());
        // A failed set leaves the value that was there.
        QCOMPARE(report.shapeLength(QStringLiteral("BarLeft")), std::optional<double>(40));
    }

    // A memo grows with its text and pushes down what stands below it, not what stands beside.
    void growingMemoPushesOnlyWhatIsBelow()
    {
        Report report = fromJson(kFlowTemplate);
        // Five CRLF-separated lines of 10 pt text cannot fit a 10 mm tall memo, so Grows must grow
        // to more than 20 mm.
        QVERIFY(report.setMemoText(QStringLiteral("Grows"), QStringLiteral("one\r\ntwo\r\nthree\r\nfour\r\nfive")).ok());
        const ReportPages pages = report.layOut();
        QCOMPARE(pages.count(), 1);
        const QImage page = render(pages, 0);
        const QRectF grows = extent(page, Qt::red);
        const QRectF beside = extent(page, Qt::green);
        const QRectF below = extent(page, Qt::blue);
        // Below stood 5 mm under the template bottom of Grows (35 minus 20 + 10). So once Grows
        // grows, Below's top is expected at grows.bottom() + 5, within 0.2 mm. Beside, at 22 mm,
        // overlaps the vertical span of Grows, so it keeps its top and its 10 mm height.
        QVERIFY2(grows.height() > 20, qPrintable(QString::number(grows.height())));
        QCOMPARE(grows.top(), 20.0);
        QCOMPARE(beside.top(), 22.0);
        QCOMPARE(beside.height(), 10.0);
        // Below keeps its distance to the memo's bottom.
        QVERIFY2(qAbs(below.top() - (grows.bottom() + 5)) < 0.2,
                 qPrintable(QStringLiteral("%1 %2").arg(below.top()).arg(grows.bottom())));
    }

    void barsTakeTheirLengthFromTheirAnchor()
    {
        Report report = fromJson(kFlowTemplate);
        // Each unit of length is 0.5 mm, so BarLeft's 40 gives 20 mm, drawn from x 10 to 30.
        QVERIFY(report.setShapeLength(QStringLiteral("BarLeft"), 40).ok());
        // BarRight is anchored right, so its 30 × 0.5 = 15 mm ends at the template's right edge,
        // 10 + 80 = 90, and starts at 75.
        QVERIFY(report.setShapeLength(QStringLiteral("BarRight"), 30).ok());
        const QImage page = render(report.layOut(), 0);
        QCOMPARE(extent(page, Qt::magenta), QRectF(10, 5, 20, 2));
        QCOMPARE(extent(page, Qt::cyan), QRectF(75, 8, 15, 2));

        // A length of 0 draws nothing; an unset bar keeps the template's size.
        QVERIFY(report.setShapeLength(QStringLiteral("BarLeft"), 0).ok());
        QVERIFY(extent(render(report.layOut(), 0), Qt::magenta).isEmpty());
        // A freshly parsed report has no length set, so BarRight keeps its full 80 mm template
        // width.
        QCOMPARE(extent(render(fromJson(kFlowTemplate).layOut(), 0), Qt::cyan), QRectF(10, 8, 80, 2));
    }

    // Text longer than a page flows onto further pages, line by line, none lost or doubled;
    // what stood below the memo follows its end, and the footer is on every page.
    void longMemoFlowsOntoFurtherPages()
    {
        Report report = fromJson(kFlowTemplate);
        QStringList lines;
        // Zero-padded numbers give each line a unique seven-character head, such as line007, which
        // the checks below search for.
        for (int i = 1; i <= 120; ++i)
            lines << QStringLiteral("line%1 of the text").arg(i, 3, 10, QLatin1Char('0'));
        QVERIFY(report.setMemoText(QStringLiteral("Grows"), lines.join(QStringLiteral("\r\n"))).ok());
        QVERIFY(report.setMemoText(QStringLiteral("Below"), QStringLiteral("BELOW")).ok());
        QVERIFY(report.setMemoText(QStringLiteral("Foot"), QStringLiteral("FOOTER")).ok());
        const ReportPages pages = report.layOut();
        QVERIFY2(pages.count() >= 3, qPrintable(QString::number(pages.count())));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("flow.pdf"));
        const Status written = pages.writePdf(pdf);
        QVERIFY2(written.ok(), qPrintable(written.error()));
        QString error;
        const QStringList texts = PdfText::pages(pdf, &error);
        QVERIFY2(!texts.isEmpty(), qPrintable(error));
        // The PDF must hold one page of text for each laid-out page.
        QCOMPARE(texts.size(), pages.count());
        const QString all = texts.join(QLatin1Char('\n'));
        qsizetype at = 0;
        for (const QString& line : lines) {
            // Each head must appear exactly once across all pages, and each full line must be
            // found at or after the previous one. Together these show that no line is lost,
            // doubled or out of order.
            QCOMPARE(all.count(line.left(7)), 1);
            const qsizetype found = all.indexOf(line, at);
            QVERIFY2(found >= 0, qPrintable(line));
            at = found;
        }
        // Below follows the end of Grows, so its text lands on the last page.
        QVERIFY(texts.last().contains(QStringLiteral("BELOW")));
        for (const QString& text : texts)
            QCOMPARE(text.count(QStringLiteral("FOOTER")), 1);
        // No line runs into the footer: the memo's colour stops above it on every page.
        for (int p = 0; p < pages.count(); ++p) {
            const QImage page = render(pages, p);
            // The 0.1 mm allowance is one pixel at 10 pixels per millimetre, which is the rounding
            // that extent can bring in.
            QVERIFY(extent(page, Qt::red).bottom() <= extent(page, Qt::yellow).top() + 0.1);
        }
    }

    // The footer band is as tall as the taller of the contact block and the address, plus the
    // page number, and stands on the bottom margin; the rule sits on its top, and neither the
    // body nor any footer line crosses it.
    void footerBandHoldsItsContent_data()
    {
        QTest::addColumn<int>("contactLines");
        QTest::addColumn<int>("addressLines");
        // With both counts 0, the memos are empty, and the band should hold only the rule and the
        // page number.
        QTest::newRow("empty") << 0 << 0;
        QTest::newRow("one contact line") << 1 << 0;
        QTest::newRow("address taller than the contacts") << 1 << 4;
        QTest::newRow("seven contact lines") << 7 << 1;
    }
    void footerBandHoldsItsContent()
    {
        QFETCH(int, contactLines);
        QFETCH(int, addressLines);
        Report report = fromJson(kBandTemplate);
        QVERIFY(report.setMemoText(QStringLiteral("Body"), numberedLines(60, QStringLiteral("body line ")).join(u'\n')).ok());
        QVERIFY(report.setMemoText(QStringLiteral("Contact"), numberedLines(contactLines, QStringLiteral("@c")).join(u'\n')).ok());
        QVERIFY(report.setMemoText(QStringLiteral("Address"), numberedLines(addressLines, QStringLiteral("a")).join(u'\n')).ok());
        const ReportPages pages = report.layOut();
        QVERIFY(pages.count() >= 2);
        for (int p = 0; p < pages.count(); ++p) {
            // The red here comes only from the footer rule, the #ff0000 line at y 120.
            const QRectF rule = extent(render(pages, p), Qt::red);
            QVERIFY(!rule.isEmpty());
            // The number must clear whichever is lower: the rule, or the lowest contact or address
            // line. Starting from the rule's bottom covers the empty rows.
            double contactBottom = rule.bottom();
            const QList<ReportPages::TextLine> lines = pages.textLines(p);
            for (const ReportPages::TextLine& line : lines) {
                // The page number is an unnamed memo, so it is recognised by its text. Band lines
                // must sit on or below the rule; all other lines must stay on or above it.
                const bool inBand = line.memo == QLatin1String("Contact") || line.memo == QLatin1String("Address")
                                    || line.text.startsWith(QLatin1String("page"));
                QVERIFY2(inBand ? line.rect.top() >= rule.bottom() : line.rect.bottom() <= rule.top(),
                         qPrintable(QStringLiteral("page %1: «%2» crosses the rule").arg(p + 1).arg(line.text)));
                if (line.memo == QLatin1String("Contact") || line.memo == QLatin1String("Address"))
                    contactBottom = std::max(contactBottom, line.rect.bottom());
            }
            QCOMPARE(linesOf(pages, p, QStringLiteral("Contact")).size(), contactLines);
            QCOMPARE(linesOf(pages, p, QStringLiteral("Address")).size(), addressLines);
            const auto number = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.text.startsWith(QLatin1String("page")); });
            QVERIFY(number != lines.end());
            // [Page] and [Pages] are filled with the 1-based page number and the page count, for
            // example "page 2 of 3".
            QCOMPARE(number->text, QStringLiteral("page %1 of %2").arg(p + 1).arg(pages.count()));
            QVERIFY(number->rect.top() >= contactBottom - 0.01);
            // The bottom limit is the 150 mm page less its 8 mm bottom margin, with 0.01 mm of
            // slack.
            QVERIFY(number->rect.bottom() <= 150 - 8 + 0.01);
            // A band with nothing in it stays small: the rule, a hair of room, the number.
            const double bandHeight = number->rect.bottom() - rule.top();
            // The taller block is allowed 3.5 mm per 7 pt line, plus up to 9 mm for the rule, the
            // room and the number. For example, seven contact lines need a band of 24.5 to 33.5
            // mm, and an empty band at most 9 mm.
            const double needed = std::max(contactLines, addressLines) * 3.5;
            QVERIFY2(bandHeight >= needed && bandHeight <= needed + 9,
                     qPrintable(QStringLiteral("band of %1 mm").arg(bandHeight)));
        }
    }

    // Every page but the first starts with the identity line, wrapped as it needs, and the body
    // of those pages starts below it; no body line is lost or doubled on the way.
    void laterPagesRepeatTheIdentityLine_data()
    {
        QTest::addColumn<QString>("identity");
        QTest::newRow("one line") << QStringLiteral("نام: سارا احمدي   سن: 15");
        // This text is long enough to wrap inside the 80 mm wide memo at 8 pt, so the repeated
        // copy has to grow the same way.
        QTest::newRow("wrapped over two lines")
            << QStringLiteral("نام: سيده فاطمه زهرا حسيني فيروزآبادي اصفهاني   سن: 15   جنس: دختر   تعداد سوالات بي پاسخ: 2");
    }
    void laterPagesRepeatTheIdentityLine()
    {
        QFETCH(QString, identity);
        Report report = fromJson(kBandTemplate);
        const QStringList body = numberedLines(80, QStringLiteral("body line "));
        QVERIFY(report.setMemoText(QStringLiteral("Body"), body.join(u'\n')).ok());
        QVERIFY(report.setMemoText(QStringLiteral("Id"), identity).ok());
        const ReportPages pages = report.layOut();
        QVERIFY(pages.count() >= 3);
        QStringList printed;
        for (int p = 0; p < pages.count(); ++p) {
            QList<ReportPages::TextLine> heading;
            // The copy made by copyOf has no name of its own, so its lines carry an empty memo
            // name. The page number is set apart by its text.
            for (const ReportPages::TextLine& line : pages.textLines(p))
                if (line.memo.isEmpty() && !line.text.startsWith(QLatin1String("page")))
                    heading << line;
            const QList<ReportPages::TextLine> own = linesOf(pages, p, QStringLiteral("Id"));
            // The first page has the identity line of its own and no copy; the others the copy alone.
            QCOMPARE(own.isEmpty(), p > 0);
            QCOMPARE(heading.isEmpty(), p == 0);
            const QList<ReportPages::TextLine>& shown = p == 0 ? own : heading;
            QString text;
            for (const ReportPages::TextLine& line : shown)
                text += line.text;
            // simplified joins the lines no matter where wrapping split them, and collapses any
            // runs of spaces on both sides.
            QCOMPARE(text.simplified(), identity.simplified());
            const QList<ReportPages::TextLine> lines = linesOf(pages, p, QStringLiteral("Body"));
            QVERIFY(!lines.isEmpty());
            // The blue is the later-pages line at y 11. It must be absent on the first page and
            // lie between the identity copy and the body on every later page.
            const QRectF blueRule = extent(render(pages, p), Qt::blue);
            QCOMPARE(blueRule.isEmpty(), p == 0);
            if (p > 0) {
                QVERIFY(blueRule.top() >= shown.last().rect.bottom());
                QVERIFY(lines.first().rect.top() >= blueRule.bottom());
            }
            for (const ReportPages::TextLine& line : lines)
                printed << line.text;
        }
        // The body lines collected in page order must equal the 80 numbered lines exactly.
        QCOMPARE(printed, body);
    }

    // A list of one-line items longer than a page cannot stay together: it is broken where the
    // page ends, every item printed once.
    void oneLineListsLongerThanAPageStillFlow()
    {
        Report report = fromJson(kBandTemplate);
        const QStringList items = numberedLines(70, QStringLiteral("item "));
        QVERIFY(report.setMemoText(QStringLiteral("Body"), items.join(u'\n')).ok());
        const ReportPages pages = report.layOut();
        QStringList printed;
        for (int p = 0; p < pages.count(); ++p)
            for (const ReportPages::TextLine& line : linesOf(pages, p, QStringLiteral("Body")))
                printed << line.text;
        // Every item is printed once and in order, so the list was broken rather than pushed whole
        // onto a fresh page.
        QCOMPARE(printed, items);
        QVERIFY2(pages.count() <= 3, qPrintable(QString::number(pages.count())));
    }

    void pdfIntoAMissingFolderFailsWithThePath()
    {
        const ReportPages pages = fromJson(kFlowTemplate).layOut();
        const Status written = pages.writePdf(QStringLiteral("/no/such/folder/report.pdf"));
        QVERIFY(!written.ok());
        // Only the presence of the full path in the message is checked; the rest of the wording is
        // left free.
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
            earlier.write("earlier report");
        }
        // A probe write of the same pages gives their exact PDF size, and the probe is then
        // removed so it does not count in the final file listing.
        const QString probe = dir.filePath(QStringLiteral("probe.pdf"));
        QVERIFY(pages.writePdf(probe).ok());
        const qint64 size = QFileInfo(probe).size();
        QVERIFY(QFile::remove(probe));

        Status written = Status::success();
        {
            // The limit sits five bytes under that size and holds only inside this block, so the
            // real write fails near its end and later writes are not limited.
            FileSizeLimit full(size - 5);
            written = pages.writePdf(pdf);
        }
        QVERIFY(!written.ok());
        QVERIFY2(written.error().contains(pdf), qPrintable(written.error()));
        QFile kept(pdf);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("earlier report"));
        // Hidden entries are listed too, so a temporary file left by the failed save would show up
        // here beside report.pdf.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.pdf")});
    }
};

// QTEST_MAIN runs the private slots in the order they are declared, feeding each test from the
// _data function of the same name.
QTEST_MAIN(tst_Report)
#include "tst_Report.moc"
