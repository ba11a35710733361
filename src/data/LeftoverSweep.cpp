#include "LeftoverSweep.h"

#include "DurableFile.h"
#include "LockedTemporary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LeftoverSweep {

namespace {

// The kinds the program makes: a backup's copy (and the first start's copy of the seed),
// a restore's copy of the chosen file, the old database kept while it is replaced, and the
// database a restore rebuilds.
const QRegularExpression& temporaryPattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(.+\\.[0-9a-f]{32}\\.(?:partial|restoring|previous|rebuilding))(?:-journal|-wal|-shm)?$"));
    return pattern;
}

// Whether the sweep comes upon a temporary in folder without a record.
bool isSweptFolder(const AppPaths& paths, const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return !canonical.isEmpty() && (canonical == QFileInfo(paths.userDataDir).canonicalFilePath() ||
                                    canonical == QFileInfo(paths.backupDir()).canonicalFilePath());
}

// The record, opened and locked against other instances; -1 when there is none.
int openRecord(const QString& path, bool create)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
        if (fd < 0)
            return -1;
        // A record emptied and removed meanwhile is made anew.
        if (DurableFile::lockNamed(fd, path, true) == 0)
            return fd;
        ::close(fd);
    }
    return -1;
}

QList<QByteArray> readLines(int fd)
{
    QByteArray all;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::pread(fd, buffer, sizeof buffer, all.size())) > 0)
        all.append(buffer, got);
    QList<QByteArray> lines = all.split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

// Writes lines as the whole record, and closes it unless told to keep it; an empty record goes.
void rewriteRecord(int fd, const QString& path, const QList<QByteArray>& lines, bool close = true)
{
    if (lines.isEmpty()) {
        ::unlink(QFile::encodeName(path).constData());
    } else {
        const QByteArray all = lines.join('\n') + '\n';
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, all.constData(), all.size(), 0) != all.size())
            qWarning("the record of temporary files was not rewritten: %s", qUtf8Printable(path));
    }
    if (close)
        ::close(fd);
}

bool present(const QString& path, bool* regular = nullptr)
{
    struct stat info {};
    const bool there = ::lstat(QFile::encodeName(path).constData(), &info) == 0;
    if (regular)
        *regular = there && S_ISREG(info.st_mode);
    return there;
}

// Removes the temporary file and its side files, unless a running instance holds it.
// False when it stays, for that reason or because the system refused to remove it: a record
// then keeps its name, for a later start to try again.
bool removeLeftover(const QString& temporary, QStringList& removed)
{
    LockedTemporary claimed;
    bool regular = false;
    if (present(temporary, &regular)) {
        // The program makes plain files only; a folder or a link is someone else's.
        if (!regular)
            return true;
        auto claim = LockedTemporary::claim(temporary);
        if (!claim.ok())
            return !present(temporary);
        claimed = std::move(claim.value());
        if (!QFile::remove(temporary))
            return !present(temporary);
        removed << temporary;
    }
    for (const char* side : {"-journal", "-wal", "-shm"}) {
        const QString sideFile = temporary + QLatin1String(side);
        if (present(sideFile, &regular) && regular && QFile::remove(sideFile))
            removed << sideFile;
    }
    return true;
}

void sweepFolder(const QString& folder, QStringList& removed)
{
    QStringList temporaries;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        const QRegularExpressionMatch match = temporaryPattern().match(name);
        if (match.hasMatch() && !temporaries.contains(match.captured(1)))
            temporaries << match.captured(1);
    }
    for (const QString& temporary : std::as_const(temporaries))
        removeLeftover(dir.filePath(temporary), removed);
}

void sweepRecord(const AppPaths& paths, QStringList& removed)
{
    const QString record = recordPath(paths);
    const int fd = openRecord(record, false);
    if (fd < 0)
        return;
    QList<QByteArray> kept;
    for (const QByteArray& line : readLines(fd)) {
        const QString temporary = QFile::decodeName(line);
        const QFileInfo info(temporary);
        // Only what the program itself could have written there is touched.
        const QRegularExpressionMatch match = temporaryPattern().match(info.fileName());
        if (!info.isAbsolute() || !match.hasMatch() || match.captured(1) != info.fileName())
            continue;
        if (!removeLeftover(temporary, removed))
            kept << line;
    }
    rewriteRecord(fd, record, kept);
}

}  // namespace

QString recordPath(const AppPaths& paths)
{
    return QDir(paths.userDataDir).filePath(QStringLiteral("temporaries.list"));
}

Result<LockedTemporary> createTemporary(const AppPaths& paths, const QString& path, const QString& kind)
{
    if (isSweptFolder(paths, QFileInfo(path).absolutePath()))
        return LockedTemporary::createBeside(path, kind);
    const QString record = recordPath(paths);
    const int fd = openRecord(record, true);
    if (fd < 0) {
        qWarning("a temporary file beside %s is made without a record", qUtf8Printable(path));
        return LockedTemporary::createBeside(path, kind);
    }
    // The record stays locked until the file is made, so that a sweep meanwhile never
    // finds a name whose file is still to come.
    const QString temporary = DurableFile::temporaryBeside(path, kind);
    QList<QByteArray> lines = readLines(fd);
    lines << QFile::encodeName(temporary);
    rewriteRecord(fd, record, lines, false);
    auto created = LockedTemporary::create(temporary);
    if (!created.ok()) {
        lines.removeLast();
        rewriteRecord(fd, record, lines, false);
    }
    ::close(fd);
    return created;
}

void forget(const AppPaths& paths, const QString& temporary)
{
    if (isSweptFolder(paths, QFileInfo(temporary).absolutePath()))
        return;
    const QString record = recordPath(paths);
    const int fd = openRecord(record, false);
    if (fd < 0)
        return;
    QList<QByteArray> lines = readLines(fd);
    lines.removeAll(QFile::encodeName(temporary));
    rewriteRecord(fd, record, lines);
}

QStringList sweep(const AppPaths& paths)
{
    QStringList removed;
    sweepFolder(paths.userDataDir, removed);
    sweepFolder(paths.backupDir(), removed);
    sweepRecord(paths, removed);
    return removed;
}

}  // namespace LeftoverSweep
