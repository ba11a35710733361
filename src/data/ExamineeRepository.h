#pragma once

#include "Examinee.h"
#include "Result.h"

#include <QList>
#include <QSqlDatabase>

#include <functional>
#include <optional>
#include <span>

// The examinee register (IDE). Adding and deleting keep the answer rows in step.
class ExamineeRepository {
public:
    explicit ExamineeRepository(QSqlDatabase db) : m_db(std::move(db)) {}

    Result<QList<Examinee>> listNewestFirst() const;
    // The codes alone, in the same order: what the next free code is found from.
    Result<QStringList> codesNewestFirst() const;
    // The given columns of every examinee, newest first, read with one statement: each row's
    // ID and texts are handed over as views that hold only during the call, so a list keeps
    // them as compactly as it likes. The texts are those the other reads give.
    Status readNewestFirst(const QStringList& columns,
                           const std::function<void(qint64 id, std::span<const QStringView> texts)>& row) const;
    Result<std::optional<Examinee>> findByCode(const QString& code) const;
    Result<std::optional<Examinee>> findById(qint64 id) const;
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
    Result<std::optional<Examinee>> findWhere(const QString& condition, const QVariant& value) const;

    QSqlDatabase m_db;
};
