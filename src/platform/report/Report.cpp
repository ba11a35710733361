/*
 * Keeps a template behind a shared pointer to const and indexes its named objects in m_objects by
 * pointers into that template. Each setter checks the name and kind through expect before storing
 * a value in the hash for its kind. The getters read those hashes, and layOut passes the shared
 * template and the hashes to ReportPages, which lays everything out when it is built. Values set
 * afterwards therefore do not change pages already laid out.
 */
#include "Report.h"

#include "ReportTexts.h"

#include <cmath>

Result<Report> Report::load(const QString& path)
{
    auto loaded = ReportTemplate::load(path);
    if (!loaded.ok())
        return loaded.status();
    return Report(std::move(loaded.value()));
}

Report::Report(ReportTemplate reportTemplate)
    : m_template(std::make_shared<const ReportTemplate>(std::move(reportTemplate)))
{
    // The pointers are taken after the template moved into shared storage, so moving or copying
    // the Report keeps them valid. Unnamed objects are skipped, and when two objects share a name
    // the later one wins.
    for (const ReportPage& page : m_template->pages)
        for (const ReportObject& object : page.objects)
            if (!object.name.isEmpty())
                m_objects.insert(object.name, &object);
}

const QString& Report::fileName() const
{
    return m_template->fileName;
}

const ReportObject* Report::find(const QString& name) const
{
    return m_objects.value(name, nullptr);
}

bool Report::hasObject(const QString& name) const
{
    return find(name) != nullptr;
}

Status Report::expect(const QString& name, ReportObject::Type type) const
{
    const ReportObject* object = find(name);
    if (!object)
        return Status::failure(ReportTexts::objectMissing(fileName(), name));
    if (object->type != type) {
        // The failure names the kind that was expected, not the kind that was found.
        const QString kind = type == ReportObject::Type::Memo      ? ReportTexts::kMemo
                             : type == ReportObject::Type::Picture ? ReportTexts::kPicture
                                                                   : ReportTexts::kShape;
        return Status::failure(ReportTexts::objectOfOtherKind(fileName(), name, kind));
    }
    return Status::success();
}

Status Report::setMemoText(const QString& name, const QString& text)
{
    Status checked = expect(name, ReportObject::Type::Memo);
    // When the check fails, any value stored before stays untouched.
    if (checked.ok())
        m_texts.insert(name, text);
    return checked;
}

Status Report::setPicture(const QString& name, const QImage& picture)
{
    Status checked = expect(name, ReportObject::Type::Picture);
    if (checked.ok())
        m_pictures.insert(name, picture);
    return checked;
}

Status Report::setShapeLength(const QString& name, double length)
{
    Status checked = expect(name, ReportObject::Type::Shape);
    if (!checked.ok())
        return checked;
    // The kind is checked first, so a missing name is reported as missing rather than as a bad
    // length. NaN and infinities are refused.
    if (!std::isfinite(length))
        return Status::failure(ReportTexts::lengthInvalid(name));
    m_lengths.insert(name, length);
    return checked;
}

QString Report::memoText(const QString& name) const
{
    const ReportObject* object = find(name);
    if (!object || object->type != ReportObject::Type::Memo)
        return QString();
    // An unset memo falls back to the template's text; a name that is not a memo gives an empty
    // text.
    return m_texts.value(name, object->text);
}

QImage Report::picture(const QString& name) const
{
    // No kind check here: any name without a stored picture gives a null image.
    return m_pictures.value(name);
}

std::optional<double> Report::shapeLength(const QString& name) const
{
    const auto it = m_lengths.constFind(name);
    if (it == m_lengths.constEnd())
        return std::nullopt;
    return *it;
}

ReportPages Report::layOut() const
{
    return ReportPages(m_template, m_texts, m_pictures, m_lengths);
}
