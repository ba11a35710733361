#pragma once

#include "Result.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

class QPagedPaintDevice;
class QPainter;
struct ReportTemplate;

// A filled report laid out into pages. The preview, the printer and PDF files all go
// through paintPage, so what the user sees is what is printed.
class ReportPages {
public:
    ReportPages(std::shared_ptr<const ReportTemplate> reportTemplate, const QHash<QString, QString>& texts,
                const QHash<QString, QImage>& pictures, const QHash<QString, double>& lengths);

    int count() const;
    QSizeF pageSize(int page) const;  // millimetres

    // A line of text as it stands on a page, for checks of the layout.
    struct TextLine {
        QString memo;  // the memo's name; empty for the template's own texts
        int paragraph = 0;
        int lineInParagraph = 0;
        int paragraphLines = 0;
        bool paragraphEmpty = false;  // blank or white space alone
        QString text;
        QRectF rect;  // millimetres on the page
    };
    QList<TextLine> textLines(int page) const;

    // Paints one page; one unit of the painter is one millimetre from the page's top-left corner.
    void paintPage(QPainter& painter, int page) const;

    // Paints pages first to last (from 0; last -1 for the end) onto a printer or PDF writer,
    // one sheet each, drawing from the sheet's corner.
    Status paint(QPagedPaintDevice& device, int first = 0, int last = -1) const;

    // Writes every page to a PDF file, replacing it only once the whole file is written.
    Status writePdf(const QString& path, const QString& title = QString()) const;

    struct Data;

private:
    std::shared_ptr<const Data> d;
};
