#pragma once

#include "AnswerRepository.h"
#include "AnswerWorkbook.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <array>

// Answer workbooks written by a third-party writer (libxlsxwriter), so that the reader
// is checked against files no code of ours produced.
namespace WorkbookFixtures {

struct CellValue {
    enum class Kind { Blank, Number, String, Boolean } kind = Kind::Blank;
    double number = 0;
    QString text;

    static CellValue ofNumber(double n) { return {Kind::Number, n, {}}; }
    static CellValue ofString(const QString& s) { return {Kind::String, 0, s}; }
    static CellValue ofBoolean(bool b) { return {Kind::Boolean, b ? 1.0 : 0.0, {}}; }
};

struct Content {
    QString sheetName = AnswerWorkbook::kSheetName;
    CellValue check = CellValue::ofString(AnswerWorkbook::kCheckText);
    std::array<CellValue, AnswerWorkbook::kItemCount> answers{};
    bool inlineStrings = false;  // the writer's constant-memory mode writes strings inline
};

// The answers of the committed .xls twin (tests/fixtures/workbook/answers.xls): numbers
// and texts, 0, blanks and texts with blanks around them, behind a first sheet that
// holds other values in the same cells.
Content twin();
// What reading the twin's answer cells gives, and what the import stores from them.
AnswerSheet twinCellTexts();
AnswerSheet twinStored();

bool write(const QString& path, const Content& content);

QByteArray readAll(const QString& path);
bool writeBytes(const QString& path, const QByteArray& bytes);
// A zip archive holding exactly these parts (deflated), written with libzip.
bool writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts);

QString twinXlsPath();

// A package by hand, its one worksheet "Data" given as XML, for the corners of the
// format that writers seldom produce; and worksheets made to hurt a reader.
QList<QPair<QString, QByteArray>> handMadePackage(const QByteArray& sheetXml);
// The same with its shared strings part given as well.
QList<QPair<QString, QByteArray>> handMadePackage(const QByteArray& sheetXml, const QByteArray& stringsXml);
QByteArray handMadeSheet();
QByteArray entityDefinitionsSheet();
QByteArray inflatingSheet(qsizetype blanks);

// Parts shaped to cost an XML reader time or memory out of all proportion to their size.
// A row element with that many distinct attributes.
QByteArray manyAttributesSheet(int attributes);
// Shared strings whose one item opens that many elements and closes none.
QByteArray unclosedStrings(qsizetype depth);
// Nested elements, each declaring perElement namespaces, around cells of the usual kind.
QByteArray namespacesInScopeSheet(int depth, int perElement);
// A sheet of that many empty elements.
QByteArray manyElementsSheet(qsizetype elements);

}  // namespace WorkbookFixtures
