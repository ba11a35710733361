// The Open XML workbook: a zip archive of XML parts. We read only what a cell's value
// needs: the package relationships, the workbook's sheet list, its relationships, the
// shared strings and the one worksheet asked for. Every part is read through the bounds of
// WorkbookLimits, on its size and on the shape of its XML.

#include "WorkbookSource.h"

#include "NumberText.h"
#include "WorkbookLimits.h"
#include "XmlShapeCheck.h"

#include <QDir>
#include <QHash>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>
#include <optional>

namespace {

using namespace WorkbookLimits;

struct Relationship {
    QString type;
    QString target;  // resolved to a path inside the archive
};
using Relationships = QHash<QString, Relationship>;

struct Cell {
    QString text;
    QString error;
};

quint64 cellKey(int row, int column)
{
    return (quint64(quint32(row)) << 16) | quint32(column);
}

bool typeIs(const QString& type, QLatin1StringView last)
{
    return type.endsWith(QLatin1Char('/') + last);
}

// Control characters are stored as _xHHHH_ in the text of cells.
QString decodeEscapes(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// A path inside the archive; targets are relative to the part that names them.
QString resolveTarget(const QString& baseDir, const QString& target)
{
    QString path = target.startsWith(u'/') ? target.mid(1) : baseDir + u'/' + target;
    path = QDir::cleanPath(path);
    while (path.startsWith(QLatin1String("../")))
        path = path.mid(3);
    if (path.startsWith(u'/'))
        path = path.mid(1);
    return path;
}

QString directoryOf(const QString& partPath)
{
    const qsizetype slash = partPath.lastIndexOf(u'/');
    return slash < 0 ? QString() : partPath.left(slash);
}

// Refuses document type declarations: workbook parts never carry one, and entity
// definitions are the way to make a few bytes of XML expand without bound.
bool refuseDtd(QXmlStreamReader& xml)
{
    if (xml.tokenType() == QXmlStreamReader::DTD) {
        xml.raiseError(QStringLiteral("document type declarations are not accepted"));
        return true;
    }
    return false;
}

QString xmlError(const QString& part, const QXmlStreamReader& xml)
{
    return QStringLiteral("%1: %2 (line %3)").arg(part, xml.errorString()).arg(xml.lineNumber());
}

// The text of a string item (<si> or <is>): its <t> elements, phonetic runs left out.
QString readStringItem(QXmlStreamReader& xml)
{
    QString text;
    const QString end = xml.name().toString();
    while (!xml.atEnd()) {
        xml.readNext();
        if (refuseDtd(xml))
            break;
        if (xml.isEndElement() && xml.name() == end)
            break;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"rPh")
            xml.skipCurrentElement();
        else if (xml.name() == u"t")
            text += xml.readElementText(QXmlStreamReader::SkipChildElements);
    }
    return decodeEscapes(text);
}

class Archive {
public:
    explicit Archive(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    ~Archive()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    QString open()
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &error);
        if (!source) {
            const QString text = QString::fromUtf8(zip_error_strerror(&error));
            zip_error_fini(&error);
            return text;
        }
        m_zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!m_zip) {
            zip_source_free(source);
            const QString text = QStringLiteral("not a readable zip archive: ") + QString::fromUtf8(zip_error_strerror(&error));
            zip_error_fini(&error);
            return text;
        }
        zip_error_fini(&error);
        return {};
    }

    bool contains(const QString& part) const
    {
        return zip_name_locate(m_zip, part.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
    }

    // The bytes of an XML part, or nothing with the reason in error. The part's shape is
    // checked as it inflates, so a refused part is not inflated to its end.
    std::optional<QByteArray> readXml(const QString& part, QString& error) const
    {
        const zip_int64_t index = zip_name_locate(m_zip, part.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0) {
            error = QStringLiteral("the archive has no part %1").arg(part);
            return std::nullopt;
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
            && stat.size > zip_uint64_t(kMaxPartBytes)) {
            error = QStringLiteral("%1 is larger than %2 bytes").arg(part).arg(kMaxPartBytes);
            return std::nullopt;
        }
        zip_file_t* file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!file) {
            error = QStringLiteral("%1: %2").arg(part, QString::fromUtf8(zip_strerror(m_zip)));
            return std::nullopt;
        }
        // The stored size may lie; the limit holds for what actually comes out.
        QByteArray data;
        XmlShapeCheck shape;
        char buffer[64 * 1024];
        for (;;) {
            const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
            if (got < 0) {
                error = QStringLiteral("%1: %2").arg(part, QString::fromUtf8(zip_file_strerror(file)));
                zip_fclose(file);
                return std::nullopt;
            }
            if (got == 0)
                break;
            if (data.size() + got > kMaxPartBytes) {
                error = QStringLiteral("%1 is larger than %2 bytes").arg(part).arg(kMaxPartBytes);
                zip_fclose(file);
                return std::nullopt;
            }
            const QString refused = shape.feed(QByteArrayView(buffer, qsizetype(got)));
            if (!refused.isEmpty()) {
                error = QStringLiteral("%1: %2").arg(part, refused);
                zip_fclose(file);
                return std::nullopt;
            }
            data.append(buffer, qsizetype(got));
        }
        if (zip_fclose(file) != 0) {
            error = QStringLiteral("%1 is damaged").arg(part);
            return std::nullopt;
        }
        return data;
    }

private:
    QByteArray m_bytes;  // the buffer the zip source reads from; outlives m_zip
    zip_t* m_zip = nullptr;
};

class XlsxSource final : public WorkbookSource {
public:
    explicit XlsxSource(QByteArray bytes) : m_archive(std::move(bytes)) {}

    QString open()
    {
        QString error = m_archive.open();
        if (!error.isEmpty())
            return error;
        return readDirectory();
    }

    QStringList sheetNames() const override { return m_names; }

    WorkbookText cell(int sheetIndex, int row, int column) const override
    {
        if (sheetIndex < 0 || sheetIndex >= m_names.size())
            return {QString(), QStringLiteral("no such worksheet")};
        if (!m_sheets.contains(sheetIndex)) {
            Sheet sheet;
            sheet.error = loadSheet(m_sheetParts[sheetIndex], sheet.cells);
            m_sheets.insert(sheetIndex, std::move(sheet));
        }
        const Sheet& sheet = m_sheets[sheetIndex];
        if (!sheet.error.isEmpty())
            return {QString(), sheet.error};
        const auto found = sheet.cells.constFind(cellKey(row, column));
        if (found == sheet.cells.constEnd())
            return {};
        return {found->text, found->error};
    }

private:
    struct Sheet {
        QHash<quint64, Cell> cells;
        QString error;
    };

    QString readDirectory()
    {
        QString workbookPart = QStringLiteral("xl/workbook.xml");
        Relationships packageRels;
        if (m_archive.contains(QStringLiteral("_rels/.rels"))) {
            const QString error = readRelationships(QStringLiteral("_rels/.rels"), QString(), packageRels);
            if (!error.isEmpty())
                return error;
            for (const Relationship& rel : std::as_const(packageRels)) {
                if (typeIs(rel.type, QLatin1StringView("officeDocument")))
                    workbookPart = rel.target;
            }
        }
        const QString workbookDir = directoryOf(workbookPart);
        const QString relsPart = (workbookDir.isEmpty() ? QString() : workbookDir + u'/') + QStringLiteral("_rels/")
                                 + workbookPart.mid(workbookPart.lastIndexOf(u'/') + 1) + QStringLiteral(".rels");
        Relationships workbookRels;
        QString error = readRelationships(relsPart, workbookDir, workbookRels);
        if (!error.isEmpty())
            return error;
        for (const Relationship& rel : std::as_const(workbookRels)) {
            if (typeIs(rel.type, QLatin1StringView("sharedStrings")))
                m_sharedStringsPart = rel.target;
        }
        return readSheetList(workbookPart, workbookRels);
    }

    // Reads one part and hands each token to onToken, refusing document type declarations.
    // An error raised on the reader ends the walk; the result is the error text, if any.
    // A part of a shape that would cost the reader too much never reaches it (readXml).
    template <class OnToken>
    QString walkPart(const QString& part, OnToken onToken) const
    {
        QString error;
        const auto bytes = m_archive.readXml(part, error);
        if (!bytes)
            return error;
        QXmlStreamReader xml(*bytes);
        while (!xml.atEnd()) {
            xml.readNext();
            if (refuseDtd(xml))
                break;
            onToken(xml);
        }
        return xml.hasError() ? xmlError(part, xml) : QString();
    }

    QString readRelationships(const QString& part, const QString& baseDir, Relationships& out) const
    {
        return walkPart(part, [&](QXmlStreamReader& xml) {
            if (xml.isStartElement() && xml.name() == u"Relationship") {
                const auto attributes = xml.attributes();
                if (attributes.value(QLatin1String("TargetMode")) == u"External")
                    return;
                out.insert(attributes.value(QLatin1String("Id")).toString(),
                           {attributes.value(QLatin1String("Type")).toString(),
                            resolveTarget(baseDir, attributes.value(QLatin1String("Target")).toString())});
                if (out.size() > kMaxRelationships)
                    xml.raiseError(QStringLiteral("too many relationships"));
            }
        });
    }

    QString readSheetList(const QString& part, const Relationships& rels)
    {
        const QString error = walkPart(part, [&](QXmlStreamReader& xml) {
            if (!xml.isStartElement() || xml.name() != u"sheet")
                return;
            QString relId;
            for (const QXmlStreamAttribute& attribute : xml.attributes()) {
                if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
                    relId = attribute.value().toString();
            }
            const auto rel = rels.constFind(relId);
            if (rel == rels.constEnd()) {
                xml.raiseError(QStringLiteral("a sheet without a known relationship"));
                return;
            }
            m_names << xml.attributes().value(QLatin1String("name")).toString();
            m_sheetParts << rel->target;
            if (m_names.size() > kMaxSheets)
                xml.raiseError(QStringLiteral("too many sheets"));
        });
        if (!error.isEmpty())
            return error;
        if (m_names.isEmpty())
            return QStringLiteral("the workbook has no sheets");
        return {};
    }

    QString loadSharedStrings() const
    {
        m_stringsLoaded = true;
        if (m_sharedStringsPart.isEmpty())
            return {};
        return walkPart(m_sharedStringsPart, [this](QXmlStreamReader& xml) {
            if (xml.isStartElement() && xml.name() == u"si") {
                m_strings << readStringItem(xml);
                if (m_strings.size() > kMaxSharedStrings)
                    xml.raiseError(QStringLiteral("too many strings"));
            }
        });
    }

    QString loadSheet(const QString& part, QHash<quint64, Cell>& cells) const
    {
        if (!m_stringsLoaded)
            m_stringsError = loadSharedStrings();
        if (!m_stringsError.isEmpty())
            return m_stringsError;
        int row = 0;
        int column = 0;
        return walkPart(part, [&](QXmlStreamReader& xml) {
            if (!xml.isStartElement())
                return;
            if (xml.name() == u"row") {
                // Rows and cells may leave out their reference; they then follow the previous one.
                const auto r = xml.attributes().value(QLatin1String("r"));
                row = r.isEmpty() ? row + 1 : r.toInt();
                column = 0;
                if (row < 1 || row > 1048576)
                    xml.raiseError(QStringLiteral("row number out of range"));
            } else if (xml.name() == u"c") {
                // A cell that cannot be read has raised its error, which ends the walk.
                if (readCell(xml, row, column, cells) && cells.size() > kMaxCellsPerSheet)
                    xml.raiseError(QStringLiteral("too many cells"));
            }
        });
    }

    bool readCell(QXmlStreamReader& xml, int row, int& column, QHash<quint64, Cell>& cells) const
    {
        const auto attributes = xml.attributes();
        const QString reference = attributes.value(QLatin1String("r")).toString();
        const QString type = attributes.value(QLatin1String("t")).toString();
        int cellRow = row;
        if (reference.isEmpty()) {
            ++column;
        } else if (!splitReference(reference, cellRow, column)) {
            xml.raiseError(QStringLiteral("bad cell reference"));
            return false;
        }
        if (cellRow < 1 || column < 1 || column > 16384) {
            xml.raiseError(QStringLiteral("cell outside the sheet"));
            return false;
        }
        QString value;
        QString inlineText;
        bool hasValue = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (refuseDtd(xml))
                return false;
            if (xml.isEndElement() && xml.name() == u"c")
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"v") {
                value = xml.readElementText(QXmlStreamReader::SkipChildElements);
                hasValue = true;
            } else if (xml.name() == u"is") {
                inlineText = readStringItem(xml);
                hasValue = true;
            } else {
                xml.skipCurrentElement();  // formulas and extensions: the stored value stands
            }
        }
        if (xml.hasError())
            return false;
        if (hasValue)
            cells.insert(cellKey(cellRow, column), cellValue(type, value, inlineText));
        return true;
    }

    Cell cellValue(const QString& type, const QString& value, const QString& inlineText) const
    {
        if (type.isEmpty() || type == u"n") {
            if (value.isEmpty())
                return {};
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (!ok || !std::isfinite(number))
                return {QString(), QStringLiteral("not a number: ") + value.left(40)};
            return {NumberText::text(number), QString()};
        }
        if (type == u"s") {
            bool ok = false;
            const qsizetype index = value.trimmed().toLongLong(&ok);
            if (!ok || index < 0 || index >= m_strings.size())
                return {QString(), QStringLiteral("no shared string ") + value.left(40)};
            return {m_strings[index], QString()};
        }
        if (type == u"inlineStr")
            return {inlineText, QString()};
        if (type == u"str" || type == u"d")
            return {decodeEscapes(value), QString()};
        if (type == u"b") {
            if (value == u"1")
                return {QStringLiteral("TRUE"), QString()};
            if (value == u"0")
                return {QStringLiteral("FALSE"), QString()};
            return {QString(), QStringLiteral("not a boolean: ") + value.left(40)};
        }
        if (type == u"e")
            return {QString(), QStringLiteral("the cell holds the error ") + value.left(40)};
        return {QString(), QStringLiteral("unknown cell type ") + type.left(40)};
    }

    static bool splitReference(const QString& reference, int& row, int& column)
    {
        qsizetype i = 0;
        int c = 0;
        while (i < reference.size() && i < 3 && reference[i] >= u'A' && reference[i] <= u'Z') {
            c = c * 26 + (reference[i].unicode() - u'A' + 1);
            ++i;
        }
        if (i == 0)
            return false;
        bool ok = false;
        const int r = QStringView(reference).mid(i).toInt(&ok);
        if (!ok || r < 1 || r > 1048576)
            return false;
        row = r;
        column = c;
        return true;
    }

    Archive m_archive;
    QStringList m_names;
    QStringList m_sheetParts;
    QString m_sharedStringsPart;
    mutable QStringList m_strings;
    mutable bool m_stringsLoaded = false;
    mutable QString m_stringsError;
    mutable QHash<int, Sheet> m_sheets;
};

}  // namespace

WorkbookOpen openXlsxWorkbook(QByteArray bytes)
{
    auto source = std::make_shared<XlsxSource>(std::move(bytes));
    const QString error = source->open();
    if (!error.isEmpty())
        return {nullptr, error};
    return {source, QString()};
}
