#pragma once

#include "ReportPages.h"
#include "ReportViewer.h"

#include <QList>
#include <QString>

// Stands in for the preview: keeps what would have been shown and returns at once.
class FakeReportViewer final : public ReportViewer {
public:
    struct Shown {
        ReportPages pages;
        QString documentName;
    };
    QList<Shown> shown;

    void show(QWidget*, const ReportPages& pages, const QString& documentName) override
    {
        shown.append({pages, documentName});
    }
};
