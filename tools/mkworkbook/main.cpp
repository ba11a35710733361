// Writes the blank answer workbook: the answer sheet with its check cell, one numbered
// row per item and an empty answer cell beside it that takes 1, 2 or 0.
// Usage: torv-mkworkbook OUT.xlsx

#include "AnswerWorkbook.h"

#include <QByteArray>
#include <QString>

#include <xlsxwriter.h>

#include <cstdio>
#include <ctime>

namespace {

// A fixed creation time keeps the output the same from run to run.
std::time_t fixedCreationTime()
{
    std::tm tm{};
    tm.tm_year = 2023 - 1900;
    tm.tm_mon = 0;
    tm.tm_mday = 1;
    return timegm(&tm);
}

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

lxw_row_t rowOf(int item)
{
    return lxw_row_t(item + AnswerWorkbook::kFirstAnswerRow - 2);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.xlsx\n", argv[0]);
        return 2;
    }
    lxw_workbook* workbook = workbook_new(argv[1]);
    if (!workbook) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    lxw_doc_properties properties{};
    properties.title = const_cast<char*>("TORV-160");
    properties.created = fixedCreationTime();
    workbook_set_properties(workbook, &properties);

    lxw_worksheet* sheet = workbook_add_worksheet(workbook, utf8(AnswerWorkbook::kSheetName).constData());
    worksheet_right_to_left(sheet);

    lxw_format* header = workbook_add_format(workbook);
    format_set_bold(header);
    format_set_align(header, LXW_ALIGN_CENTER);
    lxw_format* answer = workbook_add_format(workbook);
    format_set_align(answer, LXW_ALIGN_CENTER);
    format_set_border(answer, LXW_BORDER_THIN);
    format_set_unlocked(answer);

    worksheet_set_column(sheet, 0, 0, 12, header);
    worksheet_set_column(sheet, 2, 2, 14, nullptr);
    worksheet_write_string(sheet, 0, 0, utf8(QStringLiteral("شماره سوال")).constData(), header);
    worksheet_write_string(sheet, 0, 2, utf8(QStringLiteral("پاسخ")).constData(), header);
    worksheet_write_string(sheet, 0, 4, utf8(QStringLiteral("1 = درست ، 2 = نادرست ، خالي = بدون پاسخ")).constData(), nullptr);

    const lxw_col_t answerColumn = lxw_col_t(AnswerWorkbook::kAnswerColumn.at(0).unicode() - u'A');
    for (int item = 1; item <= AnswerWorkbook::kItemCount; ++item) {
        worksheet_write_number(sheet, rowOf(item), 0, item, header);
        worksheet_write_blank(sheet, rowOf(item), answerColumn, answer);
    }

    // The answer cells take only 0, 1 or 2 (or nothing) when typed in a spreadsheet program.
    lxw_data_validation validation{};
    validation.validate = LXW_VALIDATION_TYPE_INTEGER;
    validation.criteria = LXW_VALIDATION_CRITERIA_BETWEEN;
    validation.minimum_number = 0;
    validation.maximum_number = 2;
    validation.error_title = const_cast<char*>("TORV");
    const QByteArray message = utf8(QStringLiteral("پاسخ هر سوال 1 ، 2 يا خالي است"));
    validation.error_message = const_cast<char*>(message.constData());
    worksheet_data_validation_range(sheet, rowOf(1), answerColumn, rowOf(AnswerWorkbook::kItemCount), answerColumn,
                                    &validation);

    // The check cell; its column is hidden so that nobody types over it by mistake.
    const QString check = AnswerWorkbook::kCheckCell;
    const lxw_col_t checkColumn = lxw_col_t(check.at(0).unicode() - u'A');
    const lxw_row_t checkRow = lxw_row_t(check.mid(1).toInt() - 1);
    lxw_row_col_options hidden{};
    hidden.hidden = 1;
    worksheet_set_column_opt(sheet, checkColumn, checkColumn, LXW_DEF_COL_WIDTH, nullptr, &hidden);
    worksheet_write_string(sheet, checkRow, checkColumn, utf8(AnswerWorkbook::kCheckText).constData(), nullptr);

    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[1], lxw_strerror(error));
        return 1;
    }
    return 0;
}
