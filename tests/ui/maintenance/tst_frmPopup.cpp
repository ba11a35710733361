/*
 * Tests the popup update notice: where it sits, how it is drawn, its clickable items, and what its
 * download line does to the program's other windows. `raiseNotice` opens the notice and waits
 * until it reaches its resting place, and the item helpers find a clickable item by its text or id
 * and click its centre. The download tests open windows first, then click the notice and check
 * which windows closed, in what order, and whether a download window appeared. A window that
 * refuses to close, or a message box still open, holds the download back.
 */
#include "ClosingOrder.h"
#include "Frmbackup.h"
#include "Progress.h"
#include "ShellFixture.h"
#include "frmPopup.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using Item = frmPopup::Item;

namespace {

// Text of the clickable download line in the notice; items are looked up by this text.
const QString kDownloadLine = QStringLiteral("Click to download the new version of the software.");

// A window of the program that notes when it is asked to close, and may refuse as a backup
// copy at work does.
class Recorder : public QWidget {
public:
    // `m_log` is not owned. The caller's list must outlive the window.
    Recorder(QStringList* log, QString name, bool refuse) : m_log(log), m_name(std::move(name)), m_refuse(refuse) {}

protected:
    // Records its name on every close request, whether it then refuses or not, so the log shows
    // the order in which windows were asked.
    void closeEvent(QCloseEvent* event) override
    {
        *m_log << m_name;
        if (m_refuse)
            event->ignore();
        else
            event->accept();
    }

private:
    QStringList* m_log;
    QString m_name;
    bool m_refuse;
};

// Shows the notice and waits until it has risen.
frmPopup* raiseNotice(const TestEnv& env)
{
    frmPopup* notice = frmPopup::showNotice(env.context);
    // Waits up to 3 s for the notice's geometry to equal its resting geometry. On time-out it only
    // warns, and the notice is still returned.
    if (!QTest::qWaitFor([&] { return notice->geometry() == notice->restingGeometry(); }, 3000))
        qWarning("the notice did not rise");
    return notice;
}

// A non-empty text matches by text and ignores `id`; an empty text matches by `id` alone. If
// nothing matches, `qFatal` ends the whole test run.
const Item& itemWith(const frmPopup* notice, const QString& text, int id = frmPopup::kNoId)
{
    for (const Item& item : notice->items()) {
        if ((!text.isEmpty() && item.text == text) || (text.isEmpty() && item.id == id))
            return item;
    }
    qFatal("no such item");
}

void clickItem(frmPopup* notice, const Item& item)
{
    // Clicks the centre of the item's rectangle in notice coordinates, so the item must already be
    // laid out.
    QTest::mouseClick(notice, Qt::LeftButton, {}, item.rect.center());
}

void clickDownload(frmPopup* notice)
{
    clickItem(notice, itemWith(notice, kDownloadLine));
}

}  // namespace

class TstFrmPopup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void drawnAtTheBottomRight();
    void withoutItsPictures();
    void goesAwayByItself();
    void clickTargets_data();
    void clickTargets();
    void downloadLineClosesWindowsInOrder();
    void downloadLineCommitsTheAnswerSheet();
    void downloadLineBringsMainBackFromBackup();
    void boxWaitingKeepsTheNotice();
    void closeButtonWhileABoxWaits();
    void closedOnRequest();
};

void TstFrmPopup::drawnAtTheBottomRight()
{
    TestEnv env;
    QVERIFY(env.ok());
    frmPopup* notice = raiseNotice(env);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A fixed 170 × 130 notice whose bottom right corner meets the bottom right of the primary
    // screen's available area.
    QCOMPARE(notice->geometry().size(), QSize(170, 130));
    QCOMPARE(notice->geometry().bottomRight(), area.bottomRight());
    QVERIFY(notice->isVisible());
    QVERIFY(!notice->isActiveWindow());  // it takes no focus from the user's work

    QCOMPARE(itemWith(notice, QStringLiteral("Software update")).id, frmPopup::kNoId);
    QCOMPARE(itemWith(notice, QStringLiteral("TORV")).id, frmPopup::kNoId);
    const Item& download = itemWith(notice, kDownloadLine);
    QCOMPARE(download.id, frmPopup::kDownloadId);
    // Fitted to its wrapped text, from 70 down, and inside the inner face.
    QCOMPARE(download.rect.left(), 10);
    QCOMPARE(download.rect.top(), 70);
    QVERIFY(download.rect.bottom() < 125);

    // Sample pixels at fixed points check the layered frame colours. The icon and cross points
    // only need to differ from the face behind them.
    const QImage picture = notice->grab().toImage();
    QCOMPARE(picture.pixelColor(0, 0), QColor(255, 255, 255));      // outer border
    QCOMPARE(picture.pixelColor(2, 60), QColor(50, 50, 255));       // outer face
    QCOMPARE(picture.pixelColor(5, 60), QColor(200, 200, 200));     // inner border
    QCOMPARE(picture.pixelColor(40, 115), QColor(70, 70, 250));     // inner face
    QVERIFY(picture.pixelColor(28, 46) != QColor(70, 70, 250));     // the icon
    QVERIFY(picture.pixelColor(157, 12) != QColor(50, 50, 255));    // the close button's cross
}

void TstFrmPopup::withoutItsPictures()
{
    TestEnv env;
    QVERIFY(env.ok());
    QTemporaryDir bare;
    // An empty program directory leaves the notice without its picture files, so the icon and
    // cross points show the bare face colours.
    env.context->paths.programDir = bare.path();
    frmPopup* notice = raiseNotice(env);
    QVERIFY(notice->isVisible());
    const QImage picture = notice->grab().toImage();
    QCOMPARE(picture.pixelColor(28, 46), QColor(70, 70, 250));
    QCOMPARE(picture.pixelColor(157, 12), QColor(50, 50, 255));
    // The close button still closes it.
    clickItem(notice, itemWith(notice, QString(), frmPopup::kCloseId));
    QTRY_VERIFY(!env.context->windows->find(frmPopup::kName));
}

void TstFrmPopup::goesAwayByItself()
{
    TestEnv env;
    QVERIFY(env.ok());
    // A 60 ms display time makes the notice close by itself quickly.
    env.context->intervals.noticeDisplay = 60;
    QPointer<frmPopup> notice = raiseNotice(env);
    QVERIFY(notice);
    QTRY_VERIFY(notice.isNull());
    // Going away by itself never opens the download window.
    QVERIFY(!env.context->windows->find(Progress::kName));
}

void TstFrmPopup::clickTargets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("downloads");
    // The id column is unused when the text is non-empty, because `itemWith` then matches by text.
    QTest::newRow("download line") << kDownloadLine << 0 << true << true;
    // The close button has no text, so it is found by `kCloseId`.
    QTest::newRow("close button") << QString() << int(frmPopup::kCloseId) << true << false;
    QTest::newRow("header") << QStringLiteral("Software update") << 0 << false << false;
    QTest::newRow("title") << QStringLiteral("TORV") << 0 << false << false;
}

void TstFrmPopup::clickTargets()
{
    QFETCH(QString, text);
    QFETCH(int, id);
    QFETCH(bool, closes);
    QFETCH(bool, downloads);
    ShellFixture f;
    QVERIFY(f.env->ok());
    QPointer<frmPopup> notice = raiseNotice(*f.env);
    clickItem(notice, itemWith(notice, text, id));
    // A fixed 30 ms wait, then the result is read, whether or not the click did anything.
    QTest::qWait(30);
    // A notice counts as closed if it was deleted or only hidden.
    QCOMPARE(notice.isNull() || notice->isHidden(), closes);
    QWidget* progress = f.windows().find(Progress::kName);
    QCOMPARE(progress != nullptr, downloads);
    if (downloads)
        QVERIFY(progress->isVisible());
    // No click target disables or hides the main window, or shows a dialog.
    QVERIFY(f.main->isVisible() && f.main->isEnabled());
    QVERIFY(f.env->dialogs->shown.isEmpty());
}

void TstFrmPopup::downloadLineClosesWindowsInOrder()
{
    ShellFixture f;
    QVERIFY(f.env->ok());
    QStringList closings;
    QList<QPointer<QWidget>> windows;
    for (const QString& name : ClosingOrder::kBeforeDownload) {
        // Only the window named Frmbackup refuses to close, as a backup at work would.
        const bool refuse = name == QStringLiteral("Frmbackup");
        // Registers each window under its name so the notice's closing pass finds it.
        QWidget* window = f.windows().open(name, [&] { return new Recorder(&closings, name, refuse); });
        window->show();
        windows << window;
    }
    // An open download window comes to the front as it is.
    QPointer<Progress> progress = Progress::present(f.env->context);
    QPointer<frmPopup> notice = raiseNotice(*f.env);
    clickDownload(notice);

    // Every window is asked to close exactly once, in `kBeforeDownload` order, the refusing one
    // included.
    QCOMPARE(closings, ClosingOrder::kBeforeDownload);
    QTRY_VERIFY(notice.isNull());
    for (const QPointer<QWidget>& window : windows) {
        // Windows already gone are skipped. Every window except Frmbackup must end up deleted.
        if (window && window->objectName() != QStringLiteral("Frmbackup"))
            QTRY_VERIFY(window.isNull());
    }
    QVERIFY(f.windows().find(QStringLiteral("Frmbackup")));  // at work: it refused, and stays
    QVERIFY(progress && progress->isVisible());
    QCOMPARE(f.windows().find(Progress::kName), progress.data());
    QVERIFY(f.main->isVisible() && f.main->isEnabled());
}

void TstFrmPopup::downloadLineCommitsTheAnswerSheet()
{
    ShellFixture f;
    QVERIFY(f.env->ok());
    Examinee examinee;
    examinee.code = QStringLiteral("7");
    examinee.fullName = QStringLiteral("سارا");
    examinee.alter = QStringLiteral("15");
    QVERIFY(f.env->db().examinees().add(examinee).ok());
    f.click(f.main.get(), QStringLiteral("PushButtonPasoch"));
    QPointer<QWidget> sheet = f.windows().find(QStringLiteral("FrmPasoch"));
    QVERIFY(sheet && sheet->isModal());
    sheet->findChild<QTableWidget*>(QStringLiteral("DataGrid1"))->setCurrentCell(0, 0);
    // Selecting the first row shows the answer frame that holds the boxes.
    QTRY_VERIFY(sheet->findChild<QFrame*>(QStringLiteral("Frame1"))->isVisible());
    // Fewer changes than commit by themselves.
    const auto box = [&](int item) { return sheet->findChild<QLineEdit*>(QStringLiteral("Txt1(%1)").arg(item)); };
    QTest::keyClick(box(1), '1');
    QTest::keyClick(box(2), '2');
    QTest::keyClick(box(160), '1');
    // Three changes are too few to be stored by themselves, so the first stored answer is still
    // empty.
    QCOMPARE(f.env->db().answers().read(examinee.code).value()[0], QString());

    // The notice answers clicks over a modal window of the program.
    frmPopup* notice = raiseNotice(*f.env);
    clickDownload(notice);
    // The download click closes the modal sheet, which stores the typed answers as it goes.
    QTRY_VERIFY(sheet.isNull());
    const AnswerSheet stored = f.env->db().answers().read(examinee.code).value();
    QCOMPARE(stored[0], QStringLiteral("1"));
    QCOMPARE(stored[1], QStringLiteral("2"));
    QCOMPARE(stored[159], QStringLiteral("1"));
    QVERIFY(f.windows().find(Progress::kName));
}

void TstFrmPopup::downloadLineBringsMainBackFromBackup()
{
    ShellFixture f;
    QVERIFY(f.env->ok());
    f.click(f.main.get(), QStringLiteral("PushButtonBackup"));
    QPointer<QWidget> backup = f.windows().find(Frmbackup::kName);
    // Opening the backup window hides the main window.
    QVERIFY(backup && f.main->isHidden());
    // Records the fixture's update check count before the click, to measure the check that
    // follows.
    const int checksBefore = f.updateChecks;
    frmPopup* notice = raiseNotice(*f.env);
    clickDownload(notice);
    QTRY_VERIFY(backup.isNull());
    QVERIFY(f.main->isVisible());
    QVERIFY(f.windows().find(Progress::kName));
    // Loaded anew: its update check follows again.
    QTRY_COMPARE(f.updateChecks, checksBefore + 1);
}

void TstFrmPopup::boxWaitingKeepsTheNotice()
{
    ShellFixture f;
    QVERIFY(f.env->ok());
    QPointer<QWidget> settings = f.windows().open(QStringLiteral("FrmSetting"), [] { return new QWidget; });
    settings->show();
    // A box some window is waiting on; its window cannot close under it.
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("پيام"), QStringLiteral("..."),
                                QMessageBox::Ok, settings);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    QPointer<frmPopup> notice = raiseNotice(*f.env);
    // The first click must do nothing while the box is open: notice and settings window stay, and
    // no download window opens.
    clickDownload(notice);
    QTest::qWait(30);
    QVERIFY(notice && notice->isVisible());
    QVERIFY(settings);
    QVERIFY(!f.windows().find(Progress::kName));

    box->close();
    // With the box closed, the same notice's download line now closes the settings window and
    // opens the download window.
    clickDownload(notice);
    QTRY_VERIFY(settings.isNull());
    QVERIFY(f.windows().find(Progress::kName));
}

void TstFrmPopup::closeButtonWhileABoxWaits()
{
    ShellFixture f;
    QVERIFY(f.env->ok());
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("پيام"), QStringLiteral("..."),
                                QMessageBox::Ok, f.main.get());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    // Taking the notice itself down pulls nothing from under the box.
    QPointer<frmPopup> notice = raiseNotice(*f.env);
    clickItem(notice, itemWith(notice, QString(), frmPopup::kCloseId));
    QTRY_VERIFY(notice.isNull());
    QVERIFY(box->isVisible());
    QVERIFY(!f.windows().find(Progress::kName));
    // Closes the box so it does not outlive the test, now that its state has been checked.
    box->close();
}

void TstFrmPopup::closedOnRequest()
{
    TestEnv env;
    QVERIFY(env.ok());
    // Closing with no notice open must be harmless.
    UpdateNotice::close(*env.context->windows);  // none up: nothing happens
    QPointer<frmPopup> notice = raiseNotice(env);
    UpdateNotice::close(*env.context->windows);
    QTRY_VERIFY(notice.isNull());
    // A notice closed on request never opens the download window.
    QVERIFY(!env.context->windows->find(Progress::kName));
}

QTEST_MAIN(TstFrmPopup)
#include "tst_frmPopup.moc"
