// Several cells of an .xlsx sheet at once: the sheet is read only down to the cells asked
// for and the shared strings only as far as they use them, and what comes back is what
// asking cell by cell gives, whatever pieces the part inflates in.

#include "WorkbookFixtures.h"
#include "WorkbookReader.h"

#include <QTemporaryDir>
#include <QTest>

using namespace WorkbookFixtures;

namespace {

const QByteArray kStart = R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
const QByteArray kEnd = "</sheetData></worksheet>";

// Rows 1 to count, each with a number in A, a shared string in B and an inline text in C,
// long enough that the part inflates in many pieces.
QByteArray longSheet(int count)
{
    QByteArray xml = kStart;
    for (int r = 1; r <= count; ++r) {
        const QByteArray n = QByteArray::number(r);
        xml += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + ".5</v></c><c r=\"B" + n + "\" t=\"s\"><v>"
            + QByteArray::number(r % 3) + "</v></c><c r=\"C" + n + "\" t=\"inlineStr\"><is><t>text of row " + n
            + "</t></is></c></row>";
    }
    return xml + kEnd;
}

// A cell whose text holds "</row>" in a CDATA section that ends the first piece the part
// inflates in (64 KiB), so the reader is cut off inside the cell and must read the part whole.
QByteArray rowEndTagAtPieceEnd()
{
    const QByteArray before = kStart + R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)";
    const QByteArray between = R"(</t></is></c></row><row r="2"><c r="C2" t="inlineStr"><is><t><![CDATA[a</row>)";
    const qsizetype padding = 65530 - before.size() - between.size();
    return before + QByteArray(padding, 'x') + between + QByteArray(100, 'b') + "]]></t></is></c></row>" + kEnd;
}

}  // namespace

class tst_WorkbookStreaming : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_files = 0;

    QString write(const QList<QPair<QString, QByteArray>>& parts)
    {
        const QString file = m_dir.filePath(QStringLiteral("w%1.xlsx").arg(++m_files));
        return writeZip(file, parts) ? file : QString();
    }

private slots:
    void sameAsCellByCell_data()
    {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QStringList>("addresses");
        const QStringList kinds = {QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("C1"), QStringLiteral("D1"),
                                   QStringLiteral("A2"), QStringLiteral("B2"), QStringLiteral("C2"), QStringLiteral("D2"),
                                   QStringLiteral("A3"), QStringLiteral("B3"), QStringLiteral("C3"), QStringLiteral("B9"),
                                   QStringLiteral("C9"), QStringLiteral("D9"), QStringLiteral("Z99"), QStringLiteral("1A")};
        QTest::newRow("every kind of cell") << handMadeSheet() << kinds;
        // Out of order the rows are read to the end, and a cell given twice keeps the last.
        QTest::newRow("rows out of order")
            << kStart + R"(<row r="5"><c r="C5"><v>1</v></c></row><row r="2"><c r="C2"><v>2</v></c></row>)"
                   R"(<row r="9"/><row r="2"><c r="C2"><v>3</v></c></row>)" + kEnd
            << QStringList{QStringLiteral("C2"), QStringLiteral("C5")};
        // An end tag of a row inside a cell's text, where the part could be cut.
        QTest::newRow("row end tag inside a cell")
            << kStart + R"(<row r="2"><c r="C2" t="inlineStr"><is><t><![CDATA[a</row>b]]></t></is></c></row>)" + kEnd
            << QStringList{QStringLiteral("C2")};
        QTest::newRow("row end tag inside a cell at a piece's end")
            << rowEndTagAtPieceEnd() << QStringList{QStringLiteral("A1"), QStringLiteral("C2")};
        QTest::newRow("many pieces") << longSheet(4000)
                                     << QStringList{QStringLiteral("A1"), QStringLiteral("B1500"), QStringLiteral("C2999"),
                                                    QStringLiteral("C4000"), QStringLiteral("A4001")};
    }

    void sameAsCellByCell()
    {
        QFETCH(QByteArray, sheet);
        QFETCH(QStringList, addresses);
        const QString file = write(handMadePackage(sheet));
        const WorkbookReader atOnce = WorkbookReader::open(file);
        const WorkbookReader oneByOne = WorkbookReader::open(file);
        QVERIFY2(atOnce.ok(), qPrintable(atOnce.error()));
        const std::vector<WorkbookText> texts = atOnce.cellTexts(QStringLiteral("data"), addresses);
        QCOMPARE(texts.size(), std::size_t(addresses.size()));
        for (qsizetype i = 0; i < addresses.size(); ++i) {
            const WorkbookText expected = oneByOne.cellText(QStringLiteral("Data"), addresses[i]);
            QCOMPARE(texts[std::size_t(i)].text, expected.text);
            QCOMPARE(texts[std::size_t(i)].error, expected.error);
        }
        QVERIFY(!atOnce.cellTexts(QStringLiteral("Other"), addresses).front().ok());
    }

    // What lies below the cells asked for is never read: neither a broken cell further down
    // the sheet nor a broken shared string after the last one used.
    void readsNoFurtherThanNeeded()
    {
        const QByteArray sheet = kStart + R"(<row r="2"><c r="C2" t="s"><v>1</v></c></row><row r="3"><c r="C3"><v>2</v></c></row>)"
                                          R"(<row r="10"><c r="1A"><v>1</v></c></row>)" + kEnd;
        const QByteArray strings = R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                                   R"(<si><t>zero</t></si><si><t>one</t></si><si><t>two</t><si>)";
        const QString file = write(handMadePackage(sheet, strings));
        const WorkbookReader reader = WorkbookReader::open(file);
        QVERIFY2(reader.ok(), qPrintable(reader.error()));
        const std::vector<WorkbookText> texts =
            reader.cellTexts(QStringLiteral("Data"), {QStringLiteral("C2"), QStringLiteral("C3"), QStringLiteral("C4")});
        QCOMPARE(texts.size(), std::size_t(3));
        QCOMPARE(texts[0].text, QStringLiteral("one"));
        QCOMPARE(texts[1].text, QStringLiteral("2"));
        QVERIFY(texts[2].ok() && texts[2].text.isEmpty());
        // Cell by cell the whole sheet is read, and its fault found.
        QVERIFY(!WorkbookReader::open(file).cellText(QStringLiteral("Data"), QStringLiteral("C2")).ok());
        // A fault above or among the cells asked for still counts.
        const std::vector<WorkbookText> withFault =
            reader.cellTexts(QStringLiteral("Data"), {QStringLiteral("C2"), QStringLiteral("A10")});
        QVERIFY(!withFault[0].ok() && !withFault[1].ok());
    }
};

QTEST_GUILESS_MAIN(tst_WorkbookStreaming)
#include "tst_WorkbookStreaming.moc"
