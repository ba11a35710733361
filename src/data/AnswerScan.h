#pragma once

#include "AnswerMasks.h"
#include "Result.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

// Reads every row of both answer tables straight into answer masks: one statement per table,
// the answers looked at where SQLite holds them, no text made for an answer. A value is read
// as the rest of the program reads it through Qt (a whole number as its digits, a real as
// its shortest text, NULL as no answer), so the masks are those of AnswerMasks::from on the
// texts AnswerRepository would give.
namespace AnswerScan {

// target gets each row's code, in the order of the table, and gives the masks that row's
// items go into, or none to pass the row by. A row replaces what an earlier row of the same
// table put there; items of the other table stay as they are.
Status readAll(QSqlDatabase db, const std::function<AnswerMasks*(const QString& code)>& target);

// The register's rows in the order they were added, with the texts a scoring run reads, read
// the same way and as quickly: code, FullName, Alter and Geschlecht.
Status readRegister(QSqlDatabase db,
                    const std::function<void(QString code, QString fullName, QString alter, QString geschlecht)>& row);

// Masks for an examinee without any answer row: all 160 items unanswered.
AnswerMasks noRows();

}  // namespace AnswerScan
