#pragma once

#include "DiskRoom.h"
#include "LockedTemporary.h"
#include "Result.h"
#include "WorkBudget.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class UserDatabase;

// A file chosen for a restore on its way to the user database. It is copied in chunks, a step
// at a time, into a temporary file beside the user database. The copy is checked, and its
// rows of the program's tables are written into a new database made by the program's own
// schema; only that rebuilt file can take the database's place, so nothing but the rows
// comes over from the chosen file. The chosen file itself is only ever read.
class RestoreStage {
public:
    static constexpr qint64 kChunkBytes = 1 << 20;

    enum class Fault {
        None,
        Copy,     // the file could not be read, or a copy not written
        Unsound,  // the file is no sound user database of this program
    };

    // Whether the volumes have room for the work: the user database's volume for the copy of
    // source, the rebuilt file and the safety copy of the database; the backup folder's volume,
    // when it is another, for the safety copy. Refused in Persian when not.
    static Status checkRoom(const QString& source, const QString& userDatabase, const QString& backupFolder,
                            const DiskRoom::VolumeOf& volumeOf = DiskRoom::volumeOf);

    // Opens the chosen file and makes the temporary copy beside userDatabase.
    static Result<std::unique_ptr<RestoreStage>> start(const QString& source, const QString& userDatabase,
                                                       qint64 chunkBytes = kChunkBytes);
    // Whatever has not been installed is removed.
    ~RestoreStage();
    RestoreStage(const RestoreStage&) = delete;
    RestoreStage& operator=(const RestoreStage&) = delete;

    // Copies the next chunk; true once the whole file is copied. A file written meanwhile (its
    // size, times or SQLite's change counter no longer as they were when it was opened) is
    // refused, since the copy would mix two versions of it.
    Result<bool> step();

    // Checks the copy and writes the rebuilt file from it. The chosen file must have been closed
    // properly (no side file of SQLite's holds part of it, nor one the program may not read), and
    // the copy must be a whole SQLite file (its size as its header gives it) without views, with
    // every table and column the program names, each a stored table without computed columns
    // that passes SQLite's quick check, and rows the program's tables take, which make no more
    // than twice the file's size and 16 MiB; the rebuilt file must pass the checks the program
    // runs when it opens its database. SQLite touches nothing of the copy but those tables and
    // its schema table, and all it does on either file is bounded (WorkBudget). Fault::Unsound
    // when it is not. Works with connections of its own, so it may run on another thread while
    // nothing else touches this object; the work budget counts the CPU time of that thread.
    // volumeOf tells the rebuilt file's limit from a full disk.
    Status rebuild(const DiskRoom::VolumeOf& volumeOf = DiskRoom::volumeOf);

    // For tests: the budget in place of the one for the file's size.
    void setBudget(const WorkBudget::Amounts& budget) { m_budget = budget; }
    // The work the last rebuild took, as far as the budget saw it.
    const WorkBudget::Amounts& workUsed() const { return m_workUsed; }

    // Puts the rebuilt file in the place of db's file (see UserDatabase::replaceFile).
    Status installInto(UserDatabase& db);

    Fault fault() const { return m_fault; }

    // What shows whether the chosen file was written while it was copied.
    struct SourceState {
        qint64 size = -1;
        qint64 modified = 0;  // nanoseconds
        qint64 changed = 0;
        quint32 counter = 0;  // SQLite's change counter
        bool operator==(const SourceState&) const = default;
    };
    // A side file of the chosen file's that may hold part of it; unreadable when the system
    // would not let the program look at it.
    struct Side {
        QString path;
        bool unreadable = false;
        bool isEmpty() const { return path.isEmpty(); }
    };
    const QString& stagedPath() const { return m_staged; }
    const QString& rebuiltPath() const { return m_rebuilt; }

private:
    RestoreStage(QString userDatabase, qint64 chunkBytes)
        : m_userDatabase(std::move(userDatabase)), m_chunkBytes(chunkBytes)
    {
    }
    Status write(const QByteArray& chunk);
    Status fail(Fault fault, const QString& error);
    Status unsound(const QString& reason, const QString& library = {});

    QFile m_source;
    QFile m_copy;
    QString m_userDatabase;
    LockedTemporary m_claim;  // keeps the start-up sweep of another instance off the copy
    QString m_staged;
    QString m_rebuilt;
    LockedTemporary m_rebuiltClaim;  // the same for the rebuilt file, until it is installed
    qint64 m_chunkBytes;
    QStringList m_sourceNames;  // the chosen file's path as given, and as its links resolve
    SourceState m_before;       // the chosen file as it was opened
    Side m_unclosed;  // seen when the copy began or ended
    std::optional<WorkBudget::Amounts> m_budget;
    WorkBudget::Amounts m_workUsed;
    qint64 m_copied = 0;
    bool m_complete = false;
    bool m_installed = false;
    Fault m_fault = Fault::None;
    Status m_failure = Status::success();
};
