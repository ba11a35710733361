// The Open XML workbook: a zip archive of XML parts. We read only what a cell's value
// needs: the package relationships, the workbook's sheet list, its relationships, the
// shared strings and the one worksheet asked for; when the cells wanted are known at once,
// the worksheet only down to them and the shared strings only as far as they use, both
// streamed as they inflate. Every part is read through the bounds of WorkbookLimits, on its
// size and on the shape of its XML.

#include "WorkbookSource.h"

#include "NumberText.h"
#include "WorkbookLimits.h"
#include "XmlShapeCheck.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <memory>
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

// A cell as the sheet stores it, before its value is made.
struct RawCell {
    QString type;
    QString value;
    QString inlineText;
    bool present = false;  // it holds a value or an inline string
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

    class PartStream;

    // The bytes of an XML part, or nothing with the reason in error. The part's shape is
    // checked as it inflates, so a refused part is not inflated to its end.
    std::optional<QByteArray> readXml(const QString& part, QString& error) const;

    // The same part piece by piece, for a reader that may stop before its end.
    std::unique_ptr<PartStream> stream(const QString& part, QString& error) const;

private:
    QByteArray m_bytes;  // the buffer the zip source reads from; outlives m_zip
    zip_t* m_zip = nullptr;
};

// One part of the archive as it inflates, in pieces, each checked for its shape and the
// whole held to the size limit: the stored size may lie, the limit holds for what comes out.
class Archive::PartStream {
public:
    PartStream(zip_t* zip, const QString& part) : m_part(part)
    {
        const zip_int64_t index = zip_name_locate(zip, part.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0) {
            m_error = QStringLiteral("the archive has no part %1").arg(part);
            return;
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip, zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
            && stat.size > zip_uint64_t(kMaxPartBytes)) {
            m_error = tooLarge();
            return;
        }
        m_file = zip_fopen_index(zip, zip_uint64_t(index), 0);
        if (!m_file)
            m_error = QStringLiteral("%1: %2").arg(part, QString::fromUtf8(zip_strerror(zip)));
    }
    ~PartStream()
    {
        if (m_file)
            zip_fclose(m_file);
    }
    PartStream(const PartStream&) = delete;
    PartStream& operator=(const PartStream&) = delete;

    const QString& error() const { return m_error; }

    // The next piece; empty at the end of the part, and on a failure, which error() tells.
    QByteArray next()
    {
        if (!m_file || !m_error.isEmpty())
            return {};
        char buffer[64 * 1024];
        const zip_int64_t got = zip_fread(m_file, buffer, sizeof buffer);
        if (got < 0) {
            m_error = QStringLiteral("%1: %2").arg(m_part, QString::fromUtf8(zip_file_strerror(m_file)));
            return {};
        }
        if (got == 0) {
            const int closed = zip_fclose(m_file);
            m_file = nullptr;
            if (closed != 0)
                m_error = QStringLiteral("%1 is damaged").arg(m_part);
            return {};
        }
        m_total += got;
        if (m_total > kMaxPartBytes) {
            m_error = tooLarge();
            return {};
        }
        const QString refused = m_shape.feed(QByteArrayView(buffer, qsizetype(got)));
        if (!refused.isEmpty()) {
            m_error = QStringLiteral("%1: %2").arg(m_part, refused);
            return {};
        }
        return QByteArray(buffer, qsizetype(got));
    }

private:
    QString tooLarge() const { return QStringLiteral("%1 is larger than %2 bytes").arg(m_part).arg(kMaxPartBytes); }

    QString m_part;
    QString m_error;
    zip_file_t* m_file = nullptr;
    XmlShapeCheck m_shape;
    qint64 m_total = 0;
};

std::optional<QByteArray> Archive::readXml(const QString& part, QString& error) const
{
    PartStream stream(m_zip, part);
    QByteArray data;
    for (QByteArray piece = stream.next(); !piece.isEmpty(); piece = stream.next())
        data.append(piece);
    if (!stream.error().isEmpty()) {
        error = stream.error();
        return std::nullopt;
    }
    return data;
}

std::unique_ptr<Archive::PartStream> Archive::stream(const QString& part, QString& error) const
{
    auto stream = std::make_unique<PartStream>(m_zip, part);
    if (!stream->error().isEmpty()) {
        error = stream->error();
        return nullptr;
    }
    return stream;
}

// Hands an XML reader a part only up to the end of its last whole element of one kind
// (a worksheet row, a shared string), so that the reader runs out of data only between two
// of them, where a walk over the part can take more, and never inside one, where the helpers
// that read a cell or a string would take the pause for the end of the part.
class PieceFeeder {
public:
    PieceFeeder(std::unique_ptr<Archive::PartStream> stream, QByteArray endTag)
        : m_stream(std::move(stream)), m_endTag(std::move(endTag))
    {
    }

    const QString& error() const { return m_stream->error(); }

    // Gives the reader its next pieces; false when the part has nothing more.
    bool feed(QXmlStreamReader& xml)
    {
        for (;;) {
            const QByteArray piece = m_stream->next();
            const bool ended = piece.isEmpty();
            m_pending.append(piece);
            const qsizetype at = ended ? m_pending.size() : m_pending.lastIndexOf(m_endTag);
            if (at >= 0 && (ended || at + m_endTag.size() <= m_pending.size())) {
                const qsizetype cut = ended ? at : at + m_endTag.size();
                if (cut == 0)
                    return false;
                xml.addData(m_pending.left(cut));
                m_pending.remove(0, cut);
                return true;
            }
        }
    }

private:
    std::unique_ptr<Archive::PartStream> m_stream;
    QByteArray m_endTag;
    QByteArray m_pending;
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

    // The cells asked for, reading the sheet only down to the last row that holds one of
    // them (while its rows come in order) and the shared strings only up to the last one they
    // use; nothing else is kept.
    std::vector<WorkbookText> cells(int sheetIndex, const std::vector<Place>& places) const override
    {
        if (sheetIndex < 0 || sheetIndex >= m_names.size() || m_sheets.contains(sheetIndex))
            return WorkbookSource::cells(sheetIndex, places);
        QHash<quint64, RawCell> wanted;
        int lastRow = 0;
        for (const Place& place : places) {
            wanted.insert(cellKey(place.row, place.column), RawCell{});
            lastRow = std::max(lastRow, place.row);
        }
        bool readWhole = false;
        QString error = streamSheet(m_sheetParts[sheetIndex], lastRow, wanted, readWhole);
        if (readWhole)
            return WorkbookSource::cells(sheetIndex, places);
        QHash<qsizetype, QString> strings;
        qsizetype stringCount = 0;
        if (error.isEmpty())
            error = streamStrings(wanted, strings, stringCount);
        std::vector<WorkbookText> texts;
        for (const Place& place : places) {
            if (!error.isEmpty()) {
                texts.push_back({QString(), error});
                continue;
            }
            const RawCell& raw = wanted[cellKey(place.row, place.column)];
            if (!raw.present) {
                texts.push_back({});
                continue;
            }
            const Cell cell = cellValue(raw, [&](qsizetype index) -> const QString* {
                const auto found = strings.constFind(index);
                return index < stringCount && found != strings.constEnd() ? &*found : nullptr;
            });
            texts.push_back({cell.text, cell.error});
        }
        return texts;
    }

private:
    struct Sheet {
        QHash<quint64, Cell> cells;
        QString error;
    };

    // Walks a part as it inflates, handing each token to onToken, which gives false to stop
    // the walk there. Document type declarations are refused as in walkPart. whole is set
    // when the part ran out inside an element the walk reads in one go (which the feeder
    // prevents but for a part that hides endTag inside markup); it must then be read whole.
    template <class OnToken>
    QString streamPart(const QString& part, const char* endTag, bool& whole, OnToken onToken) const
    {
        QString error;
        auto stream = m_archive.stream(part, error);
        if (!stream)
            return error;
        PieceFeeder feeder(std::move(stream), QByteArray(endTag));
        QXmlStreamReader xml;
        for (;;) {
            for (;;) {
                xml.readNext();
                if (xml.tokenType() == QXmlStreamReader::Invalid || refuseDtd(xml))
                    break;
                if (!onToken(xml)) {
                    if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                        whole = true;
                        return {};
                    }
                    return xml.hasError() ? xmlError(part, xml) : QString();
                }
                if (xml.tokenType() == QXmlStreamReader::EndDocument)
                    return {};
            }
            if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                return xmlError(part, xml);
            if (!feeder.feed(xml))
                return feeder.error().isEmpty() ? xmlError(part, xml) : feeder.error();
        }
    }

    QString streamSheet(const QString& part, int lastRow, QHash<quint64, RawCell>& wanted, bool& whole) const
    {
        int row = 0;
        int column = 0;
        int previous = 0;
        bool inOrder = true;
        qsizetype seen = 0;
        return streamPart(part, "</row>", whole, [&](QXmlStreamReader& xml) {
            if (!xml.isStartElement())
                return true;
            if (xml.name() == u"row") {
                if (!startRow(xml, row, column))
                    return false;
                // Past the last row asked for, with every row so far in order: a cell asked
                // for cannot come any more.
                inOrder = inOrder && row > previous;
                previous = row;
                return !(inOrder && row > lastRow);
            }
            if (xml.name() != u"c")
                return true;
            int cellRow = row;
            RawCell raw;
            if (!readRawCell(xml, row, column, cellRow, raw))
                return false;
            if (++seen > kMaxCellsPerSheet) {
                xml.raiseError(QStringLiteral("too many cells"));
                return false;
            }
            if (raw.present) {
                const auto found = wanted.find(cellKey(cellRow, column));
                if (found != wanted.end())
                    *found = std::move(raw);
            }
            return true;
        });
    }

    // The shared strings the wanted cells use, by index, read up to the last of them;
    // count gets how many strings were read.
    QString streamStrings(const QHash<quint64, RawCell>& wanted, QHash<qsizetype, QString>& strings,
                          qsizetype& count) const
    {
        QSet<qsizetype> used;
        qsizetype last = -1;
        for (const RawCell& raw : wanted) {
            if (!raw.present || raw.type != u"s")
                continue;
            bool ok = false;
            const qsizetype index = raw.value.trimmed().toLongLong(&ok);
            if (ok && index >= 0) {
                used.insert(index);
                last = std::max(last, index);
            }
        }
        if (last < 0 || m_sharedStringsPart.isEmpty())
            return {};
        bool whole = false;
        const QString error = streamPart(m_sharedStringsPart, "</si>", whole, [&](QXmlStreamReader& xml) {
            if (!xml.isStartElement() || xml.name() != u"si")
                return true;
            if (used.contains(count))
                strings.insert(count, readStringItem(xml));
            else
                xml.skipCurrentElement();
            if (xml.hasError())
                return false;
            if (++count > kMaxSharedStrings) {
                xml.raiseError(QStringLiteral("too many strings"));
                return false;
            }
            return count <= last;
        });
        if (!whole)
            return error;
        // The strings part read whole, as the sheet's own reading does.
        strings.clear();
        if (!m_stringsLoaded)
            m_stringsError = loadSharedStrings();
        count = m_strings.size();
        for (qsizetype index : used) {
            if (index < count)
                strings.insert(index, m_strings[index]);
        }
        return m_stringsError;
    }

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
                startRow(xml, row, column);
            } else if (xml.name() == u"c") {
                // A cell that cannot be read has raised its error, which ends the walk.
                if (readCell(xml, row, column, cells) && cells.size() > kMaxCellsPerSheet)
                    xml.raiseError(QStringLiteral("too many cells"));
            }
        });
    }

    // At a row's start element: row becomes its number and column starts again. Rows and cells
    // may leave out their reference; they then follow the previous one. False, with the error
    // raised on the reader, for a row outside the sheet.
    static bool startRow(QXmlStreamReader& xml, int& row, int& column)
    {
        const auto r = xml.attributes().value(QLatin1String("r"));
        row = r.isEmpty() ? row + 1 : r.toInt();
        column = 0;
        if (row >= 1 && row <= 1048576)
            return true;
        xml.raiseError(QStringLiteral("row number out of range"));
        return false;
    }

    bool readCell(QXmlStreamReader& xml, int row, int& column, QHash<quint64, Cell>& cells) const
    {
        int cellRow = row;
        RawCell raw;
        if (!readRawCell(xml, row, column, cellRow, raw))
            return false;
        if (raw.present)
            cells.insert(cellKey(cellRow, column), cellValue(raw, [this](qsizetype index) {
                              return index < m_strings.size() ? &m_strings[index] : nullptr;
                          }));
        return true;
    }

    // A cell as stored: its type, its value and its inline text, read up to its end. False
    // when it cannot be read, the reader then holding the error.
    bool readRawCell(QXmlStreamReader& xml, int row, int& column, int& cellRow, RawCell& raw) const
    {
        const auto attributes = xml.attributes();
        const QString reference = attributes.value(QLatin1String("r")).toString();
        raw.type = attributes.value(QLatin1String("t")).toString();
        cellRow = row;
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
        while (!xml.atEnd()) {
            xml.readNext();
            if (refuseDtd(xml))
                return false;
            if (xml.isEndElement() && xml.name() == u"c")
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"v") {
                raw.value = xml.readElementText(QXmlStreamReader::SkipChildElements);
                raw.present = true;
            } else if (xml.name() == u"is") {
                raw.inlineText = readStringItem(xml);
                raw.present = true;
            } else {
                xml.skipCurrentElement();  // formulas and extensions: the stored value stands
            }
        }
        return !xml.hasError();
    }

    // stringAt gives the shared string of an index, or none.
    template <class StringAt>
    static Cell cellValue(const RawCell& raw, StringAt stringAt)
    {
        const QString& type = raw.type;
        const QString& value = raw.value;
        const QString& inlineText = raw.inlineText;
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
            const QString* string = ok && index >= 0 ? stringAt(index) : nullptr;
            if (!string)
                return {QString(), QStringLiteral("no shared string ") + value.left(40)};
            return {*string, QString()};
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
