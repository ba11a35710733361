/*
 * Drives the FrmFile window through Qt Test against a fresh TestEnv database and recorded dialogs,
 * checking its examinee list, picking, workbook import, save and download. Each test builds a
 * Fixture, which adds two examinees; open() then shows the window and finds its widgets by object
 * name. pick() selects a row. startImport() queues a file name for the file dialog and clicks
 * import, after which importedBox() waits for reading() to end and takes the single box shown.
 * Unsaved answers are checked through entries() and stored ones through stored(), while workbook
 * files are written into one temporary directory shared by the whole class.
 */
#include "AppInfo.h"
#include "FrmFile.h"
#include "Isolate.h"
#include "TestEnv.h"
#include "UpdateSettings.h"
#include "WorkbookFixtures.h"

#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace WorkbookFixtures;

namespace {

// Title and text of the box after a successful import; boxes are compared as exact strings, so
// these must match FrmFile character for character, leading and trailing spaces included.
const QString kImportedTitle = QStringLiteral("ورود اطلاعات");
const QString kImported = QStringLiteral("  داده ها با موفقيت وارد سيستم شدند \n"
                                         "روي دكمه ذخيره كليك كنيد تا اطلاعات ذخيره شوند");
// Title and text of the confirmation box shown after Save.
const QString kSavedTitle = QStringLiteral("پيام");
const QString kSaved = QStringLiteral("اطلاعات با موفقيت ذخيره شد");
// kNoFile is expected under Error A3 for a cancelled dialog, kForeign under Error A1 for a
// workbook whose check cell holds lowercase torv.
const QString kNoFile = QStringLiteral(" عمليات با مشکل مواجه شده است ");
const QString kForeign = QStringLiteral(" فايل انتخاب شده قابل بارگذاري نيست ");

// Expected text of every Error A4 box: the fixed message, then the maker's website passed through
// Isolate::leftToRight, then one space.
QString unreadableText()
{
    return QStringLiteral("اين فايل دستكاري شده و يا اشتباه انتخاب شده است\n"
                          " لطفا فايل اصلي را از سايت دانلود كنيد \n"
                          "\n"
                          " آدرس سايت \n ")
           + Isolate::leftToRight(AppInfo::kMakerWebsite) + u' ';
}

using Shown = FakeDialogs::Shown;
using Icon = Dialogs::Icon;

// One window on a fresh database with two examinees; the newer one is listed first.
struct Fixture {
    // Declared before window, so it is built first and destroyed after the window that uses its
    // context.
    TestEnv env;
    std::unique_ptr<FrmFile> window;
    // Found by object name in open(); null until then.
    QTableWidget* grid = nullptr;
    QLabel* name = nullptr;
    QPushButton* exit = nullptr;
    QPushButton* save = nullptr;
    QPushButton* import = nullptr;
    QPushButton* download = nullptr;

    Fixture()
    {
        // When the environment failed, no examinees are added; each test checks env.ok() itself
        // and reports env.error().
        if (!env.ok())
            return;
        // Added in this order, so examinee 12 is the newer one and sits at row 0, examinee 11 at
        // row 1.
        addExaminee(QStringLiteral("11"), QStringLiteral("مريم احمدي"), QStringLiteral("15"));
        addExaminee(QStringLiteral("12"), QStringLiteral("علي رضايي"), QStringLiteral("17"));
    }

    // Adds one examinee through the database API; a failing QVERIFY2 returns from this helper and
    // records the failure for the running test.
    void addExaminee(const QString& code, const QString& fullName, const QString& age)
    {
        Examinee e;
        e.code = code;
        e.fullName = fullName;
        e.alter = age;
        e.geschlecht = QStringLiteral("پسر");
        const auto added = env.db().examinees().add(e);
        QVERIFY2(added.ok(), qPrintable(added.error()));
    }

    void open()
    {
        // Built only here, so the window lists whatever the constructor and the test added before
        // open().
        window = std::make_unique<FrmFile>(env.context);
        window->show();
        grid = window->findChild<QTableWidget*>(QStringLiteral("DataGrid1"));
        name = window->findChild<QLabel*>(QStringLiteral("LbelName"));
        // The four buttons use indexed object names: 0 exit, 1 save, 2 import, 3 download.
        exit = window->findChild<QPushButton*>(QStringLiteral("PushButton1(0)"));
        save = window->findChild<QPushButton*>(QStringLiteral("PushButton1(1)"));
        import = window->findChild<QPushButton*>(QStringLiteral("PushButton1(2)"));
        download = window->findChild<QPushButton*>(QStringLiteral("PushButton1(3)"));
        QVERIFY(grid && name && exit && save && import && download);
    }

    // A click on the row, as the user picks.
    void pick(int row)
    {
        // Clicks the centre of the row's first cell through the viewport, so selection takes the
        // same mouse path as a user's click rather than setCurrentCell.
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        // Exactly one selected row confirms the click landed on a row.
        QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
    }

    // Runs the import on a file ("" is a cancelled dialog) and gives the one box it showed
    // once the workbook was read.
    Shown importFile(const QString& path)
    {
        startImport(path);
        return importedBox();
    }

    // Waits for the read that startImport began and gives the one box it ended in.
    Shown importedBox()
    {
        // Runs the event loop for up to 30000 ms until the window reports the read over; on
        // timeout the test fails and an empty Shown is returned.
        if (!QTest::qWaitFor([this] { return !window->reading(); }, 30000)) {
            QTest::qFail("the workbook was not read within 30 s", __FILE__, __LINE__);
            return {};
        }
        // Each import, success or failure, must end in exactly one box; none or two fail the test.
        if (env.dialogs->shown.size() != 1) {
            QTest::qFail("the import did not show exactly one box", __FILE__, __LINE__);
            return {};
        }
        // Taking it leaves shown empty for the checks that follow.
        return env.dialogs->shown.takeFirst();
    }

    // Presses the import with path as the chosen file; the read goes on after this returns.
    void startImport(const QString& path)
    {
        // Clears earlier boxes so importedBox counts only those of this import.
        env.dialogs->shown.clear();
        // The file dialog hands out this path on its next request; an empty string means the
        // dialog was cancelled.
        env.dialogs->fileNames.enqueue(path);
        QTest::mouseClick(import, Qt::LeftButton);
    }

    AnswerSheet stored(const QString& code) const
    {
        // A failed read gives a default AnswerSheet, which then fails comparisons with expected
        // answers.
        const auto answers = env.db().answers().read(code);
        return answers.ok() ? answers.value() : AnswerSheet();
    }
};

bool allEmpty(const AnswerSheet& sheet)
{
    // Also true for a sheet with no entries, since std::all_of over an empty range yields true.
    return std::all_of(sheet.begin(), sheet.end(), [](const QString& s) { return s.isEmpty(); });
}

}  // namespace

// Each slot builds its own Fixture and TestEnv; only the temporary directory and the reference
// workbook path are shared.
class tst_FrmFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Reference workbook written once in initTestCase and read by several tests.
    QString m_twinXlsx;

    QString path(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        // Every file written by later slots lives here and goes when the test object does.
        QVERIFY(m_dir.isValid());
        m_twinXlsx = path(QStringLiteral("answers.xlsx"));
        // twin() gives the reference content; twinStored() is the form its answers take once
        // imported.
        QVERIFY(write(m_twinXlsx, twin()));
    }

    void opensWithTheListAndNothingPicked()
    {
        Fixture f;
        QVERIFY2(f.env.ok(), qPrintable(f.env.error()));
        // Theme values are read as 0x00BBGGRR: the third, 0x00102030, gives QColor(0x30, 0x20,
        // 0x10) and the sixth, 0x00405060, gives QColor(0x60, 0x50, 0x40). They are set before
        // open() so the window takes them on construction.
        f.env.context->theme->setValues({0x000000FF, 0x0000FF00, 0x00102030, 0x00FF0000, 0x00FFFF00, 0x00405060});
        f.open();
        QCOMPARE(f.grid->rowCount(), 2);
        QCOMPARE(f.grid->horizontalHeaderItem(0)->text(), QStringLiteral("نام و نام خانوادگي"));
        QCOMPARE(f.grid->horizontalHeaderItem(1)->text(), QStringLiteral("سن"));
        // Row 0 holds examinee 12; the name line follows the current row, which starts at row 0
        // though nothing is picked yet.
        QCOMPARE(f.grid->item(0, 0)->text(), QStringLiteral("علي رضايي"));
        QCOMPARE(f.grid->item(0, 1)->text(), QStringLiteral("17"));
        QCOMPARE(f.grid->item(1, 0)->text(), QStringLiteral("مريم احمدي"));
        QCOMPARE(f.name->text(), QStringLiteral("نام و نام خانوادگي: علي رضايي"));
        // Save and import start disabled: import needs a pick, and save needs an import.
        QVERIFY(!f.save->isEnabled());
        QVERIFY(!f.import->isEnabled());
        QVERIFY(f.download->isEnabled());
        QCOMPARE(f.exit->text(), QStringLiteral("خروج"));
        QCOMPARE(f.save->text(), QStringLiteral("ذخيره"));
        QCOMPARE(f.import->text(), QStringLiteral("انتخاب فايل ارسالي"));
        QCOMPARE(f.download->text(), QStringLiteral("دانلود فايل خام اكسل پرسشنامه"));
        // Background T3 for the window and the list, text T6 for the list and the name line.
        QCOMPARE(f.window->palette().color(QPalette::Window), QColor(0x30, 0x20, 0x10));
        QCOMPARE(f.grid->palette().color(QPalette::Base), QColor(0x30, 0x20, 0x10));
        QCOMPARE(f.grid->palette().color(QPalette::Text), QColor(0x60, 0x50, 0x40));
        QCOMPARE(f.name->palette().color(QPalette::WindowText), QColor(0x60, 0x50, 0x40));
        QVERIFY(f.env.dialogs->shown.isEmpty());

        // Moving the current row moves the name line; closing stores nothing.
        f.grid->setCurrentCell(1, 0);
        QCOMPARE(f.name->text(), QStringLiteral("نام و نام خانوادگي: مريم احمدي"));
        QTest::mouseClick(f.exit, Qt::LeftButton);
        QVERIFY(!f.window->isVisible());
    }

    void emptyRegisterShowsNoName()
    {
        TestEnv env;
        QVERIFY2(env.ok(), qPrintable(env.error()));
        // With no examinees the name line shows only its label; the window is never shown here.
        FrmFile window(env.context);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("LbelName"))->text(), QStringLiteral("نام :"));
    }

    void pickMakesBothAnswerRows()
    {
        Fixture f;
        QVERIFY2(f.env.ok(), qPrintable(f.env.error()));
        // Deleting examinee 12's answer rows first shows that picking creates them rather than
        // finding them.
        QVERIFY(f.env.db().answers().remove(QStringLiteral("12")).ok());
        f.open();
        f.pick(0);
        // Both tables must hold an empty row for the examinee, so a later save only has to update
        // them.
        for (const AnswerTable table : {AnswerTable::Answer, AnswerTable::Answer2}) {
            const auto has = f.env.db().answers().hasRow(table, QStringLiteral("12"));
            QVERIFY(has.ok() && has.value());
        }
        QVERIFY(allEmpty(f.stored(QStringLiteral("12"))));
        QVERIFY(f.import->isEnabled());
        QVERIFY(!f.save->isEnabled());
    }

    void importThenSave_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << m_twinXlsx;
        // The same answers in the older xls format must give the same entries.
        QTest::newRow("xls twin") << twinXlsPath();
    }

    void importThenSave()
    {
        QFETCH(QString, file);
        Fixture f;
        QVERIFY2(f.env.ok(), qPrintable(f.env.error()));
        f.open();
        // Row 1 is examinee 11, so only that examinee's answers may change on save.
        f.pick(1);
        const Shown box = f.importFile(file);
        QCOMPARE(box.title, kImportedTitle);
        QCOMPARE(box.text, kImported);
        QCOMPARE(box.icon, Icon::Information);
        QVERIFY(f.save->isEnabled());
        // 1 and 2 as given, blanks trimmed, 0 and nothing stored empty.
        const AnswerSheet expected = twinStored();
        QCOMPARE(f.window->entries(), expected);
        // Index 9 is item 10, given as 1; index 10 is item 11, stored empty because it held 0 or
        // nothing.
        QCOMPARE(expected[9], QStringLiteral("1"));
        QCOMPARE(expected[10], QString());
        QVERIFY(allEmpty(f.stored(QStringLiteral("11"))));  // nothing before Save

        QTest::mouseClick(f.save, Qt::LeftButton);
        QCOMPARE(f.env.dialogs->shown.size(), 1);
        QCOMPARE(f.env.dialogs->shown[0].title, kSavedTitle);
        QCOMPARE(f.env.dialogs->shown[0].text, kSaved);
        // The save confirmation carries the warning icon, unlike the import box.
        QCOMPARE(f.env.dialogs->shown[0].icon, Icon::Warning);
        QCOMPARE(f.stored(QStringLiteral("11")), expected);
        QVERIFY(allEmpty(f.stored(QStringLiteral("12"))));
        // After a save both buttons lock until the next pick.
        QVERIFY(!f.save->isEnabled());
        QVERIFY(!f.import->isEnabled());

        // A new pick, of the same examinee too, opens the import again.
        f.pick(1);
        QVERIFY(f.import->isEnabled());
        QVERIFY(!f.save->isEnabled());
    }

    void failedImports_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Dialogs::Icon>("icon");
        // Whether a completed import came first; it stays through the failure.
        QTest::addColumn<bool>("earlierImportStays");

        // Same content with the check cell changed, refused as foreign with Error A1.
        Content lowerCase = twin();
        lowerCase.check = CellValue::ofString(QStringLiteral("torv"));
        QVERIFY(write(path(QStringLiteral("lower.xlsx")), lowerCase));
        Content otherSheet = twin();
        // Renaming the sheet means the answer sheet is not found.
        otherSheet.sheetName = QStringLiteral("Sheet1");
        QVERIFY(write(path(QStringLiteral("othersheet.xlsx")), otherSheet));
        const QByteArray xlsx = readAll(m_twinXlsx);
        // Overwrites bytes from 200 before the end up to 22 before it, leaving the last 22 bytes,
        // the length of a comment-less zip end record, untouched.
        QByteArray broken = xlsx;
        for (qsizetype i = broken.size() - 200; i < broken.size() - 22; ++i)
            broken[i] = 'Z';
        QVERIFY(writeBytes(path(QStringLiteral("broken.xlsx")), broken));
        // Keeps the first two thirds of the xlsx bytes.
        QVERIFY(writeBytes(path(QStringLiteral("truncated.xlsx")), xlsx.left(xlsx.size() * 2 / 3)));
        QVERIFY(writeBytes(path(QStringLiteral("truncated.xls")), readAll(twinXlsPath()).left(5000)));
        // The fixed seed 11 gives the same 3000 bytes on every run.
        QByteArray random(3000, '\0');
        QRandomGenerator generator(11);
        for (char& c : random)
            c = char(generator.bounded(256));
        QVERIFY(writeBytes(path(QStringLiteral("random.xls")), random));

        // Each failure twice: after a completed import, which stays, and as the first import.
        const auto failure = [](const char* tag, const QString& file, const char* title, const QString& text,
                                Dialogs::Icon icon) {
            // The first row has earlierImportStays true; addRow builds the second tag, e.g. broken
            // zip, first import, for the row without an earlier import.
            QTest::newRow(tag) << file << QString::fromLatin1(title) << text << icon << true;
            QTest::addRow("%s, first import", tag) << file << QString::fromLatin1(title) << text << icon << false;
        };
        // A cancelled dialog gives Error A3 with the warning icon; refused content gives A1 or A4
        // with the information icon.
        failure("cancelled dialog", QString(), "Error A3", kNoFile, Icon::Warning);
        failure("Z3 holds torv", path(QStringLiteral("lower.xlsx")), "Error A1", kForeign, Icon::Information);
        failure("no answer sheet", path(QStringLiteral("othersheet.xlsx")), "Error A4", unreadableText(),
                Icon::Information);
        failure("broken zip", path(QStringLiteral("broken.xlsx")), "Error A4", unreadableText(), Icon::Information);
        failure("truncated xlsx", path(QStringLiteral("truncated.xlsx")), "Error A4", unreadableText(),
                Icon::Information);
        failure("truncated xls", path(QStringLiteral("truncated.xls")), "Error A4", unreadableText(),
                Icon::Information);
        failure("random bytes", path(QStringLiteral("random.xls")), "Error A4", unreadableText(), Icon::Information);
        // gone.xlsx is never written.
        failure("missing file", path(QStringLiteral("gone.xlsx")), "Error A4", unreadableText(), Icon::Information);
        const QString pipe = path(QStringLiteral("pipe.xlsx"));
        // mkfifo returns 0 on success; the pipe has no writer, and the import must still end in
        // Error A4.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        failure("named pipe", pipe, "Error A4", unreadableText(), Icon::Information);
        // A hand-made package whose sheet carries one row with 160000 attributes.
        QVERIFY(writeZip(path(QStringLiteral("attributes.xlsx")),
                         handMadePackage(manyAttributesSheet(160'000))));
        failure("160000 attributes on a row", path(QStringLiteral("attributes.xlsx")), "Error A4", unreadableText(),
                Icon::Information);

        // Writes the reference workbook with one answer replaced and adds its two rows; item is
        // 1-based, so item 42 sets answers[41]. The expected text holds the item number and the
        // cell as the box shows it, passed through Isolate::firstStrong.
        auto badAnswer = [&](const char* tag, int item, const CellValue& value, const QString& shown) {
            Content content = twin();
            content.answers[item - 1] = value;
            const QString file = path(QString::fromLatin1(tag) + QStringLiteral(".xlsx"));
            QVERIFY(write(file, content));
            failure(tag, file, "Error A5",
                    QStringLiteral("پاسخ سوال %1 در فايل نامعتبر است: «%2»\n"
                                   "پاسخ هر سوال بايد 1 ، 2 ، 0 يا خالي باشد؛ هيچ پاسخي وارد نشد.")
                        .arg(item)
                        .arg(Isolate::firstStrong(shown)),
                    Icon::Warning);
        };
        // 3 is outside the allowed 1, 2, 0 or blank.
        badAnswer("answer 3", 42, CellValue::ofNumber(3), QStringLiteral("3"));
        badAnswer("answer 1.5", 1, CellValue::ofNumber(1.5), QStringLiteral("1.5"));
        // Surrounding blanks are trimmed before display: " yes " shows as yes.
        badAnswer("answer text", 160, CellValue::ofString(QStringLiteral(" yes ")), QStringLiteral("yes"));
        // A text cell of 01 is refused even though it reads as the number 1.
        badAnswer("answer 01", 7, CellValue::ofString(QStringLiteral("01")), QStringLiteral("01"));
        // A boolean cell is shown as TRUE.
        badAnswer("answer boolean", 100, CellValue::ofBoolean(true), QStringLiteral("TRUE"));
        // A cell of any length or lines: 20 characters and the mark, on the sentence's line, never
        // half a character.
        badAnswer("answer of 30 letters", 5, CellValue::ofString(QString(30, u'y')),
                  QString(20, u'y') + QChar(0x2026));
        // Each line break, \n or \r\n alike, becomes one U+00B6, so three lines show on one.
        badAnswer("answer over three lines", 6, CellValue::ofString(QStringLiteral("a\nb\r\nc")),
                  QStringLiteral("a\u00B6b\u00B6c"));
        // U+1D11E takes two UTF-16 units, so the cut counts characters: 20 whole ones, 40 units,
        // then U+2026, never a lone surrogate.
        badAnswer("answer of letters of two halves", 8, CellValue::ofString(QStringLiteral("\U0001D11E").repeated(30)),
                  QStringLiteral("\U0001D11E").repeated(20) + QChar(0x2026));
    }

    // Every failed or cancelled import shows its box and changes nothing: the entries of an
    // earlier import and the state of Save are as they were, so that import can still be
    // saved; nothing of the failed workbook, no unchecked answer and no mix of two
    // workbooks, is ever stored.
    void failedImports()
    {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(Dialogs::Icon, icon);
        QFETCH(bool, earlierImportStays);
        Fixture f;
        QVERIFY2(f.env.ok(), qPrintable(f.env.error()));
        f.open();
        // Row 0 is examinee 12, the only examinee these rows could write.
        f.pick(0);
        if (earlierImportStays)
            QCOMPARE(f.importFile(m_twinXlsx).title, kImportedTitle);
        // Save is enabled only when a completed import came first.
        QCOMPARE(f.save->isEnabled(), earlierImportStays);
        const AnswerSheet before = f.window->entries();
        QCOMPARE(before, earlierImportStays ? twinStored() : AnswerSheet());

        f.startImport(file);
        // A cancelled dialog starts no read, so the reading state is checked only for a real path.
        if (!file.isEmpty()) {
            // While the workbook is read, Save waits.
            QVERIFY(f.window->reading());
            QVERIFY(!f.save->isEnabled());
        }
        const Shown box = f.importedBox();
        QCOMPARE(box.title, title);
        QCOMPARE(box.text, text);
        QCOMPARE(box.icon, icon);
        QCOMPARE(box.buttons, Dialogs::Buttons::Ok);
        QCOMPARE(f.save->isEnabled(), earlierImportStays);
        QVERIFY(f.import->isEnabled());
        QVERIFY(f.grid->isEnabled());
        // The failure leaves the entries exactly as before.
        QCOMPARE(f.window->entries(), before);
        // Nothing is written before Save, whatever the import did.
        QVERIFY(allEmpty(f.stored(QStringLiteral("12"))));
        if (!earlierImportStays)
            return;

        // What the earlier workbook gave is what Save stores.
        QTest::mouseClick(f.save, Qt::LeftButton);
        // takeTexts returns and clears the texts, which must hold only the save confirmation.
        QCOMPARE(f.env.dialogs->takeTexts(), QStringList{kSaved});
        QCOMPARE(f.stored(QStringLiteral("12")), twinStored());
        // Examinee 11 was never picked, so it stays empty.
        QVERIFY(allEmpty(f.stored(QStringLiteral("11"))));
    }

    // After a pick has locked Save, a failed import leaves it locked: the entries still there
    // belong to the examinee picked before and can never be saved for another.
    void failedImportAfterAPickKeepsSaveLocked()
    {
        Fixture f;
        QVERIFY2(f.env.ok(), qPrintable(f.env.error()));
        Content lowerCase = twin();
        lowerCase.check = CellValue::ofString(QStringLiteral("torv"));
        const QString foreign = path(QStringLiteral("foreign-after-pick.xlsx"));
        QVERIFY(write(foreign, lowerCase));
        f.open();
        f.pick(0);
        QCOMPARE(f.importFile(m_twinXlsx).title, kImportedTitle);
        // Picking examinee 11 locks Save while the entries still hold examinee 12's import.
        f.pick(1);
        QVERIFY(!f.save->isEnabled());
        // An empty path is a cancelled dialog.
        QCOMPARE(f.importFile(QString()).title, QStringLiteral("Error A3"));
        QVERIFY(!f.save->isEnabled());
        QCOMPARE(f.importFile(foreign).title, QStringLiteral("Error A1"));
        QVERIFY(!f.save->isEnabled());
        QVERIFY(f.import->isEnabled());
        QVERIFY(allEmpty(f.stored(QStringLiteral("11"))));
        QVERIFY(allEmpty(f.stored(QStringLiteral("12"))));
    }

    // The workbook is read while the window goes on: the click returns before the file is
    // read, and until then nothing the import belongs to can change. Closing the window
    // meanwhile drops the read.
    void theWindowGoesOnWhileAWorkbookIsRead_data()
    {
        QTest::addColumn<bool>("closedMeanwhile");
        QTest::newRow("left open") << false;
        QTest::newRow("closed meanwhile") << true;
    }

    void theWindowGoesOnWhileAWorkbookIsRead()
    {
        QFETCH(bool, closedMeanwhile);
        Fixture f;
        QVERIFY2(f.env.ok(), qPrintable(f.env.error()));
        f.open();
        f.pick(1);
        // The xls reference is read in the background; the checks right after run before it ends.
        f.startImport(twinXlsPath());
        QVERIFY(f.window->reading());
        QVERIFY(f.env.dialogs->shown.isEmpty());
        // During the read import, save and the list are disabled, so neither the examinee nor the
        // entries can change; only exit stays usable.
        QVERIFY(!f.import->isEnabled());
        QVERIFY(!f.save->isEnabled());
        QVERIFY(!f.grid->isEnabled());
        QVERIFY(f.exit->isEnabled());
        if (closedMeanwhile) {
            QTest::mouseClick(f.exit, Qt::LeftButton);
            QVERIFY(!f.window->isVisible());
        }
        // Waits up to 30000 ms for the read to finish or be dropped.
        QTRY_VERIFY_WITH_TIMEOUT(!f.window->reading(), 30000);
        if (closedMeanwhile) {
            // A dropped read shows no box and leaves the entries empty and Save disabled.
            QVERIFY(f.env.dialogs->shown.isEmpty());
            QVERIFY(allEmpty(f.window->entries()));
            QVERIFY(!f.save->isEnabled());
            return;
        }
        QCOMPARE(f.env.dialogs->shown.size(), 1);
        QCOMPARE(f.env.dialogs->shown[0].title, kImportedTitle);
        QVERIFY(f.import->isEnabled());
        QVERIFY(f.save->isEnabled());
        QVERIFY(f.grid->isEnabled());
        QCOMPARE(f.window->entries(), twinStored());
    }

    void everyCutOfAFixtureIsRefused_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("xlsx") << m_twinXlsx;
        QTest::newRow("xls") << twinXlsPath();
    }

    void everyCutOfAFixtureIsRefused()
    {
        QFETCH(QString, source);
        Fixture f;
        QVERIFY2(f.env.ok(), qPrintable(f.env.error()));
        f.open();
        f.pick(0);
        const QByteArray bytes = readAll(source);
        // Every cut overwrites one file named after the source, e.g. cut-answers.xlsx.
        const QString cut = path(QStringLiteral("cut-") + QFileInfo(source).fileName());
        // Lengths grow by 1 + n/8: 0 to 8 one by one, then 10, 12, 14, 16, 19, 22, and so on, so
        // every short prefix is tried while the count of reads grows only with the logarithm of
        // the size.
        for (qsizetype n = 0; n < bytes.size(); n += 1 + n / 8) {
            QVERIFY(writeBytes(cut, bytes.left(n)));
            const Shown box = f.importFile(cut);
            // The message names the cut length n so a failing prefix can be found.
            QVERIFY2(box.title == u"Error A4", qPrintable(QStringLiteral("cut at %1: %2").arg(n).arg(box.title)));
            QCOMPARE(box.text, unreadableText());
        }
        // No cut imports, so Save never unlocks.
        QVERIFY(!f.save->isEnabled());
    }

    void pickingAnotherExamineeNeedsANewImport()
    {
        Fixture f;
        QVERIFY2(f.env.ok(), qPrintable(f.env.error()));
        f.open();
        f.pick(0);
        QCOMPARE(f.importFile(m_twinXlsx).title, kImportedTitle);
        f.pick(1);
        // The name line moves to the new pick, while the earlier import can no longer be saved.
        QCOMPARE(f.name->text(), QStringLiteral("نام و نام خانوادگي: مريم احمدي"));
        QVERIFY(!f.save->isEnabled());
        QVERIFY(f.import->isEnabled());
    }

    void failedSaveIsShownAndStoresNothing()
    {
        Fixture f;
        QVERIFY2(f.env.ok(), qPrintable(f.env.error()));
        f.open();
        f.pick(0);
        QCOMPARE(f.importFile(m_twinXlsx).title, kImportedTitle);
        // The second of the two rows cannot be written: the first must not be written either.
        QSqlQuery query(f.env.db().db());
        QVERIFY(query.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Answer2 "
                                          "BEGIN SELECT RAISE(ABORT, 'disk refused'); END")));
        // Clears the import box so only the save's box is counted.
        f.env.dialogs->shown.clear();
        QTest::mouseClick(f.save, Qt::LeftButton);
        QCOMPARE(f.env.dialogs->shown.size(), 1);
        const Shown box = f.env.dialogs->shown[0];
        QCOMPARE(box.title, QStringLiteral("خطا"));
        QVERIFY(box.text.startsWith(QStringLiteral("ذخيره پاسخ ها با مشکل مواجه شد")));
        QVERIFY(box.text.contains(QStringLiteral("disk refused")));
        QVERIFY(!box.text.contains(kSaved));
        QCOMPARE(box.icon, Icon::Critical);
        // Examinee 12 stays empty, so the write to Answer did not stay either.
        QVERIFY(allEmpty(f.stored(QStringLiteral("12"))));
        QVERIFY(f.save->isEnabled());  // the user may try again
    }

    void downloadOpensTheBlankWorkbookAddress()
    {
        Fixture f;
        QVERIFY2(f.env.ok(), qPrintable(f.env.error()));
        f.open();
        // This first click uses the default host.
        QTest::mouseClick(f.download, Qt::LeftButton);
        // The default host, then the one the settings name (a closing "/" makes no double one).
        QSettings(AppInfo::kOrganisation, AppInfo::kApplication)
            .setValue(UpdateSettings::kHostKey, QStringLiteral("http://127.0.0.1:8080/"));
        QTest::mouseClick(f.download, Qt::LeftButton);
        QCOMPARE(f.env.dialogs->openedUrls,
                 (QList<QUrl>{QUrl(AppInfo::kDefaultUpdateHost + QStringLiteral("/Soft/torv/TORV-160-Excel.zip")),
                              QUrl(QStringLiteral("http://127.0.0.1:8080/Soft/torv/TORV-160-Excel.zip"))}));
        QVERIFY(f.env.dialogs->shown.isEmpty());

        // Nothing on the desktop opens it: the box names the address, left to right.
        f.env.dialogs->openUrlSucceeds = false;
        QTest::mouseClick(f.download, Qt::LeftButton);
        QCOMPARE(f.env.dialogs->shown.size(), 1);
        QCOMPARE(f.env.dialogs->shown[0].text,
                 QStringLiteral("باز كردن آدرس دانلود ممكن نشد.\n")
                     + Isolate::leftToRight(QStringLiteral("http://127.0.0.1:8080/Soft/torv/TORV-160-Excel.zip")));
        QCOMPARE(f.env.dialogs->shown[0].icon, Icon::Warning);
    }
};

QTEST_MAIN(tst_FrmFile)
#include "tst_FrmFile.moc"
