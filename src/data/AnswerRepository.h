#pragma once

#include "Result.h"

#include <QSqlDatabase>
#include <QString>

#include <array>

// An examinee's 160 stored answers, index 0 for item 1. "1" is true, "2" false;
// NULL and the empty text both read as "" (no answer).
using AnswerSheet = std::array<QString, 160>;

enum class AnswerTable { Answer, Answer2 };

// The Answer (items 1 to 100) and Answer2 (items 101 to 175) rows, keyed by code text.
class AnswerRepository {
public:
    explicit AnswerRepository(QSqlDatabase db) : m_db(std::move(db)) {}

    static QString tableName(AnswerTable table);

    // Every row of the register and of the answer tables is stored with a code: a text that
    // holds something besides blanks. A row without one could never be found again by its
    // code, and each look for it would add another (SQL compares nothing equal to NULL).
    static Status requireCode(const QString& code);

    // Adds a row holding only the code when the examinee has none in that table.
    Status ensureAnswerRow(AnswerTable table, const QString& code);
    Status ensureAnswerRows(const QString& code);
    Result<bool> hasRow(AnswerTable table, const QString& code) const;

    // Missing rows read as no answers.
    Result<AnswerSheet> read(const QString& code) const;
    // Writes all 160 answers, both rows in one transaction, creating rows as needed.
    Status write(const QString& code, const AnswerSheet& answers);
    // Deletes both rows (none need exist).
    Status remove(const QString& code);

private:
    friend class ExamineeRepository;
    Status ensureRowNoTransaction(AnswerTable table, const QString& code);
    Status removeNoTransaction(const QString& code);

    QSqlDatabase m_db;
};
