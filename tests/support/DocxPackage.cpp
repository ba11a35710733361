/*
 * Reads a .docx, a zip of XML parts, into memory so tests can check and parse it. read loads every
 * zip entry into m_parts by name and keeps partNames in archive order, with one error string when
 * reading fails. The other methods only read those stored bytes, and a part that is not there
 * reads as empty bytes. problems checks well-formedness, content types, each relationships part
 * and the document's r: references. paragraphs walks word/document.xml collecting text, run
 * direction, fonts, languages and pictures, and textArea gives the page size minus margins.
 */
#include "DocxPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>

namespace {

// The WordprocessingML and relationships namespaces; kOfficeDocument is the relationship type that
// marks the main document in the package's _rels/.rels.
const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString kR = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kOfficeDocument = kR + QStringLiteral("/officeDocument");
const QString kMainType = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");

struct Relationship {
    QString id;
    QString type;
    QString target;  // resolved to a part name
    bool external = false;
};

// "word/_rels/document.xml.rels" belongs to "word/document.xml"; "_rels/.rels" to the package ("").
QString sourceOf(const QString& relsPart)
{
    // completeBaseName strips only the last suffix, so document.xml.rels becomes document.xml and
    // .rels becomes empty.
    const QString dir = QFileInfo(relsPart).path();  // ".../_rels"
    const QString parent = dir == QLatin1String("_rels") ? QString() : QFileInfo(dir).path() + u'/';
    return parent + QFileInfo(relsPart).completeBaseName();
}

QString relsOf(const QString& part)
{
    const QFileInfo info(part);
    // A top-level part has path ".", which is dropped: word/document.xml gives
    // word/_rels/document.xml.rels, and foo.xml gives _rels/foo.xml.rels.
    const QString dir = info.path() == QLatin1String(".") ? QString() : info.path() + u'/';
    return dir + QStringLiteral("_rels/") + info.fileName() + QStringLiteral(".rels");
}

QString resolve(const QString& source, const QString& target)
{
    // A leading slash means a target relative to the package root; it is stripped to match part
    // names, which carry none.
    if (target.startsWith(u'/'))
        return target.mid(1);
    const QString dir = QFileInfo(source).path();
    // Relative targets resolve against the source part's folder, with cleanPath folding any ../.
    // Source word/document.xml with target media/a.png gives word/media/a.png. A source with no
    // slash, including the package's empty source, keeps the target as written.
    return QDir::cleanPath(source.contains(u'/') ? dir + u'/' + target : target);
}

QList<Relationship> relationships(const QByteArray& xml, const QString& source)
{
    QList<Relationship> out;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"Relationship") {
            const auto a = reader.attributes();
            Relationship r;
            r.id = a.value(QLatin1String("Id")).toString();
            r.type = a.value(QLatin1String("Type")).toString();
            r.external = a.value(QLatin1String("TargetMode")) == u"External";
            // External targets are URLs and stay as written; only internal ones are turned into
            // part names.
            r.target = r.external ? a.value(QLatin1String("Target")).toString() : resolve(source, a.value(QLatin1String("Target")).toString());
            out << r;
        }
    }
    return out;
}

}  // namespace

DocxPackage DocxPackage::read(const QString& path)
{
    DocxPackage package;
    int code = 0;
    // ZIP_CHECKCONS asks libzip for stricter consistency checks when opening, so a damaged archive
    // can fail here with its error code.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        package.error = QStringLiteral("not a readable zip archive (libzip error %1)").arg(code);
        return package;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        // An entry whose stat or open fails stops the loop; the parts read before it stay in the
        // package.
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 || !file) {
            package.error = QStringLiteral("entry %1 unreadable").arg(i);
            break;
        }
        // Sized from the stat's uncompressed size; a short read records an error for that entry
        // but its bytes are still stored.
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        const zip_int64_t got = zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
        const QString name = QString::fromUtf8(stat.name);
        if (got != zip_int64_t(stat.size))
            package.error = QStringLiteral("%1 unreadable").arg(name);
        package.partNames << name;
        package.m_parts.insert(name, data);
    }
    // zip_discard closes the archive without writing anything back to it.
    zip_discard(archive);
    return package;
}

QStringList DocxPackage::problems() const
{
    QStringList out;
    // A read error is reported alone, because the stored parts may be incomplete.
    if (!error.isEmpty())
        return {error};

    for (const QString& name : partNames) {
        // Only .xml and .rels parts are parsed here; other parts, such as images, are skipped.
        if (!name.endsWith(QLatin1String(".xml")) && !name.endsWith(QLatin1String(".rels")))
            continue;
        QXmlStreamReader reader(part(name));
        while (!reader.atEnd())
            reader.readNext();
        if (reader.hasError())
            out << name + QStringLiteral(": not well-formed: ") + reader.errorString();
    }

    QHash<QString, QString> defaults;
    QHash<QString, QString> overrides;
    QXmlStreamReader types(part(QStringLiteral("[Content_Types].xml")));
    while (!types.atEnd()) {
        if (types.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = types.attributes();
        if (types.name() == u"Default")
            defaults.insert(a.value(QLatin1String("Extension")).toString().toLower(), a.value(QLatin1String("ContentType")).toString());
        else if (types.name() == u"Override")
            overrides.insert(a.value(QLatin1String("PartName")).toString(), a.value(QLatin1String("ContentType")).toString());
    }
    auto typeOf = [&](const QString& name) {
        // An Override keyed by the part name with a leading slash wins; otherwise the Default for
        // the lower-cased extension applies, so word/media/a.PNG uses the png default.
        return overrides.value(u'/' + name, defaults.value(QFileInfo(name).suffix().toLower()));
    };
    for (const QString& name : partNames) {
        // The content types part describes the others and needs no entry for itself.
        if (name != QLatin1String("[Content_Types].xml") && typeOf(name).isEmpty())
            out << name + QStringLiteral(": no content type");
    }
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it) {
        // Override names carry a leading slash, which is dropped to look up the stored part.
        if (!m_parts.contains(it.key().mid(1)))
            out << it.key() + QStringLiteral(": content type of a missing part");
    }

    QHash<QString, QSet<QString>> idsOfSource;
    for (const QString& name : partNames) {
        if (!name.endsWith(QLatin1String(".rels")))
            continue;
        const QString source = sourceOf(name);
        // The package-level _rels/.rels has an empty source and no part to be missing.
        if (!source.isEmpty() && !m_parts.contains(source))
            out << name + QStringLiteral(": relationships of a missing part");
        for (const Relationship& r : relationships(part(name), source)) {
            // Ids must be unique per source, across all of that source's relationships. The same
            // sets serve the document reference check further down.
            if (idsOfSource[source].contains(r.id))
                out << name + QStringLiteral(": id used twice: ") + r.id;
            idsOfSource[source].insert(r.id);
            if (!r.external && !m_parts.contains(r.target))
                out << name + QStringLiteral(": ") + r.id + QStringLiteral(" points nowhere: ") + r.target;
            // Only package-level relationships name the main document, and its content type must
            // be the main document type.
            if (source.isEmpty() && r.type == kOfficeDocument && typeOf(r.target) != kMainType)
                out << r.target + QStringLiteral(": main document of type ") + typeOf(r.target);
        }
    }
    const auto main = relationships(part(QStringLiteral("_rels/.rels")), {});
    // Any relationship of the officeDocument type counts here; whether its target exists is
    // checked in the loop above.
    const bool hasMain = std::any_of(main.begin(), main.end(), [](const Relationship& r) { return r.type == kOfficeDocument; });
    if (!hasMain)
        out << QStringLiteral("no main document");

    // Every reference of the document to another part goes through its relationships.
    const QString document = QStringLiteral("word/document.xml");
    QXmlStreamReader reader(part(document));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        for (const QXmlStreamAttribute& a : reader.attributes()) {
            // Any attribute in the relationships namespace, such as r:id or r:embed, must name an
            // id from word/document.xml's own relationships part, whose source resolves to
            // word/document.xml.
            if (a.namespaceUri() == kR && !idsOfSource.value(document).contains(a.value().toString()))
                out << document + QStringLiteral(": ") + a.qualifiedName().toString() + QStringLiteral(" names no relationship: ")
                        + a.value().toString();
        }
    }
    return out;
}

QList<DocxPackage::Paragraph> DocxPackage::paragraphs() const
{
    const QString document = QStringLiteral("word/document.xml");
    QHash<QString, QString> targets;
    // Maps each relationship id to its part name so a picture's r:embed can be reported as a part.
    for (const Relationship& r : relationships(part(relsOf(document)), document))
        targets.insert(r.id, r.target);

    QList<Paragraph> out;
    QXmlStreamReader reader(part(document));
    // Run state resets at each w:r start and is added to the last paragraph at the w:r end, only
    // when the run held text or a tab.
    bool inRunProperties = false;
    bool runRightToLeft = false;
    QString runFont;
    QString runLanguage;
    bool runHasText = false;
    while (!reader.atEnd()) {
        reader.readNext();
        const auto name = reader.name();
        if (reader.isEndElement()) {
            if (reader.namespaceUri() == kW && name == u"rPr")
                inRunProperties = false;
            if (reader.namespaceUri() == kW && name == u"r" && runHasText && !out.isEmpty()) {
                // runsRightToLeft starts true and turns false as soon as any run with text lacks a
                // w:rtl that is on.
                out.last().runsRightToLeft = out.last().runsRightToLeft && runRightToLeft;
                out.last().fonts << runFont;
                out.last().languages << runLanguage;
            }
            continue;
        }
        if (!reader.isStartElement())
            continue;
        const auto a = reader.attributes();
        if (reader.namespaceUri() == kW) {
            if (name == u"p") {
                out << Paragraph();
            } else if (out.isEmpty()) {
                // w:document and w:body arrive before any w:p and are skipped here as well.
                continue;  // the section's properties
            } else if (name == u"bidi") {
                // A w:bidi without w:val counts as on, as does any value other than 0; the same
                // rule applies to w:rtl below.
                out.last().rightToLeft = a.value(kW, QLatin1String("val")) != u"0";
            } else if (name == u"r") {
                runRightToLeft = false;
                runFont.clear();
                runLanguage.clear();
                runHasText = false;
            } else if (name == u"rPr") {
                inRunProperties = true;
            } else if (inRunProperties && name == u"rtl") {
                runRightToLeft = a.value(kW, QLatin1String("val")) != u"0";
            } else if (inRunProperties && name == u"rFonts") {
                runFont = a.value(kW, QLatin1String("cs")).toString();
            } else if (inRunProperties && name == u"lang") {
                runLanguage = a.value(kW, QLatin1String("bidi")).toString();
            } else if (name == u"t") {
                runHasText = true;
                // readElementText consumes everything up to the end of w:t, so the text is not met
                // again as separate tokens.
                out.last().text += reader.readElementText();
            } else if (name == u"tab") {
                runHasText = true;
                out.last().text += u'\t';
            } else if (name == u"sectPr") {
                // Reading stops at the first w:sectPr, so paragraphs after it are not returned.
                break;
            }
        } else if (name == u"extent" && !out.isEmpty()) {
            out.last().extent = QSize(a.value(QLatin1String("cx")).toInt(), a.value(QLatin1String("cy")).toInt());
        } else if (name == u"blip" && !out.isEmpty()) {
            // An r:embed with no matching relationship leaves the picture empty.
            out.last().picture = targets.value(a.value(kR, QLatin1String("embed")).toString());
        }
    }
    return out;
}

QSize DocxPackage::textArea() const
{
    QXmlStreamReader reader(part(QStringLiteral("word/document.xml")));
    int width = 0;
    int height = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.namespaceUri() != kW)
            continue;
        const auto a = reader.attributes();
        if (reader.name() == u"pgSz") {
            width += a.value(kW, QLatin1String("w")).toInt();
            height += a.value(kW, QLatin1String("h")).toInt();
        } else if (reader.name() == u"pgMar") {
            width -= a.value(kW, QLatin1String("left")).toInt() + a.value(kW, QLatin1String("right")).toInt();
            height -= a.value(kW, QLatin1String("top")).toInt() + a.value(kW, QLatin1String("bottom")).toInt();
        }
    }
    // Page sizes and margins are in twentieths of a point, and 635 EMU make one. A width of 11906
    // with 1440 margins on each side gives 9026, or 5731510 EMU.
    return QSize(width, height) * 635;
}
