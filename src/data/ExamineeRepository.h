#pragma once

#include "Examinee.h"
#include "Result.h"

#include <QList>
#include <QSqlDatabase>

#include <optional>

// The examinee register (IDE). Adding and deleting keep the answer rows in step.
class ExamineeRepository {
public:
    explicit ExamineeRepository(QSqlDatabase db) : m_db(std::move(db)) {}

    Result<QList<Examinee>> listNewestFirst() const;
    // The codes alone, in the same order: what the next free code is found from.
    Result<QStringList> codesNewestFirst() const;
    Result<std::optional<Examinee>> findByCode(const QString& code) const;
    Result<int> count() const;

    // Adds the IDE row and both empty answer rows in one transaction; gives the new ID.
    Result<qint64> add(const Examinee& examinee);
    // Changes every column but ID and Taf of the row with examinee.id.
    Status update(const Examinee& examinee);
    // The same change, and both answer rows of the examinee's code made sure of, in one
    // transaction: the register's save of an edited examinee.
    Status updateWithAnswerRows(const Examinee& examinee);
    // Deletes the IDE row and both answer rows of code in one transaction.
    // The value tells whether an IDE row was there to delete.
    Result<bool> remove(const QString& code);
    Status saveInterpretation(const QString& code, const QString& taf);

private:
    QSqlDatabase m_db;
};
