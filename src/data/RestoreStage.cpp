#include "RestoreStage.h"

#include "Connection.h"
#include "DurableFile.h"
#include "Isolate.h"
#include "ShownValue.h"
#include "Sql.h"
#include "SqliteHeader.h"
#include "SystemPath.h"
#include "UserDatabase.h"
#include "UserRebuild.h"
#include "UserSchema.h"
#include "WorkBudget.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace Texts {
const QString kMissing = QStringLiteral("فايل انتخاب شده پيدا نشد: %1");
const QString kNotAFile = QStringLiteral("مسير انتخاب شده فايل نيست: %1");
const QString kUnreadable = QStringLiteral("فايل انتخاب شده خوانده نشد.");
const QString kUnwritable = QStringLiteral("کپي فايل در پوشه اطلاعات برنامه نوشته نشد.");
const QString kDiskFull = QStringLiteral("ديسک پر است: کپي فايل انتخاب شده در پوشه %1 جا نشد.");
const QString kShrank = QStringLiteral("فايل انتخاب شده در حين کپي کوتاه تر شد و کامل خوانده نشد.");
const QString kChanged = QStringLiteral("فايل انتخاب شده در حين خواندن تغيير کرد. برنامه اي را که اين فايل را مي نويسد "
                                       "ببنديد و دوباره امتحان کنيد.");
const QString kUnsound = QStringLiteral("فايل انتخاب شده نسخه پشتيبان سالمي از اطلاعات اين برنامه نيست.");
const QString kOldFormat = QStringLiteral("اين فايل پشتيبان نسخه قديمي برنامه (ويندوز) است و در اين نسخه "
                                         "قابل بازيابي نيست.");
const QString kNotDatabase = QStringLiteral("فايل انتخاب شده پايگاه داده نيست.");
const QString kIncomplete = QStringLiteral("فايل انتخاب شده ناقص است: اندازه آن با آنچه سرآيندش مي گويد نمي خواند.");
// The path on a line of its own, where it reads left to right.
const QString kUnclosed = QStringLiteral("برنامه اي که فايل انتخاب شده را نوشته، آن را درست نبسته است و بخشي از "
                                         "اطلاعات آن هنوز در اين فايل کنار آن مانده است:\n%1");
const QString kSideUnreadable = QStringLiteral("اين فايل کنار فايل انتخاب شده خوانده نشد، پس معلوم نيست که بخشي از "
                                               "اطلاعات فايل انتخاب شده در آن مانده است يا نه:\n%1");
const QString kOverBudget = QStringLiteral("فايل انتخاب شده بيش از آنچه پشتيباني به اندازه آن لازم دارد کار مي خواهد؛ "
                                           "چنين فايلي پشتيبان اين برنامه نيست.");
const QString kBeyondSizes = QStringLiteral("تعريف جدول هاي فايل انتخاب شده بسيار بزرگتر از جدول هاي اين برنامه است؛ "
                                            "چنين فايلي پشتيبان اين برنامه نيست.");
const QString kUnchanged = QStringLiteral("اطلاعات فعلي برنامه تغيير نکرده است.");
const QString kNotChecked = QStringLiteral("فايل پشتيبان هنوز بررسي نشده است.");
const QString kNoRoom = QStringLiteral("فضاي خالي ديسک براي بازيابي کافي نيست: در پوشه %1 دست کم %2 مگابايت لازم "
                                      "است و %3 مگابايت آزاد است.");
}  // namespace Texts

// The reason first, then whatever the library or the system said, each on a line of its own.
QString lines(const QString& reason, const QString& library)
{
    return library.isEmpty() ? reason : reason + QLatin1Char('\n') + library;
}

// Databases of the old Windows program start with the signature of their format at byte 4.
bool hasOldFormatSignature(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(32);
    return head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB";
}

// What the header of a SQLite file says of it.
struct Header {
    QString problem;      // in Persian; empty when there is none
    qint64 bytesInUse = 0;  // in the pages that are not free
};

// SQLite reads pages missing at the end of a file as zeros, and its checks may pass over
// them; so a file must be as long as its header says, where the header says it reliably.
Header readHeader(const QString& path)
{
    const std::optional<SqliteHeader> header = SqliteHeader::read(path);
    if (!header)
        return {Texts::kNotDatabase};
    if (!header->countTrusted || QFileInfo(path).size() != header->pageSize * header->pageCount)
        return {Texts::kIncomplete};
    // Pages on the free list hold nothing that is read, however many a file made for the
    // purpose has; at least one page is taken to be in use.
    return {{}, header->pageSize * std::max<qint64>(1, qint64(header->pageCount) - header->freePages)};
}

// What is under a side file's name: nothing; something SQLite never writes there, passed over;
// a regular file, whose first bytes are read; or something the system would not let the
// program look at, which might hold part of the chosen file.
struct SideLook {
    enum Kind { Absent, Regular, Unreadable } kind = Absent;
    QByteArray head;
};

// Looked at with stat first, then opened so that nothing that took the file's place meanwhile
// (a pipe, a device) can keep the open waiting; what was opened is asked again.
SideLook lookAt(const QString& path, qsizetype bytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat kind {};
    if (::stat(name.constData(), &kind) != 0)
        return {errno == ENOENT ? SideLook::Absent : SideLook::Unreadable, {}};
    if (!S_ISREG(kind.st_mode))
        return {};
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {errno == ENOENT ? SideLook::Absent : SideLook::Unreadable, {}};
    SideLook look{SideLook::Unreadable, {}};
    struct stat opened {};
    if (::fstat(fd, &opened) == 0) {
        if (S_ISREG(opened.st_mode)) {
            look.head = QByteArray(bytes, '\0');
            const ssize_t got = ::pread(fd, look.head.data(), size_t(bytes), 0);
            if (got >= 0) {
                look.kind = SideLook::Regular;
                look.head.resize(got);
            }
        } else {
            look.kind = SideLook::Absent;
        }
    }
    ::close(fd);
    return look;
}

// A side file in which SQLite keeps changes to a database until the program writing it closes
// it properly: a write-ahead log with frames in it, or a journal that SQLite would play back (one
// that begins with its header). Looked for beside each of the database's names. Only a regular
// file can be either; anything else under those names is no side file of SQLite's, and is
// passed over. A name the system will not let the program look at is told apart: it may hold
// such changes. Empty when there is none.
RestoreStage::Side unclosedSide(const QStringList& names)
{
    static const QByteArray kJournalHeader("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    for (const QString& name : names) {
        const QString wal = name + QStringLiteral("-wal");
        const SideLook log = lookAt(wal, 1);
        if (log.kind == SideLook::Unreadable)
            return {wal, true};
        if (log.kind == SideLook::Regular && !log.head.isEmpty())
            return {wal, false};
        const QString journal = name + QStringLiteral("-journal");
        const SideLook hot = lookAt(journal, kJournalHeader.size());
        if (hot.kind == SideLook::Unreadable)
            return {journal, true};
        if (hot.kind == SideLook::Regular && hot.head == kJournalHeader)
            return {journal, false};
    }
    return {};
}

// What shows that an open file has been written: its size, its times, and the change counter
// that SQLite stamps into the header on every commit. Read from the descriptor: the file that
// the copy reads, whatever the path names meanwhile.
RestoreStage::SourceState stateOf(int fd)
{
    RestoreStage::SourceState state;
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return state;
    const auto nanoseconds = [](const timespec& time) { return qint64(time.tv_sec) * 1000000000 + time.tv_nsec; };
    state.size = info.st_size;
    state.modified = nanoseconds(info.st_mtim);
    state.changed = nanoseconds(info.st_ctim);
    char counter[4] = {};
    if (::pread(fd, counter, sizeof counter, 24) == ssize_t(sizeof counter))
        state.counter = qFromBigEndian<quint32>(counter);
    return state;
}

qint64 megabytes(qint64 bytes)
{
    constexpr qint64 kMegabyte = 1024 * 1024;
    return (std::max<qint64>(0, bytes) + kMegabyte - 1) / kMegabyte;
}

// The copy's rows, written into the rebuilt file of at most maxBytes.
UserRebuild::Outcome rebuildFrom(QSqlDatabase candidate, const QString& rebuilt, qint64 maxBytes, WorkBudget& budget,
                                 const DiskRoom::VolumeOf& volumeOf)
{
    using UserRebuild::Fault;
    if (const UserRebuild::Outcome noView = UserRebuild::checkNoView(candidate); !noView.ok())
        return noView;
    // Before the first row is read: the schema check looks for the settings row.
    if (const UserRebuild::Outcome tables = UserRebuild::checkTables(candidate); !tables.ok())
        return tables;
    // Its own reasons are short; where SQLite's text stands for one, it is cut short as such.
    if (const Status schema = UserSchema::verify(candidate); !schema.ok())
        return {Fault::Refused, ShownValue::shortened(schema.error(), ShownValue::kMostLibraryLetters), {}};
    return UserRebuild::make(candidate, rebuilt, maxBytes, &budget, volumeOf);
}

}  // namespace

Status RestoreStage::checkRoom(const QString& source, const QString& userDatabase, const QString& backupFolder,
                               const DiskRoom::VolumeOf& volumeOf)
{
    const qint64 chosen = QFileInfo(source).size();
    const qint64 live = QFileInfo(userDatabase).size();
    const QString dataFolder = QFileInfo(userDatabase).absolutePath();
    const DiskRoom::Volume data = volumeOf(dataFolder);
    const auto refused = [](const QString& folder, qint64 needed, qint64 free) {
        return Status::failure(Texts::kNoRoom.arg(Isolate::leftToRight(folder), QString::number(megabytes(needed)),
                                                  QString::number(free / (1024 * 1024))));
    };
    // What cannot be measured is not refused: the copies then fail, and say so, if they must.
    if (data.free >= 0 && data.free < 2 * chosen + live)
        return refused(dataFolder, 2 * chosen + live, data.free);
    const DiskRoom::Volume backups = volumeOf(backupFolder);
    if (backups.id != data.id && backups.free >= 0 && backups.free < live)
        return refused(backupFolder, live, backups.free);
    return Status::success();
}

Result<std::unique_ptr<RestoreStage>> RestoreStage::start(const QString& source, const QString& userDatabase,
                                                          qint64 chunkBytes)
{
    // The file that every other program opens at that path: the system resolves its links and
    // "..", never the text.
    const QString given = SystemPath::absolute(source, QDir::currentPath());
    const QString chosen = QFileInfo(given).canonicalFilePath();
    if (chosen.isEmpty())
        return Status::failure(Texts::kMissing.arg(Isolate::leftToRight(source)));
    if (!QFileInfo(chosen).isFile())
        return Status::failure(Texts::kNotAFile.arg(Isolate::leftToRight(source)));
    std::unique_ptr<RestoreStage> stage(new RestoreStage(userDatabase, std::max<qint64>(1, chunkBytes)));
    // The chosen file is opened first: a file that cannot be read leaves nothing behind.
    stage->m_source.setFileName(chosen);
    if (!stage->m_source.open(QIODevice::ReadOnly))
        return stage->fail(Fault::Copy, lines(Texts::kUnreadable, stage->m_source.errorString()));
    stage->m_before = stateOf(stage->m_source.handle());
    // SQLite looks for side files beside the name it was given and beside the file it leads to.
    stage->m_sourceNames = QStringList{given};
    if (chosen != given)
        stage->m_sourceNames << chosen;
    stage->m_unclosed = unclosedSide(stage->m_sourceNames);
    auto claim = LockedTemporary::createBeside(userDatabase, QStringLiteral("restoring"));
    if (!claim.ok())
        return stage->fail(Fault::Copy, lines(Texts::kUnwritable, claim.error()));
    stage->m_claim = std::move(claim.value());
    stage->m_staged = stage->m_claim.path();
    stage->m_copy.setFileName(stage->m_staged);
    if (!stage->m_copy.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return stage->fail(Fault::Copy, lines(Texts::kUnwritable, stage->m_copy.errorString()));
    return stage;
}

RestoreStage::~RestoreStage()
{
    m_source.close();
    m_copy.close();
    if (!m_staged.isEmpty())
        DurableFile::removeWithSideFiles(m_staged);
    if (!m_installed && !m_rebuilt.isEmpty())
        DurableFile::removeWithSideFiles(m_rebuilt);
}

Result<bool> RestoreStage::step()
{
    if (!m_failure.ok())
        return m_failure;
    if (m_complete)
        return true;
    const QByteArray chunk = m_source.read(m_chunkBytes);
    if (chunk.isEmpty() && m_source.error() != QFileDevice::NoError)
        return fail(Fault::Copy, lines(Texts::kUnreadable, m_source.errorString()));
    if (!chunk.isEmpty()) {
        const Status written = write(chunk);
        if (!written.ok())
            return written;
        m_copied += chunk.size();
        return false;
    }
    // The end of the file: it must not have lost bytes since it was opened, nor been written
    // while it was read, which would make the copy a mixture of two versions.
    if (m_copied < m_before.size)
        return fail(Fault::Copy, Texts::kShrank);
    if (stateOf(m_source.handle()) != m_before)
        return fail(Fault::Copy, Texts::kChanged + QLatin1Char('\n') + Texts::kUnchanged);
    m_source.close();
    m_copy.close();
    m_complete = true;
    return true;
}

Status RestoreStage::write(const QByteArray& chunk)
{
    // Written straight to the file, so that the system's own reason for a failure is at hand.
    qsizetype done = 0;
    while (done < chunk.size()) {
        const ssize_t wrote = ::write(m_copy.handle(), chunk.constData() + done, size_t(chunk.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            const int error = wrote < 0 ? errno : ENOSPC;
            if (DiskRoom::isFull(error))
                return fail(Fault::Copy,
                            Texts::kDiskFull.arg(Isolate::leftToRight(QFileInfo(m_staged).absolutePath())));
            return fail(Fault::Copy, lines(Texts::kUnwritable, QString::fromLocal8Bit(std::strerror(error))));
        }
        done += wrote;
    }
    return Status::success();
}

Status RestoreStage::rebuild(const DiskRoom::VolumeOf& volumeOf)
{
    if (!m_failure.ok())
        return m_failure;
    if (!m_complete)
        return Status::failure(Texts::kNotChecked);
    if (!m_rebuilt.isEmpty())
        return Status::success();
    // Here, off the window's thread: forcing a large file to the disk takes its time. A write
    // the system could not complete after all shows here.
    if (const Status synced = DurableFile::sync(m_staged); !synced.ok())
        return fail(Fault::Copy, lines(Texts::kUnwritable, synced.error()));
    if (hasOldFormatSignature(m_staged))
        return fail(Fault::Unsound, Texts::kOldFormat + QLatin1Char('\n') + Texts::kUnchanged);
    // Only the file itself is copied, and SQLite never opens the chosen file or its side files
    // where they are (it would write beside them, or play a journal back into the file). Without
    // its side file, a file not closed properly would lose rows or come over half written.
    if (m_unclosed.isEmpty())
        m_unclosed = unclosedSide(m_sourceNames);
    if (!m_unclosed.isEmpty())
        return unsound((m_unclosed.unreadable ? Texts::kSideUnreadable : Texts::kUnclosed)
                           .arg(Isolate::leftToRight(m_unclosed.path)));
    const Header header = readHeader(m_staged);
    if (!header.problem.isEmpty())
        return unsound(header.problem);

    auto claim = LockedTemporary::createBeside(m_userDatabase, QStringLiteral("rebuilding"));
    if (!claim.ok())
        return fail(Fault::Copy, lines(Texts::kUnwritable, claim.error()));
    const QString rebuilt = claim.value().path();
    // A backup of the program's rebuilds to about its own size; far more is no backup of its.
    constexpr qint64 kLeeway = 16 * 1024 * 1024;
    UserRebuild::Outcome outcome;
    bool beyond = false;  // the chosen file's schema went past a limit of WorkBudget::limitSizes
    WorkBudget budget(m_budget.value_or(WorkBudget::forFileOf(header.bytesInUse)));
    {
        // The limits and the budget hold from the first read, which parses the file's schema.
        const auto guard = [&budget](sqlite3* db) {
            WorkBudget::limitSizes(db);
            budget.watchFirstRead(db);
        };
        int code = 0;
        auto opened = Connection::open(m_staged, Connection::Mode::Untrusted, &code, guard);
        if (opened.ok()) {
            sqlite3* db = Sql::handleOf(opened.value()->db());
            WorkBudget::liftRowLength(db);
            budget.watch(db);
            outcome = rebuildFrom(opened.value()->db(), rebuilt, 2 * m_copied + kLeeway, budget, volumeOf);
        } else {
            // SQLite names a row of the schema it could not read by the row's name, of any
            // length, before the limit that row went past: the limit is looked for in the
            // whole text, which is then shown cut short, as UserRebuild shows SQLite's texts.
            beyond = WorkBudget::beyondSizes(code, opened.error());
            outcome = {UserRebuild::Fault::Refused, Texts::kNotDatabase,
                       ShownValue::marked(opened.error(), ShownValue::kMostLibraryLetters), code};
        }
    }
    m_workUsed = budget.used();
    // Wherever the work was stopped, on either file, and whatever SQLite then said.
    if (budget.spent())
        outcome = {UserRebuild::Fault::Refused, Texts::kOverBudget, {}};
    else if (beyond || (outcome.fault == UserRebuild::Fault::Refused &&
                        WorkBudget::beyondSizes(outcome.code, outcome.library)))
        outcome = {UserRebuild::Fault::Refused, Texts::kBeyondSizes, {}};
    // The rebuilt file takes the database's name only when it passes the checks that the
    // program runs on that file when it opens it, so that nothing it would refuse ever
    // stands there, not even for a moment.
    if (outcome.ok()) {
        if (const Status opens = UserDatabase::checkOpens(rebuilt); !opens.ok())
            outcome = {UserRebuild::Fault::Refused, opens.error(), {}};
    }
    // The copy has served its purpose, and leaves room on the disk for the safety copy. Its
    // connection is closed, so its claim can go with it.
    DurableFile::removeWithSideFiles(m_staged);
    m_staged.clear();
    m_claim.release();
    if (!outcome.ok())
        DurableFile::removeWithSideFiles(rebuilt);
    switch (outcome.fault) {
    case UserRebuild::Fault::None:
        m_rebuilt = rebuilt;
        m_rebuiltClaim = std::move(claim.value());
        return Status::success();
    case UserRebuild::Fault::Refused:
        return unsound(outcome.reason, outcome.library);
    case UserRebuild::Fault::Unwritable:
        break;
    }
    return fail(Fault::Copy, lines(outcome.reason, outcome.library));
}

Status RestoreStage::installInto(UserDatabase& db)
{
    if (m_rebuilt.isEmpty() || !m_failure.ok())
        return Status::failure(Texts::kNotChecked);
    const Status replaced = db.replaceFile(m_rebuilt, std::move(m_rebuiltClaim));
    if (!replaced.ok())
        return fail(Fault::Copy, replaced.error());
    m_installed = true;
    return Status::success();
}

Status RestoreStage::fail(Fault fault, const QString& error)
{
    m_fault = fault;
    m_failure = Status::failure(error);
    m_source.close();
    m_copy.close();
    return m_failure;
}

Status RestoreStage::unsound(const QString& reason, const QString& library)
{
    // What SQLite says of the chosen file comes here already on one line a finding and cut
    // short, since it may quote the file at any length. Paths stand in the reason, whole.
    return fail(Fault::Unsound,
                lines(Texts::kUnsound + QLatin1Char('\n') + reason + QLatin1Char('\n') + Texts::kUnchanged, library));
}
