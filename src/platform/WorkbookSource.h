#pragma once

#include "WorkbookReader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QFile;

// One opened workbook file, whatever its format. Rows and columns count from 1.
class WorkbookSource {
public:
    virtual ~WorkbookSource() = default;
    virtual QStringList sheetNames() const = 0;
    virtual WorkbookText cell(int sheetIndex, int row, int column) const = 0;
};

struct WorkbookOpen {
    std::shared_ptr<WorkbookSource> source;
    QString error;
};

WorkbookOpen openXlsxWorkbook(QByteArray bytes);
// file is open on a regular file whose size is within the limit.
WorkbookOpen openXlsWorkbook(QFile& file);
