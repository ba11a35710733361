#include "TestEnv.h"
#include "UserSchema.h"
#include "Connection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

// Starts the real program in a private home and checks what it leaves in its user data folder.
class ProgramTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    QString userDatabase() const
    {
        return QDir(m_home.path()).filePath(QStringLiteral("data/Torv/torv/Torv.mdb"));
    }

    // Starts command (the program itself, or what runs it) with home as its home folder.
    static void start(QProcess& program, const QString& home, const QString& command, const QStringList& arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home).filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.start(command, arguments);
    }

    // Runs the program until it has settled, then ends it; true when it was still running.
    bool runProgram(int settleMs)
    {
        QProcess program;
        start(program, m_home.path(), QDir(TestEnv::programDir()).filePath(QStringLiteral("torv")), {});
        if (!program.waitForStarted(10000))
            return false;
        const bool exited = program.waitForFinished(settleMs);
        if (!exited) {
            program.kill();
            program.waitForFinished(5000);
        }
        return !exited;
    }

    // How to run the program as a user whom file modes bind. Root writes whatever the modes
    // say, so a test that runs as root starts the program as the unprivileged "nobody";
    // the files it must find are handed to that user. Empty when there is no such means.
    struct RunAs {
        QString program;
        QStringList arguments;
        uid_t uid = 0;
        gid_t gid = 0;
        QString unavailable;
    };
    static RunAs unprivileged()
    {
        const QString torv = QDir(TestEnv::programDir()).filePath(QStringLiteral("torv"));
        RunAs run;
        run.uid = ::geteuid();
        run.gid = ::getegid();
        if (run.uid != 0) {
            run.program = torv;
            return run;
        }
        const passwd* nobody = ::getpwnam("nobody");
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (!nobody || setpriv.isEmpty()) {
            run.unavailable = QStringLiteral("running as root, without the user nobody or setpriv to drop to");
            return run;
        }
        run.uid = nobody->pw_uid;
        run.gid = nobody->pw_gid;
        run.program = setpriv;
        run.arguments = {QStringLiteral("--reuid=%1").arg(run.uid), QStringLiteral("--regid=%1").arg(run.gid),
                         QStringLiteral("--clear-groups"), torv};
        return run;
    }

    static QByteArray digest(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                              : QByteArray();
    }

    // What the program writes to its error output up to the moment it has written until, or
    // has ended (30 s at the most). A program that refuses to start shows its message and waits
    // for the user, so it is ended then.
    static QByteArray errorsUntil(QProcess& program, const QByteArray& until)
    {
        QByteArray errors;
        (void)QTest::qWaitFor([&] {
            errors += program.readAllStandardError();
            return errors.contains(until) || program.state() == QProcess::NotRunning;
        }, 30000);
        program.kill();
        program.waitForFinished(5000);
        return errors + program.readAllStandardError();
    }

    static int count(QSqlDatabase db, const QString& sql)
    {
        QSqlQuery q(db);
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    }

    // What the file is like before the start.
    enum Kind { Plain, WriteAhead, HotJournal };

    // A write-ahead database needs its folder for its side files; a database with a journal
    // left by an interrupted change must play it back into the file before it can be read.
    static void prepare(const QString& database, Kind kind)
    {
        if (kind == Plain)
            return;
        const QString changing = database + QStringLiteral(".changing");
        QVERIFY(QFile::copy(database, changing));
        {
            auto connection = Connection::open(kind == WriteAhead ? database : changing,
                                               Connection::Mode::ReadWrite);
            QVERIFY2(connection.ok(), qPrintable(connection.error()));
            QSqlQuery q(connection.value()->db());
            if (kind == WriteAhead) {
                QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) && q.next());
                QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
            } else {
                // The journal as a change killed part way leaves it. Unsynced, SQLite writes
                // the journal's header at once; else only as it commits.
                QVERIFY(q.exec(QStringLiteral("PRAGMA synchronous=OFF")));
                QVERIFY(q.exec(QStringLiteral("BEGIN")));
                QVERIFY(q.exec(QStringLiteral("UPDATE \"Theme\" SET \"Name\" = 'changing'")));
                QVERIFY(QFile::copy(changing + QStringLiteral("-journal"), database + QStringLiteral("-journal")));
                QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
            }
        }
        QFile::remove(changing);
        QVERIFY(QFileInfo(database + QStringLiteral("-wal")).size() <= 0);
    }

private Q_SLOTS:
    void firstStartCreatesTheUserDatabaseAndSecondKeepsIt()
    {
        QVERIFY(runProgram(2500));
        QVERIFY(QFile::exists(userDatabase()));
        {
            auto connection = Connection::open(userDatabase(), Connection::Mode::ReadWrite);
            QVERIFY(connection.ok());
            QVERIFY(UserSchema::verify(connection.value()->db()).ok());
            QCOMPARE(count(connection.value()->db(), QStringLiteral("SELECT COUNT(*) FROM \"QUS\"")), 160);
            QCOMPARE(count(connection.value()->db(), QStringLiteral("SELECT COUNT(*) FROM \"Theme\"")), 1);
            QSqlQuery q(connection.value()->db());
            QVERIFY(q.exec(QStringLiteral("INSERT INTO \"IDE\" (\"Code\", \"FullName\") VALUES ('1', 'x')")));
        }
        QVERIFY(runProgram(2500));
        auto connection = Connection::open(userDatabase(), Connection::Mode::ReadOnly);
        QVERIFY(connection.ok());
        QCOMPARE(count(connection.value()->db(), QStringLiteral("SELECT COUNT(*) FROM \"IDE\"")), 1);
    }

    // A user database the program may not write is refused at start-up with a message that
    // says so and names the file; the file and its folder stay exactly as they were.
    void unwritableDatabaseIsReportedAndLeftUntouched_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QFile::Permissions>("fileMode");
        QTest::addColumn<QFile::Permissions>("folderMode");
        const QFile::Permissions read = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
        const QFile::Permissions enter = QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
        const QFile::Permissions write = QFile::WriteOwner | QFile::WriteUser;
        QTest::newRow("read-only file") << int(Plain) << read << (read | enter | write);
        QTest::newRow("read-only folder") << int(Plain) << (read | write) << (read | enter);
        QTest::newRow("write-ahead database, read-only folder") << int(WriteAhead) << (read | write) << (read | enter);
        QTest::newRow("read-only file with a hot journal") << int(HotJournal) << read << (read | enter | write);
    }

    void unwritableDatabaseIsReportedAndLeftUntouched()
    {
        QFETCH(int, kind);
        QFETCH(QFile::Permissions, fileMode);
        QFETCH(QFile::Permissions, folderMode);
        const RunAs runAs = unprivileged();
        if (!runAs.unavailable.isEmpty())
            QSKIP(qPrintable(runAs.unavailable));
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString folder = QDir(home.path()).filePath(QStringLiteral("data/Torv/torv"));
        const QString database = QDir(folder).filePath(QStringLiteral("Torv.mdb"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(QDir(TestEnv::programDir()).filePath(QStringLiteral("Torv.mdb")), database));
        prepare(database, Kind(kind));
        if (QTest::currentTestFailed())
            return;
        // The user may pass through the home folder; the database and its folder are theirs.
        QVERIFY(QFile::setPermissions(home.path(), QFile::Permissions(0x7755)));
        const QStringList files = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& name : files)
            QCOMPARE(::chown(QFile::encodeName(QDir(folder).filePath(name)).constData(), runAs.uid, runAs.gid), 0);
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), runAs.uid, runAs.gid), 0);
        QVERIFY(QFile::setPermissions(database, fileMode));
        QVERIFY(QFile::setPermissions(folder, folderMode));
        QList<QByteArray> before;
        for (const QString& name : files)
            before << digest(QDir(folder).filePath(name));
        const QDateTime modified = QFileInfo(database).lastModified();

        QProcess program;
        start(program, home.path(), runAs.program, runAs.arguments);
        QVERIFY(program.waitForStarted(10000));
        // The program shows its message and waits for the user; it also writes it to its error output.
        const QByteArray errors = errorsUntil(program, QFile::encodeName(database));
        QFile::setPermissions(folder, QFile::Permissions(0x7755));

        const QString message = QString::fromUtf8(errors);
        QVERIFY2(message.contains(QStringLiteral("برنامه اجازه نوشتن در فايل اطلاعات خود را ندارد و بسته مي شود.\n"
                                                 "اين فايل تغيير داده نشده است:\n")
                                  + database + u'\n'),
                 qPrintable(message));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), files);
        for (int i = 0; i < files.size(); ++i)
            QCOMPARE(digest(QDir(folder).filePath(files.at(i))), before.at(i));
        QCOMPARE(QFileInfo(database).lastModified(), modified);
    }

    // A damaged user database is refused and left as it is. The refusal on the error output
    // names the database by its path as the system has it, to the byte, so that a search of the
    // log for the path finds it: without the marks that lay the path out in the box, and with
    // every mark the path holds of its own.
    void damagedDatabaseIsRefusedByItsPath_data()
    {
        QTest::addColumn<QString>("homeName");
        QTest::newRow("a home folder in Latin letters") << QStringLiteral("home");
        QTest::newRow("a Persian home folder") << QStringLiteral("خانه من");
        QTest::newRow("a home folder with marks of its own") << QStringLiteral("خانه\u200Cها\u200E/من\u200F");
    }

    void damagedDatabaseIsRefusedByItsPath()
    {
        QFETCH(QString, homeName);
        QTemporaryDir root;
        const QString home = QDir(root.path()).filePath(homeName);
        const QString database = QDir(home).filePath(QStringLiteral("data/Torv/torv/Torv.mdb"));
        QFile file(database);
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("damaged");
        file.close();

        QProcess program;
        start(program, home, QDir(TestEnv::programDir()).filePath(QStringLiteral("torv")), {});
        QVERIFY(program.waitForStarted(10000));
        const QByteArray errors = errorsUntil(program, QFile::encodeName(database));

        const QByteArray refusal = QStringLiteral("فايل اطلاعات برنامه قابل استفاده نيست و برنامه بسته مي شود.\n"
                                                  "اين فايل تغيير داده نشده است:\n")
                                       .toUtf8()
                                   + QFile::encodeName(database) + '\n';
        QVERIFY2(errors.contains(refusal), errors.constData());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("damaged"));
    }
};

QTEST_GUILESS_MAIN(ProgramTest)
#include "tst_Program.moc"
