#pragma once

#include "LockedTemporary.h"
#include "Result.h"

#include <QFile>
#include <QString>

#include <memory>

class UserDatabase;

// A file chosen for a restore on its way to becoming the user database. It is copied in
// chunks, a step at a time, into a temporary file beside the user database; the copy is
// checked; only a checked copy can take the database's place. The chosen file itself is
// only ever read.
class RestoreStage {
public:
    static constexpr qint64 kChunkBytes = 1 << 20;

    enum class Fault {
        None,
        Copy,     // the file could not be read, or the copy not written
        Unsound,  // the copy is no sound user database of this program
    };

    // Opens the chosen file and makes the temporary copy beside userDatabase.
    static Result<std::unique_ptr<RestoreStage>> start(const QString& source, const QString& userDatabase,
                                                       qint64 chunkBytes = kChunkBytes);
    // Whatever has not been installed is removed.
    ~RestoreStage();
    RestoreStage(const RestoreStage&) = delete;
    RestoreStage& operator=(const RestoreStage&) = delete;

    // Copies the next chunk; true once the whole file is copied and on the disk.
    Result<bool> step();

    // The copy must be an SQLite database that passes its integrity check and holds every
    // table and column the program names. Fault::Unsound when it is not.
    Status check();

    // Puts the checked copy in the place of db's file (see UserDatabase::replaceFile).
    Status installInto(UserDatabase& db);

    Fault fault() const { return m_fault; }
    const QString& stagedPath() const { return m_staged; }

private:
    RestoreStage(QString staged, qint64 chunkBytes) : m_staged(std::move(staged)), m_chunkBytes(chunkBytes) {}
    Status fail(Fault fault, const QString& error);
    Status unsound(const QString& detail);

    QFile m_source;
    QFile m_copy;
    LockedTemporary m_claim;  // keeps the start-up sweep of another instance off the copy
    QString m_staged;
    qint64 m_chunkBytes;
    qint64 m_expected = 0;
    qint64 m_copied = 0;
    bool m_complete = false;
    bool m_checked = false;
    bool m_installed = false;
    Fault m_fault = Fault::None;
    Status m_failure = Status::success();
};
