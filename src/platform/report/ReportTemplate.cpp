/*
 * Reads a JSON report template into a ReportTemplate. load checks that the file exists, is small
 * enough and opens, then hands its bytes to parse. parse checks the version marker and reads every
 * page and object through Reader, whose helpers return fallbacks for bad values, record only the
 * first problem and carry on. Cross-object rules are checked as well: names must be unique, every
 * copyOf must name an existing memo, and margins must leave room. Any recorded problem turns the
 * whole parse into a failure.
 */
#include "ReportTemplate.h"

#include "Isolate.h"
#include "ReportTexts.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>

namespace {

// Refuses a template larger than any report needs before reading it.
constexpr qint64 kMaxTemplateBytes = 4 * 1024 * 1024;

struct Reader {
    QString problem;

    // An absent key gives the fallback silently; a non-number, an infinite value or one below min
    // records a problem and also returns the fallback. min defaults to 0, so lengths cannot be
    // negative.
    double number(const QJsonObject& o, const char* key, double fallback, double min = 0)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isDouble() || !std::isfinite(v.toDouble()) || v.toDouble() < min) {
            fail(QStringLiteral("«%1» بايد عدد باشد").arg(QLatin1String(key)));
            return fallback;
        }
        return v.toDouble();
    }

    QString text(const QJsonObject& o, const char* key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        // A value that is not a string records a problem and reads as an empty string, the same as
        // an absent key.
        if (!v.isUndefined() && !v.isString())
            fail(QStringLiteral("«%1» بايد متن باشد").arg(QLatin1String(key)));
        return v.toString();
    }

    bool flag(const QJsonObject& o, const char* key, bool fallback)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isBool())
            fail(QStringLiteral("«%1» بايد true يا false باشد").arg(QLatin1String(key)));
        // A value that is not a boolean records a problem and returns the fallback through toBool.
        return v.toBool(fallback);
    }

    QColor colour(const QJsonObject& o, const char* key, QColor fallback = QColor())
    {
        // Absent or empty text gives the fallback, while an unknown colour is recorded and
        // returned as an invalid QColor.
        const QString t = text(o, key);
        if (t.isEmpty())
            return fallback;
        const QColor c = QColor::fromString(t);
        if (!c.isValid())
            fail(QStringLiteral("رنگ «%1» شناخته نشد").arg(Isolate::firstStrong(t)));
        return c;
    }

    // One of the words, by position; the first when the key is absent.
    int choice(const QJsonObject& o, const char* key, const QStringList& words)
    {
        const QString t = text(o, key);
        if (t.isEmpty())
            return 0;
        const int i = int(words.indexOf(t));
        if (i < 0)
            fail(QStringLiteral("«%1» براي «%2» شناخته نشد").arg(Isolate::firstStrong(t), QLatin1String(key)));
        // An unknown word is recorded and then treated as the first word, index 0.
        return qMax(i, 0);
    }

    void fail(const QString& what)
    {
        // Only the first message is kept, so later errors caused by fallback values cannot hide
        // the first cause.
        if (problem.isEmpty())
            problem = what;
    }
};

Qt::Alignment alignment(Reader& r, const QJsonObject& o)
{
    // These tables are indexed by choice's position, so with align and valign absent a memo gets
    // AlignRight | AlignTop.
    static const Qt::Alignment horizontal[] = {Qt::AlignRight, Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignJustify};
    static const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    const int h = r.choice(o, "align", {QStringLiteral("right"), QStringLiteral("left"), QStringLiteral("center"),
                                        QStringLiteral("justify")});
    const int v = r.choice(o, "valign", {QStringLiteral("top"), QStringLiteral("center"), QStringLiteral("bottom")});
    return horizontal[h] | vertical[v];
}

ReportObject readObject(Reader& r, const QJsonObject& o)
{
    ReportObject obj;
    // The word's position is cast to the enum, so this list's order must match ReportObject::Type;
    // an absent type makes a memo.
    obj.type = ReportObject::Type(
        r.choice(o, "type", {QStringLiteral("memo"), QStringLiteral("picture"), QStringLiteral("shape")}));
    obj.name = r.text(o, "name");
    // x and y may go down to -1000 mm, while width and height must not be negative; when the keys
    // are absent all four are 0.
    obj.rect = QRectF(r.number(o, "x", 0, -1000), r.number(o, "y", 0, -1000), r.number(o, "w", 0),
                      r.number(o, "h", 0));
    obj.footer = r.flag(o, "footer", false);
    obj.laterPages = r.flag(o, "laterPages", false);
    // An object may be a footer or appear on later pages, but not both.
    if (obj.footer && obj.laterPages)
        r.fail(QStringLiteral("شيئي هم پانويس است و هم سرصفحه"));
    obj.fill = r.colour(o, "fill");
    obj.frame = r.colour(o, "frame");
    obj.frameWidth = r.number(o, "frameWidth", obj.frameWidth);
    switch (obj.type) {
    case ReportObject::Type::Memo: {
        obj.text = r.text(o, "text");
        // A missing font object reads as an empty object, so every font key falls back.
        const QJsonObject font = o.value(QLatin1String("font")).toObject();
        obj.fontFamily = r.text(font, "family");
        obj.fontSize = r.number(font, "size", obj.fontSize, 1);
        obj.bold = r.flag(font, "bold", false);
        obj.italic = r.flag(font, "italic", false);
        obj.colour = r.colour(o, "colour", Qt::black);
        obj.alignment = alignment(r, o);
        // "rtl" takes either the string "auto", meaning per paragraph, or a boolean that defaults
        // to true. Only false switches to left-to-right; true leaves the direction as ReportObject
        // sets it.
        if (o.value(QLatin1String("rtl")) == QLatin1String("auto"))
            obj.direction = ReportObject::Direction::PerParagraph;
        else if (!r.flag(o, "rtl", true))
            obj.direction = ReportObject::Direction::LeftToRight;
        obj.copyOf = r.text(o, "copyOf");
        obj.padding = r.number(o, "padding", obj.padding);
        break;
    }
    case ReportObject::Type::Picture:
        break;
    case ReportObject::Type::Shape:
        obj.shapeKind = ReportObject::ShapeKind(r.choice(o, "kind", {QStringLiteral("rect"), QStringLiteral("line")}));
        obj.colour = r.colour(o, "colour", QColor());
        obj.lineWidth = r.number(o, "lineWidth", obj.lineWidth);
        obj.dashed = r.flag(o, "dashed", false);
        obj.unit = r.number(o, "unit", obj.unit);
        // The shape anchors right only when "anchor" is "right"; absent means left.
        obj.anchorRight = r.choice(o, "anchor", {QStringLiteral("left"), QStringLiteral("right")}) == 1;
        break;
    }
    return obj;
}

}  // namespace

// Scans every page and matches memos only, so a picture or shape with that name does not count.
bool ReportTemplate::hasMemo(const QString& name) const
{
    for (const ReportPage& page : pages)
        for (const ReportObject& obj : page.objects)
            if (obj.name == name && obj.type == ReportObject::Type::Memo)
                return true;
    return false;
}

Result<ReportTemplate> ReportTemplate::load(const QString& path)
{
    const QString fileName = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.exists())
        return Status::failure(ReportTexts::templateMissing(fileName, path));
    // The size is checked before anything is read, so an oversized file is never loaded.
    if (file.size() > kMaxTemplateBytes)
        return Status::failure(ReportTexts::templateInvalid(fileName, QStringLiteral("فايل بيش از حد بزرگ است")));
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(ReportTexts::templateUnreadable(fileName, file.errorString()));
    return parse(file.readAll(), fileName);
}

Result<ReportTemplate> ReportTemplate::parse(const QByteArray& json, const QString& fileName)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // A syntax error leaves a null document, and Qt's parse error text is reported.
    if (doc.isNull())
        return Status::failure(ReportTexts::templateInvalid(fileName, parseError.errorString()));
    const QJsonObject root = doc.object();
    // A root that is not an object reads as empty, and a missing marker reads as 0, so both are
    // refused like a wrong version.
    if (root.value(QLatin1String("torvReport")).toInt() != 1)
        return Status::failure(ReportTexts::templateInvalid(fileName, QStringLiteral("قالب گزارش اين برنامه نيست")));
    Reader r;
    ReportTemplate result;
    result.fileName = fileName;
    QSet<QString> names;
    const QJsonArray pages = root.value(QLatin1String("pages")).toArray();
    for (const QJsonValue& pageValue : pages) {
        const QJsonObject p = pageValue.toObject();
        ReportPage page;
        // Page width and height must be at least 10 mm, and absent values keep ReportPage's
        // defaults.
        page.size = QSizeF(r.number(p, "width", page.size.width(), 10), r.number(p, "height", page.size.height(), 10));
        page.topMargin = r.number(p, "top", page.topMargin);
        page.bottomMargin = r.number(p, "bottom", page.bottomMargin);
        // The margins must leave more than 10 mm of page: with a height of 297, top 140 and bottom
        // 150 sum to 290, which is at least 287, so the template is refused.
        if (page.topMargin + page.bottomMargin >= page.size.height() - 10)
            r.fail(QStringLiteral("حاشيه هاي صفحه جايي براي متن نمي گذارند"));
        for (const QJsonValue& objectValue : p.value(QLatin1String("objects")).toArray()) {
            ReportObject obj = readObject(r, objectValue.toObject());
            // Names must be unique across all pages; empty names are exempt.
            if (!obj.name.isEmpty() && names.contains(obj.name))
                r.fail(QStringLiteral("نام «%1» دو بار آمده است").arg(Isolate::firstStrong(obj.name)));
            names.insert(obj.name);
            page.objects.append(std::move(obj));
        }
        result.pages.append(std::move(page));
    }
    if (result.pages.isEmpty())
        r.fail(QStringLiteral("صفحه اي ندارد"));
    // This check runs after every page is read, so copyOf may name a memo on a later page.
    for (const ReportPage& page : std::as_const(result.pages))
        for (const ReportObject& obj : page.objects)
            if (!obj.copyOf.isEmpty() && !result.hasMemo(obj.copyOf))
                r.fail(QStringLiteral("متن «%1» از شيئي مي آيد كه نيست").arg(Isolate::firstStrong(obj.copyOf)));
    // One recorded problem fails the whole template, and the message is the first problem found.
    if (!r.problem.isEmpty())
        return Status::failure(ReportTexts::templateInvalid(fileName, r.problem));
    return result;
}
