#pragma once

#include "ItemTexts.h"
#include "Result.h"

#include <QSqlDatabase>
#include <QString>

// The item texts (QUS), one row per item number 1 to 160.
class ItemTextRepository {
public:
    explicit ItemTextRepository(QSqlDatabase db) : m_db(std::move(db)) {}

    // The text of an item; an item with no row reads as an empty text.
    Result<QString> text(int item) const;
    // Every item's text at once; an item with no row is absent.
    Result<ItemTexts> all() const;
    // Changes the text in place; an item with no row is an error.
    Status setText(int item, const QString& text);

private:
    QSqlDatabase m_db;
};
