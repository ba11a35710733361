#include "UserDatabase.h"

#include "UserSchema.h"

Result<std::shared_ptr<UserDatabase>> UserDatabase::open(const QString& path)
{
    auto connection = Connection::open(path, Connection::Mode::ReadWrite);
    if (!connection.ok())
        return connection.status();
    const Status schema = UserSchema::verify(connection.value()->db());
    if (!schema.ok())
        return schema;
    return std::shared_ptr<UserDatabase>(new UserDatabase(connection.value()));
}
