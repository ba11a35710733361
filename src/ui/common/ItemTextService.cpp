/*
 * Passes item text reads and writes to the user database. itemChanged is sent only after a write
 * succeeds, so listeners never hear of a failed one.
 */
#include "ItemTextService.h"

#include "UserDatabase.h"

ItemTextService::ItemTextService(std::shared_ptr<UserDatabase> db, QObject* parent)
    : QObject(parent), m_db(std::move(db))
{
}

Result<QString> ItemTextService::text(int item) const
{
    return m_db->itemTexts().text(item);
}

Result<ItemTexts> ItemTextService::all() const
{
    return m_db->itemTexts().all();
}

Status ItemTextService::setText(int item, const QString& text)
{
    const Status status = m_db->itemTexts().setText(item, text);
    if (status.ok())
        Q_EMIT itemChanged(item);
    return status;
}
