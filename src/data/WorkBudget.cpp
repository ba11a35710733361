#include "WorkBudget.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <limits>

namespace {

// SQLite asks after every so many instructions whether to go on.
constexpr int kStepsPerLook = 1000;
// The thread's CPU time takes a call into the system to read, some thousand times longer than
// the clock on the wall; it is read again only once this much time has passed on the wall,
// which is at least as much as the thread can have used meanwhile.
constexpr qint64 kCpuLookEvery = 10'000'000;  // nanoseconds

qint64 nanoseconds(clockid_t clock)
{
    timespec now{};
    if (::clock_gettime(clock, &now) != 0)
        return 0;
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

WorkBudget::Amounts WorkBudget::forFileOf(qint64 bytes)
{
    // What a restore of registers of the program's own took, with the budget this gives:
    //
    //   file                           in use   steps          CPU time        memory
    //   25,000 examinees               12 MB    22 M (12 %)    0.46 s (12 %)   4 MB (3 %)
    //   100,000 examinees              47 MB    87 M (13 %)    1.9 s (14 %)    4 MB (1.3 %)
    //   1,000,000 examinees           473 MB   866 M (13 %)    20 s (15 %)     4 MB (0.1 %)
    //   one interpretation of 200 MB  200 MB    3 k (0 %)      1.7 s (3 %)     4 MB (0.3 %)
    //
    // CPU time doubled on a busy machine, still far short of the budget. Steps come to about
    // 2 million a megabyte with every answer given, and to about 3 million with none, whose
    // rows are shorter. A long text is held two or three times over while it is copied, between
    // two looks of the budget's. The fixed parts let the smallest files through whatever SQLite
    // needs to start on them; the CPU time is kept short enough that a file of a few megabytes
    // made to hold the program up is stopped within two seconds.
    const double megabytes = double(std::max<qint64>(0, bytes)) / (1024 * 1024);
    Amounts allowed;
    allowed.steps = qint64(20e6 + 15e6 * megabytes);
    allowed.cpuNanoseconds = qint64(0.5e9 + 0.3e9 * megabytes);
    allowed.memoryBytes = qint64(64.0 * 1024 * 1024 + 6.0 * double(bytes));
    return allowed;
}

void WorkBudget::limitSizes(sqlite3* db)
{
    // The program's tables have at most 101 columns and are made by statements of at most about
    // 1 KB whose expressions are a few levels deep; none of its statements on such a file compiles
    // to more than about 550 instructions.
    sqlite3_limit(db, SQLITE_LIMIT_COLUMN, 200);
    // Every row of the schema is a statement, parsed when the file is first read, and what is
    // parsed is kept: a trigger of 64 KiB of constants takes about 3.5 MB of memory.
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, kMostStatementBytes);
    sqlite3_limit(db, SQLITE_LIMIT_EXPR_DEPTH, 100);
    sqlite3_limit(db, SQLITE_LIMIT_VDBE_OP, 100000);
    // A row of the schema is read whole, in one instruction, before its statement's length is
    // looked at: a row of 200 MB would be in memory before anything stopped it. Its stored bytes
    // are bounded instead, for the first read alone; a file in UTF-16 stores a statement of the
    // most characters in twice the bytes.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMostSchemaRowBytes);
}

void WorkBudget::liftRowLength(sqlite3* db)
{
    // As far as SQLite goes: an interpretation, the item texts and the clinic's contact block
    // have no bound of the program's.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, std::numeric_limits<int>::max());
}

bool WorkBudget::beyondSizes(int code, const QString& library)
{
    switch (code & 0xff) {
    case SQLITE_NOMEM:
        return true;
    case SQLITE_CORRUPT:
    case SQLITE_ERROR:
    case SQLITE_TOOBIG:
        // SQLite's own words for each limit, after its "malformed database schema (name) - ".
        for (const char* said : {"too many columns on ", "string or blob too big", "statement too long",
                                 "Expression tree is too large"}) {
            if (library.contains(QLatin1String(said)))
                return true;
        }
        return false;
    default:
        return false;
    }
}

WorkBudget::WorkBudget(const Amounts& allowed)
    : m_allowed(allowed), m_cpuAtStart(nanoseconds(CLOCK_THREAD_CPUTIME_ID)),
      m_memoryAtStart(sqlite3_memory_used())
{
}

void WorkBudget::watchFirstRead(sqlite3* db)
{
    // After every instruction: a row of the schema is parsed between two of them.
    m_stepsPerLook = 1;
    m_readingSchema = true;
    m_firstReadFrom = {m_used.steps, nanoseconds(CLOCK_THREAD_CPUTIME_ID), qint64(sqlite3_memory_used())};
    m_nextCpuLook = 0;  // the CPU time is read at the first look
    sqlite3_progress_handler(db, m_stepsPerLook, &WorkBudget::check, this);
}

void WorkBudget::watch(sqlite3* db)
{
    m_stepsPerLook = kStepsPerLook;
    m_readingSchema = false;
    sqlite3_progress_handler(db, m_stepsPerLook, &WorkBudget::check, this);
}

int WorkBudget::check(void* budget)
{
    return static_cast<WorkBudget*>(budget)->pastAllowance() ? 1 : 0;
}

bool WorkBudget::pastAllowance()
{
    m_used.steps += m_stepsPerLook;
    const qint64 wall = nanoseconds(CLOCK_MONOTONIC);
    if (wall >= m_nextCpuLook) {
        m_nextCpuLook = wall + kCpuLookEvery;
        m_cpuNow = nanoseconds(CLOCK_THREAD_CPUTIME_ID);
        m_used.cpuNanoseconds = std::max(m_used.cpuNanoseconds, m_cpuNow - m_cpuAtStart);
    }
    const qint64 memory = sqlite3_memory_used();
    m_used.memoryBytes = std::max(m_used.memoryBytes, memory - m_memoryAtStart);
    if (m_readingSchema && pastFirstRead(memory))
        m_spent = true;
    if (m_used.steps > m_allowed.steps || m_used.cpuNanoseconds > m_allowed.cpuNanoseconds ||
        m_used.memoryBytes > m_allowed.memoryBytes)
        m_spent = true;
    return m_spent;
}

bool WorkBudget::pastFirstRead(qint64 memory) const
{
    return m_used.steps - m_firstReadFrom.steps > kFirstRead.steps ||
           m_cpuNow - m_firstReadFrom.cpuNanoseconds > kFirstRead.cpuNanoseconds ||
           memory - m_firstReadFrom.memoryBytes > kFirstRead.memoryBytes;
}
