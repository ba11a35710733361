#include "WorkbookReader.h"

#include "WorkbookSource.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A zip archive starts with a local file header; an .xls is an OLE compound file.
const QByteArray kZipMagic = QByteArrayLiteral("PK\x03\x04");
const QByteArray kCompoundFileMagic = QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");

// "C2" -> row 2, column 3. Columns run A to XFD, rows 1 to 1048576.
bool parseAddress(const QString& address, int& row, int& column)
{
    constexpr int kMaxColumn = 16384;
    constexpr int kMaxRow = 1048576;
    int i = 0;
    const int n = int(address.size());
    column = 0;
    if (i < n && address[i] == u'$')
        ++i;
    const int lettersStart = i;
    while (i < n && i - lettersStart < 3) {
        const char16_t c = address[i].toUpper().unicode();
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c - u'A' + 1);
        ++i;
    }
    if (i == lettersStart || column > kMaxColumn)
        return false;
    if (i < n && address[i] == u'$')
        ++i;
    const int digitsStart = i;
    qint64 r = 0;
    while (i < n && address[i] >= u'0' && address[i] <= u'9' && i - digitsStart < 8) {
        r = r * 10 + (address[i].unicode() - u'0');
        ++i;
    }
    if (i == digitsStart || i != n || r < 1 || r > kMaxRow)
        return false;
    row = int(r);
    return true;
}

QString tooLarge()
{
    return QStringLiteral("the file is larger than %1 bytes").arg(WorkbookLimits::kMaxFileBytes);
}

// Opens path for reading, if it is a regular file within the size limit. The open itself
// does not wait (a named pipe with nobody writing would hold it for ever), and what is
// checked is the file that was opened, not what the name leads to a moment later.
QString openRegularFile(QFile& file)
{
    const QByteArray name = QFile::encodeName(file.fileName());
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("cannot open %1: %2").arg(file.fileName(), QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return QStringLiteral("not a regular file: %1").arg(file.fileName());
    }
    if (status.st_size > WorkbookLimits::kMaxFileBytes) {
        ::close(fd);
        return tooLarge();
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QStringLiteral("cannot open %1: %2").arg(file.fileName(), file.errorString());
    }
    return {};
}

// The whole file into bytes, unless it holds more than the limit: a file may grow after its
// size was looked at, so the limit holds for what is read, not for what was announced.
// Gives why it could not be read, or an empty text.
QString readWhole(QFile& file, QByteArray& bytes)
{
    char buffer[64 * 1024];
    for (;;) {
        const qint64 got = file.read(buffer, sizeof buffer);
        if (got == 0)
            return {};
        if (got < 0)
            return QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString());
        if (bytes.size() + got > WorkbookLimits::kMaxFileBytes)
            return tooLarge();
        bytes.append(buffer, qsizetype(got));
    }
}

}  // namespace

WorkbookReader WorkbookReader::open(const QString& path)
{
    WorkbookReader reader;
    QFile file(path);
    reader.m_error = openRegularFile(file);
    if (!reader.m_error.isEmpty())
        return reader;
    const QByteArray head = file.peek(kCompoundFileMagic.size());
    WorkbookOpen opened;
    if (head.startsWith(kZipMagic)) {
        reader.m_format = Format::Xlsx;
        QByteArray bytes;
        reader.m_error = readWhole(file, bytes);
        if (!reader.m_error.isEmpty())
            return reader;
        opened = openXlsxWorkbook(std::move(bytes));
    } else if (head == kCompoundFileMagic) {
        reader.m_format = Format::Xls;
        opened = openXlsWorkbook(file);
    } else {
        reader.m_error = QStringLiteral("not a workbook: neither a zip archive nor a compound file");
        return reader;
    }
    if (!opened.source) {
        reader.m_error = opened.error.isEmpty() ? QStringLiteral("unreadable workbook") : opened.error;
        return reader;
    }
    reader.m_source = std::move(opened.source);
    return reader;
}

QStringList WorkbookReader::sheetNames() const
{
    return m_source ? m_source->sheetNames() : QStringList();
}

bool WorkbookReader::hasSheet(const QString& name) const
{
    return sheetNames().contains(name, Qt::CaseInsensitive);
}

int WorkbookReader::sheetIndex(const QString& sheet, QString& error) const
{
    if (!m_source) {
        error = m_error.isEmpty() ? QStringLiteral("no workbook") : m_error;
        return -1;
    }
    const QStringList names = m_source->sheetNames();
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(sheet, Qt::CaseInsensitive) == 0)
            return i;
    }
    error = QStringLiteral("no worksheet named %1").arg(sheet);
    return -1;
}

WorkbookText WorkbookReader::cellText(const QString& sheet, const QString& address) const
{
    QString error;
    const int index = sheetIndex(sheet, error);
    if (index < 0)
        return {QString(), error};
    int row = 0;
    int column = 0;
    if (!parseAddress(address, row, column))
        return {QString(), QStringLiteral("not a cell address: %1").arg(address)};
    return m_source->cell(index, row, column);
}

std::vector<WorkbookText> WorkbookReader::cellTexts(const QString& sheet, const QStringList& addresses) const
{
    QString error;
    const int index = sheetIndex(sheet, error);
    std::vector<WorkbookText> texts(static_cast<std::size_t>(addresses.size()));
    if (index < 0) {
        for (WorkbookText& text : texts)
            text.error = error;
        return texts;
    }
    // The addresses that read, asked of the source at once; the others keep their error.
    std::vector<WorkbookSource::Place> places;
    std::vector<std::size_t> at;
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        int row = 0;
        int column = 0;
        if (parseAddress(addresses[i], row, column)) {
            places.push_back({row, column});
            at.push_back(static_cast<std::size_t>(i));
        } else {
            texts[static_cast<std::size_t>(i)].error = QStringLiteral("not a cell address: %1").arg(addresses[i]);
        }
    }
    if (places.empty())
        return texts;
    std::vector<WorkbookText> read = m_source->cells(index, places);
    for (std::size_t i = 0; i < at.size(); ++i)
        texts[at[i]] = std::move(read[i]);
    return texts;
}
