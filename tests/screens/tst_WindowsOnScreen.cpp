// Every window of the program as a new user sees it on a laptop screen of 1366 x 768: on the
// screen, where it belongs, and with no text cut off. With TORV_SCREENSHOTS naming a folder, each
// window is also written there as a picture of the whole screen (scripts/screenshots).

#include "ShellFixture.h"

#include "BoxLayout.h"
#include "Connection.h"
#include "FrmProfile2.h"
#include "FrmTest.h"
#include "ListGrid.h"
#include "MessageBoxLook.h"
#include "PdfText.h"
#include "Progress.h"
#include "QtDialogs.h"
#include "ReportForm.h"
#include "ReportSamples.h"
#include "ReportPreview.h"
#include "ReportViewer.h"
#include "RestoreStage.h"
#include "ScoringTexts.h"
#include "SelfClosingNotice.h"
#include "TestEnv.h"
#include "UserSchema.h"
#include "WordExport.h"
#include "frmPopup.h"
#include "Twips.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <optional>

using Action = FrmMain::Action;

namespace {

// Room a window manager takes above a window for its title bar.
constexpr int kTitleBar = 32;

// A register worth looking at: a complete answer sheet, a partial one and a long name.
void addSampleExaminees(UserDatabase& db)
{
    struct Sample {
        const char* code;
        const char* name;
        const char* age;
        const char* sex;
        const char* education;
        int answered;
    };
    const Sample samples[] = {
        {"1", "سيده فاطمه زهرا حسيني فيروزآبادي اصفهاني", "16", "دختر", "ديپلم ناقص", 0},
        {"2", "مريم احمدي", "17", "دختر", "ديپلم", 120},
        {"3", "علي رضايي", "15", "پسر", "سوم راهنمايي", 160},
    };
    for (const Sample& s : samples) {
        Examinee e;
        e.code = QString::fromLatin1(s.code);
        e.fullName = QString::fromUtf8(s.name);
        e.alter = QString::fromLatin1(s.age);
        e.geschlecht = QString::fromUtf8(s.sex);
        e.bildung = QString::fromUtf8(s.education);
        e.datum1 = QStringLiteral("1402/08/17");
        e.telefonNummer1 = QStringLiteral("09121234567");
        e.groupss = QStringLiteral("B");
        e.tester = QStringLiteral("دكتر سارا محمدي");
        AnswerSheet answers;
        for (int item = 0; item < s.answered; ++item)
            answers[item] = (item * 7) % 3 == 0 ? QStringLiteral("2") : QStringLiteral("1");
        if (!db.examinees().add(e).ok() || !db.answers().write(e.code, answers).ok())
            qFatal("cannot add the sample examinees");
    }
}

// The program with its main window up and the sample register.
struct Desk {
    ShellFixture shell;

    Desk()
    {
        if (!shell.env->ok())
            qFatal("%s", qPrintable(shell.env->error()));
        addSampleExaminees(shell.env->db());
        auto settings = shell.env->db().settings().load();
        if (!settings.ok())
            qFatal("%s", qPrintable(settings.error()));
        ClinicDetails clinic = settings->clinic;
        clinic.name = QStringLiteral("كلينيك روانشناسي نمونه");
        if (!shell.env->db().settings().saveClinic(clinic).ok())
            qFatal("cannot name the clinic");
        shell.main->bringBack();
        if (!QTest::qWaitForWindowExposed(shell.main.get()))
            qFatal("the main window did not show");
        shell.main->activateWindow();
    }

    FrmMain* main() const { return shell.main.get(); }

    QWidget* press(Action action) const
    {
        const QString name = FrmMain::windowName(action);
        shell.click(shell.main.get(), buttonName(action));
        return shell.windows().find(name);
    }

    static QString buttonName(Action action)
    {
        switch (action) {
        case Action::Register: return QStringLiteral("PushButtonNew");
        case Action::Results: return QStringLiteral("PushButtonResaltat");
        case Action::AnswerSheet: return QStringLiteral("PushButtonPasoch");
        case Action::File: return QStringLiteral("PBFile");
        case Action::Setting: return QStringLiteral("PushButtonSetting");
        case Action::Update: return QStringLiteral("PushButtonUpdate");
        case Action::Backup: return QStringLiteral("PushButtonBackup");
        case Action::Exit: return QStringLiteral("PushButtonExit");
        case Action::About: return QStringLiteral("PushButtonAbout");
        }
        return {};
    }
};

ListGrid list(QWidget* window)
{
    return ListGrid(window);
}

// Picks the newest examinee (the complete sheet) and waits until the window has done with it.
QWidget* pickAndWait(Desk& desk, QWidget* window, const char* doneWhenVisible)
{
    list(window).setCurrentCell(0, 0);
    QWidget* done = window->findChild<QWidget*>(QString::fromLatin1(doneWhenVisible));
    if (!done || !QTest::qWaitFor([done] { return done->isVisible() && done->isEnabled(); }, 3000))
        qWarning("%s did not come: %s", doneWhenVisible,
                 qPrintable(desk.shell.env->dialogs->takeTexts().join(u'|')));
    return window;
}

// Picks the newest examinee and leaves the window waiting.
QWidget* pickAndHold(Desk& desk, Action action)
{
    Intervals& waits = desk.shell.env->context->intervals;
    waits.answerSheetLoad = waits.scoringRun = 60000;
    QWidget* window = desk.press(action);
    list(window).setCurrentCell(0, 0);
    return window;
}

// The program's own preview, left open for the picture where the program waits for the user to
// close it.
class OpenPreviews final : public ReportViewer {
public:
    explicit OpenPreviews(Dialogs& dialogs) : m_dialogs(dialogs) {}

    void show(QWidget* parent, const ReportPages& pages, const QString& documentName) override
    {
        auto* preview = new ReportPreview(pages, documentName, m_dialogs, m_printer, QDir::tempPath(), parent);
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->setWindowModality(Qt::ApplicationModal);
        preview->show();
    }

private:
    Dialogs& m_dialogs;
    QtReportPrinter m_printer;
};

// The profile report of the examinee with the complete sheet, asked for from the profile window.
QWidget* profileReport(Desk& desk)
{
    desk.shell.env->context->reports = std::make_shared<OpenPreviews>(*desk.shell.env->dialogs);
    QWidget* results = pickAndWait(desk, desk.press(Action::Results), "PushButtonProfile");
    results->findChild<QPushButton*>(QStringLiteral("PushButtonProfile"))->click();
    QWidget* profile = nullptr;
    if (!QTest::qWaitFor([&] { return (profile = desk.shell.windows().find(FrmProfile2::kName)) != nullptr; }, 3000))
        return nullptr;
    profile->findChild<QPushButton*>(QStringLiteral("PButton1(1)"))->click();
    ReportPreview* preview = nullptr;
    if (!QTest::qWaitFor([&] { return (preview = profile->findChild<ReportPreview*>()) != nullptr; }, 5000))
        qWarning("no preview: %s", qPrintable(desk.shell.env->dialogs->takeTexts().join(u'|')));
    return preview;
}

// The profile window of the examinee with the complete sheet, as the results window hands it
// over; with its interpretation panel open when asked.
QWidget* profileWindow(Desk& desk, bool withPanel)
{
    QWidget* results = pickAndWait(desk, desk.press(Action::Results), "PushButtonProfile");
    results->findChild<QPushButton*>(QStringLiteral("PushButtonProfile"))->click();
    QWidget* profile = nullptr;
    if (!QTest::qWaitFor([&] { return (profile = desk.shell.windows().find(FrmProfile2::kName)) != nullptr; }, 3000))
        return nullptr;
    if (withPanel)
        profile->findChild<QPushButton*>(QStringLiteral("PButton1(3)"))->click();
    return profile;
}

// The update notice once it has risen.
QWidget* risenNotice(const Desk& desk)
{
    frmPopup* notice = frmPopup::showNotice(desk.shell.env->context);
    if (!QTest::qWaitFor([notice] { return notice->geometry() == notice->restingGeometry(); }, 3000))
        qWarning("the notice did not rise");
    return notice;
}

QWidget* settingsOnTab(const Desk& desk, int tab)
{
    QWidget* settings = desk.press(Action::Setting);
    settings->findChild<QTabWidget*>(QStringLiteral("TabControl1"))->setCurrentIndex(tab);
    return settings;
}

// One of Qt's own dialogs, shown over the main window as the program shows it.
QWidget* shown(QDialog* dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

// A box as the program shows it, over the main window.
QWidget* box(Desk& d, const QString& text, const QString& title, Dialogs::Icon icon,
             Dialogs::Direction direction = Dialogs::Direction::PerLine, Dialogs::Buttons buttons = Dialogs::Buttons::Ok)
{
    return shown(QtDialogs::box(d.main(), text, title, icon, buttons, direction).release());
}

// A restore refused as the backup window shows it: the chosen file has its write-ahead log
// beside it, so another program has not closed it.
// The refusal of a chosen file that the register's own file is made into by spoil.
QWidget* restoreRefused(Desk& d, const std::function<bool(const QString& chosen)>& spoil,
                        const QString& name = QStringLiteral("Torv.mdb"))
{
    QTemporaryDir dir;
    const QString chosen = dir.filePath(name);
    if (!QFile::copy(d.shell.env->db().path(), chosen) || !spoil(chosen))
        qFatal("cannot make the chosen file");
    auto stage = RestoreStage::start(chosen, d.shell.env->db().path());
    Status refused = stage.status();
    while (refused.ok()) {
        const auto stepped = stage.value()->step();
        refused = stepped.status();
        if (stepped.ok() && stepped.value()) {
            refused = stage.value()->rebuild();
            if (refused.ok())
                qFatal("the restore was not refused");
        }
    }
    // A path as a user's would read, not the test's temporary one.
    QString text = refused.error();
    text.replace(dir.path(), QDir::home().filePath(QStringLiteral("Documents")));
    return box(d, text, AppInfo::kTitle, Dialogs::Icon::Warning);
}

// A write-ahead log beside the chosen file: another program has not closed it.
bool leftOpen(const QString& chosen)
{
    QFile wal(chosen + QStringLiteral("-wal"));
    return wal.open(QIODevice::WriteOnly) && wal.write("x") == 1;
}

// Columns computed from one another in a chain added to the examinees' table.
bool computedColumns(const QString& chosen)
{
    QFile::setPermissions(chosen, QFile::ReadOwner | QFile::WriteOwner);
    auto file = Connection::open(chosen, Connection::Mode::ReadWrite);
    if (!file.ok())
        return false;
    QSqlQuery query(file.value()->db());
    if (!query.exec(QStringLiteral("ALTER TABLE IDE ADD COLUMN g0 AS (Code)")))
        return false;
    for (int i = 1; i <= 22; ++i) {
        if (!query.exec(QStringLiteral("ALTER TABLE IDE ADD COLUMN g%1 AS (g%2 || g%2)").arg(i).arg(i - 1)))
            return false;
    }
    return true;
}

// An ID of a million zeros and a two, which the second examinee has: the box shows the start
// of it.
bool longId(const QString& chosen)
{
    QFile::setPermissions(chosen, QFile::ReadOwner | QFile::WriteOwner);
    auto file = Connection::open(chosen, Connection::Mode::ReadWrite);
    if (!file.ok())
        return false;
    QStringList columns;
    for (const QString& column : UserSchema::ideColumns())
        columns << QStringLiteral("\"%1\"").arg(column);
    QSqlQuery query(file.value()->db());
    for (const QString& sql :
         {QStringLiteral("ALTER TABLE IDE RENAME TO old"), QStringLiteral("CREATE TABLE IDE (%1)").arg(columns.join(u',')),
          QStringLiteral("INSERT INTO IDE SELECT * FROM old"), QStringLiteral("DROP TABLE old"),
          QStringLiteral("INSERT INTO IDE (ID, Code) VALUES (printf('%.*c', 1000000, '0') || '2', 'x')")}) {
        if (!query.exec(sql))
            return false;
    }
    return true;
}

// A row of the schema named with a letter and a thousand line feeds, which SQLite names in its
// text below the refusal: on one line, cut short.
bool nameOfManyLines(const QString& chosen)
{
    QFile::setPermissions(chosen, QFile::ReadOwner | QFile::WriteOwner);
    auto file = Connection::open(chosen, Connection::Mode::ReadWrite);
    if (!file.ok())
        return false;
    QSqlQuery query(file.value()->db());
    for (const char* sql : {"CREATE VIEW v AS SELECT 1", "PRAGMA writable_schema = ON",
                            "UPDATE sqlite_master SET name = 'w' || printf('%.*c', 1000, char(10)) WHERE name = 'v'"}) {
        if (!query.exec(QString::fromLatin1(sql)))
            return false;
    }
    return true;
}

// A restore from a path typed into the backup window that leads nowhere: the window's own box,
// the path with folders of Persian names in mid-sentence, over the window.
QWidget* restoreFromNowhere(Desk& d, const QString& path)
{
    QWidget* backup = d.press(Action::Backup);
    backup->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(path);
    d.shell.env->dialogs->answers.enqueue(Dialogs::Answer::Yes);
    backup->findChild<QPushButton*>(QStringLiteral("VisualButtonEx3"))->click();
    if (d.shell.env->dialogs->shown.isEmpty())
        qFatal("the restore said nothing");
    const FakeDialogs::Shown said = d.shell.env->dialogs->shown.constLast();
    return shown(QtDialogs::box(backup, said.text, said.title, said.icon, said.buttons, said.direction).release());
}

// The notice of unanswered items for an examinee whose name starts with a Latin letter, as the
// results window shows it when her run is done, over the window.
QWidget* unansweredNotice(Desk& d)
{
    Examinee e;
    e.code = QStringLiteral("4");
    e.fullName = QStringLiteral("Sara Ahmadi");
    e.alter = QStringLiteral("15");
    e.geschlecht = QStringLiteral("دختر");
    e.datum1 = QStringLiteral("1402/08/17");
    AnswerSheet answers;
    for (int item = 0; item < 160; ++item)
        answers[item] = (item * 7) % 3 == 0 ? QStringLiteral("2") : QStringLiteral("1");
    for (int item : {5, 17, 98})
        answers[item - 1].clear();
    if (!d.shell.env->db().examinees().add(e).ok() || !d.shell.env->db().answers().write(e.code, answers).ok())
        qFatal("cannot add the examinee");
    QWidget* results = pickAndWait(d, d.press(Action::Results), "PushButtonProfile");
    for (const FakeDialogs::Shown& said : std::as_const(d.shell.env->dialogs->shown)) {
        if (said.kind == FakeDialogs::Shown::Kind::Notice && said.text.contains(e.fullName))
            return shown(selfClosingNoticeBox(results, said.text).release());
    }
    qFatal("no notice of unanswered items");
}

// Where a window stands, in twips from the screen's top left; a coordinate left out means
// centred on the main window (the main window itself: centred on the screen), or on the
// window it belongs to when overParent. A notice stands in the bottom right corner of the
// screen instead.
struct Place {
    std::optional<int> left;
    std::optional<int> top;
    bool inCorner = false;
    bool overParent = false;
};

// How a window is made.
enum class Kind {
    Sizeable,
    Fixed,  // a fixed border: it can be neither resized nor maximised
    QtOwn,  // one of Qt's own dialogs: its texts and places are Qt's
    Box,    // a message box of the program: placed by Qt, as wide as its title needs
};

// One window as a user reaches it. Another window joins with one line here.
struct Window {
    const char* name;  // also the name of its picture
    Place place;
    std::function<QWidget*(Desk&)> open;
    Kind kind = Kind::Sizeable;
    QStringList rightAligned = {};  // texts that must stand at the right edge
};

const QList<Window>& windows()
{
    static const QList<Window> all = {
        {"FrmMain", {}, [](Desk& d) -> QWidget* { return d.main(); }},
        {"FrmAnmeldumg", {std::nullopt, 800}, [](Desk& d) { return d.press(Action::Register); }, Kind::Fixed,
         {"FEName", "FETester"}},
        {"FrmAnmeldumg-help", {std::nullopt, 800},
         [](Desk& d) {
             QWidget* w = d.press(Action::Register);
             w->findChild<QPushButton*>(QStringLiteral("PushButton1"))->click();
             return w;
         },
         Kind::Fixed, {"Text1"}},
        {"FrmTest", {},
         [](Desk& d) -> QWidget* {
             QWidget* w = d.press(Action::Register);
             list(w).emitDoubleClicked(0, 0);
             return w->findChild<FrmTest*>();
         },
         Kind::Sizeable, {"Label1", "Label3"}},
        {"FrmPasoch", {}, [](Desk& d) { return d.press(Action::AnswerSheet); }},
        {"FrmPasoch-wait", {}, [](Desk& d) { return pickAndHold(d, Action::AnswerSheet); }},
        {"FrmPasoch-sheet", {}, [](Desk& d) { return pickAndWait(d, d.press(Action::AnswerSheet), "Frame1"); }},
        {"FrmFile", {}, [](Desk& d) { return d.press(Action::File); }},
        {"FrmResaltat", {}, [](Desk& d) { return d.press(Action::Results); }},
        {"FrmResaltat-wait", {}, [](Desk& d) { return pickAndHold(d, Action::Results); }},
        {"FrmResaltat-run", {},
         [](Desk& d) { return pickAndWait(d, d.press(Action::Results), "PushButtonProfile"); }},
        {"FrmSetting-colours", {std::nullopt, 1400}, [](Desk& d) { return settingsOnTab(d, 0); }, Kind::Fixed},
        {"FrmSetting-clinic", {std::nullopt, 1400}, [](Desk& d) { return settingsOnTab(d, 1); }, Kind::Fixed},
        {"FrmSetting-items", {std::nullopt, 1400}, [](Desk& d) { return settingsOnTab(d, 2); }, Kind::Fixed,
         {"Text2"}},
        {"FrmExit", {}, [](Desk& d) { return d.press(Action::Exit); }, Kind::Fixed},
        {"frmAbout", {5000, std::nullopt}, [](Desk& d) { return d.press(Action::About); }, Kind::Fixed,
         {"Label1(7)", "Label1(0)", "Label1(3)", "Label1(1)", "Label1(5)", "Label1(6)"}},
        {"Frmbackup", {}, [](Desk& d) { return d.press(Action::Backup); }, Kind::Fixed},
        {"FrmProfile2", {2300, 150}, [](Desk& d) { return profileWindow(d, false); }, Kind::Fixed},
        {"FrmProfile2-interpretation", {2300, 150}, [](Desk& d) { return profileWindow(d, true); }, Kind::Fixed},
        {"ReportPreview", {std::nullopt, std::nullopt, false, true}, profileReport},
        {"Progress", {2475, 2620}, [](Desk& d) -> QWidget* { return Progress::present(d.shell.env->context); },
         Kind::Fixed},
        {"FrmUpdate", {7085, 2745}, [](Desk& d) { return d.press(Action::Update); }, Kind::Fixed, {"Label2"}},
        {"frmPopup", {std::nullopt, std::nullopt, true}, [](Desk& d) -> QWidget* { return risenNotice(d); }},
        {"qt-message-box", {},
         [](Desk& d) {
             return box(d, QStringLiteral("آيا براي حذف کردن مطمئن هستيد؟"), QStringLiteral("علي رضايي"),
                        Dialogs::Icon::Question, Dialogs::Direction::PerLine, Dialogs::Buttons::YesNo);
         },
         Kind::Box},
        {"box-word-closing", {},
         [](Desk& d) {
             // A path as a user's would read, not the test's temporary one.
             const QString file = QDir::home().filePath(QStringLiteral("Documents/TORV.docx"));
             return box(d, WordExport::closingMessage(file), QStringLiteral("پيام"), Dialogs::Icon::Information,
                        Dialogs::Direction::LeftToRight);
         },
         Kind::Box},
        {"box-saved", {},
         [](Desk& d) { return box(d, QStringLiteral("تفسير ذخيره شد"), QStringLiteral("ذخيره"), Dialogs::Icon::None); },
         Kind::Box},
        {"box-verdict", {},
         [](Desk& d) {
             return box(d, ScoringTexts::kDoubtfulReliability, QStringLiteral("سارا احمدي"), Dialogs::Icon::Warning);
         },
         Kind::Box},
        {"box-restore-refused", {}, [](Desk& d) { return restoreRefused(d, leftOpen); }, Kind::Box},
        {"box-restore-computed", {}, [](Desk& d) { return restoreRefused(d, computedColumns); }, Kind::Box},
        {"box-restore-long-id", {}, [](Desk& d) { return restoreRefused(d, longId); }, Kind::Box},
        {"box-restore-lines", {}, [](Desk& d) { return restoreRefused(d, nameOfManyLines); }, Kind::Box},
        // A file whose name holds 200 line feeds, left open: its path fills more than the screen.
        {"box-restore-tall", {},
         [](Desk& d) {
             return restoreRefused(d, leftOpen, QStringLiteral("n9-lf200") + QString(200, u'\n') + QStringLiteral("end.Torv"));
         },
         Kind::Box},
        {"box-restore-missing", {},
         [](Desk& d) { return restoreFromNowhere(d, QStringLiteral("/home/clinic/پشتيبان ها/backup 1403.Torv")); },
         Kind::Box},
        {"box-restore-missing-folders", {},
         [](Desk& d) {
             return restoreFromNowhere(d, QStringLiteral("/home/clinic/پشتيبان ها/قديمي/backup 1403.Torv"));
         },
         Kind::Box},
        {"box-notice-unanswered", {}, unansweredNotice, Kind::Box},
        {"qt-colour-dialog", {}, [](Desk& d) { return shown(new QColorDialog(Qt::darkCyan, d.main())); },
         Kind::QtOwn},
        {"qt-file-dialog", {},
         [](Desk& d) {
             auto* dialog = new QFileDialog(d.main(), QString(), QDir::homePath());
             dialog->setOption(QFileDialog::DontUseNativeDialog);
             return shown(dialog);
         },
         Kind::QtOwn},
    };
    return all;
}

const Window& windowNamed(const QString& name)
{
    for (const Window& w : windows()) {
        if (QLatin1String(w.name) == name)
            return w;
    }
    qFatal("no window %s", qPrintable(name));
}

// Where a text is drawn: a right alignment in a right-to-left widget stands at the left unless
// it is absolute.
Qt::Alignment drawnAlignment(const QWidget* widget)
{
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    if (auto* edit = qobject_cast<const QLineEdit*>(widget))
        return QStyle::visualAlignment(edit->layoutDirection(), edit->alignment());
    if (auto* text = qobject_cast<const QPlainTextEdit*>(widget)) {
        const QTextOption option = text->document()->defaultTextOption();
        const Qt::LayoutDirection direction =
            option.textDirection() == Qt::LayoutDirectionAuto ? text->layoutDirection() : option.textDirection();
        return QStyle::visualAlignment(direction, option.alignment());
    }
    return {};
}

// Widgets that lie inside a scrolled area may stand outside it; the others must be seen.
bool scrolled(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* w = widget->parentWidget(); w && w != window; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(w))
            return true;
    }
    return false;
}

// Visible widgets of the window that stand partly outside it, or whose text is cut off.
QStringList faults(QWidget* window)
{
    QStringList found;
    const QRect inside = window->rect();
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(window) || child->isWindow() || scrolled(child, window))
            continue;
        const QRect at(child->mapTo(window, QPoint(0, 0)), child->size());
        if (!inside.contains(at))
            found << QStringLiteral("%1 outside the window").arg(child->objectName());
        if (auto* label = qobject_cast<QLabel*>(child); label && !label->text().isEmpty() && !label->pixmap()) {
            const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                                : label->sizeHint().width() <= label->width();
            if (!fits)
                found << QStringLiteral("%1 cut off: %2").arg(label->objectName(), label->text());
        }
        if (auto* edit = qobject_cast<QLineEdit*>(child); edit && !edit->text().isEmpty()) {
            if (edit->fontMetrics().horizontalAdvance(edit->text()) + 8 > edit->width())
                found << QStringLiteral("%1 cut off: %2").arg(edit->objectName(), edit->text());
        }
        if (auto* button = qobject_cast<QAbstractButton*>(child); button && !button->text().isEmpty()) {
            if (button->fontMetrics().horizontalAdvance(button->text()) + 8 > button->width())
                found << QStringLiteral("%1 cut off: %2").arg(button->objectName(), button->text());
        }
    }
    return found;
}

// A title bar as a window manager draws one over a box: the title with the program's name after
// it, right-aligned, cut with an ellipsis where it does not fit beside the bar's buttons.
void paintTitleBar(QPainter& painter, const QRect& bar, const QString& title)
{
    painter.fillRect(bar, QColor(0x3c, 0x3f, 0x41));
    constexpr int kButtons = 160;
    const QRect buttons(bar.left(), bar.top(), kButtons, bar.height());
    for (int i = 0; i < 3; ++i)
        painter.fillRect(QRect(buttons.left() + 12 + i * 28, bar.top() + 9, 14, 14), QColor(0x9a, 0x9e, 0xa1));
    const QRect text = bar.adjusted(kButtons, 0, -8, 0);
    painter.setFont(QApplication::font());
    painter.setPen(Qt::white);
    const QString shown = painter.fontMetrics().elidedText(MessageBoxLook::titleBarText(title), Qt::ElideRight, text.width());
    QTextOption option(Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);
    option.setTextDirection(Qt::RightToLeft);
    painter.drawText(text, shown, option);
}

// The screen as the user sees it: the main window, the others over it, this one on top.
QImage screenPicture(QWidget* window)
{
    QScreen* screen = window->screen();
    QImage picture(screen->geometry().size(), QImage::Format_RGB32);
    picture.fill(QColor(0x2e, 0x34, 0x36));
    QPainter painter(&picture);
    QList<QWidget*> order;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top != window && !(top->windowType() == Qt::ToolTip))
            order << top;
    }
    std::stable_sort(order.begin(), order.end(), [](QWidget* a, QWidget* b) {
        return qobject_cast<FrmMain*>(a) && !qobject_cast<FrmMain*>(b);
    });
    if (!order.contains(window))
        order << window;
    for (QWidget* top : std::as_const(order)) {
        const QPoint at = top->geometry().topLeft() - screen->geometry().topLeft();
        painter.drawPixmap(at, top->grab());
        painter.setPen(QColor(0x88, 0x88, 0x88));
        painter.drawRect(QRect(at, top->size()).adjusted(-1, -1, 0, 0));
        if (qobject_cast<QMessageBox*>(top))
            paintTitleBar(painter, QRect(at - QPoint(0, kTitleBar), QSize(top->width(), kTitleBar)), top->windowTitle());
    }
    return picture;
}

}  // namespace

class TestWindowsOnScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyWindow_data();
    void everyWindow();
    void reportPages();
};

void TestWindowsOnScreen::everyWindow_data()
{
    QTest::addColumn<QString>("name");
    for (const Window& w : windows())
        QTest::newRow(w.name) << QString::fromLatin1(w.name);
}

void TestWindowsOnScreen::everyWindow()
{
    QFETCH(QString, name);
    const Window& entry = windowNamed(name);
    Desk desk;
    QPointer<QWidget> window = entry.open(desk);
    QVERIFY2(window, "the window did not open");
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QApplication::processEvents();
    // The picture first: a window that is wrong is the one worth looking at.
    const QString folder = qEnvironmentVariable("TORV_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        QVERIFY(screenPicture(window).save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    }

    const QRect screen = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    // On the screen, and small enough to stay there with a window manager's title bar on top.
    QVERIFY2(screen.contains(frame) && frame.height() + kTitleBar <= screen.height(),
             qPrintable(QStringLiteral("%1 x %2 at %3, %4 is not all on the screen")
                            .arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y())));

    if (entry.kind == Kind::Box) {
        QVERIFY2(window->width() >= MessageBoxLook::minimumWidth(window->windowTitle()),
                 qPrintable(QStringLiteral("%1 px is too narrow for its title").arg(window->width())));
        // All of the box's text fits where the box's label would stand, unless it is taller than
        // the screen: then it scrolls, and only then.
        const QTextEdit* text = BoxLayout::shownText(*qobject_cast<QMessageBox*>(window.data()));
        QVERIFY(text && text->isVisible());
        const bool scrolls = name == QStringLiteral("box-restore-tall");
        QCOMPARE(text->verticalScrollBar()->isVisible(), scrolls);
        QCOMPARE(text->verticalScrollBar()->maximum() > 0, scrolls);
        const QSizeF needed(text->document()->idealWidth(), scrolls ? 0 : text->document()->size().height());
        QVERIFY2(needed.width() <= text->viewport()->width() && needed.height() <= text->viewport()->height(),
                 qPrintable(QStringLiteral("the text needs %1 x %2 px, it has %3 x %4")
                                .arg(needed.width()).arg(needed.height())
                                .arg(text->viewport()->width()).arg(text->viewport()->height())));
    }
    if (entry.kind == Kind::Fixed) {
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    }
    for (const QString& text : entry.rightAligned) {
        const QWidget* widget = window->findChild<QWidget*>(text);
        QVERIFY2(widget && widget->isVisibleTo(window), qPrintable(text));
        QVERIFY2(drawnAlignment(widget) & Qt::AlignRight, qPrintable(text + QStringLiteral(" is not at the right")));
    }

    if (entry.kind != Kind::QtOwn && entry.kind != Kind::Box) {
        const QStringList found = faults(window);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
        const bool isMain = window == desk.main();
        const QRect over = isMain                  ? screen
                           : entry.place.overParent ? window->parentWidget()->window()->frameGeometry()
                                                    : desk.main()->frameGeometry();
        // Centred as far as the screen lets it: a window larger than the room beside the one
        // it is centred on is pushed back onto the screen.
        const auto centred = [](int middle, int length, int first, int last) {
            return std::clamp(middle - length / 2, first, std::max(first, last - length + 1)) + length / 2;
        };
        if (entry.place.inCorner) {
            QCOMPARE(frame.bottomRight(), screen.bottomRight());
        } else {
            if (entry.place.left)
                QCOMPARE(frame.left(), screen.left() + twips(*entry.place.left));
            else
                QVERIFY2(qAbs(frame.center().x() - centred(over.center().x(), frame.width(), screen.left(), screen.right())) <= 2,
                         "not centred across");
            if (entry.place.top)
                QCOMPARE(frame.top(), screen.top() + twips(*entry.place.top));
            else
                QVERIFY2(qAbs(frame.center().y() - centred(over.center().y(), frame.height(), screen.top(), screen.bottom())) <= 2,
                         "not centred up and down");
        }
    }

}

// The pages of both reports for a clinic with all seven contacts and an interpretation that runs
// over several pages, as pictures beside the windows'.
void TestWindowsOnScreen::reportPages()
{
    const QString folder = qEnvironmentVariable("TORV_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("pictures only: TORV_SCREENSHOTS names no folder");
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    ReportValues values = ReportSamples::values();
    values.contactBlock = ReportSamples::sevenContactLines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    values.interpretation = ReportSamples::interpretationParagraphs(30).join(QStringLiteral("\r\n"));
    FacetReportValues facets = ReportSamples::facets();
    facets.facetText = ReportSamples::interpretationParagraphs(24).join(QStringLiteral("\r\n"));
    QTemporaryDir dir;
    const QString profile = dir.filePath(QStringLiteral("profile.pdf"));
    const QString facet = dir.filePath(QStringLiteral("facets.pdf"));
    QVERIFY(ReportForm::writeProfileReportPdf(TestEnv::programDir(), values, profile).ok());
    QVERIFY(ReportForm::writeFacetReportPdf(TestEnv::programDir(), values, facets, facet).ok());
    QDir().mkpath(folder);
    for (const auto& [pdf, name] : {std::pair{profile, QStringLiteral("report-profile")}, std::pair{facet, QStringLiteral("report-facets")}}) {
        const int count = int(PdfText::pages(pdf).size());
        QVERIFY(count > 1);
        for (int page = 0; page < count; ++page) {
            QString error;
            const QImage picture = PdfText::pagePicture(pdf, page, 100, &error);
            QVERIFY2(!picture.isNull(), qPrintable(error));
            QVERIFY(picture.save(QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(name).arg(page + 1))));
        }
    }
}

// The test brings its own screen, the size of a common laptop's (or TORV_SCREEN, "WxH").
int main(int argc, char* argv[])
{
    QSize size(1366, 768);
    const QStringList asked = qEnvironmentVariable("TORV_SCREEN").split(u'x');
    if (asked.size() == 2 && asked[0].toInt() > 0 && asked[1].toInt() > 0)
        size = QSize(asked[0].toInt(), asked[1].toInt());
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QStringLiteral(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": %1, "height": %2,)"
                              R"( "logicalDpi": 96, "dpr": 1}]})")
                   .arg(size.width())
                   .arg(size.height())
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toUtf8());
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestWindowsOnScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_WindowsOnScreen.moc"
