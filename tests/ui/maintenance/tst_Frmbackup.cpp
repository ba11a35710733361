/*
 * Drives the backup and restore window through the shell fixture: the main window's backup button
 * opens it, tests fill its two path boxes and click its buttons, and every message box it shows is
 * recorded in the environment's dialog list while queued answers reply to its questions. The
 * checks cover the texts, titles and icons of those boxes, the database content before and after,
 * and which files end up in the backup and user data folders. A copy or restore runs while
 * copying() is true, so the helpers wait for it to turn false before any check. Hooks on the
 * window replace the rebuild step and the free-space lookup for the slow and the low-space cases.
 */
#include "Connection.h"
#include "Frmbackup.h"
#include "FrmTest.h"
#include "Isolate.h"
#include "ListGrid.h"
#include "RestoreStage.h"
#include "ShellFixture.h"
#include "Twips.h"
#include "UserDataFixtures.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

using namespace UserDataFixtures;
using Icon = Dialogs::Icon;

namespace {

// Title of the window's message boxes.
const QString kTitle = QStringLiteral("TORV");
// First line of every box about a failed copy with the critical icon; tests compare only this
// start or add the cause after the CR LF.
const QString kCopyFailed = QStringLiteral("اشکال در ايجاد نسخه پشتيباني") + QStringLiteral("\r\n");
// Text of the box after a restore that succeeded.
const QString kRestoreDone = QStringLiteral("بازيابي اطلاعات انجام شد");
// Start of the box that refuses a file as a backup of this program.
const QString kUnsound = QStringLiteral("فايل انتخاب شده نسخه پشتيبان سالمي از اطلاعات اين برنامه نيست.");

// A window of the program that commits what it holds as it closes, or refuses to close.
class HoldingWindow : public QWidget {
public:
    // With refuse true every close is ignored, so a restore that needs all other windows closed
    // cannot go on; with false, closing adds examinee 90 to the database.
    HoldingWindow(UserDatabase& db, bool refuse) : m_db(db), m_refuse(refuse) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (m_refuse) {
            event->ignore();
            return;
        }
        // The examinee is added only while the window closes, so it reaches the safety copy only
        // if the restore closes windows before it copies the database aside.
        QVERIFY(m_db.examinees().add(examinee(QStringLiteral("90"))).ok());
        event->accept();
    }

private:
    // Held by reference: the database must outlive this window.
    UserDatabase& m_db;
    bool m_refuse;
};

struct BackupWindow : ShellFixture {
    // A QPointer becomes null once the window is deleted, which lets tests wait for the window to
    // go away after it closes.
    QPointer<Frmbackup> w;

    BackupWindow()
    {
        // When the environment failed, w stays null; tests that check ok() report the error
        // instead of using it.
        if (!env->ok())
            return;
        click(main.get(), QStringLiteral("PushButtonBackup"));
        w = windows().find<Frmbackup>(Frmbackup::kName);
    }

    QString backupDir() const { return env->context->paths.backupDir(); }
    QString inBackupDir(const QString& name) const { return QDir(backupDir()).filePath(name); }
    // Both look children up by object name, and callers use the result at once.
    QLineEdit* box(const char* name) const { return w->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QPushButton* button(const char* name) const { return w->findChild<QPushButton*>(QString::fromLatin1(name)); }

    // Presses a button and lets the copy it started run to its end.
    void press(const char* name) const
    {
        button(name)->click();
        // QTRY_VERIFY runs the event loop until copying() turns false, for at most its default 5
        // seconds.
        QTRY_VERIFY(!w->copying());
    }

    void backupTo(const QString& path) const
    {
        // Any replace question needs its answer queued by the caller beforehand.
        box("Text1")->setText(path);
        press("VisualButtonEx2");
    }

    void restoreFrom(const QString& path) const
    {
        box("Text2")->setText(path);
        // The restore question is asked during the click, so its Yes must be queued first.
        env->dialogs->answers.enqueue(Dialogs::Answer::Yes);
        press("VisualButtonEx3");
    }

    const FakeDialogs::Shown& lastBox() const { return env->dialogs->shown.constLast(); }

    // Only files, sorted by name, so a comparison with a list is stable.
    QStringList backups() const { return QDir(backupDir()).entryList(QDir::Files, QDir::Name); }
    QStringList userFiles() const
    {
        return QDir(env->context->paths.userDataDir).entryList(QDir::Files, QDir::Name);
    }
};

ClinicDetails clinicNamed(const QString& name)
{
    ClinicDetails clinic;
    clinic.name = name;
    return clinic;
}

void expectBox(const FakeDialogs::Shown& box, const QString& text, const QString& title, Icon icon)
{
    QCOMPARE(box.text, text);
    QCOMPARE(box.title, title);
    QCOMPARE(box.icon, icon);
}

// before holds the database content taken before the restore; the backup folder must list exactly
// the given files because a refused restore writes no safety copy, and the user folder must hold
// only the database.
void expectRefusedAndUnchanged(const BackupWindow& f, const QString& before, const QStringList& backups)
{
    QCOMPARE(contents(f.env->db().db()), before);
    QCOMPARE(f.backups(), backups);  // no safety copy: nothing was about to change
    QCOMPARE(f.userFiles(), QStringList{QStringLiteral("Torv.mdb")});
}

}  // namespace

class TstFrmbackup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensAloneAndBringsTheMainWindowBack();
    void windowTextsAndHelpPanel();
    void defaultName_data();
    void defaultName();
    void defaultNameKeepsTheOpeningDateWithTheLastTickTime();
    void pickersStartInTheBackupFolder();
    void pickersSayWhenTheBackupFolderCannotBeMade();
    void emptyBoxesWarn();
    void backupAndTheReplaceQuestion();
    void backupFailuresShowTheReason();
    void copyLocksTheWindowUntilItEnds();
    void restoreRoundTrip();
    void pathsLeadWhereTheSystemLeadsThem();
    void restoreRefusesUnsoundFiles_data();
    void restoreRefusesUnsoundFiles();
    void restoreAnsweredNoOrFromNowhere();
    void restoreStopsWhenAWindowStaysOpen();
    void restoreFailingPartWayKeepsTheDatabase();
    void aFileMadeToHoldTheProgramUpIsAnsweredAtOnce();
    void slowRebuildLeavesTheWindowResponsive();
    void restoreWithoutRoomIsRefusedUpFront();
};

void TstFrmbackup::opensAloneAndBringsTheMainWindowBack()
{
    BackupWindow f;
    QVERIFY2(f.env->ok(), qPrintable(f.env->error()));
    QVERIFY(f.w && f.w->isVisible());
    // The backup window has no parent widget, while the main window is hidden.
    QVERIFY(!f.w->parentWidget());
    QVERIFY(f.main->isHidden());
    QVERIFY(f.env->dialogs->shown.isEmpty());  // no exit question on the way

    // The program does not end while this is its only window, nor when it closes.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    // The main window's update check is replaced with nothing before the window is shown again.
    f.main->setUpdateCheck([] {});
    // A clinic name saved while the backup window is open must appear in the main window when it
    // comes back.
    QVERIFY(f.env->db().settings().saveClinic(clinicNamed(QStringLiteral("مرکز تازه"))).ok());
    f.click(f.w, QStringLiteral("PBExit"));
    QTRY_VERIFY(f.w.isNull());
    QVERIFY(f.main->isVisible());
    QCOMPARE(f.child<QLabel>(QStringLiteral("Label1"))->text(), QStringLiteral("مرکز تازه"));
    // The program must not report its last window closed while the main window is hidden and the
    // backup window closes.
    QCOMPARE(lastClosed.count(), 0);

    // The close box does the same.
    f.click(f.main.get(), QStringLiteral("PushButtonBackup"));
    QPointer<QWidget> again = f.windows().find(Frmbackup::kName);
    QVERIFY(again && f.main->isHidden());
    QVERIFY(again->close());
    QVERIFY(f.main->isVisible());
    QCOMPARE(lastClosed.count(), 0);
}

void TstFrmbackup::windowTextsAndHelpPanel()
{
    BackupWindow f;
    QCOMPARE(f.w->windowTitle(), QStringLiteral("Back up ...  Reastor"));
    // The size is given in twips and converted; equal minimum and maximum sizes mean the window
    // cannot be resized.
    QCOMPARE(f.w->size(), QSize(twips(7740), twips(3360)));
    QCOMPARE(f.w->minimumSize(), f.w->maximumSize());
    QVERIFY(!(f.w->windowFlags() & Qt::WindowMaximizeButtonHint));
    const QList<std::pair<const char*, QString>> captions = {
        {"b1", "---"},          {"VisualButtonEx2", "BACKUP"},         {"b2", "---"},
        {"VisualButtonEx3", "REASTOR"}, {"PBHelp", QStringLiteral("راهنما")}, {"PBExit", QStringLiteral("خروج")},
        {"PBClose", QStringLiteral("بستن")},
    };
    for (const auto& [name, caption] : captions)
        QCOMPARE(f.button(name)->text(), caption);
    QVERIFY(f.box("Text1")->text().isEmpty() && f.box("Text2")->text().isEmpty());
    // The window and the help panel are painted with the background of the third stored theme
    // entry.
    const QColor background = paint(f.stored()[2]);
    QCOMPARE(ThemePainting::background(f.w->findChild<QWidget*>(QStringLiteral("Resizer1"))), background);

    auto* panel = f.w->findChild<QGroupBox*>(QStringLiteral("GroupBox1"));
    QVERIFY(panel->isHidden());
    QCOMPARE(ThemePainting::background(panel), background);
    f.click(f.w, QStringLiteral("PBHelp"));
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->geometry(), QRect(twips(885), twips(30), twips(5535), twips(3180)));
    const QString help = f.w->findChild<QPlainTextEdit*>(QStringLiteral("Text3"))->toPlainText();
    const QStringList lines = help.split(QLatin1Char('\n'));
    // 23 lines, the last one empty because the help text ends with a newline.
    QCOMPARE(lines.size(), 23);
    QCOMPARE(lines.first(), QStringLiteral("اين قسمت از برنامه جهت پشتيبان گيري و برگرداندن برنامه "));
    QCOMPARE(lines.at(7), QStringLiteral("گردد "));
    QCOMPARE(lines.at(19), QStringLiteral("ميخواهيد اطلاعات را بازيابي کنيد  روي بله کليک کنيد تا "));
    QCOMPARE(lines.at(21), QStringLiteral("باشيد"));
    QCOMPARE(lines.at(22), QString());
    f.click(panel, QStringLiteral("PBClose"));
    QVERIFY(panel->isHidden());
}

void TstFrmbackup::defaultName_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("name");
    // The hour has no leading zero and the minutes always have two digits.
    QTest::newRow("morning") << QTime(9, 5) << QStringLiteral("Torvدر تاريخ1402.8.17 ساعت)9.05).Torv");
    QTest::newRow("after midnight") << QTime(0, 7, 59) << QStringLiteral("Torvدر تاريخ1402.8.17 ساعت)0.07).Torv");
    QTest::newRow("evening") << QTime(23, 59) << QStringLiteral("Torvدر تاريخ1402.8.17 ساعت)23.59).Torv");
}

void TstFrmbackup::defaultName()
{
    QFETCH(QTime, time);
    QFETCH(QString, name);
    ShellFixture shell;
    // The clock is set before the window opens, because the name is taken from it.
    shell.env->clock->set(QDateTime(QDate(2023, 11, 8), time));
    shell.click(shell.main.get(), QStringLiteral("PushButtonBackup"));
    QCOMPARE(shell.windows().find<Frmbackup>(Frmbackup::kName)->defaultBackupName(), name);
}

void TstFrmbackup::defaultNameKeepsTheOpeningDateWithTheLastTickTime()
{
    ShellFixture shell;
    shell.env->clock->set(QDateTime(QDate(2023, 11, 8), QTime(23, 59, 30)));
    shell.click(shell.main.get(), QStringLiteral("PushButtonBackup"));
    auto* w = shell.windows().find<Frmbackup>(Frmbackup::kName);
    // After the clock passes midnight, the name keeps the date the window was opened with and
    // takes the new time; QTRY_COMPARE waits for the window to refresh the name.
    shell.env->clock->set(QDateTime(QDate(2023, 11, 9), QTime(0, 1)));
    QTRY_COMPARE(w->defaultBackupName(), QStringLiteral("Torvدر تاريخ1402.8.17 ساعت)0.01).Torv"));
}

void TstFrmbackup::pickersStartInTheBackupFolder()
{
    BackupWindow f;
    // The backup folder does not exist yet; opening the save picker must create it.
    QVERIFY(!QFileInfo::exists(f.backupDir()));
    const QString chosen = f.inBackupDir(QStringLiteral("mine.Torv"));
    // The chosen path answers the first picker; the empty name answers the second one as a cancel.
    f.env->dialogs->fileNames << chosen << QString();
    f.click(f.w, QStringLiteral("b1"));
    QVERIFY(QFileInfo(f.backupDir()).isDir());  // made for the dialog to open in
    QCOMPARE(f.box("Text1")->text(), chosen);
    const FakeDialogs::FileRequest save = f.env->dialogs->fileRequests.at(0);
    QVERIFY(save.save);
    QCOMPARE(save.dir, f.inBackupDir(f.w->defaultBackupName()));
    // The file dialog must not ask about replacing, because the backup asks its own question.
    QVERIFY(!save.options.askOverwrite);  // the backup asks its own question, once

    // Cancelling keeps what the box holds.
    f.click(f.w, QStringLiteral("b1"));
    QCOMPARE(f.box("Text1")->text(), chosen);

    // The restore picker offers the name the dialog was last given.
    const QString source = f.inBackupDir(QStringLiteral("older.TORV"));
    f.env->dialogs->fileNames << source;
    f.click(f.w, QStringLiteral("b2"));
    QCOMPARE(f.box("Text2")->text(), source);
    // Index 2 is the restore picker's request: the cancelled save picker made index 1.
    const FakeDialogs::FileRequest open = f.env->dialogs->fileRequests.at(2);
    QVERIFY(!open.save);
    QCOMPARE(open.dir, f.inBackupDir(f.w->defaultBackupName()));

    // Both offer backups by the extension, in any letter case, and nothing else.
    for (const FakeDialogs::FileRequest& request : {save, open}) {
        // The filter must read "Database Backup (...)"; the pattern inside must match the backup
        // extension in any letter case and nothing else.
        const auto filter = QRegularExpression(QStringLiteral("^Database Backup \\((.*)\\)$")).match(request.filter);
        QVERIFY2(filter.hasMatch(), qPrintable(request.filter));
        const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(filter.captured(1)));
        for (const char* name : {"a.Torv", "b.torv", "c.TORV", "d.tOrV"})
            QVERIFY2(pattern.match(QLatin1String(name)).hasMatch(), name);
        for (const char* name : {"Torv.mdb", "a.Torv.bak", "aTorv"})
            QVERIFY2(!pattern.match(QLatin1String(name)).hasMatch(), name);
    }
    QCOMPARE(f.env->dialogs->shown.size(), 0);
}

void TstFrmbackup::pickersSayWhenTheBackupFolderCannotBeMade()
{
    BackupWindow f;
    QVERIFY(QDir().mkpath(QFileInfo(f.backupDir()).absolutePath()));
    // A plain file at the folder's path makes creating the folder fail.
    QFile blocking(f.backupDir());  // a file where the folder belongs
    QVERIFY(blocking.open(QIODevice::WriteOnly));
    blocking.close();
    for (const QString& picker : {QStringLiteral("b1"), QStringLiteral("b2")}) {
        f.env->dialogs->shown.clear();
        f.click(f.w, picker);
        // Each picker shows exactly one warning naming the folder, set to read left to right, and
        // opens no file dialog.
        QCOMPARE(f.env->dialogs->shown.size(), 1);
        expectBox(f.lastBox(),
                  QStringLiteral("پوشه پشتيبان ساخته نشد: ")
                      + Isolate::leftToRight(QDir::toNativeSeparators(f.backupDir())),
                  QStringLiteral("Error"), Icon::Warning);
    }
    QVERIFY(f.env->dialogs->fileRequests.isEmpty());
    // The blocking file must be left as it is.
    QVERIFY(QFileInfo(f.backupDir()).isFile());
}

void TstFrmbackup::emptyBoxesWarn()
{
    BackupWindow f;
    // A box holding only spaces counts as empty, as does the untouched restore box.
    f.box("Text1")->setText(QStringLiteral("  "));
    f.click(f.w, QStringLiteral("VisualButtonEx2"));
    f.click(f.w, QStringLiteral("VisualButtonEx3"));
    QCOMPARE(f.env->dialogs->shown.size(), 2);
    expectBox(f.env->dialogs->shown.at(0), QStringLiteral("لطفا مسير تهيه نسخه پشتيبان را وارد کنيد"),
              QStringLiteral("خطا"), Icon::Warning);
    expectBox(f.env->dialogs->shown.at(1), QStringLiteral("لطفا مسير فايل مربوطه را وارد کنيد"), QStringLiteral("خطا"),
              Icon::Warning);
    QVERIFY(f.env->dialogs->fileRequests.isEmpty());
    // An empty box must not create the backup folder.
    QVERIFY(!QFileInfo::exists(f.backupDir()));
}

void TstFrmbackup::backupAndTheReplaceQuestion()
{
    BackupWindow f;
    QVERIFY(f.env->db().examinees().add(examinee(QStringLiteral("1"))).ok());
    QVERIFY(QDir().mkpath(f.backupDir()));
    // A bare name is a file in the backup folder.
    f.backupTo(QStringLiteral("mine.Torv"));
    const QString target = f.inBackupDir(QStringLiteral("mine.Torv"));
    expectBox(f.lastBox(), QStringLiteral("نسخه پشتيبان تهيه گرديد"), kTitle, Icon::None);
    const QString first = contents(f.env->db().db());
    QCOMPARE(contentsOf(target), first);

    QVERIFY(f.env->db().examinees().add(examinee(QStringLiteral("2"))).ok());
    f.env->dialogs->shown.clear();
    // Answering No to the replace question gives a second, informational box and leaves the older
    // backup as it was.
    f.env->dialogs->answers << Dialogs::Answer::No;
    f.backupTo(target);
    QCOMPARE(f.env->dialogs->shown.size(), 2);
    expectBox(f.env->dialogs->shown.at(0),
              QStringLiteral("فايل پشتيباني با اين نام قبلا ايجاد شده آيا ميخواهيد اين فايل را جايگزين کنيد؟"), kTitle,
              Icon::None);
    QCOMPARE(f.env->dialogs->shown.at(0).buttons, Dialogs::Buttons::YesNo);
    expectBox(f.lastBox(), QStringLiteral("عدم موفقيت در تهيه نسخه پشتيبان"), kTitle, Icon::Information);
    QCOMPARE(contentsOf(target), first);

    f.env->dialogs->answers << Dialogs::Answer::Yes;
    f.backupTo(target);
    expectBox(f.lastBox(), QStringLiteral("نسخه پشتيبان تهيه گرديد"), kTitle, Icon::None);
    QCOMPARE(contentsOf(target), contents(f.env->db().db()));
    // Replacing leaves a single file in the folder, with no other copy beside it.
    QCOMPARE(f.backups(), QStringList{QStringLiteral("mine.Torv")});
}

void TstFrmbackup::backupFailuresShowTheReason()
{
    BackupWindow f;
    // A folder that does not exist, and the program's own database, asked no question.
    for (const QString& target : {f.inBackupDir(QStringLiteral("missing/b.Torv")), f.env->db().path()}) {
        f.env->dialogs->shown.clear();
        const QString before = contents(f.env->db().db());
        f.backupTo(target);
        QCOMPARE(f.env->dialogs->shown.size(), 1);
        QVERIFY2(f.lastBox().text.startsWith(kCopyFailed), qPrintable(f.lastBox().text));
        QVERIFY(f.lastBox().text.size() > kCopyFailed.size());
        QCOMPARE(f.lastBox().title, kTitle);
        QCOMPARE(f.lastBox().icon, Icon::Critical);
        QCOMPARE(contents(f.env->db().db()), before);
    }
    // The missing folder is named as it was typed, left to right inside the sentence.
    f.backupTo(f.inBackupDir(QStringLiteral("missing/b.Torv")));
    QCOMPARE(f.lastBox().text, kCopyFailed + QStringLiteral("پوشه مقصد وجود ندارد: ")
                                   + Isolate::leftToRight(f.inBackupDir(QStringLiteral("missing"))));
    QCOMPARE(f.userFiles(), QStringList{QStringLiteral("Torv.mdb")});
}

void TstFrmbackup::copyLocksTheWindowUntilItEnds()
{
    BackupWindow f;
    f.box("Text1")->setText(f.inBackupDir(QStringLiteral("slow.Torv")));
    QVERIFY(QDir().mkpath(f.backupDir()));
    // click() is used without press, so the copy is still running while the checks below are made.
    f.button("VisualButtonEx2")->click();
    QVERIFY(f.w->copying());
    for (QPushButton* button : f.w->findChildren<QPushButton*>())
        QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
    QVERIFY(!f.w->close());
    QVERIFY(!f.windows().closeAllExcept({FrmMain::kName}));
    QVERIFY(f.w->isVisible() && f.main->isHidden());

    // Once the copy ends, the buttons work again and the window may close.
    QTRY_VERIFY(!f.w->copying());
    QVERIFY(f.button("PBExit")->isEnabled());
    expectBox(f.lastBox(), QStringLiteral("نسخه پشتيبان تهيه گرديد"), kTitle, Icon::None);
    QVERIFY(f.windows().closeAllExcept({FrmMain::kName}));
    QVERIFY(f.main->isVisible());
}

void TstFrmbackup::restoreRoundTrip()
{
    BackupWindow f;
    QVERIFY(f.env->db().examinees().add(examinee(QStringLiteral("1"))).ok());
    QVERIFY(f.env->db().settings().saveClinic(clinicNamed(QStringLiteral("مرکز اول"))).ok());
    QVERIFY(QDir().mkpath(f.backupDir()));
    // Saved to a bare name, so the file is in the backup folder.
    f.backupTo(QStringLiteral("round.Torv"));
    const QString backedUp = contents(f.env->db().db());

    // Work goes on after the backup: an examinee, a new clinic name, an answer in the
    // on-screen test not yet committed, and another window holding something.
    QVERIFY(f.env->db().examinees().add(examinee(QStringLiteral("2"))).ok());
    QVERIFY(f.env->db().settings().saveClinic(clinicNamed(QStringLiteral("مرکز دوم"))).ok());
    f.main->show();
    // Opens the new-examinee window and double-clicks its first row, which opens the on-screen
    // test; choosing the second option gives an answer not yet committed.
    f.click(f.main.get(), QStringLiteral("PushButtonNew"));
    ListGrid grid(f.windows().find(QStringLiteral("FrmAnmeldumg")));
    const QRect cell = grid.cellRect(0, 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QPointer<FrmTest> test = f.windows().find<FrmTest>(QStringLiteral("FrmTest"));
    QVERIFY(test);
    test->findChild<QAbstractButton*>(QStringLiteral("RadioButton2"))->click();
    f.main->unloadQuietly();
    // This window adds examinee 90 as the restore closes it.
    QPointer<QWidget> holding = f.windows().open(QStringLiteral("Holding"), [&] { return new HoldingWindow(f.env->db(), false); });
    holding->show();

    f.restoreFrom(QStringLiteral("round.Torv"));
    // The box before the last is the restore question.
    QCOMPARE(f.env->dialogs->shown.at(f.env->dialogs->shown.size() - 2).text,
             QStringLiteral("آيا ميخواهيد اطلاعات را بازيابي کنيد؟"));
    expectBox(f.lastBox(), kRestoreDone, kTitle, Icon::None);
    QCOMPARE(contents(f.env->db().db()), backedUp);
    QCOMPARE(f.userFiles(), QStringList{QStringLiteral("Torv.mdb")});
    QVERIFY(f.w->isVisible());
    // Both windows are deleted some time after the restore, so the test waits for it.
    QTRY_VERIFY(test.isNull() && holding.isNull());
    QCOMPARE(f.windows().names(), QStringList({FrmMain::kName, Frmbackup::kName}));

    // The database as it was went into the backup folder first, with what the windows
    // committed as they closed.
    const QString safety = f.inBackupDir(f.w->defaultBackupName());
    QCOMPARE(f.backups(), QStringList({QFileInfo(safety).fileName(), QStringLiteral("round.Torv")}));
    auto kept = UserDatabase::open(safety);
    QVERIFY(kept.ok());
    // Three examinees: 1 and 2 added by the test, and 90 committed by the holding window as it
    // closed.
    QCOMPARE(kept.value()->examinees().count().value(), 3);
    // The answer chosen in the test window was committed as it closed and reached the safety copy.
    QCOMPARE(kept.value()->answers().read(QStringLiteral("2")).value()[0], QStringLiteral("2"));
    // Replacing the value makes the test stop holding the opened copy.
    kept = Status::failure(QStringLiteral("closed"));

    // The main window comes back with the restored data, and so do the windows it opens.
    f.click(f.w, QStringLiteral("PBExit"));
    QTRY_VERIFY(f.w.isNull());
    QVERIFY(f.main->isVisible());
    QCOMPARE(f.child<QLabel>(QStringLiteral("Label1"))->text(), QStringLiteral("مرکز اول"));
    f.click(f.main.get(), QStringLiteral("PushButtonNew"));
    grid = ListGrid(f.windows().find(QStringLiteral("FrmAnmeldumg")));
    QCOMPARE(grid.rowCount(), 1);
    QCOMPARE(grid.text(0, 0), QStringLiteral("آزمودني 1"));

    // A second restore the same minute keeps the first safety copy and numbers the next.
    f.click(f.main.get(), QStringLiteral("PushButtonBackup"));
    // The earlier window was deleted on exit, so the pointer is set to the new one.
    f.w = f.windows().find<Frmbackup>(Frmbackup::kName);
    f.restoreFrom(safety);
    expectBox(f.lastBox(), kRestoreDone, kTitle, Icon::None);
    QCOMPARE(f.env->db().examinees().count().value(), 3);
    // A second safety copy made in the same minute gets "_2" before the extension instead of
    // replacing the first.
    QVERIFY(f.backups().contains(QStringLiteral("Torvدر تاريخ1402.8.17 ساعت)10.30)_2.Torv")));
}

// A ".." after a link to a folder leads to the folder above the link's target, as every other
// program reads the path; in both boxes.
void TstFrmbackup::pathsLeadWhereTheSystemLeadsThem()
{
    BackupWindow f;
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("deep"))));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("other/inner"))));
    // The link deep/ldir points to other/inner, so deep/ldir/.. is "other" on the system while
    // cleaning the text would give "deep".
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("other/inner")), dir.filePath(QStringLiteral("deep/ldir"))));
    const QString typed = dir.filePath(QStringLiteral("deep/ldir/../c.Torv"));
    const QString meant = dir.filePath(QStringLiteral("other/c.Torv"));
    const QString byText = dir.filePath(QStringLiteral("deep/c.Torv"));

    QVERIFY(f.env->db().examinees().add(examinee(QStringLiteral("1"))).ok());
    f.backupTo(typed);
    expectBox(f.lastBox(), QStringLiteral("نسخه پشتيبان تهيه گرديد"), kTitle, Icon::None);
    QVERIFY(!QFileInfo::exists(byText));
    const QString backedUp = contents(f.env->db().db());
    QCOMPARE(contentsOf(meant), backedUp);

    // A different database at the textual path would be restored if the path were cleaned as text;
    // the restore must bring back the backup in "other".
    QVERIFY(makeUserDatabase(byText, {QStringLiteral("7"), QStringLiteral("8")}));
    QVERIFY(f.env->db().examinees().add(examinee(QStringLiteral("2"))).ok());
    f.restoreFrom(typed);
    expectBox(f.lastBox(), kRestoreDone, kTitle, Icon::None);
    QCOMPARE(contents(f.env->db().db()), backedUp);
}

void TstFrmbackup::restoreRefusesUnsoundFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("reference");
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("text file") << QByteArray("نسخه پشتيبان\n").repeated(500) << false;
    // This row copies the program's Theme.skn instead of writing bytes.
    QTest::newRow("database without the tables") << QByteArray() << true;
}

void TstFrmbackup::restoreRefusesUnsoundFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, reference);
    BackupWindow f;
    QVERIFY(f.env->db().examinees().add(examinee(QStringLiteral("1"))).ok());
    QVERIFY(QDir().mkpath(f.backupDir()));
    const QString source = f.inBackupDir(QStringLiteral("bad.Torv"));
    if (reference) {
        QVERIFY(QFile::copy(QDir(TestEnv::programDir()).filePath(QStringLiteral("Theme.skn")), source));
    } else {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A refused file must be rejected before any window is closed, so this window is still found
    // afterwards.
    f.click(f.main.get(), QStringLiteral("PushButtonNew"));  // a window that must stay open
    const QString before = contents(f.env->db().db());

    f.restoreFrom(source);
    QVERIFY2(f.lastBox().text.startsWith(kUnsound), qPrintable(f.lastBox().text));
    QCOMPARE(f.lastBox().title, kTitle);
    QCOMPARE(f.lastBox().icon, Icon::Warning);
    expectRefusedAndUnchanged(f, before, {QStringLiteral("bad.Torv")});
    QVERIFY(f.windows().find(QStringLiteral("FrmAnmeldumg")));
}

void TstFrmbackup::restoreAnsweredNoOrFromNowhere()
{
    BackupWindow f;
    const QString before = contents(f.env->db().db());
    // The restore question is answered No, which gives the refusal box and leaves the database
    // alone.
    f.box("Text2")->setText(f.env->db().path());
    f.env->dialogs->answers << Dialogs::Answer::No;
    f.press("VisualButtonEx3");
    expectBox(f.lastBox(), QStringLiteral("عدم موفقيت در بازيابي اطلاعات "), kTitle, Icon::None);

    // A bare name stands for a file in the backup folder; the box names that file.
    f.restoreFrom(QStringLiteral("nowhere.Torv"));
    // A missing file given by a bare name is looked up in the backup folder, and the box names
    // that full path.
    QCOMPARE(f.lastBox().text, kCopyFailed + QStringLiteral("فايل انتخاب شده پيدا نشد: ")
                                   + Isolate::leftToRight(f.inBackupDir(QStringLiteral("nowhere.Torv"))));
    QCOMPARE(f.lastBox().icon, Icon::Critical);
    QCOMPARE(contents(f.env->db().db()), before);
    QCOMPARE(f.userFiles(), QStringList{QStringLiteral("Torv.mdb")});
}

void TstFrmbackup::restoreStopsWhenAWindowStaysOpen()
{
    BackupWindow f;
    QTemporaryDir out;
    const QString source = out.filePath(QStringLiteral("other.Torv"));
    QVERIFY(makeUserDatabase(source, {QStringLiteral("7")}));
    auto* stays = static_cast<HoldingWindow*>(
        f.windows().open(QStringLiteral("Holding"), [&] { return new HoldingWindow(f.env->db(), true); }));
    stays->show();
    const QString before = contents(f.env->db().db());

    f.restoreFrom(source);
    expectBox(f.lastBox(),
              QStringLiteral("پنجره اي از برنامه بسته نشد و اطلاعات بازيابي نشد. ") +
                  QStringLiteral("تمامي فرم ها را ببندبد به جز فرم اصلي و اين پنجره"),
              QStringLiteral("خطا"), Icon::Warning);
    // Nothing was copied aside, not even a safety copy.
    expectRefusedAndUnchanged(f, before, {});
    // Deleted directly because the window refuses to close.
    delete stays;
}

void TstFrmbackup::restoreFailingPartWayKeepsTheDatabase()
{
    BackupWindow f;
    QVERIFY(f.env->db().examinees().add(examinee(QStringLiteral("1"))).ok());
    QTemporaryDir out;
    const QString source = out.filePath(QStringLiteral("other.Torv"));
    QVERIFY(makeUserDatabase(source, {QStringLiteral("7")}));
    // The safety copy cannot be written: a file stands where the backup folder should be.
    QFile blocker(f.backupDir());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString before = contents(f.env->db().db());

    f.restoreFrom(source);
    QVERIFY2(f.lastBox().text.startsWith(kCopyFailed), qPrintable(f.lastBox().text));
    QCOMPARE(contents(f.env->db().db()), before);
    // After this failure the user folder lists a file named Torv beside Torv.mdb.
    QCOMPARE(f.userFiles(), QStringList({QStringLiteral("Torv"), QStringLiteral("Torv.mdb")}));
    // The database is still open and takes new rows.
    QVERIFY(f.env->db().examinees().add(examinee(QStringLiteral("2"))).ok());  // still in use
}

// Tens of thousands of virtual tables, which SQLite parses more slowly the more there are: the
// work on the file stops at its budget, and the window says why.
void TstFrmbackup::aFileMadeToHoldTheProgramUpIsAnsweredAtOnce()
{
    BackupWindow f;
    QVERIFY(f.env->db().examinees().add(examinee(QStringLiteral("1"))).ok());
    QTemporaryDir out;
    const QString source = out.filePath(QStringLiteral("crafted.Torv"));
    QVERIFY(makeUserDatabase(source, {QStringLiteral("7")}));
    {
        auto file = Connection::open(source, Connection::Mode::ReadWrite);
        QVERIFY(file.ok());
        QSqlQuery query(file.value()->db());
        QVERIFY(query.exec(QStringLiteral("PRAGMA writable_schema = ON")));
        // With the schema writable, 50000 rows for virtual tables are inserted straight into
        // sqlite_master with root page 0, without creating the tables.
        QVERIFY(query.exec(QStringLiteral(
            "INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) WITH RECURSIVE n(i) AS (SELECT 1 UNION "
            "ALL SELECT i + 1 FROM n WHERE i < 50000) SELECT 'table', 'v' || i, 'v' || i, 0, "
            "'CREATE VIRTUAL TABLE v' || i || ' USING fts5(a)' FROM n")));
    }
    const QString before = contents(f.env->db().db());
    // The raw bytes of the live file, compared afterwards to show the file itself was not
    // rewritten.
    const QByteArray live = [&] {
        QFile file(f.env->db().path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    QElapsedTimer timer;
    timer.start();
    f.restoreFrom(source);
    // Parsed whole, the schema alone would take half a minute.
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(f.lastBox().text,
             kUnsound + QLatin1Char('\n') +
                 QStringLiteral("فايل انتخاب شده بيش از آنچه پشتيباني به اندازه آن لازم دارد کار مي خواهد؛ چنين "
                                "فايلي پشتيبان اين برنامه نيست.") +
                 QStringLiteral("\nاطلاعات فعلي برنامه تغيير نکرده است."));
    expectRefusedAndUnchanged(f, before, {});
    QFile file(f.env->db().path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), live);
}

void TstFrmbackup::slowRebuildLeavesTheWindowResponsive()
{
    BackupWindow f;
    QTemporaryDir out;
    const QString source = out.filePath(QStringLiteral("large.Torv"));
    QVERIFY(makeUserDatabase(source, {QStringLiteral("7"), QStringLiteral("8")}));
    const QString wanted = contentsOf(source);
    // A check that takes as long as that of a file of many hundred megabytes.
    QAtomicInt rebuilding = 0;
    // The hook delays the rebuild by 2 seconds and then runs the stage's own rebuild, so the
    // restore still completes.
    f.w->setRebuild([&rebuilding](RestoreStage& stage) {
        rebuilding = 1;
        QThread::msleep(2000);
        return stage.rebuild();
    });
    QElapsedTimer sinceTick;
    qint64 longestWait = 0;
    QTimer tick;
    tick.setInterval(50);
    // The timer fires every 50 ms on this thread; the longest gap between ticks shows whether the
    // event loop was blocked.
    connect(&tick, &QTimer::timeout, [&] { longestWait = std::max(longestWait, sinceTick.restart()); });
    QElapsedTimer took;
    took.start();
    sinceTick.start();
    tick.start();

    f.box("Text2")->setText(source);
    f.env->dialogs->answers.enqueue(Dialogs::Answer::Yes);
    f.button("VisualButtonEx3")->click();
    // Waiting for the hook to start means the slow part is under way.
    QTRY_VERIFY(rebuilding.loadRelaxed() == 1);
    // Working, and locked until the work ends.
    QVERIFY(f.w->copying());
    QCOMPARE(f.w->cursor().shape(), Qt::BusyCursor);
    QVERIFY(!f.button("VisualButtonEx3")->isEnabled());
    QVERIFY(!f.w->close());
    // Twenty seconds leaves room for the two-second delay and the restore itself.
    QTRY_VERIFY_WITH_TIMEOUT(!f.w->copying(), 20000);
    tick.stop();

    QVERIFY(took.elapsed() >= 2000);
    // A gap of at most 200 ms shows the rebuild ran off the GUI thread while it slept.
    QVERIFY2(longestWait <= 200, qPrintable(QString::number(longestWait)));
    expectBox(f.lastBox(), kRestoreDone, kTitle, Icon::None);
    QCOMPARE(contents(f.env->db().db()), wanted);
    QCOMPARE(f.userFiles(), QStringList{QStringLiteral("Torv.mdb")});
}

void TstFrmbackup::restoreWithoutRoomIsRefusedUpFront()
{
    BackupWindow f;
    QTemporaryDir out;
    const QString source = out.filePath(QStringLiteral("other.Torv"));
    QVERIFY(makeUserDatabase(source, {QStringLiteral("7")}));
    const QString before = contents(f.env->db().db());
    bool asked = false;
    // The hook records whether the rebuild step was reached.
    f.w->setRebuild([&asked](RestoreStage& stage) {
        asked = true;
        return stage.rebuild();
    });
    // Every volume is reported with only 1024 bytes free.
    f.w->setVolumes([](const QString&) { return DiskRoom::Volume{QStringLiteral("disk"), 1024}; });

    f.restoreFrom(source);
    // The warning names the database's folder, set to read left to right and followed by a space.
    QVERIFY2(f.lastBox().text.startsWith(QStringLiteral("فضاي خالي ديسک براي بازيابي کافي نيست: در پوشه ") +
                                         Isolate::leftToRight(QFileInfo(f.env->db().path()).absolutePath()) + u' '),
             qPrintable(f.lastBox().text));
    QCOMPARE(f.lastBox().icon, Icon::Warning);
    // The refusal comes before the rebuild step runs.
    QVERIFY(!asked);
    expectRefusedAndUnchanged(f, before, {});
}

QTEST_MAIN(TstFrmbackup)
#include "tst_Frmbackup.moc"
