/*
 * Shows a laid-out report one page at a time, with page turning, zoom, printing and saving as PDF.
 * ReportPageView paints the current page through ReportPages::paintPage, scaled so that one
 * painter unit is one millimetre. ReportPreview owns the pages, the controls and the state in
 * m_page, m_zoom and m_fit. Every page turn or zoom change ends in applyZoom. It works out a
 * fitting zoom when m_fit asks for one, resizes the view, then brings the buttons, the page box
 * and the zoom box into line in updateControls.
 */
#include "ReportPreview.h"

#include "BoxTitles.h"
#include "Dialogs.h"
#include "ReportPrinter.h"
#include "ReportTexts.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// Zoom factors in rising order: zoomBy walks them up and down, and the zoom box lists them after
// the fit entries, so they must stay sorted.
constexpr std::array kZoomSteps{0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0};
// The fit items come first in the zoom box, so box index kFitEntries + i is kZoomSteps[i]; for
// example index 5 is 1.0, shown as 100%.
constexpr int kFitEntries = 2;  // page width, whole page; the steps follow
constexpr int kMargin = 12;     // grey border round the page, in pixels

}  // namespace

// The page itself, drawn on paper white at the preview's zoom.
class ReportPageView final : public QWidget {
public:
    // The view keeps a reference to the preview's own m_pages rather than holding pages of its
    // own, so it must not outlive the dialog it is a child of.
    ReportPageView(const ReportPages& pages, QWidget* parent) : QWidget(parent), m_pages(pages)
    {
        setObjectName(QStringLiteral("pageView"));
        // The page is paper: it is never mirrored, whatever the window's direction.
        setLayoutDirection(Qt::LeftToRight);
    }

    // Sizes the widget to the page at this zoom plus a margin on each side, so the scroll area can
    // scroll it; A4 at 96 dpi and zoom 1 gives int(210 × 3.78) + 24 = 817 pixels wide.
    void setPage(int page, double zoom)
    {
        m_page = page;
        m_zoom = zoom;
        const QSizeF mm = m_pages.pageSize(page);
        setFixedSize(int(mm.width() * pixelsPerMm()) + 2 * kMargin, int(mm.height() * pixelsPerMm()) + 2 * kMargin);
        update();
    }

    // Logical DPI divided by 25.4 millimetres per inch gives screen pixels per millimetre at 100%,
    // which the zoom then scales.
    double pixelsPerMm() const { return logicalDpiX() / 25.4 * m_zoom; }

protected:
    // Fills everything grey, draws a shadow offset by 3 pixels and then the white paper, and with
    // no pages shows only the grey.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(128, 128, 128));
        if (m_pages.count() == 0)
            return;
        const QSizeF mm = m_pages.pageSize(m_page);
        const QRectF paper(kMargin, kMargin, mm.width() * pixelsPerMm(), mm.height() * pixelsPerMm());
        painter.fillRect(paper.translated(3, 3), QColor(80, 80, 80));
        painter.fillRect(paper, Qt::white);
        // The clip keeps anything the page draws past its edge off the shadow and the margin; the
        // translate and scale then make paintPage's millimetres land on the paper.
        painter.setClipRect(paper);
        painter.translate(paper.topLeft());
        painter.scale(pixelsPerMm(), pixelsPerMm());
        m_pages.paintPage(painter, m_page);
    }

private:
    const ReportPages& m_pages;
    int m_page = 0;
    double m_zoom = 1;
};

// The dialog owns the pages it is given, and the page view reads them through a reference.
ReportPreview::ReportPreview(ReportPages pages, QString documentName, Dialogs& dialogs, ReportPrinter& printer,
                             QString pdfFolder, QWidget* parent)
    : QDialog(parent),
      m_pages(std::move(pages)),
      m_documentName(std::move(documentName)),
      m_dialogs(dialogs),
      m_printer(printer),
      m_pdfFolder(std::move(pdfFolder))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(ReportTexts::kPreviewTitle);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinMaxButtonsHint);
    buildWindow();
    // As large as the screen comfortably allows: reports are read here, not just glanced at.
    QSize size(1000, 760);
    // The default 1000 × 760 window shrinks to the screen's free area less 40 × 60; showPage(0)
    // must come after buildWindow, which makes the controls it updates.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() - QSize(40, 60));
    resize(size);
    showPage(0);
}

void ReportPreview::buildWindow()
{
    // Buttons are not auto-default, so pressing Enter in the page box does not trigger Print or
    // any other button.
    auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    auto* print = button(ReportTexts::kPrint, "printButton");
    auto* save = button(ReportTexts::kSavePdf, "savePdfButton");
    m_first = button(ReportTexts::kFirstPage, "firstPageButton");
    m_previous = button(ReportTexts::kPreviousPage, "previousPageButton");
    m_next = button(ReportTexts::kNextPage, "nextPageButton");
    m_last = button(ReportTexts::kLastPage, "lastPageButton");
    auto* zoomOut = button(ReportTexts::kZoomOut, "zoomOutButton");
    auto* zoomIn = button(ReportTexts::kZoomIn, "zoomInButton");
    auto* close = button(ReportTexts::kClose, "closeButton");

    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    // The range never drops below 1 to 1, so an empty report still leaves the spin box a valid
    // range.
    m_pageBox->setRange(1, std::max(1, m_pages.count()));
    m_pageCount = new QLabel(ReportTexts::ofPages(m_pages.count()), this);
    m_pageCount->setObjectName(QStringLiteral("pageCountLabel"));

    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("zoomBox"));
    // The two fit items must stay first and in this order: chooseZoom and updateControls treat
    // them as indexes 0 and 1.
    m_zoomBox->addItem(ReportTexts::kPageWidth);
    m_zoomBox->addItem(ReportTexts::kWholePage);
    for (double step : kZoomSteps)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(qRound(step * 100)));

    auto* bar = new QHBoxLayout;
    bar->addWidget(print);
    bar->addWidget(save);
    bar->addSpacing(16);
    bar->addWidget(m_first);
    bar->addWidget(m_previous);
    bar->addWidget(new QLabel(ReportTexts::kPage, this));
    bar->addWidget(m_pageBox);
    bar->addWidget(m_pageCount);
    bar->addWidget(m_next);
    bar->addWidget(m_last);
    bar->addSpacing(16);
    bar->addWidget(zoomIn);
    bar->addWidget(m_zoomBox);
    bar->addWidget(zoomOut);
    bar->addStretch();
    bar->addWidget(close);

    m_view = new ReportPageView(m_pages, this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageArea"));
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_view);
    // Resizes of the viewport reach eventFilter, which refits the page when the window changes
    // size.
    m_scroll->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(print, &QPushButton::clicked, this, &ReportPreview::print);
    connect(save, &QPushButton::clicked, this, &ReportPreview::savePdf);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_first, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(m_previous, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_last, &QPushButton::clicked, this, [this] { showPage(m_pages.count() - 1); });
    // The box counts pages from 1 and the preview counts them from 0.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) { showPage(value - 1); });
    connect(zoomIn, &QPushButton::clicked, this, [this] { zoomBy(1); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { zoomBy(-1); });
    connect(m_zoomBox, &QComboBox::activated, this, &ReportPreview::chooseZoom);
}

int ReportPreview::currentPage() const
{
    return m_page;
}

double ReportPreview::zoom() const
{
    return m_zoom;
}

void ReportPreview::showPage(int page)
{
    // An empty report has no page to show and nothing to update.
    if (m_pages.count() == 0)
        return;
    // Clamping makes Next on the last page and Previous on the first do nothing. Only a real
    // change of page scrolls back to the top, so showing the same page again keeps the scroll
    // position.
    page = std::clamp(page, 0, m_pages.count() - 1);
    const bool turned = page != m_page;
    m_page = page;
    applyZoom();
    if (turned)
        m_scroll->verticalScrollBar()->setValue(0);
}

void ReportPreview::applyZoom()
{
    if (m_pages.count() == 0)
        return;
    const QSizeF mm = m_pages.pageSize(m_page);
    const double screenPerMm = m_view->logicalDpiX() / 25.4;
    // The room for the page is the viewport less the grey margin on each side.
    const QSize room = m_scroll->viewport()->size() - QSize(2 * kMargin, 2 * kMargin);
    // Page width also leaves space for the vertical scroll bar that a tall page brings in. With
    // 952 pixels of room, a 17-pixel bar and A4 at 3.78 pixels per millimetre, the zoom is 935 /
    // 793.7 ≈ 1.18. Fitted zooms never go below 0.1, and Fit::None keeps m_zoom as it is.
    if (m_fit == Fit::PageWidth)
        m_zoom = std::max(0.1, (room.width() - m_scroll->verticalScrollBar()->sizeHint().width()) / (mm.width() * screenPerMm));
    else if (m_fit == Fit::WholePage)
        m_zoom = std::max(0.1, std::min(room.width() / (mm.width() * screenPerMm), room.height() / (mm.height() * screenPerMm)));
    m_view->setPage(m_page, m_zoom);
    updateControls();
}

void ReportPreview::zoomBy(int steps)
{
    double next = m_zoom;
    if (steps > 0) {
        // Picks the first step strictly above the current zoom. The tolerance moves a zoom of
        // exactly 1.0 on to 1.25, and a fitted 1.18 goes to 1.25 in or to 1.0 out; past 3.0 or
        // below 0.25 the zoom stays at the end step.
        const auto it = std::find_if(kZoomSteps.begin(), kZoomSteps.end(), [this](double s) { return s > m_zoom + 1e-9; });
        next = it == kZoomSteps.end() ? kZoomSteps.back() : *it;
    } else {
        const auto it = std::find_if(kZoomSteps.rbegin(), kZoomSteps.rend(), [this](double s) { return s < m_zoom - 1e-9; });
        next = it == kZoomSteps.rend() ? kZoomSteps.front() : *it;
    }
    // Stepping the zoom drops any fit, so later window resizes no longer change it.
    m_fit = Fit::None;
    m_zoom = next;
    applyZoom();
}

void ReportPreview::chooseZoom(int index)
{
    if (index == 0) {
        m_fit = Fit::PageWidth;
    } else if (index == 1) {
        m_fit = Fit::WholePage;
    } else {
        m_fit = Fit::None;
        // Subtracting the fit entries maps the box item to its step; item 2 is 0.25.
        m_zoom = kZoomSteps[size_t(index - kFitEntries)];
    }
    applyZoom();
}

void ReportPreview::updateControls()
{
    const int last = m_pages.count() - 1;
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page < last);
    m_last->setEnabled(m_page < last);
    // Signals are blocked so that setting the box does not emit valueChanged and call showPage
    // again; the zoom box is blocked likewise against chooseZoom.
    const QSignalBlocker blocker(m_pageBox);
    m_pageBox->setValue(m_page + 1);
    const QSignalBlocker zoomBlocker(m_zoomBox);
    if (m_fit == Fit::PageWidth) {
        m_zoomBox->setCurrentIndex(0);
    } else if (m_fit == Fit::WholePage) {
        m_zoomBox->setCurrentIndex(1);
    } else {
        // Without a fit the zoom was set by zoomBy or chooseZoom, so it is one of the steps. After
        // a fit, the box keeps its fit entry even though the zoom lies between steps.
        const auto it = std::find_if(kZoomSteps.begin(), kZoomSteps.end(), [this](double s) { return qFuzzyCompare(s, m_zoom); });
        if (it != kZoomSteps.end())
            m_zoomBox->setCurrentIndex(kFitEntries + int(it - kZoomSteps.begin()));
    }
}

// A fitting zoom follows the room the page has, which is known only once the area is laid out.
bool ReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Only viewport resizes with a fit active reapply the zoom; a fixed zoom keeps the page's
    // size.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_fit != Fit::None)
        applyZoom();
    return QDialog::eventFilter(watched, event);
}

// Page Down and Page Up turn pages, Ctrl+Home and Ctrl+End go to the ends, and Ctrl with Plus,
// Equal or Minus zooms. Equal is accepted because on many layouts plus is the shifted Equal key.
// Other keys, including Home and End without Ctrl, go on to QDialog, which for instance closes on
// Escape.
void ReportPreview::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        showPage(m_page + 1);
        return;
    case Qt::Key_PageUp:
        showPage(m_page - 1);
        return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            showPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            showPage(m_pages.count() - 1);
            return;
        }
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        if (event->modifiers() & Qt::ControlModifier) {
            zoomBy(1);
            return;
        }
        break;
    case Qt::Key_Minus:
        if (event->modifiers() & Qt::ControlModifier) {
            zoomBy(-1);
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

void ReportPreview::print()
{
    // A failure from the printer is shown in an error box; the dialog stays open either way.
    const Status printed = m_printer.print(this, m_pages, m_documentName);
    if (!printed.ok())
        m_dialogs.message(this, printed.error(), BoxTitles::kError, Dialogs::Icon::Critical);
}

void ReportPreview::savePdf()
{
    // Suggests the document's name with .pdf, in the PDF folder.
    const QString suggested = QDir(m_pdfFolder).filePath(m_documentName + QStringLiteral(".pdf"));
    QString path = m_dialogs.saveFileName(this, ReportTexts::kSavePdfTitle, suggested, ReportTexts::kPdfFilter);
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty())
        return;
    // Adds .pdf unless the name already ends in it in any letter case: "a.PDF" stays as it is, and
    // "a.txt" becomes "a.txt.pdf".
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".pdf");
    // The document name also becomes the PDF's title.
    const Status written = m_pages.writePdf(path, m_documentName);
    if (!written.ok())
        m_dialogs.message(this, written.error(), BoxTitles::kError, Dialogs::Icon::Critical);
}
