/*
 * Tests WorkbookReader on xlsx and xls files. A generated xlsx fixture and a committed xls twin
 * made from it must give the same texts for the same cells, whatever the file extension says.
 * Hand-made packages cover the cell kinds. Broken, oversized or specially shaped inputs must
 * either be refused at open or fail the one cell read that needs them, quickly and within a memory
 * bound. Truncated and randomly damaged copies of both fixtures must never crash. All files are
 * written into one temporary folder that lives as long as the test object.
 */
#include "NumberText.h"
#include "WorkbookFixtures.h"
#include "WorkbookLimits.h"
#include "WorkbookReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace WorkbookFixtures;

namespace {

const QString kSheet = AnswerWorkbook::kSheetName;

void expectRefused(const QString& path)
{
    // A refused reader must still answer cellText with a failure rather than crash, as the last
    // check below shows.
    const WorkbookReader reader = WorkbookReader::open(path);
    QVERIFY2(!reader.ok(), qPrintable(path));
    QVERIFY(!reader.error().isEmpty());
    QVERIFY(!reader.cellText(kSheet, QStringLiteral("Z3")).ok());
}

// Reads everything the import reads; the values do not matter, only that nothing breaks.
// Gives whether the whole answer sheet came through.
bool readEverything(const QString& path)
{
    const WorkbookReader reader = WorkbookReader::open(path);
    if (!reader.ok())
        return false;
    // The check cell is read on the named sheet, as the import reads it.
    bool all = reader.cellText(kSheet, AnswerWorkbook::kCheckCell).ok();
    for (const QString& name : reader.sheetNames()) {
        for (int item = 1; item <= AnswerWorkbook::kItemCount; ++item)
            all = reader.cellText(name, AnswerWorkbook::answerCell(item)).ok() && all;
    }
    // The result is true only if every read succeeded and the answer sheet exists.
    return all && reader.hasSheet(kSheet);
}

// Resident memory as the kernel counts it for this process, in bytes: the peak since the
// last resetPeak(), or the present figure. -1 where the system does not tell.
qint64 residentBytes(const char* field)
{
    // Only Linux has this file; elsewhere the open fails and -1 is given.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // The write must take exactly one byte. A failure tells the caller to skip the memory check.
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

}  // namespace

class tst_WorkbookReader : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_xlsx;

    // Every file the tests write goes into the temporary folder, so nothing is left behind after
    // the run.
    QString path(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_xlsx = path(QStringLiteral("answers.xlsx"));
        // This generated xlsx is the fixture that both the xls twin and several tests below start
        // from.
        QVERIFY(write(m_xlsx, twin()));
        // How the committed .xls twin was made: this file, converted by a spreadsheet program.
        const QString keep = qEnvironmentVariable("TORV_SAVE_TWIN_XLSX");
        // The copy is made only when the variable names a target.
        if (!keep.isEmpty())
            QVERIFY(QFile::copy(m_xlsx, keep));
        // The xls twin is committed with the sources and is not generated, so it must already
        // exist.
        QVERIFY(QFile::exists(twinXlsPath()));
    }

    void sameAnswersFromEveryFormat_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<WorkbookReader::Format>("format");
        Content inlineStrings = twin();
        // The same content, with the strings stored in the cells instead of in the shared string
        // table.
        inlineStrings.inlineStrings = true;
        QVERIFY(write(path(QStringLiteral("inline.xlsx")), inlineStrings));
        QVERIFY(QFile::copy(m_xlsx, path(QStringLiteral("xlsx-named.xls"))));
        // The copies under swapped extensions are read in the format their content shows, as the
        // rows below expect.
        QVERIFY(QFile::copy(twinXlsPath(), path(QStringLiteral("xls-named.xlsx"))));
        QTest::newRow("xlsx, shared strings") << m_xlsx << WorkbookReader::Format::Xlsx;
        QTest::newRow("xlsx, inline strings") << path(QStringLiteral("inline.xlsx")) << WorkbookReader::Format::Xlsx;
        QTest::newRow("xls twin") << twinXlsPath() << WorkbookReader::Format::Xls;
        QTest::newRow("xlsx named .xls") << path(QStringLiteral("xlsx-named.xls")) << WorkbookReader::Format::Xlsx;
        QTest::newRow("xls named .xlsx") << path(QStringLiteral("xls-named.xlsx")) << WorkbookReader::Format::Xls;
    }

    void sameAnswersFromEveryFormat()
    {
        QFETCH(QString, file);
        QFETCH(WorkbookReader::Format, format);
        const WorkbookReader reader = WorkbookReader::open(file);
        QVERIFY2(reader.ok(), qPrintable(reader.error()));
        QCOMPARE(reader.format(), format);
        // The sheet names come in workbook order.
        QCOMPARE(reader.sheetNames(), QStringList({QStringLiteral("راهنما"), kSheet}));
        // Z3 holds the TORV marker in each variant.
        QCOMPARE(reader.cellText(kSheet, QStringLiteral("Z3")).text, QStringLiteral("TORV"));
        const AnswerSheet expected = twinCellTexts();
        for (int item = 1; item <= AnswerWorkbook::kItemCount; ++item) {
            const WorkbookText cell = reader.cellText(kSheet, AnswerWorkbook::answerCell(item));
            QVERIFY2(cell.ok(), qPrintable(cell.error));
            QVERIFY2(cell.text == expected[item - 1],
                     qPrintable(QStringLiteral("item %1: '%2' instead of '%3'").arg(item).arg(cell.text, expected[item - 1])));
        }
        // Sheets are told apart by name, whatever their case.
        QCOMPARE(reader.cellText(QStringLiteral("راهنما"), QStringLiteral("C2")).text, QStringLiteral("9"));
        // A lower-case sheet name and an absolute reference with dollar signs both still find the
        // cell.
        QCOMPARE(reader.cellText(kSheet.toLower(), QStringLiteral("$C$3")).text, QStringLiteral("2"));
        // Beyond the used range a cell is empty, not an error.
        const WorkbookText far = reader.cellText(kSheet, QStringLiteral("XFD1048576"));
        QVERIFY(far.ok());
        QCOMPARE(far.text, QString());
    }

    void blankWorkbookWeHandOut()
    {
        // The blank workbook shipped with the sources must show its check text and no answer in
        // any item.
        const WorkbookReader reader = WorkbookReader::open(QStringLiteral(TORV_SOURCE_DIR "/data/workbook/TORV-160.xlsx"));
        QVERIFY2(reader.ok(), qPrintable(reader.error()));
        QVERIFY(reader.hasSheet(kSheet));
        QCOMPARE(reader.cellText(kSheet, AnswerWorkbook::kCheckCell).text, AnswerWorkbook::kCheckText);
        for (int item = 1; item <= AnswerWorkbook::kItemCount; ++item)
            QCOMPARE(reader.cellText(kSheet, AnswerWorkbook::answerCell(item)).text, QString());
        QCOMPARE(reader.cellText(kSheet, QStringLiteral("A161")).text, QStringLiteral("160"));
    }

    void cellKinds_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("shared string") << "A1" << "plain" << true;
        QTest::newRow("rich text without phonetic run") << "B1" << "rich " << true;
        QTest::newRow("escaped character") << "C1" << "ABC" << true;
        QTest::newRow("empty cell element") << "D1" << "" << true;
        QTest::newRow("decimal number") << "A2" << "2.5" << true;
        // The expected text is what NumberText::text gives for 1e20, not a literal.
        QTest::newRow("large number") << "B2" << NumberText::text(1e20) << true;
        QTest::newRow("true") << "C2" << "TRUE" << true;
        QTest::newRow("false") << "D2" << "FALSE" << true;
        QTest::newRow("row and cell without reference") << "A3" << "7" << true;
        QTest::newRow("inline string") << "B3" << "in line" << true;
        QTest::newRow("formula: stored result only") << "C3" << "cached" << true;
        // Every failing row must also leave the text empty.
        QTest::newRow("error value") << "B9" << "" << false;
        QTest::newRow("shared string out of range") << "C9" << "" << false;
        QTest::newRow("number that is none") << "D9" << "" << false;
        QTest::newRow("bad address") << "9C" << "" << false;
        QTest::newRow("row 0") << "C0" << "" << false;
        // XFE is one column past XFD, the last column.
        QTest::newRow("column beyond XFD") << "XFE1" << "" << false;
        // Row 1048577 is one past the last row.
        QTest::newRow("row beyond the sheet") << "C1048577" << "" << false;
    }

    void cellKinds()
    {
        QFETCH(QString, address);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        const QString file = path(QStringLiteral("handmade.xlsx"));
        // The hand-made file is built by the first row and reused by the rest, since the temporary
        // folder keeps it.
        if (!QFile::exists(file))
            QVERIFY(writeZip(file, handMadePackage(handMadeSheet())));
        const WorkbookReader reader = WorkbookReader::open(file);
        QVERIFY2(reader.ok(), qPrintable(reader.error()));
        const WorkbookText cell = reader.cellText(QStringLiteral("Data"), address);
        QCOMPARE(cell.ok(), ok);
        QCOMPARE(cell.text, text);
        // A sheet name the package lacks fails for every address.
        QVERIFY(!reader.cellText(QStringLiteral("Other"), address).ok());
    }

    void refusesWhatIsNoWorkbook_data()
    {
        QTest::addColumn<QString>("file");
        auto make = [this](const QString& name, const QByteArray& bytes) {
            const QString file = path(name);
            writeBytes(file, bytes);
            return file;
        };
        QByteArray random(4096, '\0');
        // A fixed seed gives the same random bytes on every run.
        QRandomGenerator generator(7);
        for (char& c : random)
            c = char(generator.bounded(256));
        const QByteArray xlsx = readAll(m_xlsx);
        QByteArray brokenDirectory = xlsx;
        // Overwrites the 178 bytes before the last 22 with one constant byte. The last 22 bytes,
        // where a zip without a comment keeps its end-of-directory record, stay intact.
        for (qsizetype i = brokenDirectory.size() - 200; i < brokenDirectory.size() - 22; ++i)
            brokenDirectory[i] = char(0x5A);

        QTest::newRow("missing file") << path(QStringLiteral("nothing-here.xlsx"));
        QTest::newRow("empty file") << make(QStringLiteral("empty.xlsx"), {});
        QTest::newRow("random bytes") << make(QStringLiteral("random.xlsx"), random);
        QTest::newRow("text") << make(QStringLiteral("text.xls"), "C2;1\nC3;2\n");
        QTest::newRow("zip magic, then random") << make(QStringLiteral("zipnoise.xlsx"), "PK\x03\x04" + random);
        QTest::newRow("compound file magic, then random")
            << make(QStringLiteral("olenoise.xls"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + random);
        QTest::newRow("broken zip directory") << make(QStringLiteral("brokendir.xlsx"), brokenDirectory);
        // Half the bytes, so the directory at the end of the zip is gone.
        QTest::newRow("half a zip") << make(QStringLiteral("half.xlsx"), xlsx.left(xlsx.size() / 2));
        const QString unrelated = path(QStringLiteral("unrelated.xlsx"));
        // A well-formed zip that holds no workbook part.
        QVERIFY(writeZip(unrelated, {{QStringLiteral("readme.txt"), "hello"}}));
        QTest::newRow("zip without a workbook") << unrelated;
        const QString big = path(QStringLiteral("big.xlsx"));
        {
            QFile file(big);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("PK\x03\x04");
            // Only the magic is written and the file is then grown with zeros to one byte past the
            // limit, so the refusal has to come from the size alone.
            QVERIFY(file.resize(WorkbookReader::kMaxFileBytes + 1));
        }
        QTest::newRow("larger than the limit") << big;
        // Not regular files: a pipe nobody writes to would keep an open waiting for ever,
        // and a device would give bytes without end.
        const QString pipe = path(QStringLiteral("pipe.xlsx"));
        // mkfifo is a POSIX call; it must succeed for the pipe row to mean anything.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QTest::newRow("named pipe") << pipe;
        QTest::newRow("endless device") << QStringLiteral("/dev/zero");
        QTest::newRow("folder") << m_dir.path();
    }

    void refusesWhatIsNoWorkbook()
    {
        QFETCH(QString, file);
        QElapsedTimer timer;
        timer.start();
        expectRefused(file);
        // Every refusal must come within a second, including the pipe and the endless device.
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    }

    // Parts whose shape would keep the XML reader busy for minutes or fill memory: each is
    // refused at once, costing no more than a few times the part's own size.
    void crushingShapesAreRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("budgetMs");
        auto make = [this](const char* name, const QList<QPair<QString, QByteArray>>& parts, int budgetMs) {
            const QString file = path(QString::fromLatin1(name));
            QVERIFY(writeZip(file, parts));
            // The packed file stays under 1 MiB, so any cost comes from the shape of its parts,
            // not from the bytes on disk.
            QVERIFY(QFileInfo(file).size() < 1024 * 1024);
            QTest::newRow(name) << file << budgetMs;
        };
        make("160000 attributes on a row", handMadePackage(manyAttributesSheet(160'000)), 1000);
        make("5.5 million unclosed elements in the shared strings",
             handMadePackage(handMadeSheet(), unclosedStrings(5'500'000)), 1000);
        make("64 levels declaring 16 namespaces each", handMadePackage(namespacesInScopeSheet(64, 16)), 1000);
        // Counting them means going through 8 MB of them, which takes its time, the more so
        // in the sanitizer build; the point is that it ends, and in little memory.
        make("elements beyond the bound",
             handMadePackage(manyElementsSheet(WorkbookLimits::kMaxElementsPerPart + 1)), 5000);
    }

    void crushingShapesAreRefusedAtOnce()
    {
        QFETCH(QString, file);
        QFETCH(int, budgetMs);
        // Resetting the peak first makes VmHWM, read at the end, measure only this open and read.
        const bool measured = resetPeak();
        const qint64 before = residentBytes("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        const WorkbookReader reader = WorkbookReader::open(file);
        // The package itself opens; its shaped part fails only on the read that needs it.
        QVERIFY2(reader.ok(), qPrintable(reader.error()));
        const WorkbookText cell = reader.cellText(QStringLiteral("Data"), QStringLiteral("C2"));
        const qint64 elapsed = timer.elapsed();
        QVERIFY(!cell.ok());
        QCOMPARE(cell.text, QString());
        QVERIFY2(elapsed < budgetMs, qPrintable(QStringLiteral("%1 ms: %2").arg(elapsed).arg(cell.error)));
        // Both timing checks have already run; only the memory check is skipped.
        if (!measured || before < 0)
            QSKIP("this system does not tell a process its peak memory");
        // The largest part may inflate to 16 MiB; the reader once took 1 GB for such a file.
        const qint64 grown = residentBytes("VmHWM:") - before;
        QVERIFY2(grown < 8 * WorkbookLimits::kMaxPartBytes, qPrintable(QStringLiteral("%1 MB").arg(grown >> 20)));
    }

    // Parts that would take unbounded memory or time fail the one read that needs them.
    void hostilePartsFailTheirRead_data()
    {
        QTest::addColumn<QByteArray>("sheetXml");
        QTest::newRow("inflates past the part limit") << inflatingSheet(20 * 1024 * 1024);
        QTest::newRow("entity definitions") << entityDefinitionsSheet();
        // The cell element is never closed, and neither are sheetData and worksheet.
        QTest::newRow("malformed xml") << QByteArray("<worksheet><sheetData><row r=\"2\"><c r=\"C2\"><v>1</v></row>");
        // A cell reference with the row before the column.
        QTest::newRow("bad cell reference")
            << QByteArray("<worksheet><sheetData><row r=\"2\"><c r=\"2C\"><v>1</v></c></row></sheetData></worksheet>");
    }

    void hostilePartsFailTheirRead()
    {
        QFETCH(QByteArray, sheetXml);
        const QString file = path(QStringLiteral("hostile.xlsx"));
        QVERIFY(writeZip(file, handMadePackage(sheetXml)));
        QVERIFY(QFileInfo(file).size() < 1024 * 1024);
        const WorkbookReader reader = WorkbookReader::open(file);
        QVERIFY2(reader.ok(), qPrintable(reader.error()));
        // Only the read of C2 fails, and it gives empty text.
        const WorkbookText cell = reader.cellText(QStringLiteral("Data"), QStringLiteral("C2"));
        QVERIFY(!cell.ok());
        QCOMPARE(cell.text, QString());
    }

    // Every cut of either fixture is refused or fails a read; none may crash.
    void truncatedFilesNeverCrash_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("xlsx") << m_xlsx;
        QTest::newRow("xls") << twinXlsPath();
    }

    void truncatedFilesNeverCrash()
    {
        QFETCH(QString, source);
        const QByteArray bytes = readAll(source);
        QVERIFY(bytes.size() > 1000);
        const QString cut = path(QStringLiteral("cut"));
        QList<qsizetype> lengths;
        // The step grows with the length: 0 to 16 one byte apart, then 18, 20 and so on, about one
        // sixteenth of n apart, so small cuts are dense and large ones stay few.
        for (qsizetype n = 0; n < bytes.size(); n += 1 + n / 16)
            lengths << n;
        // Also each of the 39 cuts just short of the whole file, which lose a little of the data
        // at the end of the file.
        for (qsizetype n = bytes.size() - 1; n > bytes.size() - 40; --n)
            lengths << n;
        for (const qsizetype n : std::as_const(lengths)) {
            QVERIFY(writeBytes(cut, bytes.left(n)));
            // Each cut must fail to open or fail at least one read; a cut that reads whole is an
            // error.
            QVERIFY2(!readEverything(cut), qPrintable(QStringLiteral("%1 bytes of %2 read whole").arg(n).arg(bytes.size())));
        }
    }

    // Damage inside the file: flipped bytes anywhere. Only the absence of a crash (or,
    // in the sanitizer build, of a bad memory access) is checked.
    void damagedFilesNeverCrash_data() { truncatedFilesNeverCrash_data(); }

    void damagedFilesNeverCrash()
    {
        QFETCH(QString, source);
        const QByteArray bytes = readAll(source);
        const QString damaged = path(QStringLiteral("damaged"));
        // A fixed seed repeats the same damage on every run.
        QRandomGenerator generator(2024);
        // Each .xls read forks, which is slow in the sanitizer build; FreeXL itself is not
        // instrumented there, so fewer rounds lose little.
        int rounds = 150;
#ifdef TORV_SANITIZED
        if (source.endsWith(QLatin1String(".xls")))
            rounds = 25;
#endif
        for (int round = 0; round < rounds; ++round) {
            QByteArray copy = bytes;
            // Between one and eight bytes are changed per round.
            const int flips = 1 + int(generator.bounded(8));
            for (int i = 0; i < flips; ++i)
                copy[qsizetype(generator.bounded(quint32(copy.size())))] = char(generator.bounded(256));
            QVERIFY(writeBytes(damaged, copy));
            // The result is ignored; only getting through the reads matters.
            readEverything(damaged);
        }
    }
};

// No GUI application is needed to read workbooks.
QTEST_GUILESS_MAIN(tst_WorkbookReader)
#include "tst_WorkbookReader.moc"
