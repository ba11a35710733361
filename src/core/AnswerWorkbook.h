#pragma once

#include <QString>

// The layout of the answer workbook that we hand out blank and read back filled in.
// The generator of the blank workbook and the import both take it from here.
namespace AnswerWorkbook {

// The worksheet that carries the answers; its name marks a workbook as ours.
inline const QString kSheetName = QStringLiteral("TORV-160");

// A second check on that sheet: this cell must hold exactly this text.
inline const QString kCheckCell = QStringLiteral("Z3");
inline const QString kCheckText = QStringLiteral("TORV");

// Item i (1 to 160) stands in column C, row i + 1.
inline constexpr int kItemCount = 160;
inline const QString kAnswerColumn = QStringLiteral("C");
inline constexpr int kFirstAnswerRow = 2;

inline QString answerCell(int item)
{
    return kAnswerColumn + QString::number(item + kFirstAnswerRow - 1);
}

// Where the update host serves the blank workbook (zipped).
inline const QString kDownloadPath = QStringLiteral("/Soft/torv/TORV-160-Excel.zip");

}  // namespace AnswerWorkbook
