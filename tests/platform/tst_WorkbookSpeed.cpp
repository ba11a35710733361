// Reading the import's cells from an answer workbook of about 5 MB (the answer sheet with
// many more rows of other data below the answers), how long and how much memory it takes,
// beside the floor of the same run: the same cells from a workbook that holds only them. It
// prints the figures; it asserts no timing, only that the cells read right.

#include "AnswerWorkbook.h"
#include "WorkbookReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>

#include <unistd.h>

namespace {

// The answer sheet: "TORV" in Z3, item i's answer ("1" or "2", as text or number) in row
// i + 1 of column C, then extraRows rows of random numbers and distinct texts, which pack
// poorly, so the file is large while each part stays within what the reader accepts.
bool writeWorkbook(const QString& path, int extraRows)
{
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    if (!workbook)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, AnswerWorkbook::kSheetName.toUtf8().constData());
    worksheet_write_string(sheet, 2, 25, AnswerWorkbook::kCheckText.toUtf8().constData(), nullptr);
    for (int item = 1; item <= AnswerWorkbook::kItemCount; ++item) {
        const lxw_row_t row = lxw_row_t(item);
        if (item % 2)
            worksheet_write_number(sheet, row, 2, 1 + item % 3 % 2, nullptr);
        else
            worksheet_write_string(sheet, row, 2, item % 4 ? "1" : "2", nullptr);
    }
    QRandomGenerator random(5);
    for (int n = 0; n < extraRows; ++n) {
        const lxw_row_t row = lxw_row_t(AnswerWorkbook::kItemCount + 2 + n);
        worksheet_write_number(sheet, row, 0, random.generateDouble(), nullptr);
        worksheet_write_string(sheet, row, 1, QByteArray::number(random.generate64(), 36).constData(), nullptr);
        worksheet_write_number(sheet, row, 2, random.generateDouble() * 1e6, nullptr);
    }
    return workbook_close(workbook) == LXW_NO_ERROR;
}

QStringList wantedAddresses()
{
    QStringList addresses{AnswerWorkbook::kCheckCell};
    for (int item = 1; item <= AnswerWorkbook::kItemCount; ++item)
        addresses << AnswerWorkbook::answerCell(item);
    return addresses;
}

// The peak of resident memory since the last reset, in MB.
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Opens the workbook and reads the import's cells; the fastest of a few rounds, in ms.
double readCells(const QString& path, QStringList& texts)
{
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        const WorkbookReader reader = WorkbookReader::open(path);
        const std::vector<WorkbookText> cells = reader.cellTexts(AnswerWorkbook::kSheetName, wantedAddresses());
        best = std::min(best, timer.nsecsElapsed() / 1e6);
        texts.clear();
        for (const WorkbookText& cell : cells)
            texts << (cell.ok() ? cell.text : QStringLiteral("error: ") + cell.error);
    }
    return best;
}

}  // namespace

class tst_WorkbookSpeed : public QObject {
    Q_OBJECT

private slots:
    void fiveMegabyteSheet()
    {
        QTemporaryDir dir;
        const QString large = dir.filePath(QStringLiteral("large.xlsx"));
        const QString small = dir.filePath(QStringLiteral("small.xlsx"));
        QVERIFY(writeWorkbook(large, 105000));
        QVERIFY(writeWorkbook(small, 0));

        QStringList floorTexts;
        const double floor = readCells(small, floorTexts);
        QStringList texts;
        resetPeak();
        const double before = peakMegabytes();
        const double took = readCells(large, texts);
        const double added = peakMegabytes() - before;
        QCOMPARE(texts, floorTexts);
        QCOMPARE(texts.first(), AnswerWorkbook::kCheckText);
        QCOMPARE(texts.size(), 1 + AnswerWorkbook::kItemCount);
        qInfo("workbook import's cells from a %.1f MB file: %.1f ms, peak +%.0f MB (goal: 50 ms, memory "
              "independent of the file's size)",
              QFileInfo(large).size() / (1024.0 * 1024.0), took, added);
        qInfo("floor, the same cells from a workbook holding only them: %.1f ms", floor);
    }
};

QTEST_GUILESS_MAIN(tst_WorkbookSpeed)
#include "tst_WorkbookSpeed.moc"
