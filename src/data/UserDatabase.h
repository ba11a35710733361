#pragma once

#include "AnswerRepository.h"
#include "Connection.h"
#include "ExamineeRepository.h"
#include "ItemTextRepository.h"
#include "LockedTemporary.h"
#include "Result.h"
#include "SettingsRepository.h"

#include <memory>

// The user database "Torv.mdb": one connection for the whole program, and its repositories.
class UserDatabase {
public:
    // Opens a file that must already hold every table and column the program names. On a
    // failure, writingRefused (when given) tells whether the cause is that the program may not
    // write the file: the file or its folder is not writable, or SQLite found the file read
    // only or could not open it (a file in write-ahead mode needs its folder for side files).
    static Result<std::shared_ptr<UserDatabase>> open(const QString& path, bool* writingRefused = nullptr);

    // Whether changes can be saved to the file. A file the program may not write (or whose
    // folder it may not write, where the journal goes) still opens, read only and without a
    // word, and would fail only at the first save. The test begins a change and takes it back,
    // so the file's bytes stay as they were.
    Status checkWritable() const;

    // An invalid handle while the file is being replaced or could not be opened again:
    // statements then fail with an error instead of reaching a stale file.
    QSqlDatabase db() const { return m_connection ? m_connection->db() : QSqlDatabase(); }
    const QString& path() const { return m_path; }

    // Puts the file at staged, already checked to be a sound user database, in the place of
    // this database's file. The program's connection is closed first and opened again on the
    // new file; the rename is one step, so the file under the database's name is always
    // either the old one or the new one, whole. When the new file cannot be opened, the old
    // one is put back and opened again. Every holder of this object sees the new file.
    // claim, the staged file's claim against the start-up sweep, is given up once the file
    // has left its temporary name, before SQLite opens it (see LockedTemporary).
    Status replaceFile(const QString& staged, LockedTemporary claim = {});
    // Whether the file at path would open as the user database: the checks that a start and
    // replaceFile's reopen run on it.
    static Status checkOpens(const QString& path) { return openConnection(path).status(); }

    ExamineeRepository examinees() const { return ExamineeRepository(db()); }
    AnswerRepository answers() const { return AnswerRepository(db()); }
    ItemTextRepository itemTexts() const { return ItemTextRepository(db()); }
    SettingsRepository settings() const { return SettingsRepository(db()); }

private:
    UserDatabase(QString path, std::shared_ptr<Connection> connection)
        : m_path(std::move(path)), m_connection(std::move(connection))
    {
    }
    static Result<std::shared_ptr<Connection>> openConnection(const QString& path, int* failureCode = nullptr);

    QString m_path;
    std::shared_ptr<Connection> m_connection;
};
