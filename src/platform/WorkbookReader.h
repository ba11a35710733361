#pragma once

#include "WorkbookLimits.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class WorkbookSource;

// A cell's text, or why it could not be read.
struct WorkbookText {
    QString text;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Reads cell values of a spreadsheet workbook as text, the way a user sees them typed:
// numbers through NumberText, booleans as TRUE/FALSE, empty cells as "". Formulas are
// never evaluated (their stored result is taken) and nothing in the file is run.
// Both the Open XML (.xlsx) and the old binary (.xls) formats are read; which one a file
// is comes from its first bytes, not from its name.
class WorkbookReader {
public:
    enum class Format { Xlsx, Xls };

    // Reads the file's directory of worksheets. A file that is no workbook, is damaged,
    // is not a regular file or exceeds the limits of WorkbookLimits gives a reader that is
    // not ok() and tells why. It may take a while on a large file, but never waits for
    // a file to be written (a named pipe is refused unread).
    static WorkbookReader open(const QString& path);

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    Format format() const { return m_format; }

    QStringList sheetNames() const;
    // Worksheet names compare without regard to case, as spreadsheet programs do.
    bool hasSheet(const QString& name) const;
    // address is an A1 reference such as "C2" ("$C$2" is taken too).
    WorkbookText cellText(const QString& sheet, const QString& address) const;
    // Several cells of one sheet at once, in the order asked. Knowing them all, the reader
    // of an .xlsx reads the sheet only as far as they stand and keeps nothing else: what
    // lies below them, a fault there included, is never looked at.
    std::vector<WorkbookText> cellTexts(const QString& sheet, const QStringList& addresses) const;

    // Files larger than this are refused unread.
    static constexpr qint64 kMaxFileBytes = WorkbookLimits::kMaxFileBytes;

private:
    // The index of a sheet by name, or -1 with the reason in error.
    int sheetIndex(const QString& sheet, QString& error) const;

    std::shared_ptr<WorkbookSource> m_source;
    QString m_error;
    Format m_format = Format::Xlsx;
};
