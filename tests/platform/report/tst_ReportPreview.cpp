// The preview window: page turning, zoom, print through its seam and save as PDF.

#include "FakeDialogs.h"
#include "Fonts.h"
#include "Report.h"
#include "ReportPreview.h"
#include "ReportPrinter.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

// FakePrinter records the page count and document name of each print call and returns whatever
// answer holds, so a test can make printing succeed or fail with no real printer.
class FakePrinter final : public ReportPrinter {
public:
    QList<int> pageCounts;
    QStringList names;
    // Printing succeeds unless a test sets this; printsThroughItsPrinter sets a failure to make
    // the preview show its error box.
    Status answer = Status::success();

    // The parent widget is ignored. Each call appends one entry to both lists, so their sizes
    // equal the number of print requests.
    Status print(QWidget*, const ReportPages& pages, const QString& documentName) override
    {
        pageCounts << pages.count();
        names << documentName;
        return answer;
    }
};

// Three A4 pages: one memo long enough to run over two of them.
ReportPages threePages()
{
    // The first template page's memo is parsed without text, and setMemoText fills it below. The
    // second template page ends the report with a short fixed memo.
    auto parsed = ReportTemplate::parse(R"({"torvReport": 1, "pages": [
        {"objects": [{"type": "memo", "name": "Text", "x": 10, "y": 10, "w": 190, "h": 10,
                      "font": {"family": "B Nazanin", "size": 10}}]},
        {"objects": [{"type": "memo", "name": "Last", "x": 10, "y": 10, "w": 190, "h": 10, "text": "پايان"}]}]})",
                                        QStringLiteral("preview.fr3"));
    Report report(parsed.value());
    QStringList lines;
    // Eighty numbered lines joined by CR LF are enough to overflow one page, so layOut gives two
    // pages for the memo plus one for the last template page; initTestCase checks this count of 3.
    for (int i = 0; i < 80; ++i)
        lines << QStringLiteral("سطر شماره %1 از متن گزارش").arg(i + 1);
    (void)report.setMemoText(QStringLiteral("Text"), lines.join(QStringLiteral("\r\n")));
    return report.layOut();
}

// child finds a widget by its object name and ends the whole run with qFatal if it is missing, so
// a renamed widget stops the tests at once instead of leading to a null dereference.
template <class T>
T* child(QWidget& window, const char* name)
{
    auto* found = window.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

}  // namespace

// The fakes and the folder live as long as the test object. Every preview receives them by
// reference, so each test can read what the preview asked of them.
class tst_ReportPreview : public QObject {
    Q_OBJECT

    FakeDialogs m_dialogs;
    FakePrinter m_printer;
    // The preview is given this folder. savesPdf expects the suggested PDF path to be inside it.
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // Right-to-left layout is set once for the whole run, so every preview opens as it would
        // in the Persian interface.
        qApp->setLayoutDirection(Qt::RightToLeft);
        Fonts::installSubstitutions();
        QCOMPARE(threePages().count(), 3);
    }

    // init runs before each test. It resets both fakes, so queued file names, shown boxes, print
    // calls and a failing answer do not carry over from one test to the next.
    void init()
    {
        m_dialogs = FakeDialogs();
        m_printer = FakePrinter();
    }

    void labelsArePersian()
    {
        ReportPreview preview(threePages(), QStringLiteral("TORV-Facets"), m_dialogs, m_printer, m_dir.path());
        QCOMPARE(preview.windowTitle(), QStringLiteral("پيش نمايش گزارش"));
        const QList<QPair<const char*, QString>> buttons = {
            {"printButton", "چاپ"},           {"savePdfButton", "ذخيره PDF"},   {"firstPageButton", "صفحه اول"},
            {"previousPageButton", "صفحه قبل"}, {"nextPageButton", "صفحه بعد"}, {"lastPageButton", "صفحه آخر"},
            {"zoomInButton", "بزرگ نمايي"},    {"zoomOutButton", "كوچك نمايي"}, {"closeButton", "بستن"}};
        for (const auto& [name, text] : buttons)
            QCOMPARE(child<QPushButton>(preview, name)->text(), text);
        // The total comes from threePages.
        QCOMPARE(child<QLabel>(preview, "pageCountLabel")->text(), QStringLiteral("از 3"));
        auto* zoom = child<QComboBox>(preview, "zoomBox");
        QCOMPARE(zoom->itemText(0), QStringLiteral("عرض صفحه"));
        QCOMPARE(zoom->itemText(1), QStringLiteral("تمام صفحه"));
        // Index 5 is the 100% entry; zoomSizesThePage selects it by the same index.
        QCOMPARE(zoom->itemText(5), QStringLiteral("100%"));
    }

    void pagesTurn()
    {
        ReportPreview preview(threePages(), QStringLiteral("TORV"), m_dialogs, m_printer, m_dir.path());
        preview.show();
        auto* next = child<QPushButton>(preview, "nextPageButton");
        auto* previous = child<QPushButton>(preview, "previousPageButton");
        auto* pageBox = child<QSpinBox>(preview, "pageBox");
        QCOMPARE(preview.currentPage(), 0);
        QVERIFY(!previous->isEnabled());
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(preview.currentPage(), 1);
        // The spin box counts from 1 and currentPage counts from 0, so page index 1 shows as 2.
        QCOMPARE(pageBox->value(), 2);
        QTest::mouseClick(child<QPushButton>(preview, "lastPageButton"), Qt::LeftButton);
        QCOMPARE(preview.currentPage(), 2);
        QVERIFY(!next->isEnabled());
        QTest::keyClick(&preview, Qt::Key_PageUp);
        QCOMPARE(preview.currentPage(), 1);
        // Setting the spin box to 1 selects page index 0.
        pageBox->setValue(1);
        QCOMPARE(preview.currentPage(), 0);
        QTest::keyClick(&preview, Qt::Key_PageUp);  // stays on the first page
        QCOMPARE(preview.currentPage(), 0);
    }

    void zoomSizesThePage()
    {
        ReportPreview preview(threePages(), QStringLiteral("TORV"), m_dialogs, m_printer, m_dir.path());
        preview.resize(900, 700);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        auto* view = child<QWidget>(preview, "pageView");
        auto* area = child<QScrollArea>(preview, "pageArea");
        auto* zoom = child<QComboBox>(preview, "zoomBox");
        // Opens fitting the page's width: no sideways scrolling.
        QCOMPARE(zoom->currentIndex(), 0);
        QVERIFY2(view->width() <= area->viewport()->width(), qPrintable(QString::number(view->width())));

        zoom->setCurrentIndex(5);
        // setCurrentIndex does not emit activated, so the test emits it itself to make the preview
        // apply the choice.
        emit zoom->activated(5);
        QCOMPARE(preview.zoom(), 1.0);
        const int fullWidth = view->width();
        // At 100% the view is an A4 width of 210 mm at the screen's logical DPI plus 24 pixels. At
        // 96 dpi, 210 × 96 / 25.4 ≈ 793.7, so the view is about 818 pixels, and a difference under
        // 2 is accepted.
        QVERIFY(qAbs(fullWidth - 24 - 210 * view->logicalDpiX() / 25.4) < 2);
        QTest::mouseClick(child<QPushButton>(preview, "zoomInButton"), Qt::LeftButton);
        // Each zoom button moves by 0.25: one step in from 1.0 gives 1.25, and two steps out from
        // there give 0.75.
        QCOMPARE(preview.zoom(), 1.25);
        QCOMPARE(zoom->currentText(), QStringLiteral("125%"));
        QTest::mouseClick(child<QPushButton>(preview, "zoomOutButton"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(preview, "zoomOutButton"), Qt::LeftButton);
        QCOMPARE(preview.zoom(), 0.75);
        QVERIFY(view->width() < fullWidth);

        // Index 1 is the whole-page entry, which must fit both the height and the width of the
        // viewport.
        emit zoom->activated(1);
        QVERIFY(view->height() <= area->viewport()->height());
        QVERIFY(view->width() <= area->viewport()->width());
    }

    void savesPdf()
    {
        ReportPreview preview(threePages(), QStringLiteral("TORV-Facets"), m_dialogs, m_printer, m_dir.path());
        auto* save = child<QPushButton>(preview, "savePdfButton");
        const QString chosen = m_dir.filePath(QStringLiteral("گزارش"));
        // The fake dialog answers file requests with queued names, in order.
        m_dialogs.fileNames.enqueue(chosen);
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(m_dialogs.fileRequests.size(), 1);
        QCOMPARE(m_dialogs.fileRequests[0].title, QStringLiteral("ذخيره گزارش به صورت PDF"));
        // The suggested path is the document name plus .pdf, inside the folder given to the
        // preview.
        QCOMPARE(m_dialogs.fileRequests[0].dir, m_dir.filePath(QStringLiteral("TORV-Facets.pdf")));
        QCOMPARE(m_dialogs.fileRequests[0].filter, QStringLiteral("PDF (*.pdf)"));
        QFile written(chosen + QStringLiteral(".pdf"));  // the suffix is added when missing
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.read(5) == "%PDF-");
        QVERIFY(m_dialogs.shown.isEmpty());

        // An empty name stands for a cancelled dialog: no file is written and no box is shown.
        m_dialogs.fileNames.enqueue(QString());  // cancelled
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(m_dialogs.shown.isEmpty());

        // A folder that does not exist makes the write fail, which must produce exactly one error
        // box.
        m_dialogs.fileNames.enqueue(QStringLiteral("/no/such/folder/report.pdf"));
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(m_dialogs.shown.size(), 1);
        QCOMPARE(m_dialogs.shown[0].title, QStringLiteral("خطا"));
        QVERIFY(m_dialogs.shown[0].text.startsWith(QStringLiteral("فايل PDF نوشته نشد:")));
    }

    void printsThroughItsPrinter()
    {
        ReportPreview preview(threePages(), QStringLiteral("TORV-Profile"), m_dialogs, m_printer, m_dir.path());
        auto* print = child<QPushButton>(preview, "printButton");
        QTest::mouseClick(print, Qt::LeftButton);
        // A single print call receives all three pages and the document name.
        QCOMPARE(m_printer.pageCounts, QList<int>{3});
        QCOMPARE(m_printer.names, QStringList{QStringLiteral("TORV-Profile")});
        QVERIFY(m_dialogs.shown.isEmpty());

        // The failure's own text becomes the error box's text, unchanged.
        m_printer.answer = Status::failure(QStringLiteral("چاپگر در دسترس نيست"));
        QTest::mouseClick(print, Qt::LeftButton);
        QCOMPARE(m_dialogs.shown.size(), 1);
        QCOMPARE(m_dialogs.shown[0].text, QStringLiteral("چاپگر در دسترس نيست"));
        QCOMPARE(m_dialogs.shown[0].title, QStringLiteral("خطا"));
    }

    void closes()
    {
        ReportPreview preview(threePages(), QStringLiteral("TORV"), m_dialogs, m_printer, m_dir.path());
        preview.show();
        QTest::mouseClick(child<QPushButton>(preview, "closeButton"), Qt::LeftButton);
        // Closing only hides the window. The preview itself is destroyed when the test returns.
        QVERIFY(!preview.isVisible());
    }
};

QTEST_MAIN(tst_ReportPreview)
#include "tst_ReportPreview.moc"
