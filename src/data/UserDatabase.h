#pragma once

#include "AnswerRepository.h"
#include "Connection.h"
#include "ExamineeRepository.h"
#include "ItemTextRepository.h"
#include "Result.h"
#include "SettingsRepository.h"

#include <memory>

// The user database "Torv.mdb": one connection for the whole program, and its repositories.
class UserDatabase {
public:
    // Opens a file that must already hold every table and column the program names.
    static Result<std::shared_ptr<UserDatabase>> open(const QString& path);

    // Whether changes can be saved to the file. A file the program may not write (or whose
    // folder it may not write, where the journal goes) still opens, read only and without a
    // word, and would fail only at the first save. The test begins a change and takes it back,
    // so the file's bytes stay as they were.
    Status checkWritable() const;

    QSqlDatabase db() const { return m_connection->db(); }
    const QString& path() const { return m_connection->path(); }

    ExamineeRepository examinees() const { return ExamineeRepository(db()); }
    AnswerRepository answers() const { return AnswerRepository(db()); }
    ItemTextRepository itemTexts() const { return ItemTextRepository(db()); }
    SettingsRepository settings() const { return SettingsRepository(db()); }

private:
    explicit UserDatabase(std::shared_ptr<Connection> connection) : m_connection(std::move(connection)) {}
    std::shared_ptr<Connection> m_connection;
};
