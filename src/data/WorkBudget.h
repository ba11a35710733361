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

    // What a file of this many bytes may take.
    static Amounts forFileOf(qint64 bytes);

    // SQLite does not ask whether to go on while it compiles a statement, the file's schema
    // included, so what it compiles is bounded in size instead: columns of a table, the text of
    // a statement, the depth of an expression and the instructions of a compiled statement, each
    // far beyond what the program's own tables need. Set before the first read of db.
    static void limitSizes(sqlite3* db);
    // Whether SQLite's failure (its result code and text) is one of those limits: a schema
    // beyond them reads as malformed when the file is first read, a statement beyond them as
    // out of memory when it is compiled.
    static bool beyondSizes(int code, const QString& library);

    explicit WorkBudget(const Amounts& allowed);
    WorkBudget(const WorkBudget&) = delete;
    WorkBudget& operator=(const WorkBudget&) = delete;

    // From now on, a statement of db stops (SQLITE_INTERRUPT) once the budget is spent; db must
    // be closed before this object goes.
    void watch(sqlite3* db);

    // Whether the work was stopped for going past the budget.
    bool spent() const { return m_spent; }
    // The most that was seen of each amount when it was last looked at.
    const Amounts& used() const { return m_used; }

private:
    static int check(void* budget);
    bool pastAllowance();

    Amounts m_allowed;
    Amounts m_used;
    qint64 m_cpuAtStart = 0;
    qint64 m_nextCpuLook = 0;  // on the wall clock
    qint64 m_memoryAtStart = 0;
    bool m_spent = false;
};
