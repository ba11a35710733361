/*
 * Runs the system print dialog for a report and prints the chosen pages through
 * ReportPages::paint, returning a Status.
 */
#include "ReportPrinter.h"

#include "ReportPages.h"
#include "ReportTexts.h"

#include <QPrintDialog>
#include <QPrinter>

Status QtReportPrinter::print(QWidget* parent, const ReportPages& pages, const QString& documentName)
{
    if (pages.count() == 0)
        return Status::failure(ReportTexts::printFailed(ReportTexts::kNoPages));
    QPrinter printer(QPrinter::HighResolution);
    // Full-page mode lets paint draw from the sheet's corner, and the paper size follows the first
    // page.
    printer.setFullPage(true);
    printer.setDocName(documentName);
    printer.setPageSize(QPageSize(pages.pageSize(0), QPageSize::Millimeter));
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, pages.count());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return Status::success();
    int first = 0;
    int last = pages.count() - 1;
    // The dialog counts pages from 1, while paint counts them from 0.
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage() - 1;
        last = printer.toPage() - 1;
    }
    const Status printed = pages.paint(printer, first, last);
    if (!printed.ok())
        return Status::failure(ReportTexts::printFailed(printed.error()));
    return printed;
}
