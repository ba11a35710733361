/*
 * Tests that DocxWriter builds a .docx package that reads back whole. Each case makes a writer
 * with a font and a fallback face, adds paragraphs or pictures, saves it through saved() and
 * inspects the result with DocxPackage. The checks cover the required parts, paragraph order and
 * right-to-left direction, characters that XML cannot hold being dropped, the font table's
 * fallback name, and how a picture's extent is scaled against the page's text area. Each save gets
 * its own numbered file, so no case reads another case's package.
 */
#include "DocxPackage.h"
#include "DocxWriter.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace {

const QString kFont = QStringLiteral("B Nazanin");
const QString kFallback = QStringLiteral("Nazli");
// English Metric Units per pixel at 96 dpi: 914400 EMU per inch divided by 96 gives 9525.
constexpr qint64 kEmuPerPixel = 9525;

// A picture whose pixels all differ from their neighbours, so a damaged copy shows.
QImage pattern(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // For example, pixel (37, 100) gets red 259 % 256 = 3, green 300 % 256 = 44 and blue 137.
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 3) % 256, (x + y) % 256));
    }
    return image;
}

}  // namespace

class tst_DocxWriter : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counts saves so that each one gets a fresh name: doc1.docx, doc2.docx, and so on.
    int m_files = 0;

    // A failed save is only logged, so the case fails later at its own checks on what was read.
    DocxPackage saved(const DocxWriter& writer)
    {
        const QString path = m_dir.filePath(QStringLiteral("doc%1.docx").arg(++m_files));
        QString error;
        if (!writer.save(path, error))
            qWarning("save failed: %s", qPrintable(error));
        return DocxPackage::read(path);
    }

private Q_SLOTS:
    // The temporary folder must exist before any case saves into it.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // What a word processor checks before it shows anything.
    void packageIsComplete_data()
    {
        QTest::addColumn<QList<QImage>>("pictures");
        QTest::addColumn<int>("paragraphs");
        // Zero paragraphs checks that an empty body still gets every part. A null picture checks
        // that it still gives a paragraph, but one with no picture.
        QTest::newRow("no paragraph at all") << QList<QImage>() << 0;
        QTest::newRow("text alone") << QList<QImage>() << 3;
        QTest::newRow("a picture between texts") << QList<QImage>{pattern({40, 30})} << 3;
        QTest::newRow("two pictures") << QList<QImage>{pattern({40, 30}), pattern({10, 50})} << 2;
        QTest::newRow("a null picture") << QList<QImage>{QImage()} << 1;
    }

    void packageIsComplete()
    {
        QFETCH(QList<QImage>, pictures);
        QFETCH(int, paragraphs);
        DocxWriter writer(kFont, kFallback);
        for (int i = 0; i < paragraphs; ++i)
            writer.addParagraph(QStringLiteral("بند %1").arg(i));
        for (const QImage& picture : pictures)
            writer.addPicture(picture);

        const DocxPackage package = saved(writer);
        QCOMPARE(package.problems().join(u'\n'), QString());
        for (const char* part : {"[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/_rels/document.xml.rels",
                                 "word/styles.xml", "docProps/core.xml", "docProps/app.xml"})
            QVERIFY2(package.partNames.contains(QLatin1String(part)), part);

        const QList<DocxPackage::Paragraph> read = package.paragraphs();
        // Text paragraphs come first, then one paragraph per picture, null or not. For "two
        // pictures" that is 2 + 2 = 4.
        QCOMPARE(read.size(), paragraphs + pictures.size());
        QStringList media;
        for (qsizetype i = 0; i < read.size(); ++i) {
            QVERIFY(read[i].rightToLeft);
            // Past the text paragraphs, index i maps to pictures[i - paragraphs]. In "a picture
            // between texts", read[3] is pictures[0].
            const bool hasPicture = i >= paragraphs && !pictures[i - paragraphs].isNull();
            QCOMPARE(read[i].picture.isEmpty(), !hasPicture);
            if (hasPicture) {
                QCOMPARE(QImage::fromData(package.part(read[i].picture)), pictures[i - paragraphs]);
                media << read[i].picture;
            }
        }
        // After duplicates are removed, the count must equal the number of non-null pictures, so
        // two pictures must name two distinct media parts.
        media.removeDuplicates();
        QCOMPARE(media.size(), qsizetype(std::count_if(pictures.begin(), pictures.end(), [](const QImage& p) { return !p.isNull(); })));
    }

    // Each run of text is right to left, in the font asked for, with Persian as its language;
    // the text comes back as it went in, but for what a paragraph or XML cannot hold.
    void textComesBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString persian = QStringLiteral("نام و نام خانوادگي: علي‌رضا - سن: 15");
        QTest::newRow("Persian with a joiner and digits") << persian << persian;
        QTest::newRow("blanks at both ends") << QStringLiteral("  فاصله  ") << QStringLiteral("  فاصله  ");
        QTest::newRow("tab stops") << QStringLiteral("\tالف\tب\t") << QStringLiteral("\tالف\tب\t");
        QTest::newRow("markup characters") << QStringLiteral("<b>&amp; \"x\" 'y'") << QStringLiteral("<b>&amp; \"x\" 'y'");
        QTest::newRow("outside the basic plane") << QStringLiteral("a\U0001F600b") << QStringLiteral("a\U0001F600b");
        // XML 1.0 cannot hold U+0001 to U+001F apart from tab, line feed and carriage return, so
        // these characters are expected to vanish.
        QTest::newRow("control characters") << QStringLiteral("a\x01" "b\x0b" "c\x1f") << QStringLiteral("abc");
        // Carriage returns and line feeds inside one paragraph are dropped rather than turned into
        // breaks.
        QTest::newRow("line breaks") << QStringLiteral("الف\r\nب\nج") << QStringLiteral("الفبج");
        QTest::newRow("half a surrogate pair") << (QStringLiteral("x") + QChar(0xD83D) + QStringLiteral("y") + QChar(0xDE00))
                                               << QStringLiteral("xy");
        QTest::newRow("only what XML cannot hold") << QStringLiteral("\x02\r\n") << QString();
    }

    void textComesBack()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        DocxWriter writer(kFont, kFallback);
        writer.addParagraph(text);
        const DocxPackage package = saved(writer);
        QCOMPARE(package.problems().join(u'\n'), QString());
        const QList<DocxPackage::Paragraph> read = package.paragraphs();
        QCOMPARE(read.size(), 1);
        QCOMPARE(read[0].text, expected);
        QVERIFY(read[0].rightToLeft);
        QVERIFY(read[0].runsRightToLeft);
        // When nothing is left of the text, no run carries a font; otherwise exactly one font
        // entry is read.
        QCOMPARE(read[0].fonts.size(), expected.isEmpty() ? 0 : 1);
        for (const QString& font : read[0].fonts)
            QCOMPARE(font, kFont);
        for (const QString& language : read[0].languages)
            QCOMPARE(language, QStringLiteral("fa-IR"));
    }

    // A reader without the font learns which face stands in for it.
    void fontTableNamesTheFallback()
    {
        DocxWriter writer(kFont, kFallback);
        writer.addParagraph(QStringLiteral("متن"));
        // The loop keeps the last font and altName it meets, so the check holds when the last font
        // element names kFont.
        QXmlStreamReader xml(saved(writer).part(QStringLiteral("word/fontTable.xml")));
        QString font;
        QString alternative;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"font")
                font = xml.attributes().value(xml.namespaceUri().toString(), QLatin1String("name")).toString();
            if (xml.name() == u"altName")
                alternative = xml.attributes().value(xml.namespaceUri().toString(), QLatin1String("val")).toString();
        }
        QCOMPARE(font, kFont);
        QCOMPARE(alternative, kFallback);
    }

    // A picture keeps its proportions and is as large as it is, or as the text area allows.
    void pictureSize_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<qreal>("pixelRatio");
        QTest::addColumn<QString>("limit");  // "", "width" or "height": the side that fills the text area
        QTest::newRow("narrower than the text area") << QSize(200, 100) << 1.0 << "";
        QTest::newRow("exactly one pixel") << QSize(1, 1) << 1.0 << "";
        // 740 × 9525 = 7,048,500 EMU across, which this row expects the text area's width to cap.
        QTest::newRow("the profile window, wider than the text area") << QSize(740, 560) << 1.0 << "width";
        QTest::newRow("a thin strip wider than the page") << QSize(3000, 2) << 1.0 << "width";
        QTest::newRow("taller than the page") << QSize(300, 3000) << 1.0 << "height";
        // At ratio 2, 800 × 400 pixels is 400 × 200 logical pixels, or 3,810,000 × 1,905,000 EMU.
        QTest::newRow("captured on a double-density screen") << QSize(800, 400) << 2.0 << "";
    }

    void pictureSize()
    {
        QFETCH(QSize, pixels);
        QFETCH(qreal, pixelRatio);
        QFETCH(QString, limit);
        QImage picture = pattern(pixels);
        picture.setDevicePixelRatio(pixelRatio);
        DocxWriter writer(kFont, kFallback);
        writer.addPicture(picture);
        const DocxPackage package = saved(writer);
        QCOMPARE(package.problems().join(u'\n'), QString());
        const DocxPackage::Paragraph paragraph = package.paragraphs().value(0);
        const QSize extent = paragraph.extent;
        const QSize area = package.textArea();
        // The text area must be portrait, taller than wide, for the height-limited row to reach
        // the area's height.
        QVERIFY(area.width() > 5'000'000 && area.height() > area.width());

        if (limit.isEmpty()) {
            // For example, 200 × 100 at ratio 1 gives 1,905,000 × 952,500 EMU.
            QCOMPARE(extent, (QSizeF(pixels) / pixelRatio * double(kEmuPerPixel)).toSize());
        } else if (limit == QLatin1String("width")) {
            QCOMPARE(extent.width(), area.width());
            QVERIFY(extent.height() <= area.height());
        } else {
            QCOMPARE(extent.height(), area.height());
            QVERIFY(extent.width() <= area.width());
        }
        // Proportions kept to the rounding of one side.
        const double expectedHeight = double(extent.width()) * pixels.height() / pixels.width();
        // The tolerance is one EMU of rounding on the height plus the width's rounding scaled by
        // the aspect ratio. For the 3000 × 2 strip that is about 1.00067.
        QVERIFY2(std::abs(extent.height() - expectedHeight) <= 1.0 + double(pixels.height()) / pixels.width(),
                 qPrintable(QStringLiteral("%1 x %2").arg(extent.width()).arg(extent.height())));
        // The picture itself goes in whole, pixel for pixel.
        QCOMPARE(QImage::fromData(package.part(paragraph.picture)), pattern(pixels));
    }
};

QTEST_MAIN(tst_DocxWriter)
#include "tst_DocxWriter.moc"
