// The old binary workbook (BIFF inside an OLE compound file), read through FreeXL.

#include "WorkbookSource.h"

#include "NumberText.h"

#include <QFile>

#include <freexl.h>

namespace {

// FreeXL keeps a cell array per worksheet of its declared size; a forged size must
// not make it allocate gigabytes.
constexpr quint64 kMaxCells = 4'000'000;

class FreeXlHandle {
public:
    FreeXlHandle() = default;
    ~FreeXlHandle()
    {
        // FreeXL asks for a close even after a failed open.
        if (m_handle)
            freexl_close(m_handle);
    }
    FreeXlHandle(const FreeXlHandle&) = delete;
    FreeXlHandle& operator=(const FreeXlHandle&) = delete;

    const void* get() const { return m_handle; }
    const void** out() { return &m_handle; }

private:
    const void* m_handle = nullptr;
};

QString freeXlError(int code)
{
    return QStringLiteral("not a readable .xls workbook (FreeXL error %1)").arg(code);
}

// Opens the file for its directory only (no cells), so sizes can be checked first.
QString checkDeclaredSizes(const QByteArray& path)
{
    FreeXlHandle info;
    int rc = freexl_open_info(path.constData(), info.out());
    if (rc != FREEXL_OK)
        return freeXlError(rc);
    unsigned int password = 0;
    if (freexl_get_info(info.get(), FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK
        && password == FREEXL_BIFF_OBFUSCATED)
        return QStringLiteral("the workbook is protected by a password");
    unsigned int sheets = 0;
    rc = freexl_get_info(info.get(), FREEXL_BIFF_SHEET_COUNT, &sheets);
    if (rc != FREEXL_OK)
        return freeXlError(rc);
    quint64 total = 0;
    for (unsigned short i = 0; i < sheets; ++i) {
        if (freexl_select_active_worksheet(info.get(), i) != FREEXL_OK)
            continue;
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(info.get(), &rows, &columns) == FREEXL_OK)
            total += quint64(rows) * columns;
    }
    if (total > kMaxCells)
        return QStringLiteral("the workbook declares more than %1 cells").arg(kMaxCells);
    return {};
}

class XlsSource final : public WorkbookSource {
public:
    QString open(const QString& path)
    {
        const QByteArray localPath = QFile::encodeName(path);
        QString error = checkDeclaredSizes(localPath);
        if (!error.isEmpty())
            return error;
        const int rc = freexl_open(localPath.constData(), m_handle.out());
        if (rc != FREEXL_OK)
            return freeXlError(rc);
        unsigned int sheets = 0;
        if (freexl_get_info(m_handle.get(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
            return QStringLiteral("the workbook has no sheets");
        for (unsigned short i = 0; i < sheets; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(m_handle.get(), i, &name) != FREEXL_OK)
                return QStringLiteral("unreadable sheet name");
            m_names << QString::fromUtf8(name ? name : "");
        }
        return {};
    }

    QStringList sheetNames() const override { return m_names; }

    WorkbookText cell(int sheetIndex, int row, int column) const override
    {
        if (sheetIndex < 0 || sheetIndex >= m_names.size())
            return {QString(), QStringLiteral("no such worksheet")};
        int rc = freexl_select_active_worksheet(m_handle.get(), static_cast<unsigned short>(sheetIndex));
        if (rc != FREEXL_OK)
            return {QString(), freeXlError(rc)};
        unsigned int rows = 0;
        unsigned short columns = 0;
        rc = freexl_worksheet_dimensions(m_handle.get(), &rows, &columns);
        if (rc != FREEXL_OK)
            return {QString(), freeXlError(rc)};
        // Outside the used range the cell is simply empty.
        if (unsigned(row) > rows || unsigned(column) > columns)
            return {};
        FreeXL_CellValue value;
        rc = freexl_get_cell_value(m_handle.get(), unsigned(row - 1), static_cast<unsigned short>(column - 1), &value);
        if (rc != FREEXL_OK)
            return {QString(), freeXlError(rc)};
        switch (value.type) {
        case FREEXL_CELL_NULL: return {};
        case FREEXL_CELL_INT: return {NumberText::text(value.value.int_value), QString()};
        case FREEXL_CELL_DOUBLE: return {NumberText::text(value.value.double_value), QString()};
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            return {QString::fromUtf8(value.value.text_value ? value.value.text_value : ""), QString()};
        default: break;
        }
        return {QString(), QStringLiteral("unknown cell type %1").arg(int(value.type))};
    }

private:
    FreeXlHandle m_handle;
    QStringList m_names;
};

}  // namespace

WorkbookOpen openXlsWorkbook(const QString& path)
{
    auto source = std::make_shared<XlsSource>();
    const QString error = source->open(path);
    if (!error.isEmpty())
        return {nullptr, error};
    return {source, QString()};
}
