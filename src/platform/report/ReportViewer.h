#pragma once

#include "Dialogs.h"
#include "ReportPrinter.h"

#include <QString>

#include <memory>

class QWidget;
class ReportPages;

// Shows a finished report to the user and returns when the user is done with it. A seam, so
// window tests see which report would be shown without a modal loop.
class ReportViewer {
public:
    virtual ~ReportViewer() = default;
    // documentName names the printed document and the suggested PDF file.
    virtual void show(QWidget* parent, const ReportPages& pages, const QString& documentName) = 0;
};

// The preview window, modal over its parent.
class PreviewReportViewer final : public ReportViewer {
public:
    PreviewReportViewer(std::shared_ptr<Dialogs> dialogs, std::shared_ptr<ReportPrinter> printer, QString pdfFolder);
    void show(QWidget* parent, const ReportPages& pages, const QString& documentName) override;

private:
    std::shared_ptr<Dialogs> m_dialogs;
    std::shared_ptr<ReportPrinter> m_printer;
    QString m_pdfFolder;
};
