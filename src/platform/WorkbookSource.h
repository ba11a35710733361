#pragma once

#include "WorkbookReader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QFile;

// One opened workbook file, whatever its format. Rows and columns count from 1.
class WorkbookSource {
public:
    virtual ~WorkbookSource() = default;
    virtual QStringList sheetNames() const = 0;
    virtual WorkbookText cell(int sheetIndex, int row, int column) const = 0;

    struct Place {
        int row;
        int column;
    };
    // Several cells of one sheet, in the order given; a source that can read less of a sheet
    // when it knows them all does so.
    virtual std::vector<WorkbookText> cells(int sheetIndex, const std::vector<Place>& places) const
    {
        std::vector<WorkbookText> texts;
        for (const Place& place : places)
            texts.push_back(cell(sheetIndex, place.row, place.column));
        return texts;
    }
};

struct WorkbookOpen {
    std::shared_ptr<WorkbookSource> source;
    QString error;
};

WorkbookOpen openXlsxWorkbook(QByteArray bytes);
// file is open on a regular file whose size is within the limit.
WorkbookOpen openXlsWorkbook(QFile& file);
