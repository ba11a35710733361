// A .docx file is a zip archive of XML parts tied together by relationship parts and a list
// of content types. Readers refuse a package where a part lacks its content type or a
// relationship points nowhere, so every part written here is named in both places.

#include "DocxWriter.h"

#include "WholeFile.h"

#include <QBuffer>
#include <QImageWriter>
#include <QXmlStreamWriter>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The namespaces the parts write their elements in; kR also qualifies the embed attribute by which
// a picture names its relationship.
const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString kR = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kWp = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
const QString kA = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString kPic = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture");
const QString kPackageRels = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString kContentTypes = QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");
// The stem of every relationship type here but the core properties one, completed by its last
// word, as in "styles" or "image".
const QString kRelType = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
// The stem of the content types of the word-processing parts, completed in contentTypesPart by
// each part's own ending.
const QString kWordType = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.");

// Written both as the package's language in the core properties and as the bidi language of every
// text run.
const QString kLanguage = QStringLiteral("fa-IR");

// A4 in twips (1440 to the inch), with margins of one inch.
constexpr int kPageWidth = 11906;
constexpr int kPageHeight = 16838;
constexpr int kMargin = 1440;
// The text area between the margins: 11906 − 2 × 1440 = 9026 twips wide and 16838 − 2880 = 13958
// high; pictureExtent keeps each picture within it.
constexpr int kTextWidth = kPageWidth - 2 * kMargin;
constexpr int kTextHeight = kPageHeight - 2 * kMargin;

// Both convert to the one drawing unit: 635 × 1440 and 9525 × 96 each make 914400 to the inch.
constexpr qint64 kEmuPerTwip = 635;
constexpr qint64 kEmuPerPixel = 9525;  // at 96 pixels to the inch
// In half points, 24 is 12 point for Latin runs and 28 is 14 point for complex-script runs.
constexpr int kFontSize = 24;          // half points
constexpr int kComplexFontSize = 28;   // Persian reads small at the Latin size

// One file of the archive: name is its path inside the zip, without a leading slash, and data its
// whole content.
struct Part {
    QString name;
    QByteArray data;
};

// One entry of a relationships part: id is what other markup refers to (rImageN from a picture's
// blip), and target is a path relative to the folder of the part the relationships belong to.
struct Relationship {
    QString id;
    QString type;
    QString target;
};

// Writes a standalone XML declaration, lets body write the root element and everything under it,
// then closes any element still open; the bytes are in UTF-8.
QByteArray xmlPart(const std::function<void(QXmlStreamWriter&)>& body)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    body(xml);
    xml.writeEndDocument();
    return out;
}

// Writes one Relationship element for each entry, in the order given; an empty list gives an empty
// root.
QByteArray relationshipsPart(const QList<Relationship>& relationships)
{
    return xmlPart([&](QXmlStreamWriter& xml) {
        xml.writeDefaultNamespace(kPackageRels);
        xml.writeStartElement(kPackageRels, QStringLiteral("Relationships"));
        for (const Relationship& r : relationships) {
            xml.writeStartElement(kPackageRels, QStringLiteral("Relationship"));
            xml.writeAttribute(QStringLiteral("Id"), r.id);
            xml.writeAttribute(QStringLiteral("Type"), r.type);
            xml.writeAttribute(QStringLiteral("Target"), r.target);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    });
}

// Defaults give a type by extension (every .rels part and any other .xml part), and overrides give
// the exact type of each named word-processing and properties part; override names begin with a
// slash, unlike the zip names in package, and must name the same files.
QByteArray contentTypesPart(bool withPictures)
{
    const QList<std::pair<QString, QString>> overrides = {
        {QStringLiteral("/word/document.xml"), kWordType + QStringLiteral("document.main+xml")},
        {QStringLiteral("/word/styles.xml"), kWordType + QStringLiteral("styles+xml")},
        {QStringLiteral("/word/settings.xml"), kWordType + QStringLiteral("settings+xml")},
        {QStringLiteral("/word/fontTable.xml"), kWordType + QStringLiteral("fontTable+xml")},
        {QStringLiteral("/docProps/core.xml"), QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml")},
        {QStringLiteral("/docProps/app.xml"),
         QStringLiteral("application/vnd.openxmlformats-officedocument.extended-properties+xml")},
    };
    QList<std::pair<QString, QString>> defaults = {
        {QStringLiteral("rels"), QStringLiteral("application/vnd.openxmlformats-package.relationships+xml")},
        {QStringLiteral("xml"), QStringLiteral("application/xml")},
    };
    // The png default is written only when the package holds a picture.
    if (withPictures)
        defaults.append({QStringLiteral("png"), QStringLiteral("image/png")});
    return xmlPart([&](QXmlStreamWriter& xml) {
        xml.writeDefaultNamespace(kContentTypes);
        xml.writeStartElement(kContentTypes, QStringLiteral("Types"));
        for (const auto& [extension, type] : defaults) {
            xml.writeStartElement(kContentTypes, QStringLiteral("Default"));
            xml.writeAttribute(QStringLiteral("Extension"), extension);
            xml.writeAttribute(QStringLiteral("ContentType"), type);
            xml.writeEndElement();
        }
        for (const auto& [part, type] : overrides) {
            xml.writeStartElement(kContentTypes, QStringLiteral("Override"));
            xml.writeAttribute(QStringLiteral("PartName"), part);
            xml.writeAttribute(QStringLiteral("ContentType"), type);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    });
}

// The package's creator and language; package points at this part through rCore.
QByteArray corePropertiesPart()
{
    const QString cp = QStringLiteral("http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
    const QString dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
    return xmlPart([&](QXmlStreamWriter& xml) {
        xml.writeNamespace(cp, QStringLiteral("cp"));
        xml.writeNamespace(dc, QStringLiteral("dc"));
        xml.writeStartElement(cp, QStringLiteral("coreProperties"));
        xml.writeTextElement(dc, QStringLiteral("creator"), QStringLiteral("TORV"));
        xml.writeTextElement(dc, QStringLiteral("language"), kLanguage);
        xml.writeEndElement();
    });
}

// The extended properties, naming only the application; package points at this part through rApp.
QByteArray appPropertiesPart()
{
    const QString ns = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/extended-properties");
    return xmlPart([&](QXmlStreamWriter& xml) {
        xml.writeDefaultNamespace(ns);
        xml.writeStartElement(ns, QStringLiteral("Properties"));
        xml.writeTextElement(ns, QStringLiteral("Application"), QStringLiteral("TORV"));
        xml.writeEndElement();
    });
}

// An element in the word-processing namespace whose one attribute w:val holds its value.
void writeValue(QXmlStreamWriter& xml, const QString& element, const QString& value)
{
    xml.writeStartElement(kW, element);
    xml.writeAttribute(kW, QStringLiteral("val"), value);
    xml.writeEndElement();
}

// An empty element, for a property that is on by being there.
void writeFlag(QXmlStreamWriter& xml, const QString& element)
{
    xml.writeEmptyElement(kW, element);
}

// A part in the word-processing vocabulary, under its root element.
QByteArray wordPart(const QString& root, const std::function<void(QXmlStreamWriter&)>& body)
{
    return xmlPart([&](QXmlStreamWriter& xml) {
        xml.writeNamespace(kW, QStringLiteral("w"));
        xml.writeStartElement(kW, root);
        body(xml);
        xml.writeEndElement();
    });
}

// Reached through rSettings in the document's relationships and named by an override in the
// content types; all three must keep the name settings.xml.
QByteArray settingsPart()
{
    return wordPart(QStringLiteral("settings"), [](QXmlStreamWriter& xml) {
        // Without it a word processor opens the file in the mode of its oldest format.
        xml.writeStartElement(kW, QStringLiteral("compat"));
        xml.writeStartElement(kW, QStringLiteral("compatSetting"));
        xml.writeAttribute(kW, QStringLiteral("name"), QStringLiteral("compatibilityMode"));
        xml.writeAttribute(kW, QStringLiteral("uri"), QStringLiteral("http://schemas.microsoft.com/office/word"));
        xml.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("15"));
        xml.writeEndElement();
        xml.writeEndElement();
    });
}

// Defaults for every run and paragraph of the document: sz sizes Latin text, szCs complex-script
// text, and bidi makes each paragraph right to left unless it says otherwise.
QByteArray stylesPart()
{
    return wordPart(QStringLiteral("styles"), [](QXmlStreamWriter& xml) {
        xml.writeStartElement(kW, QStringLiteral("docDefaults"));
        xml.writeStartElement(kW, QStringLiteral("rPrDefault"));
        xml.writeStartElement(kW, QStringLiteral("rPr"));
        writeValue(xml, QStringLiteral("sz"), QString::number(kFontSize));
        writeValue(xml, QStringLiteral("szCs"), QString::number(kComplexFontSize));
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeStartElement(kW, QStringLiteral("pPrDefault"));
        xml.writeStartElement(kW, QStringLiteral("pPr"));
        writeFlag(xml, QStringLiteral("bidi"));
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
    });
}

// One font entry, named as the runs name their font, with fallbackFont as its alternative name.
QByteArray fontTablePart(const QString& font, const QString& fallbackFont)
{
    return wordPart(QStringLiteral("fonts"), [&](QXmlStreamWriter& xml) {
        xml.writeStartElement(kW, QStringLiteral("font"));
        xml.writeAttribute(kW, QStringLiteral("name"), font);
        writeValue(xml, QStringLiteral("altName"), fallbackFont);
        writeValue(xml, QStringLiteral("charset"), QStringLiteral("B2"));  // Arabic script
        writeValue(xml, QStringLiteral("family"), QStringLiteral("roman"));
        writeValue(xml, QStringLiteral("pitch"), QStringLiteral("variable"));
        xml.writeEndElement();
    });
}

// Opens a paragraph and writes its properties, which must come before its runs; the paragraph
// stays open for the caller to fill and end.
void writeParagraphStart(QXmlStreamWriter& xml)
{
    xml.writeStartElement(kW, QStringLiteral("p"));
    xml.writeStartElement(kW, QStringLiteral("pPr"));
    writeFlag(xml, QStringLiteral("bidi"));
    xml.writeEndElement();
}

// XML 1.0's allowed characters, less line feed and carriage return: tab is the one control
// character kept, as writeTextRun turns each into a tab element.
bool fitsXml(char32_t c)
{
    return c == 0x9 || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// What XML 1.0 can carry of the text; control characters, line breaks among them, and
// halves of broken surrogate pairs are left out.
QString xmlSafe(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A high surrogate is kept only with the low one right after it; both are copied and i
        // steps past the low one.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (!c.isSurrogate() && fitsXml(c.unicode())) {
            out += c;
        }
    }
    return out;
}

// Writes nothing when no character survives xmlSafe, so a paragraph with empty text has no run.
void writeTextRun(QXmlStreamWriter& xml, const QString& text, const QString& font)
{
    const QString safe = xmlSafe(text);
    if (safe.isEmpty())
        return;
    xml.writeStartElement(kW, QStringLiteral("r"));
    xml.writeStartElement(kW, QStringLiteral("rPr"));
    xml.writeStartElement(kW, QStringLiteral("rFonts"));
    // The same font for each script slot, so Latin and Persian letters in a run are set alike.
    for (const QString& script : {QStringLiteral("ascii"), QStringLiteral("hAnsi"), QStringLiteral("cs")})
        xml.writeAttribute(kW, script, font);
    xml.writeEndElement();
    writeFlag(xml, QStringLiteral("rtl"));
    xml.writeStartElement(kW, QStringLiteral("lang"));
    xml.writeAttribute(kW, QStringLiteral("bidi"), kLanguage);
    xml.writeEndElement();
    xml.writeEndElement();
    // Tabs split the text into pieces with a tab element between each two: "a\tb" gives a, tab, b,
    // and "\t" gives two empty pieces and so a tab alone.
    const QStringList pieces = safe.split(u'\t');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            writeFlag(xml, QStringLiteral("tab"));
        if (pieces[i].isEmpty())
            continue;
        xml.writeStartElement(kW, QStringLiteral("t"));
        // Without it, a reader drops spaces at the start and end of each piece.
        xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        xml.writeCharacters(pieces[i]);
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// Pictures are numbered from 1 in document order; number 3 gives rImage3, which package also gives
// the relationship to media/image3.png.
QString imageRelationshipId(int number)
{
    return QStringLiteral("rImage%1").arg(number);
}

// The picture's file name in the package's media folder.
QString mediaName(int number)
{
    // Numbered as imageRelationshipId, so the two always match for the same picture.
    return QStringLiteral("image%1.png").arg(number);
}

// The picture's size on the page in EMU: its own, or smaller in proportion to fit the text area.
QSize pictureExtent(const QImage& picture)
{
    // deviceIndependentSize divides the pixel size by the image's device pixel ratio; each pixel
    // is then 9525 EMU.
    const QSizeF own = picture.deviceIndependentSize() * double(kEmuPerPixel);
    // Never larger than its own size, and the scale of the tighter side when too big: 1200 × 800
    // pixels give 11430000 × 7620000 EMU, the text width allows 5731510, so the scale is about
    // 0.5014 and the extent 5731510 × 3821007.
    const double scale = std::min({1.0, double(kTextWidth * kEmuPerTwip) / own.width(),
                                   double(kTextHeight * kEmuPerTwip) / own.height()});
    // Rounded to whole EMU, and at least 1 on each side.
    return QSize(std::max(1, int(std::lround(own.width() * scale))), std::max(1, int(std::lround(own.height() * scale))));
}

// The cx and cy attributes carry no namespace, unlike the element.
void writeExtent(QXmlStreamWriter& xml, const QString& ns, const QString& element, QSize extent)
{
    xml.writeStartElement(ns, element);
    xml.writeAttribute(QStringLiteral("cx"), QString::number(extent.width()));
    xml.writeAttribute(QStringLiteral("cy"), QString::number(extent.height()));
    xml.writeEndElement();
}

void writePictureRun(QXmlStreamWriter& xml, const QImage& picture, int number, const QString& relationshipId)
{
    // The extent is written twice below, for the inline frame and for the picture's own shape, and
    // both must be the same.
    const QSize extent = pictureExtent(picture);
    const QString name = mediaName(number);
    xml.writeStartElement(kW, QStringLiteral("r"));
    xml.writeStartElement(kW, QStringLiteral("drawing"));
    // Inline, the picture sits in the line as a character would, with no distance kept to the text
    // around it.
    xml.writeStartElement(kWp, QStringLiteral("inline"));
    for (const QString& side : {QStringLiteral("distT"), QStringLiteral("distB"), QStringLiteral("distL"), QStringLiteral("distR")})
        xml.writeAttribute(side, QStringLiteral("0"));
    writeExtent(xml, kWp, QStringLiteral("extent"), extent);
    // docPr and cNvPr both take the picture's number as id, which stays unique because numbers are
    // never reused within a package.
    xml.writeStartElement(kWp, QStringLiteral("docPr"));
    xml.writeAttribute(QStringLiteral("id"), QString::number(number));
    xml.writeAttribute(QStringLiteral("name"), name);
    xml.writeEndElement();
    xml.writeStartElement(kWp, QStringLiteral("cNvGraphicFramePr"));
    // Keeps the picture's proportions when resized in a word processor.
    xml.writeStartElement(kA, QStringLiteral("graphicFrameLocks"));
    xml.writeAttribute(QStringLiteral("noChangeAspect"), QStringLiteral("1"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(kA, QStringLiteral("graphic"));
    xml.writeStartElement(kA, QStringLiteral("graphicData"));
    xml.writeAttribute(QStringLiteral("uri"), kPic);
    xml.writeStartElement(kPic, QStringLiteral("pic"));
    xml.writeStartElement(kPic, QStringLiteral("nvPicPr"));
    xml.writeStartElement(kPic, QStringLiteral("cNvPr"));
    xml.writeAttribute(QStringLiteral("id"), QString::number(number));
    xml.writeAttribute(QStringLiteral("name"), name);
    xml.writeEndElement();
    xml.writeEmptyElement(kPic, QStringLiteral("cNvPicPr"));
    xml.writeEndElement();
    xml.writeStartElement(kPic, QStringLiteral("blipFill"));
    xml.writeStartElement(kA, QStringLiteral("blip"));
    // The relationship id must be in the document's relationships, or readers refuse the package.
    xml.writeAttribute(kR, QStringLiteral("embed"), relationshipId);
    xml.writeEndElement();
    xml.writeStartElement(kA, QStringLiteral("stretch"));
    xml.writeEmptyElement(kA, QStringLiteral("fillRect"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(kPic, QStringLiteral("spPr"));
    xml.writeStartElement(kA, QStringLiteral("xfrm"));
    xml.writeStartElement(kA, QStringLiteral("off"));
    xml.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
    xml.writeEndElement();
    writeExtent(xml, kA, QStringLiteral("ext"), extent);
    xml.writeEndElement();
    xml.writeStartElement(kA, QStringLiteral("prstGeom"));
    xml.writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
    xml.writeEmptyElement(kA, QStringLiteral("avLst"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();  // pic
    xml.writeEndElement();  // graphicData
    xml.writeEndElement();  // graphic
    xml.writeEndElement();  // inline
    xml.writeEndElement();  // drawing
    xml.writeEndElement();  // r
}

void writeSection(QXmlStreamWriter& xml)
{
    // Page size and margins of the only section; package writes this after every paragraph, as the
    // last child of the body.
    xml.writeStartElement(kW, QStringLiteral("sectPr"));
    xml.writeStartElement(kW, QStringLiteral("pgSz"));
    xml.writeAttribute(kW, QStringLiteral("w"), QString::number(kPageWidth));
    xml.writeAttribute(kW, QStringLiteral("h"), QString::number(kPageHeight));
    xml.writeEndElement();
    xml.writeStartElement(kW, QStringLiteral("pgMar"));
    for (const QString& side : {QStringLiteral("top"), QStringLiteral("right"), QStringLiteral("bottom"), QStringLiteral("left")})
        xml.writeAttribute(kW, side, QString::number(kMargin));
    // Header and footer each 720 twips, half an inch, from the page's edge.
    xml.writeAttribute(kW, QStringLiteral("header"), QStringLiteral("720"));
    xml.writeAttribute(kW, QStringLiteral("footer"), QStringLiteral("720"));
    xml.writeAttribute(kW, QStringLiteral("gutter"), QStringLiteral("0"));
    xml.writeEndElement();
    // The section's page is laid out right to left.
    writeFlag(xml, QStringLiteral("bidi"));
    xml.writeEndElement();
}

// The picture as PNG bytes; on failure error holds the writer's reason and the result is empty,
// which is how the caller tells.
QByteArray png(const QImage& picture, QString& error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(picture)) {
        error = writer.errorString();
        return {};
    }
    return bytes;
}

// Puts the parts into a zip archive in memory, in the order given.
QByteArray zipArchive(const QList<Part>& parts, QString& error)
{
    zip_error_t zerror;
    zip_error_init(&zerror);
    // A buffer source with no data, which grows as the archive is written into it.
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &zerror);
    if (!target) {
        error = QString::fromUtf8(zip_error_strerror(&zerror));
        zip_error_fini(&zerror);
        return {};
    }
    // ZIP_TRUNCATE starts the archive empty; when opening fails the source was not taken over, so
    // it is freed here.
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &zerror);
    if (!archive) {
        error = QString::fromUtf8(zip_error_strerror(&zerror));
        zip_error_fini(&zerror);
        zip_source_free(target);
        return {};
    }
    zip_error_fini(&zerror);
    // Closing or discarding the archive releases the source it was opened from; this extra
    // reference keeps target alive after that, and fail and the end each release it once.
    zip_source_keep(target);  // the archive's bytes are read from it after zip_close
    // Takes the reason from the archive, then drops the archive unwritten and releases the kept
    // source; returns an empty array.
    auto fail = [&](const QString& what) {
        error = what + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        zip_source_free(target);
        return QByteArray();
    };
    for (const Part& part : parts) {
        // The data lives in parts until zip_close has read it.
        zip_source_t* source = zip_source_buffer(archive, part.data.constData(), zip_uint64_t(part.data.size()), 0);
        if (!source)
            return fail(part.name);
        // Names are given in UTF-8 and marked so in the archive.
        const zip_int64_t index = zip_file_add(archive, part.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A source that was not added still belongs to the caller.
            zip_source_free(source);
            return fail(part.name);
        }
        // A picture is compressed already.
        if (part.name.endsWith(QLatin1String(".png")))
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    // Writes every entry into target; on failure the archive is still open, which fail discards.
    if (zip_close(archive) != 0)
        return fail(QStringLiteral("zip"));

    QByteArray bytes;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // Reads the finished archive back: its size from stat, then the whole buffer in one read; a
    // short read leaves bytes empty.
    if (zip_source_stat(target, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) && zip_source_open(target) == 0) {
        bytes.resize(qsizetype(stat.size));
        const zip_int64_t got = zip_source_read(target, bytes.data(), stat.size);
        zip_source_close(target);
        if (got != zip_int64_t(stat.size))
            bytes.clear();
    }
    // An empty result is always a failure, as a written archive is never empty, so error then
    // holds the source's reason.
    if (bytes.isEmpty())
        error = QString::fromUtf8(zip_error_strerror(zip_source_error(target)));
    zip_source_free(target);
    return bytes;
}

}  // namespace

// font names every run's font and the font table's entry; fallbackFont is that entry's alternative
// name.
DocxWriter::DocxWriter(QString font, QString fallbackFont)
    : m_font(std::move(font))
    , m_fallbackFont(std::move(fallbackFont))
{
}

// A paragraph of text alone; paragraphs come out in the order they were added.
void DocxWriter::addParagraph(const QString& text)
{
    m_paragraphs.append({text, {}});
}

// A paragraph holding the picture alone: its text is empty, so writeTextRun writes no run for it.
void DocxWriter::addPicture(const QImage& picture)
{
    m_paragraphs.append({{}, picture});
}

QByteArray DocxWriter::package(QString& error) const
{
    QList<Part> pictures;
    // The document is written first, since the pictures' parts and numbers are gathered while it
    // is.
    const QByteArray document = xmlPart([&](QXmlStreamWriter& xml) {
        xml.writeNamespace(kW, QStringLiteral("w"));
        xml.writeNamespace(kR, QStringLiteral("r"));
        xml.writeNamespace(kWp, QStringLiteral("wp"));
        xml.writeNamespace(kA, QStringLiteral("a"));
        xml.writeNamespace(kPic, QStringLiteral("pic"));
        xml.writeStartElement(kW, QStringLiteral("document"));
        xml.writeStartElement(kW, QStringLiteral("body"));
        for (const Paragraph& paragraph : m_paragraphs) {
            writeParagraphStart(xml);
            if (!paragraph.picture.isNull()) {
                // The count so far plus one, so the first picture is 1 and numbers follow
                // paragraph order.
                const int number = int(pictures.size()) + 1;
                // A PNG that fails leaves this part empty, with error set, and the document is
                // still written to the end.
                pictures.append({QStringLiteral("word/media/") + mediaName(number), png(paragraph.picture, error)});
                writePictureRun(xml, paragraph.picture, number, imageRelationshipId(number));
            }
            writeTextRun(xml, paragraph.text, m_font);
            xml.writeEndElement();
        }
        writeSection(xml);
        xml.writeEndElement();
        xml.writeEndElement();
    });
    // Any empty picture part fails the whole package; nothing is zipped.
    for (const Part& picture : pictures) {
        if (picture.data.isEmpty())
            return {};  // png() has said why
    }

    // Targets are relative to word/, where document.xml lies; each id here is referred to from the
    // document or its readers.
    QList<Relationship> documentRelationships = {
        {QStringLiteral("rStyles"), kRelType + QStringLiteral("styles"), QStringLiteral("styles.xml")},
        {QStringLiteral("rSettings"), kRelType + QStringLiteral("settings"), QStringLiteral("settings.xml")},
        {QStringLiteral("rFonts"), kRelType + QStringLiteral("fontTable"), QStringLiteral("fontTable.xml")},
    };
    // One image relationship per picture, numbered as in the document loop, so rImageN reaches
    // media/imageN.png.
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const int number = int(i) + 1;
        documentRelationships.append(
            {imageRelationshipId(number), kRelType + QStringLiteral("image"), QStringLiteral("media/") + mediaName(number)});
    }
    // The package's own relationships, from its root: the main document and the two properties
    // parts.
    const QList<Relationship> packageRelationships = {
        {QStringLiteral("rDocument"), kRelType + QStringLiteral("officeDocument"), QStringLiteral("word/document.xml")},
        {QStringLiteral("rCore"), QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"),
         QStringLiteral("docProps/core.xml")},
        {QStringLiteral("rApp"), kRelType + QStringLiteral("extended-properties"), QStringLiteral("docProps/app.xml")},
    };

    // The content types come first in the archive and the rest in this order, since zipArchive
    // keeps the order given.
    QList<Part> parts = {
        {QStringLiteral("[Content_Types].xml"), contentTypesPart(!pictures.isEmpty())},
        {QStringLiteral("_rels/.rels"), relationshipsPart(packageRelationships)},
        {QStringLiteral("docProps/core.xml"), corePropertiesPart()},
        {QStringLiteral("docProps/app.xml"), appPropertiesPart()},
        {QStringLiteral("word/document.xml"), document},
        {QStringLiteral("word/_rels/document.xml.rels"), relationshipsPart(documentRelationships)},
        {QStringLiteral("word/styles.xml"), stylesPart()},
        {QStringLiteral("word/settings.xml"), settingsPart()},
        {QStringLiteral("word/fontTable.xml"), fontTablePart(m_font, m_fallbackFont)},
    };
    // Pictures go last, each stored uncompressed by zipArchive.
    parts.append(pictures);
    return zipArchive(parts, error);
}

bool DocxWriter::save(const QString& path, QString& error) const
{
    // An empty package means package failed and has set error already.
    const QByteArray bytes = package(error);
    if (bytes.isEmpty())
        return false;
    const Status written = WholeFile::write(path, bytes);
    if (!written.ok()) {
        // A failed write gives its own reason, and the method returns false.
        error = written.error();
        return false;
    }
    return true;
}
