/*
 * Produces answer workbooks and raw package parts for reader tests. write() drives libxlsxwriter
 * from a Content and puts a decoy sheet before the answer sheet. twin() describes the answers of
 * the committed .xls fixture, and twinCellTexts() and twinStored() derive from it what a reader
 * sees and what the import keeps. The other helpers write bytes or zip archives and build
 * hand-made parts and outsized XML.
 */
#include "WorkbookFixtures.h"

#include <QDir>
#include <QFile>

#include <xlsxwriter.h>
#include <zip.h>

namespace WorkbookFixtures {

namespace {

const QString kFirstSheet = QStringLiteral("راهنما");

lxw_row_t rowOf(int item)
{
    // libxlsxwriter counts rows from 0. Item 1 lands on zero-based row kFirstAnswerRow − 1, which
    // is sheet row kFirstAnswerRow, and each later item goes one row lower.
    return lxw_row_t(item + AnswerWorkbook::kFirstAnswerRow - 2);
}

void writeCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const CellValue& value)
{
    // Blank writes nothing, so the cell is absent from the file rather than an empty string. A
    // Boolean is true for any nonzero number.
    switch (value.kind) {
    case CellValue::Kind::Blank: break;
    case CellValue::Kind::Number: worksheet_write_number(sheet, row, column, value.number, nullptr); break;
    case CellValue::Kind::String:
        worksheet_write_string(sheet, row, column, value.text.toUtf8().constData(), nullptr);
        break;
    case CellValue::Kind::Boolean: worksheet_write_boolean(sheet, row, column, value.number != 0, nullptr); break;
    }
}

}  // namespace

Content twin()
{
    Content content;
    for (int item = 1; item <= AnswerWorkbook::kItemCount; ++item) {
        CellValue& cell = content.answers[item - 1];
        // The six-step cycle gives items 1 and 2 the numbers 1 and 2, items 3 and 4 the texts "1"
        // and "2", item 5 the number 0 and item 6 a blank, and then repeats.
        switch (item % 6) {
        case 0: cell = {}; break;
        case 1: cell = CellValue::ofNumber(1); break;
        case 2: cell = CellValue::ofNumber(2); break;
        case 3: cell = CellValue::ofString(QStringLiteral("1")); break;
        case 4: cell = CellValue::ofString(QStringLiteral("2")); break;
        default: cell = CellValue::ofNumber(0); break;
        }
    }
    // Indices count from 0, so items 10, 11 and 160 are overridden with padded texts and the text
    // "0".
    content.answers[9] = CellValue::ofString(QStringLiteral(" 1 "));
    content.answers[10] = CellValue::ofString(QStringLiteral("0"));
    content.answers[159] = CellValue::ofString(QStringLiteral("2 "));
    return content;
}

AnswerSheet twinCellTexts()
{
    const Content content = twin();
    AnswerSheet texts;
    for (int i = 0; i < AnswerWorkbook::kItemCount; ++i) {
        const CellValue& cell = content.answers[i];
        if (cell.kind == CellValue::Kind::Number)
            texts[i] = QString::number(cell.number);
        else if (cell.kind == CellValue::Kind::String)
            texts[i] = cell.text;
    }
    return texts;
}

AnswerSheet twinStored()
{
    AnswerSheet stored = twinCellTexts();
    for (QString& answer : stored) {
        // Item 10's " 1 " becomes "1", while both the number 0 and the text "0" end up as no
        // answer.
        answer = answer.trimmed();
        if (answer == u"0")
            answer.clear();
    }
    return stored;
}

bool write(const QString& path, const Content& content)
{
    lxw_workbook_options options{};
    options.constant_memory = content.inlineStrings ? LXW_TRUE : LXW_FALSE;
    const QByteArray tmp = QDir::tempPath().toUtf8();
    // tmp lives until the function returns, so the folder pointer handed to the writer stays valid
    // through workbook_close.
    options.tmpdir = const_cast<char*>(tmp.constData());
    lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!workbook)
        return false;

    // A first sheet with other values where the answers stand, so reading the wrong
    // sheet shows.
    lxw_worksheet* first = workbook_add_worksheet(workbook, kFirstSheet.toUtf8().constData());
    // Column index 2 is column C, the column the answers use on the second sheet, but only items 1
    // to 4 are filled here.
    for (int item = 1; item <= 4; ++item)
        worksheet_write_number(first, rowOf(item), 2, 9, nullptr);

    lxw_worksheet* sheet = workbook_add_worksheet(workbook, content.sheetName.toUtf8().constData());
    const lxw_row_t checkRow = 2;
    const lxw_col_t checkColumn = 25;  // Z3
    worksheet_write_string(sheet, 0, 2, "answer", nullptr);
    for (int item = 1; item <= AnswerWorkbook::kItemCount; ++item) {
        worksheet_write_number(sheet, rowOf(item), 0, item, nullptr);
        writeCell(sheet, rowOf(item), 2, content.answers[item - 1]);
        // The check cell is written only inside the loop, so it exists only when some item's row
        // is zero-based row 2 (Z3).
        if (rowOf(item) == checkRow)
            writeCell(sheet, checkRow, checkColumn, content.check);
    }
    return workbook_close(workbook) == LXW_NO_ERROR;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (const auto& part : parts) {
        // libzip frees the copy when the archive is closed.
        void* copy = malloc(size_t(part.second.size()) + 1);
        memcpy(copy, part.second.constData(), size_t(part.second.size()));
        zip_source_t* source = zip_source_buffer(zip, copy, zip_uint64_t(part.second.size()), 1);
        if (!source || zip_file_add(zip, part.first.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(zip);
            return false;
        }
    }
    return zip_close(zip) == 0;
}

QList<QPair<QString, QByteArray>> handMadePackage(const QByteArray& sheetXml, const QByteArray& stringsXml)
{
    auto parts = handMadePackage(sheetXml);
    for (auto& part : parts) {
        if (part.first == QLatin1String("book/strings.xml"))
            part.second = stringsXml;
    }
    return parts;
}

// A hand-made package for the corners of the format that a writer seldom produces.
QList<QPair<QString, QByteArray>> handMadePackage(const QByteArray& sheetXml)
{
    // The parts avoid the usual layout. The workbook is book/main.xml, its relationships use the
    // prefix rel:, and the sheet is reached by an absolute target. The strings target
    // ../book/strings.xml resolves against book/ to book/strings.xml, and an external hyperlink
    // relationship sits among them.
    return {
        {QStringLiteral("_rels/.rels"),
         R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="book/main.xml"/>
</Relationships>)"},
        {QStringLiteral("book/main.xml"),
         R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Data" sheetId="1" rel:id="rA"/></sheets></workbook>)"},
        {QStringLiteral("book/_rels/main.xml.rels"),
         R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rA" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/book/sheets/s.xml"/>
<Relationship Id="rB" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="../book/strings.xml"/>
<Relationship Id="rC" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink" Target="http://x/" TargetMode="External"/>
</Relationships>)"},
        {QStringLiteral("book/strings.xml"),
         R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<si><t>plain</t></si>
<si><r><t>ri</t></r><r><t xml:space="preserve">ch </t></r><rPh><t>phonetic</t></rPh></si>
<si><t>A_x0042_C</t></si>
</sst>)"},
        {QStringLiteral("book/sheets/s.xml"), sheetXml},
    };
}

QByteArray handMadeSheet()
{
    // Row 1 refers to the three shared strings and ends in an empty cell. Row 2 holds a decimal
    // with a trailing zero, an exponent and two Booleans. The unnumbered row and its cells take
    // their places from order. Row 9 holds an error, a string index past the three strings and a
    // non-numeric value.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c><c r="D1"/></row>
<row r="2"><c r="A2"><v>2.50</v></c><c r="B2"><v>1E+20</v></c><c r="C2" t="b"><v>1</v></c><c r="D2" t="b"><v>0</v></c></row>
<row><c><v>7</v></c><c t="inlineStr"><is><t>in line</t></is></c><c t="str"><f>A1&amp;""</f><v>cached</v></c></row>
<row r="9"><c r="B9" t="e"><v>#DIV/0!</v></c><c r="C9" t="s"><v>99</v></c><c r="D9"><v>abc</v></c></row>
</sheetData></worksheet>)";
}

QByteArray entityDefinitionsSheet()
{
    // &b; expands to ten copies of &a;, 10 × 10 = 100 characters, inside an inline string in C2.
    return R"(<?xml version="1.0"?>
<!DOCTYPE worksheet [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>
<worksheet><sheetData><row r="2"><c r="C2" t="inlineStr"><is><t>&b;</t></is></c></row></sheetData></worksheet>)";
}

QByteArray inflatingSheet(qsizetype blanks)
{
    QByteArray xml = R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    xml += QByteArray(blanks, ' ');
    xml += "</sheetData></worksheet>";
    return xml;
}

namespace {

const QByteArray kSheetStart = R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
const QByteArray kSheetEnd = "</sheetData></worksheet>";

}  // namespace

QByteArray manyAttributesSheet(int attributes)
{
    QByteArray xml = kSheetStart + "<row r=\"2\"";
    // Names run a0, a1 … az, a10 in base 36, so every attribute is distinct: i = 35 gives az and i
    // = 36 gives a10.
    for (int i = 0; i < attributes; ++i)
        xml += " a" + QByteArray::number(i, 36) + "=\"\"";
    return xml + "><c r=\"C2\"><v>1</v></c></row>" + kSheetEnd;
}

QByteArray unclosedStrings(qsizetype depth)
{
    QByteArray xml = R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si>)";
    xml.reserve(xml.size() + depth * 3);
    for (qsizetype i = 0; i < depth; ++i)
        xml += "<a>";
    return xml;
}

QByteArray namespacesInScopeSheet(int depth, int perElement)
{
    QByteArray xml = kSheetStart;
    for (int d = 0; d < depth; ++d) {
        xml += "<ext";
        for (int i = 0; i < perElement; ++i)
            xml += " xmlns:p" + QByteArray::number(d * perElement + i, 36) + "=\"urn:p\"";
        xml += ">";
    }
    // Rows 2 to 19999 sit inside every ext, so each of those 19998 rows is read with depth ×
    // perElement declarations in scope.
    for (int row = 2; row < 20000; ++row)
        xml += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"C" + QByteArray::number(row) + "\"><v>1</v></c></row>";
    for (int d = 0; d < depth; ++d)
        xml += "</ext>";
    return xml + kSheetEnd;
}

QByteArray manyElementsSheet(qsizetype elements)
{
    QByteArray xml = kSheetStart;
    xml.reserve(xml.size() + elements * 4 + kSheetEnd.size());
    for (qsizetype i = 0; i < elements; ++i)
        xml += "<b/>";
    return xml + kSheetEnd;
}

QString twinXlsPath()
{
    return QDir(QStringLiteral(TORV_TEST_FIXTURES)).filePath(QStringLiteral("workbook/answers.xls"));
}

}  // namespace WorkbookFixtures
