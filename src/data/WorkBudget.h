#pragma once

#include <QString>

struct sqlite3;

// How much work SQLite may do on a file from elsewhere before the work is stopped. A backup of
// the program's own needs work in proportion to its size; a file made to hold the program up
// (tables whose columns expand one another, schemas of tens of thousands of tables, rows that
// read as far more than they store) needs far more. Counted over every connection it watches,
// from the moment it is made, on the thread that made it, which is the one that does the work.
class WorkBudget {
public:
    struct Amounts {
        qint64 steps = 0;           // instructions of SQLite's statements
        qint64 cpuNanoseconds = 0;  // CPU time of the working thread
        qint64 memoryBytes = 0;     // growth of the memory SQLite holds, over the whole process
    };

    // What a file that holds this many bytes in use may take; its free pages hold nothing that
    // is ever read, so they do not count.
    static Amounts forFileOf(qint64 bytes);

    // What the first read of a file's schema may take, the same for every file, within the
    // budget for its size. SQLite parses every row as it reads it and keeps what it parsed, and
    // its time for many tables grows with the square of their number, so neither the file's
    // size nor the budget for it bounds this part of the work well. Reading a row takes seven
    // instructions: the steps allowed are those of about 10,000 rows, where the program's own
    // schema of 9 rows takes 78 steps, about 120 KB and a few milliseconds.
    static constexpr Amounts kFirstRead{70'000, 500'000'000, 64 * 1024 * 1024};

    // SQLite does not ask whether to go on while it compiles a statement, the file's schema
    // included, so what it compiles is bounded in size instead: columns of a table, the text of
    // a statement, the depth of an expression and the instructions of a compiled statement, each
    // far beyond what the program's own tables need. Set before the first read of db. The
    // bytes of any one value are bounded too, so that no row of the schema is read whole
    // beyond kMostSchemaRowBytes; once the schema is read, liftRowLength takes that bound away.
    static void limitSizes(sqlite3* db);
    // After the first read of db has succeeded, values of any length are read again; never
    // after a failed one, whose retry would read a row beyond the bound whole.
    static void liftRowLength(sqlite3* db);
    static constexpr int kMostStatementBytes = 64 * 1024;
    static constexpr int kMostSchemaRowBytes = 160 * 1024;
    // Whether SQLite's failure (its result code and text) is one of those limits: a schema
    // beyond them reads as malformed when the file is first read, a statement beyond them as
    // out of memory when it is compiled.
    static bool beyondSizes(int code, const QString& library);

    explicit WorkBudget(const Amounts& allowed);
    WorkBudget(const WorkBudget&) = delete;
    WorkBudget& operator=(const WorkBudget&) = delete;

    // From now until watch(db), db is looked at after every instruction, and so after every row
    // of its schema that SQLite reads and parses, and stops once that reading goes past
    // kFirstRead or the budget is spent: no more than one row's parse goes unseen. Set before
    // the first read of db.
    void watchFirstRead(sqlite3* db);
    // From now on, a statement of db stops (SQLITE_INTERRUPT) once the budget is spent; db must
    // be closed before this object goes. Looks after every so many instructions.
    void watch(sqlite3* db);

    // Whether the work was stopped for going past the budget.
    bool spent() const { return m_spent; }
    // The most that was seen of each amount when it was last looked at.
    const Amounts& used() const { return m_used; }

private:
    static int check(void* budget);
    bool pastAllowance();
    bool pastFirstRead(qint64 memory) const;

    Amounts m_allowed;
    Amounts m_used;
    qint64 m_cpuAtStart = 0;
    qint64 m_cpuNow = 0;
    qint64 m_nextCpuLook = 0;  // on the wall clock
    qint64 m_memoryAtStart = 0;
    int m_stepsPerLook = 0;
    bool m_readingSchema = false;
    Amounts m_firstReadFrom;  // the steps, CPU time and memory the schema's first read began at
    bool m_spent = false;
};
