/*
 * Hands each report to a new modal preview built from the viewer's shared dialogs, printer and PDF
 * folder.
 */
#include "ReportViewer.h"

#include "ReportPreview.h"

PreviewReportViewer::PreviewReportViewer(std::shared_ptr<Dialogs> dialogs, std::shared_ptr<ReportPrinter> printer,
                                         QString pdfFolder)
    : m_dialogs(std::move(dialogs)), m_printer(std::move(printer)), m_pdfFolder(std::move(pdfFolder))
{
}

void PreviewReportViewer::show(QWidget* parent, const ReportPages& pages, const QString& documentName)
{
    ReportPreview preview(pages, documentName, *m_dialogs, *m_printer, m_pdfFolder, parent);
    // Blocks until the user closes the window; the preview is destroyed when show returns.
    preview.exec();
}
