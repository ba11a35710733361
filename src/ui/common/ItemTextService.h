#pragma once

#include "ItemTexts.h"
#include "Result.h"

#include <QObject>
#include <QString>

#include <memory>

class UserDatabase;

// An item's text by its number (1 to 160), as the settings' item tab last stored it.
class ItemTextService : public QObject {
    Q_OBJECT
public:
    explicit ItemTextService(std::shared_ptr<UserDatabase> db, QObject* parent = nullptr);

    Result<QString> text(int item) const;
    // All 160 at once, for a scoring run's noteworthy responses.
    Result<ItemTexts> all() const;
    // Stores the text; emits itemChanged(item) when the write succeeded.
    Status setText(int item, const QString& text);

Q_SIGNALS:
    void itemChanged(int item);

private:
    std::shared_ptr<UserDatabase> m_db;
};
