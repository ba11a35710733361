#pragma once

#include "Result.h"

#include <QString>

class QWidget;
class ReportPages;

// Printing a report: the system's print dialog, then the pages. A seam, so a test can stand
// in for the dialog and the printer.
class ReportPrinter {
public:
    virtual ~ReportPrinter() = default;
    // Cancelling the dialog is no failure.
    virtual Status print(QWidget* parent, const ReportPages& pages, const QString& documentName) = 0;
};

class QtReportPrinter final : public ReportPrinter {
public:
    Status print(QWidget* parent, const ReportPages& pages, const QString& documentName) override;
};
