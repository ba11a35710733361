#pragma once

#include "ReportPages.h"
#include "ReportTemplate.h"
#include "Result.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

// A report: a template whose named objects are filled by name, then laid out into pages
// that the preview, the printer and a PDF file all paint the same way.
//
// Setting an object the template lacks, or one of another kind, is a failure that names it.
class Report {
public:
    // Loads a template file (ReportTemplate describes the format).
    static Result<Report> load(const QString& path);
    explicit Report(ReportTemplate reportTemplate);
    Report() : Report(ReportTemplate{}) {}  // no pages, no objects

    const QString& fileName() const;

    Status setMemoText(const QString& name, const QString& text);
    Status setPicture(const QString& name, const QImage& picture);
    // Length of a bar shape in the shape's own units; see ReportTemplate.
    Status setShapeLength(const QString& name, double length);

    // What a named object holds now: what was set, else the template's own (no picture and
    // no length for an unset picture or shape). Unknown names give the empty value.
    QString memoText(const QString& name) const;
    QImage picture(const QString& name) const;
    std::optional<double> shapeLength(const QString& name) const;
    bool hasObject(const QString& name) const;
    // Whether the template holds an object of this name and kind; the failure names it.
    Status expect(const QString& name, ReportObject::Type type) const;

    // Lays the filled template out: memos grow with their text and flow onto further pages.
    ReportPages layOut() const;

private:
    const ReportObject* find(const QString& name) const;

    std::shared_ptr<const ReportTemplate> m_template;
    QHash<QString, const ReportObject*> m_objects;
    QHash<QString, QString> m_texts;
    QHash<QString, QImage> m_pictures;
    QHash<QString, double> m_lengths;
};
