// The old binary workbook (BIFF inside an OLE compound file), read through FreeXL.
//
// FreeXL can be made to corrupt memory by a forged file, so it never runs in our own
// process: a forked child opens the file, writes every non-empty cell to a pipe and
// exits. A crash or a hang of the child is a refused file, nothing worse.

#include "WorkbookSource.h"

#include "NumberText.h"
#include "WorkbookLimits.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHash>

#include <freexl.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/common_interface_defs.h>
#endif

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// FreeXL keeps a cell array per worksheet of its declared size; a forged size must
// not make it allocate gigabytes.
constexpr quint64 kMaxCells = WorkbookLimits::kMaxXlsCells;
// Checked twice: by the child after each cell it adds, and by the parent on what arrives through
// the pipe.
constexpr qsizetype kMaxDumpBytes = WorkbookLimits::kMaxXlsDumpBytes;
// One deadline for the whole reading of the pipe, started after the fork, not a limit on each
// read.
constexpr int kTimeoutMs = WorkbookLimits::kXlsTimeoutMs;

// The child's exit status: only kDumped follows a complete dump on the pipe, and runSandboxed
// reports any status not listed here as a general failure.
enum ChildExit { kDumped = 0, kRefused = 1, kTooLarge = 2 };
// The byte written before each cell's value; parse refuses any other value.
enum CellKind : unsigned char { kText = 0, kNumber = 1 };

// ---- in the child: plain C++ only, then _exit ----

class FreeXlHandle {
public:
    FreeXlHandle() = default;
    ~FreeXlHandle()
    {
        // FreeXL asks for a close even after a failed open.
        if (m_handle)
            freexl_close(m_handle);
    }
    // Not copyable, so each handle is closed exactly once, by the destructor.
    FreeXlHandle(const FreeXlHandle&) = delete;
    FreeXlHandle& operator=(const FreeXlHandle&) = delete;

    const void* get() const { return m_handle; }
    // The slot that freexl_open and freexl_open_info fill; each handle here is filled only once.
    const void** out() { return &m_handle; }

private:
    const void* m_handle = nullptr;
};

// The value's bytes in the machine's own order; the parent reads them back with memcpy in the same
// order, since both sides are one forked program on one machine.
void putU32(std::string& out, quint32 value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A length, then the bytes with no terminator; a null text is written as an empty one.
void putText(std::string& out, const char* text)
{
    const size_t size = text ? std::strlen(text) : 0;
    putU32(out, quint32(size));
    out.append(text ? text : "", size);
}

bool declaredSizesFit(const char* path)
{
    FreeXlHandle info;
    if (freexl_open_info(path, info.out()) != FREEXL_OK)
        return false;
    unsigned int password = 0;
    if (freexl_get_info(info.get(), FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK
        && password == FREEXL_BIFF_OBFUSCATED)
        return false;
    unsigned int sheets = 0;
    if (freexl_get_info(info.get(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        return false;
    quint64 total = 0;
    // Sheets past 0xFFFF are left out because the index is narrowed to unsigned short.
    for (unsigned int i = 0; i < sheets && i < 0x10000; ++i) {
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(info.get(), static_cast<unsigned short>(i)) == FREEXL_OK
            && freexl_worksheet_dimensions(info.get(), &rows, &columns) == FREEXL_OK)
            total += quint64(rows) * columns;
    }
    return total <= kMaxCells;
}

// The dump: sheet count, then per sheet its name, cell count and cells
// (row, column, kind, then the number's 8 bytes or the text).
int dumpWorkbook(const char* path, std::string& out)
{
    if (!declaredSizesFit(path))
        return kRefused;
    FreeXlHandle handle;
    if (freexl_open(path, handle.out()) != FREEXL_OK)
        return kRefused;
    unsigned int sheets = 0;
    // Zero sheets is refused, and the 0xFFFF bound keeps each index within unsigned short.
    if (freexl_get_info(handle.get(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0 || sheets > 0xFFFF)
        return kRefused;
    putU32(out, sheets);
    for (unsigned int s = 0; s < sheets; ++s) {
        const auto sheet = static_cast<unsigned short>(s);
        const char* name = nullptr;
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_get_worksheet_name(handle.get(), sheet, &name) != FREEXL_OK
            || freexl_select_active_worksheet(handle.get(), sheet) != FREEXL_OK
            || freexl_worksheet_dimensions(handle.get(), &rows, &columns) != FREEXL_OK)
            return kRefused;
        putText(out, name);
        // The cell count is not known yet: a zero is written here and replaced once the sheet is
        // done.
        const size_t countAt = out.size();
        putU32(out, 0);
        quint32 count = 0;
        for (unsigned int row = 0; row < rows; ++row) {
            for (unsigned short column = 0; column < columns; ++column) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(handle.get(), row, column, &value) != FREEXL_OK)
                    return kRefused;
                if (value.type == FREEXL_CELL_NULL)
                    continue;
                // FreeXL counts rows and columns from 0; the dump counts from 1, as WorkbookSource
                // does.
                putU32(out, row + 1);
                putU32(out, column + 1u);
                if (value.type == FREEXL_CELL_INT || value.type == FREEXL_CELL_DOUBLE) {
                    // Whole numbers become doubles as well, so the parent formats every number one
                    // way, through NumberText.
                    const double number =
                        value.type == FREEXL_CELL_INT ? double(value.value.int_value) : value.value.double_value;
                    out.push_back(char(kNumber));
                    out.append(reinterpret_cast<const char*>(&number), sizeof number);
                } else {
                    out.push_back(char(kText));
                    putText(out, value.value.text_value);
                }
                ++count;
                // Tested after each cell, so the child stops as soon as the dump passes the limit
                // instead of building all of it.
                if (qsizetype(out.size()) > kMaxDumpBytes)
                    return kTooLarge;
            }
        }
        std::memcpy(&out[countAt], &count, sizeof count);
    }
    return kDumped;
}

// The dump is written only once it is complete, so a refused or oversized file sends no data, only
// its exit status. Short writes carry on from where they stopped, and an interrupted write is
// retried. _exit leaves without running the exit handlers or static destructors of the parent's
// copied state.
[[noreturn]] void runChild(const char* path, int fd)
{
    // A crash here is an expected answer to a forged file: let it end the child quietly,
    // without the parent's crash handlers (or a sanitizer's report) running in it.
    for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        std::signal(signal, SIG_DFL);
#ifdef __SANITIZE_ADDRESS__
    // Any sanitizer report goes nowhere, since a crash on a forged file is an expected outcome
    // here.
    __sanitizer_set_report_path("/dev/null");
#endif
    std::string out;
    const int status = dumpWorkbook(path, out);
    size_t written = 0;
    while (status == kDumped && written < out.size()) {
        const ssize_t n = ::write(fd, out.data() + written, out.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            _exit(kRefused);
        written += size_t(n);
    }
    _exit(status);
}

// ---- in our process ----

struct Dump {
    QByteArray bytes;
    QString error;
};

Dump runSandboxed(const QByteArray& path)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {{}, QStringLiteral("cannot make a pipe: ") + QString::fromLocal8Bit(std::strerror(errno))};
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {{}, QStringLiteral("cannot start the .xls reader: ") + QString::fromLocal8Bit(std::strerror(errno))};
    }
    // The child closes the read end it does not use, then never returns: runChild ends with _exit.
    if (pid == 0) {
        ::close(fds[0]);
        runChild(path.constData(), fds[1]);
    }
    ::close(fds[1]);
    // The parent closes its write end first; otherwise read would never see end of file when the
    // child exits, and every file would run out the deadline.
    Dump dump;
    const QDeadlineTimer deadline(kTimeoutMs);
    char buffer[64 * 1024];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        // remainingTime is clamped at 0, so once the deadline has passed, poll returns at once
        // with 0 and the file counts as too slow.
        const int ready = ::poll(&p, 1, int(qMax<qint64>(0, deadline.remainingTime())));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            dump.error = QStringLiteral("the .xls reader took too long");
            break;
        }
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // 0 is end of file: the child has written everything or has died. A failed read also stops
        // here, and the exit status then decides.
        if (n <= 0)
            break;
        dump.bytes.append(buffer, qsizetype(n));
        if (dump.bytes.size() > kMaxDumpBytes) {
            dump.error = QStringLiteral("the workbook holds too much data");
            break;
        }
    }
    ::close(fds[0]);
    // Killed only after a timeout or an oversized dump; a child stuck inside FreeXL would
    // otherwise never exit, and waitpid would block.
    if (!dump.error.isEmpty())
        ::kill(pid, SIGKILL);
    int status = 0;
    // Always waited for, so the child never lingers as a zombie; an interrupted wait is retried.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The exit status is looked at only when reading went well: a signal means the child crashed,
    // kRefused means FreeXL could not read the file, kTooLarge means the dump grew past the limit.
    if (dump.error.isEmpty()) {
        if (WIFSIGNALED(status))
            dump.error = QStringLiteral("the .xls reader failed on this file (signal %1)").arg(WTERMSIG(status));
        else if (!WIFEXITED(status) || WEXITSTATUS(status) == kRefused)
            dump.error = QStringLiteral("not a readable .xls workbook");
        else if (WEXITSTATUS(status) == kTooLarge)
            dump.error = QStringLiteral("the workbook holds too much data");
        else if (WEXITSTATUS(status) != kDumped)
            dump.error = QStringLiteral("the .xls reader failed");
    }
    return dump;
}

// Reads the dump back, trusting none of its counts.
class DumpParser {
public:
    // Holds only a reference: the bytes must outlive the parser, as dump.bytes does while open()
    // calls parse().
    explicit DumpParser(const QByteArray& bytes) : m_bytes(bytes) {}

    bool u32(quint32& value)
    {
        // The remaining size is compared rather than m_at plus a size, so the test cannot
        // overflow, since m_at never passes the end.
        if (m_bytes.size() - m_at < qsizetype(sizeof value))
            return false;
        std::memcpy(&value, m_bytes.constData() + m_at, sizeof value);
        m_at += sizeof value;
        return true;
    }
    bool number(double& value)
    {
        if (m_bytes.size() - m_at < qsizetype(sizeof value))
            return false;
        std::memcpy(&value, m_bytes.constData() + m_at, sizeof value);
        m_at += sizeof value;
        return true;
    }
    bool byte(unsigned char& value)
    {
        if (m_at >= m_bytes.size())
            return false;
        value = static_cast<unsigned char>(m_bytes[m_at++]);
        return true;
    }
    bool text(QString& value)
    {
        quint32 size = 0;
        // The length comes from the dump, so it is checked against what remains before anything is
        // copied.
        if (!u32(size) || m_bytes.size() - m_at < qsizetype(size))
            return false;
        value = QString::fromUtf8(m_bytes.constData() + m_at, qsizetype(size));
        m_at += size;
        return true;
    }
    bool atEnd() const { return m_at == m_bytes.size(); }

private:
    const QByteArray& m_bytes;
    qsizetype m_at = 0;
};

// The column fills the low 16 bits, which is why parse refuses columns above 0xFFFF. Row 2, column
// 3 gives (2 << 16) | 3 = 131075.
quint64 cellKey(quint32 row, quint32 column)
{
    return (quint64(row) << 16) | column;
}

class XlsSource final : public WorkbookSource {
public:
    // Returns an empty text on success, or the reason the workbook could not be read.
    QString open(const QByteArray& path)
    {
        const Dump dump = runSandboxed(path);
        if (!dump.error.isEmpty())
            return dump.error;
        return parse(dump.bytes) ? QString() : QStringLiteral("the .xls reader gave unreadable data");
    }

    QStringList sheetNames() const override { return m_names; }

    WorkbookText cell(int sheetIndex, int row, int column) const override
    {
        if (sheetIndex < 0 || sheetIndex >= m_names.size())
            return {QString(), QStringLiteral("no such worksheet")};
        // A cell the dump did not list reads as "" with no error, since QHash::value gives an
        // empty string for a missing key.
        return {m_cells[sheetIndex].value(cellKey(quint32(row), quint32(column))), QString()};
    }

private:
    bool parse(const QByteArray& bytes)
    {
        DumpParser in(bytes);
        quint32 sheets = 0;
        if (!in.u32(sheets) || sheets == 0)
            return false;
        for (quint32 s = 0; s < sheets; ++s) {
            QString name;
            quint32 count = 0;
            if (!in.text(name) || !in.u32(count))
                return false;
            QHash<quint64, QString> cells;
            // A forged count cannot run on past the data: each cell takes at least nine bytes, and
            // the first read beyond the end fails.
            for (quint32 i = 0; i < count; ++i) {
                quint32 row = 0;
                quint32 column = 0;
                unsigned char kind = 0;
                if (!in.u32(row) || !in.u32(column) || !in.byte(kind) || column > 0xFFFF)
                    return false;
                QString text;
                if (kind == kNumber) {
                    double number = 0;
                    if (!in.number(number))
                        return false;
                    text = NumberText::text(number);
                } else if (kind != kText || !in.text(text)) {
                    return false;
                }
                // If the same row and column appear twice, the later value replaces the earlier
                // one.
                cells.insert(cellKey(row, column), text);
            }
            // Names and cells are appended together, so a sheet's index is the same in both lists.
            m_names << name;
            m_cells << cells;
        }
        // Leftover bytes mean the counts and the data disagree, so a padded dump is refused.
        return in.atEnd();
    }

    QStringList m_names;
    QList<QHash<quint64, QString>> m_cells;
};

// A compound file is made of whole sectors (512 or 4096 bytes, as its header says);
// anything else was cut off on its way here.
QString checkWholeSectors(QFile& file)
{
    // Bytes 30 and 31 hold the sector shift, low byte first. With 9 (512-byte sectors), a
    // 1536-byte file passes, while a 1500-byte file fails because 1500 % 512 = 476. At least two
    // sectors are required. peek leaves the read position where it was.
    const QByteArray header = file.peek(32);
    if (header.size() < 32)
        return QStringLiteral("the file is cut off");
    const int shift = static_cast<unsigned char>(header[30]) | (static_cast<unsigned char>(header[31]) << 8);
    if (shift != 9 && shift != 12)
        return QStringLiteral("not a compound file: sector size 2^%1").arg(shift);
    const qint64 sector = qint64(1) << shift;
    if (file.size() < sector * 2 || file.size() % sector != 0)
        return QStringLiteral("the file is cut off");
    return {};
}

// The child reads the file we opened and checked, not whatever the name may lead to by then.
QByteArray pathOfOpenFile(const QFile& file)
{
    // The child inherits the descriptor through fork, and close-on-exec does not apply without an
    // exec, so in the child this path reaches the same file. The file name is used only when there
    // is no handle or no such entry.
    const QString ownFile = QStringLiteral("/proc/self/fd/%1").arg(file.handle());
    return QFile::encodeName(file.handle() >= 0 && QFile::exists(ownFile) ? ownFile : file.fileName());
}

}  // namespace

// Sectors are checked before any fork, so a file that was cut off is refused without starting a
// child.
WorkbookOpen openXlsWorkbook(QFile& file)
{
    QString error = checkWholeSectors(file);
    if (!error.isEmpty())
        return {nullptr, error};
    // A shared_ptr, since that is what WorkbookOpen and WorkbookReader hold.
    auto source = std::make_shared<XlsSource>();
    error = source->open(pathOfOpenFile(file));
    if (!error.isEmpty())
        return {nullptr, error};
    return {source, QString()};
}
