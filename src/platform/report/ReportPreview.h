#pragma once

#include "ReportPages.h"

#include <QDialog>

class Dialogs;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class ReportPageView;
class ReportPrinter;

// The preview of a finished report: one page at a time, zoom, page turning, print and
// save as PDF. Shown modal by PreviewReportViewer.
class ReportPreview final : public QDialog {
    Q_OBJECT
public:
    ReportPreview(ReportPages pages, QString documentName, Dialogs& dialogs, ReportPrinter& printer,
                  QString pdfFolder, QWidget* parent = nullptr);

    int currentPage() const;  // from 0
    void showPage(int page);
    // Zoom as a factor of the page's real size (1 is 100 %).
    double zoom() const;

    // The choices of the zoom box, in its order.
    enum class Fit { None, PageWidth, WholePage };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildWindow();
    void print();
    void savePdf();
    void zoomBy(int steps);
    void chooseZoom(int index);
    void applyZoom();
    void updateControls();

    ReportPages m_pages;
    QString m_documentName;
    Dialogs& m_dialogs;
    ReportPrinter& m_printer;
    QString m_pdfFolder;
    int m_page = 0;
    double m_zoom = 1;
    Fit m_fit = Fit::PageWidth;

    QScrollArea* m_scroll = nullptr;
    ReportPageView* m_view = nullptr;
    QPushButton* m_first = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_last = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCount = nullptr;
    QComboBox* m_zoomBox = nullptr;
};
