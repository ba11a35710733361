// A path inside the program's Persian messages, laid out as the message box lays out its lines,
// reads as it was typed: its pieces stand left to right in their order, mid-line or on a line
// of its own. Each message is made by the code that shows it, on a path under two folders with
// Persian names side by side; a value read from a file or a library is given a text of that
// kind with one such folder.

#include "BackupCopy.h"
#include "BoxLayout.h"
#include "DurableFile.h"
#include "FacetBar.h"
#include "FileSizeLimit.h"
#include "Frmbackup.h"
#include "ReferenceDatabase.h"
#include "ReportPages.h"
#include "ReportTemplate.h"
#include "RestoreStage.h"
#include "ShellFixture.h"
#include "Startup.h"
#include "UserRebuild.h"
#include "WordExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// Where the path stands under the test's folder, and the pieces it must show in this order.
const QString kPath = QStringLiteral("home/clinic/خانه من/پوشه من/backup 1403.Torv");
const QStringList kPieces{"home", "خانه من", "پوشه من", "backup"};
// A value is laid out in its own direction, not as a path: Persian pieces side by side would
// read right to left, as they should in a Persian value.
const QString kValue = QStringLiteral("home/clinic/پوشه من/backup 1403.Torv");
const QStringList kValuePieces{"home", "پوشه من", "backup"};

// A message as a box shows it.
struct Said {
    Said(const QString& text, Dialogs::Direction direction = Dialogs::Direction::PerLine)
        : text(text), direction(direction)
    {
    }
    QString text;
    Dialogs::Direction direction;
};

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString errorOf(const Status& status)
{
    return status.ok() ? QString() : status.error();
}

// The box the backup window shows once box holds path and button is pressed, a restore's
// question answered yes.
Said backupWindowSays(const char* box, const char* button, const QString& path)
{
    ShellFixture f;
    if (!f.env->ok())
        return f.env->error();
    f.click(f.main.get(), QStringLiteral("PushButtonBackup"));
    auto* window = f.windows().find<Frmbackup>(Frmbackup::kName);
    if (!window)
        return QString();
    window->findChild<QLineEdit*>(QString::fromLatin1(box))->setText(path);
    f.env->dialogs->answers.enqueue(Dialogs::Answer::Yes);
    window->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    if (!QTest::qWaitFor([window] { return !window->copying(); }))
        return QStringLiteral("the copy did not end");
    if (f.env->dialogs->shown.isEmpty())
        return QString();
    const FakeDialogs::Shown& shown = f.env->dialogs->shown.constLast();
    return {shown.text, shown.direction};
}

// The restore of source into a user database at userDatabase, copied and checked, as far as
// it gets.
QString restoreSays(const QString& source, const QString& userDatabase)
{
    auto stage = RestoreStage::start(source, userDatabase, 64 * 1024);
    if (!stage.ok())
        return stage.error();
    for (;;) {
        const Result<bool> copied = stage.value()->step();
        if (!copied.ok())
            return copied.error();
        if (copied.value())
            break;
    }
    return errorOf(stage.value()->rebuild());
}

QString startupSays(const QString& programDir, const QString& userDataDir)
{
    AppPaths paths;
    paths.programDir = programDir;
    paths.userDataDir = userDataDir;
    auto context = Startup::openContext(paths, std::make_shared<FakeDialogs>(), std::make_shared<SystemClock>(),
                                        shortIntervals());
    return context.ok() ? QString() : context.error();
}

QByteArray templateWithColour(const QString& colour)
{
    const QJsonObject memo{{"type", "memo"}, {"name", "Memo1"}, {"colour", colour}};
    const QJsonObject page{{"objects", QJsonArray{memo}}};
    return QJsonDocument(QJsonObject{{"torvReport", 1}, {"pages", QJsonArray{page}}}).toJson();
}

struct Case {
    const char* name;
    // The message shown for path, a path under a fresh folder (root) that does not exist yet.
    std::function<Said(const QString& root, const QString& path)> message;
    bool isPath = true;  // or a value read from a file or a library
};

const QList<Case>& cases()
{
    static const QList<Case> all = {
        // Paths, folders and file names.
        {"restore box: the file typed is missing",
         [](const QString&, const QString& path) { return backupWindowSays("Text2", "VisualButtonEx3", path); }},
        {"restore box: a folder typed",
         [](const QString&, const QString& path) {
             QDir().mkpath(path);
             return backupWindowSays("Text2", "VisualButtonEx3", path);
         }},
        {"backup box: the folder typed is missing",
         [](const QString&, const QString& path) {
             return backupWindowSays("Text1", "VisualButtonEx2", path + QStringLiteral("/copy.Torv"));
         }},
        {"restore: no room on the data volume",
         [](const QString& root, const QString& path) {
             writeFile(root + QStringLiteral("/chosen.Torv"), QByteArray(4096, 'x'));
             const auto noRoom = [](const QString&) { return DiskRoom::Volume{QStringLiteral("disk"), 0}; };
             return errorOf(RestoreStage::checkRoom(root + QStringLiteral("/chosen.Torv"),
                                                    path + QStringLiteral("/Torv.mdb"), path + QStringLiteral("/Torv"),
                                                    noRoom));
         }},
        {"restore: the disk fills while copying",
         [](const QString& root, const QString& path) {
             writeFile(root + QStringLiteral("/chosen.Torv"), QByteArray(256 * 1024, 'x'));
             QDir().mkpath(path);
             const FileSizeLimit full(64 * 1024);
             return restoreSays(root + QStringLiteral("/chosen.Torv"), path + QStringLiteral("/Torv.mdb"));
         }},
        {"restore: a file another program has not closed",
         [](const QString& root, const QString& path) {
             writeFile(path, QByteArray(4096, 'x'));
             writeFile(path + QStringLiteral("-wal"), QByteArray(4096, 'w'));
             QDir().mkpath(root + QStringLiteral("/data"));
             return restoreSays(path, root + QStringLiteral("/data/Torv.mdb"));
         }},
        {"restore: the rebuilt file not written",
         [](const QString&, const QString& path) {
             writeFile(path + QStringLiteral("/rebuilt.mdb"), "taken");
             return UserRebuild::make(QSqlDatabase(), path + QStringLiteral("/rebuilt.mdb"), 1 << 20).reason;
         }},
        {"a full disk", [](const QString&, const QString& path) { return DurableFile::diskFullText(path); }},
        {"start: no seed to make the data file from",
         [](const QString& root, const QString& path) { return startupSays(root + QStringLiteral("/nowhere"), path); }},
        {"start: the data file damaged",
         [](const QString&, const QString& path) {
             writeFile(path + QStringLiteral("/Torv.mdb"), "not a database");
             return startupSays(TestEnv::programDir(), path);
         }},
        {"Word export into a missing folder",
         [](const QString&, const QString& path) {
             WordExport::Content content;
             content.profile = QImage(2, 2, QImage::Format_RGB32);
             const auto saved = WordExport::saveAs(content, path + QStringLiteral("/TORV.docx"));
             return saved.ok() ? QString() : saved.error();
         }},
        {"Word export opened",
         [](const QString&, const QString& path) -> Said {
             FakeDialogs dialogs;
             WordExport::announce(dialogs, nullptr, path);
             return {dialogs.shown.value(0).text, dialogs.shown.value(0).direction};
         }},
        {"Word export with nothing to open it",
         [](const QString&, const QString& path) -> Said {
             FakeDialogs dialogs;
             dialogs.openUrlSucceeds = false;
             WordExport::announce(dialogs, nullptr, path);
             return {dialogs.shown.value(0).text, dialogs.shown.value(0).direction};
         }},
        {"report template missing",
         [](const QString&, const QString& path) {
             const auto loaded = ReportTemplate::load(path);
             return loaded.ok() ? QString() : loaded.error();
         }},
        {"PDF into a missing folder",
         [](const QString&, const QString& path) {
             const auto parsed = ReportTemplate::parse(R"({"torvReport": 1, "pages": [{"objects": []}]})",
                                                       QStringLiteral("TORV.fr3"));
             if (!parsed.ok())
                 return parsed.error();
             const ReportPages pages(std::make_shared<ReportTemplate>(parsed.value()), {}, {}, {});
             return errorOf(pages.writePdf(path + QStringLiteral("/report.pdf")));
         }},
        // Values read from a file, or what a library said.
        {"an examinee's code not in the list",
         [](const QString&, const QString& path) {
             TestEnv env;
             return errorOf(env.db().examinees().saveInterpretation(path, QStringLiteral("متن")));
         },
         false},
        {"a base rate that is no number",
         [](const QString&, const QString& path) {
             return errorOf(FacetBar::length(path, QStringLiteral("1-1")).status());
         },
         false},
        {"a colour in a report template",
         [](const QString&, const QString& path) {
             const auto parsed = ReportTemplate::parse(templateWithColour(path), QStringLiteral("TORV.fr3"));
             return parsed.ok() ? QString() : parsed.error();
         },
         false},
        {"the reference database not opened",
         [](const QString&, const QString& path) { return errorOf(ReferenceDatabase::load(path).status()); }, false},
    };
    return all;
}

}  // namespace

class TestPathsInMessages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsAsTyped_data();
    void readsAsTyped();
};

void TestPathsInMessages::readsAsTyped_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < cases().size(); ++i)
        QTest::newRow(cases().at(i).name) << i;
}

void TestPathsInMessages::readsAsTyped()
{
    QFETCH(int, index);
    const Case& c = cases().at(index);
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("root"));
    const QString typed = root + u'/' + (c.isPath ? kPath : kValue);
    const Said said = c.message(root, typed);
    // The whole of it, as typed but for the marks that only lay it out.
    QVERIFY2(QString(said.text).remove(QChar(0x200E)).contains(QDir::toNativeSeparators(typed).mid(root.size())),
             qPrintable(said.text));
    QString where;
    QVERIFY2(BoxLayout::standInOrder(said.text, c.isPath ? kPieces : kValuePieces, &where, said.direction),
             qPrintable(said.text + u'\n' + where));
}

QTEST_MAIN(TestPathsInMessages)
#include "tst_PathsInMessages.moc"
