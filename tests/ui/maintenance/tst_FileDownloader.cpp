/*
 * Tests a file downloader against a local HTTP server whose reply the test sets for each path:
 * status codes, redirects, bodies cut or held part way, silence, missing lengths and chunked
 * bodies. Each test builds a Run, which connects every signal of the downloader to lists, then
 * starts a download with fetch, waits for its one finished signal and compares the lists. Most
 * tests write an older file at the destination first, to check that a failure leaves it as it was
 * and that no other file is left beside it. The percent cases call the static rounding function
 * directly.
 */
#include "FileDownloader.h"
#include "HttpTestServer.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using Reply = HttpTestServer::Reply;

namespace {

// Random bytes make a body in which any byte written at a wrong offset, or any dropped piece,
// changes the whole-file comparison.
QByteArray randomBytes(qsizetype size)
{
    // Leaving the bytes uninitialized is enough because the loop below writes every one of them.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// A file that cannot be opened gives a marker text instead of an empty array, so a comparison with
// expected content fails with a value that is easy to read.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// QVERIFY in a void helper returns only from the helper when it fails; the calling test goes on
// and fails at a later comparison.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// One downloader and everything it tells, against a server of the test's own.
struct Run {
    // The declaration order matters: members are destroyed in reverse order, so the downloader
    // goes before the folder and the server it uses.
    HttpTestServer server;
    QTemporaryDir dir;
    FileDownloader downloader;
    // Every text of downloadErrors, in order; a failed run must add exactly one.
    QStringList errors;
    QStringList events;
    // Each percentage in the order it arrived; tests check that the values never go down and that
    // the last one is 100.
    QList<int> progress;
    // Counts dowloadComplete signals; a run that succeeds must give exactly one.
    int completions = 0;
    // The flag of every finished signal; each run must end exactly once, with true for success.
    QList<bool> ends;

    // The time-out goes to the downloader's constructor; the failure tests pass 500 ms so that the
    // silent and held replies end quickly.
    explicit Run(int timeoutMs = 3000) : downloader(timeoutMs)
    {
        QObject::connect(&downloader, &FileDownloader::downloadErrors, [this](const QString& t) { errors << t; });
        QObject::connect(&downloader, &FileDownloader::downloadEvents, [this](const QString& t) { events << t; });
        QObject::connect(&downloader, &FileDownloader::downloadProgress, [this](int p) { progress << p; });
        QObject::connect(&downloader, &FileDownloader::dowloadComplete, [this] { ++completions; });
        QObject::connect(&downloader, &FileDownloader::finished, [this](bool complete) { ends << complete; });
    }

    QString destination() const { return dir.filePath(QStringLiteral("setup-torv.exe")); }

    // Starts a download of path into the destination and waits for its end.
    void fetch(const QUrl& url, const QString& to)
    {
        // downloadFile returns false when it refuses to start, and the test then stops here.
        QVERIFY(downloader.downloadFile(url, to));
        // Waits up to 10 seconds for the first finished signal; a test that runs a second fetch
        // must clear ends first, or the wait ends at once.
        QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 1, 10000);
        QTest::qWait(20);  // nothing may follow the end
    }

    // What the folder holds: a finished file and never a left-over temporary one.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
};

}  // namespace

class TstFileDownloader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wholeFileArrives_data();
    void wholeFileArrives();
    void failureTellsOneTextAndLeavesTheDestination_data();
    void failureTellsOneTextAndLeavesTheDestination();
    void redirectsLeadToTheFile_data();
    void redirectsLeadToTheFile();
    void sizeLimit_data();
    void sizeLimit();
    void cancelLeavesNoFileAndNoText();
    void destinationFolder();
    void tooLittleFreeSpace();
    void percent_data();
    void percent();
};

// The size of 200 KiB plus 7 bytes is odd, so the last piece of the body is shorter than the
// others and is checked as well.
void TstFileDownloader::wholeFileArrives_data()
{
    QTest::addColumn<Reply>("reply");
    const QByteArray body = randomBytes(200 * 1024 + 7);
    QTest::newRow("200") << Reply::ok(body);
    QTest::newRow("206 for the range asked") << Reply::partial(body);
    Reply noLength = Reply::ok(body);
    noLength.sendLength = false;
    QTest::newRow("no length: read to the end") << noLength;
}

void TstFileDownloader::wholeFileArrives()
{
    QFETCH(Reply, reply);
    Run run;
    QVERIFY(run.server.start());
    run.server.set(QStringLiteral("/Soft/torv/setup-torv.exe"), reply);
    // The older file must be replaced whole, not appended to or left in place.
    write(run.destination(), "an older installer");
    run.fetch(run.server.url(QStringLiteral("/Soft/torv/setup-torv.exe")), run.destination());

    QCOMPARE(run.ends, QList<bool>{true});
    QCOMPARE(run.completions, 1);
    QCOMPARE(run.errors, QStringList());
    QCOMPARE(run.events, QStringList{QStringLiteral("Getting file information")});
    QVERIFY(contents(run.destination()) == reply.body);
    QCOMPARE(run.files(), QStringList{QStringLiteral("setup-torv.exe")});
    // The whole file from its first byte, and the bytes as sent.
    QCOMPARE(run.server.requests.size(), 1);
    // Each request asks for the range from byte 0 and for identity encoding, so the bytes that
    // arrive are exactly the bytes the server sent.
    QCOMPARE(run.server.requests[0].headers.value("range"), QByteArray("bytes=0-"));
    QCOMPARE(run.server.requests[0].headers.value("accept-encoding"), QByteArray("identity"));
    if (reply.sendLength) {
        // With a length more than a hundred updates arrive; they never decrease and end at 100.
        QVERIFY(run.progress.size() > 100);
        QCOMPARE(run.progress.last(), 100);
        QVERIFY(std::is_sorted(run.progress.cbegin(), run.progress.cend()));
    } else {
        QVERIFY(run.progress.isEmpty());  // nothing to measure against
    }
}

// A %1 in the expected text is replaced by the requested URL; the paths "refused" and "ftp" are
// markers that the test turns into a closed port or an ftp scheme.
void TstFileDownloader::failureTellsOneTextAndLeavesTheDestination_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("text");  // %1: the address asked for
    const QByteArray body = randomBytes(10000);

    QTest::newRow("204") << "/x" << Reply::withStatus(204) << "Nothing to download!";
    QTest::newRow("401") << "/x" << Reply::withStatus(401, "who?") << "Authorization failed!";
    QTest::newRow("404") << "/x" << Reply::withStatus(404, "<html>gone</html>")
                         << "The file, \"%1\" was not found!";
    QTest::newRow("500") << "/x" << Reply::withStatus(500, "oops")
                         << "The server returned the following response:\r\rHTTP/1.1 500 Internal Server Error\r";
    QTest::newRow("503 with its own words") << "/x" << [] {
        Reply r = Reply::withStatus(503);
        r.reason = "Down For Maintenance";
        return r;
    }() << "The server returned the following response:\r\rHTTP/1.1 503 Down For Maintenance\r";
    // The redirect points /x back to itself, so following it never ends.
    Reply loop = Reply::withStatus(302);
    loop.headers.emplace_back("Location", "/x");
    QTest::newRow("redirect without end") << "/x" << loop << "Error: Too many redirects occurred.";
    // cutAfter closes the connection after 4000 bytes, while holdAfter keeps it open and silent
    // after them; both end with the same reset text.
    Reply cut = Reply::ok(body);
    cut.cutAfter = 4000;
    QTest::newRow("body cut short") << "/x" << cut << "The connection with the server was reset.";
    Reply stalled = Reply::ok(body);
    stalled.holdAfter = 4000;
    QTest::newRow("body stops coming") << "/x" << stalled << "The connection with the server was reset.";
    Reply silent;
    silent.silent = true;
    QTest::newRow("server never answers") << "/x" << silent << "Error: Request timed out occurred.";
    QTest::newRow("connection refused") << "refused" << Reply() << "Error: Connection refused occurred.";
    QTest::newRow("not an http address") << "ftp" << Reply() << "Error: Protocol \"ftp\" is unknown occurred.";
}

void TstFileDownloader::failureTellsOneTextAndLeavesTheDestination()
{
    QFETCH(QString, path);
    QFETCH(Reply, reply);
    QFETCH(QString, text);
    // The 500 ms time-out ends the held and silent replies well inside fetch's wait.
    Run run(500);
    QVERIFY(run.server.start());
    run.server.set(QStringLiteral("/x"), reply);
    QUrl url = run.server.url(QStringLiteral("/x"));
    if (path == QStringLiteral("refused"))
        url.setPort(HttpTestServer::closedPort());
    else if (path == QStringLiteral("ftp"))
        url.setScheme(QStringLiteral("ftp"));
    write(run.destination(), "an older installer");

    run.fetch(url, run.destination());
    // Exactly one error text, with the address filled in where the text has %1.
    QCOMPARE(run.errors, QStringList{text.contains(QStringLiteral("%1")) ? text.arg(url.toString()) : text});
    QCOMPARE(run.completions, 0);
    QCOMPARE(run.ends, QList<bool>{false});
    QCOMPARE(contents(run.destination()), QByteArray("an older installer"));
    QCOMPARE(run.files(), QStringList{QStringLiteral("setup-torv.exe")});
}

// Each redirect code is tried once, then chains; five steps is the longest chain the downloader
// follows.
void TstFileDownloader::redirectsLeadToTheFile_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("error");  // empty: the file arrives
    for (const int code : {301, 302, 303, 307, 308})
        QTest::addRow("%d", code) << code << 1 << QString();
    QTest::newRow("two steps") << 307 << 2 << QString();
    QTest::newRow("five steps, the most followed") << 302 << 5 << QString();
    QTest::newRow("six steps") << 302 << 6 << "Error: Too many redirects occurred.";
}

void TstFileDownloader::redirectsLeadToTheFile()
{
    QFETCH(int, code);
    QFETCH(int, steps);
    QFETCH(QString, error);
    Run run;
    QVERIFY(run.server.start());
    // Each step has a body and a length of its own, which are not the file's.
    for (int step = 0; step < steps; ++step) {
        // Step i points to /step(i+1) and the last step points to the file; with two steps the
        // chain is /x, /step1, then /files/setup-torv.exe.
        const QByteArray next = step + 1 < steps ? "/step" + QByteArray::number(step + 1) : "/files/setup-torv.exe";
        run.server.set(step == 0 ? QStringLiteral("/x") : QStringLiteral("/step%1").arg(step),
                       Reply::redirect(code, next));
    }
    const QByteArray body = randomBytes(30000);
    run.server.set(QStringLiteral("/files/setup-torv.exe"), Reply::ok(body));
    write(run.destination(), "an older installer");
    run.fetch(run.server.url(QStringLiteral("/x")), run.destination());

    if (error.isEmpty()) {
        QCOMPARE(run.errors, QStringList());
        QCOMPARE(run.ends, QList<bool>{true});
        QVERIFY(contents(run.destination()) == body);
        QCOMPARE(run.progress.last(), 100);
        // Every redirect is one request and the file one more; five steps make six requests.
        QCOMPARE(run.server.requests.size(), steps + 1);
        QCOMPARE(run.server.requests.last().path, QByteArray("/files/setup-torv.exe"));
    } else {
        QCOMPARE(run.errors, QStringList{error});
        QCOMPARE(run.ends, QList<bool>{false});
        QCOMPARE(contents(run.destination()), QByteArray("an older installer"));
        // With six steps the requests are /x and /step1 to /step5; the redirect from /step5 is not
        // followed, so the file is never asked for.
        QCOMPARE(run.server.requests.size(), 6);
    }
    QCOMPARE(run.files(), QStringList{QStringLiteral("setup-torv.exe")});
}

void TstFileDownloader::sizeLimit_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("fits");
    const QByteArray body = randomBytes(5000);
    // A body over the limit is held open after 4500 bytes: only a run that stops at the limit
    // itself ends before the transfer's time-out.
    Reply announced = Reply::ok(body);
    // holdAfter 0 sends only the head and then holds, so only a decision on the announced length
    // ends before the transfer time-out.
    announced.holdAfter = 0;
    QTest::newRow("announced over: decided on the head") << announced << qint64(4999) << false;
    // A length equal to the limit fits: the limit is the largest size allowed.
    QTest::newRow("announced at the limit") << Reply::ok(body) << qint64(5000) << true;
    for (const bool chunked : {false, true}) {
        Reply unbounded = Reply::ok(body);
        unbounded.sendLength = false;
        unbounded.chunked = chunked;
        const char* kind = chunked ? "chunked" : "to the connection's end";
        QTest::addRow("%s, at the limit", kind) << unbounded << qint64(5000) << true;
        // The whole body comes and the connection closes: the byte over is in the last piece.
        QTest::addRow("%s, one byte over", kind) << unbounded << qint64(4999) << false;
        // Held after 4500 bytes with a limit of 3000: the run must stop as soon as the received
        // bytes pass 3000, without waiting for more.
        unbounded.holdAfter = 4500;
        QTest::addRow("%s, over while still coming", kind) << unbounded << qint64(3000) << false;
    }
}

void TstFileDownloader::sizeLimit()
{
    QFETCH(Reply, reply);
    QFETCH(qint64, limit);
    QFETCH(bool, fits);
    Run run;
    QVERIFY(run.server.start());
    run.server.set(QStringLiteral("/x"), reply);
    // The limit must be set before the download starts.
    run.downloader.setSizeLimit(limit);
    run.fetch(run.server.url(QStringLiteral("/x")), run.destination());

    if (fits) {
        QCOMPARE(run.errors, QStringList());
        QCOMPARE(run.ends, QList<bool>{true});
        QVERIFY(contents(run.destination()) == reply.body);
        return;
    }
    QCOMPARE(run.errors,
             QStringList{QStringLiteral("Error: The file is larger than the limit of %1 bytes occurred.").arg(limit)});
    QCOMPARE(run.ends, QList<bool>{false});
    QCOMPARE(run.completions, 0);
    // No destination was written beforehand, so the folder must stay empty: no partial file is
    // kept.
    QCOMPARE(run.files(), QStringList());
    // An announced length over the limit is refused on the head, before any progress is reported.
    if (reply.sendLength && !reply.chunked)
        QVERIFY(run.progress.isEmpty());  // not a byte taken in
}

void TstFileDownloader::cancelLeavesNoFileAndNoText()
{
    // While waiting for the reply, and in the middle of the body.
    for (const bool midBody : {false, true}) {
        Run run;
        QVERIFY(run.server.start());
        Reply reply = Reply::ok(randomBytes(10000));
        // The first pass keeps the server silent to cancel while waiting for the reply; the second
        // holds the body after 4096 bytes to cancel in the middle.
        reply.silent = !midBody;
        reply.holdAfter = midBody ? 4096 : -1;
        run.server.set(QStringLiteral("/x"), reply);
        QVERIFY(run.downloader.downloadFile(run.server.url(QStringLiteral("/x")), run.destination()));
        // 4096 of 10000 is 40.96 percent, which rounds to 41; value() returns 0 while the list is
        // still empty, so the wait simply goes on.
        if (midBody)
            QTRY_COMPARE(run.progress.value(run.progress.size() - 1), 41);  // 4096 of 10000
        else
            QTRY_COMPARE(run.server.requests.size(), 1);
        // One run at a time.
        QVERIFY(!run.downloader.downloadFile(run.server.url(QStringLiteral("/x")), run.destination()));
        run.downloader.cancel();
        // finished(false) has already arrived when cancel returns.
        QCOMPARE(run.ends, QList<bool>{false});
        QVERIFY(!run.downloader.isRunning());
        // The short wait lets any late error or completion arrive, so it would show in the checks
        // that follow.
        QTest::qWait(50);
        QCOMPARE(run.errors, QStringList());
        QCOMPARE(run.completions, 0);
        QCOMPARE(run.files(), QStringList());
        // A second cancel with nothing running must not send another finished signal.
        run.downloader.cancel();  // nothing running: nothing happens
        QCOMPARE(run.ends.size(), 1);
    }
}

void TstFileDownloader::destinationFolder()
{
    Run run;
    QVERIFY(run.server.start());
    run.server.set(QStringLiteral("/x"), Reply::ok("payload"));
    const QUrl url = run.server.url(QStringLiteral("/x"));

    // One missing level is made.
    const QString oneDown = run.dir.filePath(QStringLiteral("new/setup-torv.exe"));
    run.fetch(url, oneDown);
    QCOMPARE(run.errors, QStringList());
    QCOMPARE(contents(oneDown), QByteArray("payload"));

    // Two are a failure of the file, in the system's own number and words.
    run.ends.clear();
    const QString twoDown = run.dir.filePath(QStringLiteral("a/b/setup-torv.exe"));
    run.fetch(url, twoDown);
    QCOMPARE(run.errors,
             QStringList{QStringLiteral("Cannot write file to disk.\r\rError 2: No such file or directory")});
    QCOMPARE(run.ends, QList<bool>{false});
    // A failed run must not leave the first missing folder behind.
    QVERIFY(!QFileInfo::exists(run.dir.filePath(QStringLiteral("a"))));
}

void TstFileDownloader::tooLittleFreeSpace()
{
    Run run;
    QVERIFY(run.server.start());
    run.server.set(QStringLiteral("/x"), Reply::ok(randomBytes(5000)));
    QString askedAbout;
    // The hook replaces the free-space lookup; 4999 bytes is one less than the 5000-byte body.
    run.downloader.setFreeSpace([&](const QString& folder) {
        askedAbout = folder;
        return qint64(4999);
    });
    write(run.destination(), "an older installer");
    run.fetch(run.server.url(QStringLiteral("/x")), run.destination());
    QCOMPARE(run.errors, QStringList{QStringLiteral("There is not enough free space on disk for this file.")});
    // The lookup is made for the absolute path of the destination's folder.
    QCOMPARE(askedAbout, QFileInfo(run.dir.path()).absoluteFilePath());
    QCOMPARE(contents(run.destination()), QByteArray("an older installer"));
    QCOMPARE(run.files(), QStringList{QStringLiteral("setup-torv.exe")});

    // Exactly enough is enough.
    run.errors.clear();
    run.ends.clear();
    // Free space equal to the size is accepted, so the comparison is not strict.
    run.downloader.setFreeSpace([](const QString&) { return qint64(5000); });
    run.fetch(run.server.url(QStringLiteral("/x")), run.destination());
    QCOMPARE(run.errors, QStringList());
    QCOMPARE(run.ends, QList<bool>{true});
}

// Rounding is half to even: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38, 5 of 8 is
// 62.5 and gives 62; more than announced stays at 100, and a zero announced length gives 0.
void TstFileDownloader::percent_data()
{
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("announced");
    QTest::addColumn<int>("percent");
    QTest::newRow("512 of 1024") << qint64(512) << qint64(1024) << 50;
    QTest::newRow("1 of 400") << qint64(1) << qint64(400) << 0;
    QTest::newRow("1 of 8: half to even down") << qint64(1) << qint64(8) << 12;
    QTest::newRow("3 of 8: half to even up") << qint64(3) << qint64(8) << 38;
    QTest::newRow("5 of 8") << qint64(5) << qint64(8) << 62;
    QTest::newRow("2 of 3: above a half") << qint64(2) << qint64(3) << 67;
    QTest::newRow("all") << qint64(1024) << qint64(1024) << 100;
    QTest::newRow("more than announced") << qint64(2000) << qint64(1024) << 100;
    QTest::newRow("nothing announced") << qint64(10) << qint64(0) << 0;
    // 3 GiB of 4 GiB gives 75, with both values above the range of a 32-bit int.
    QTest::newRow("beyond 32 bits") << qint64(3) * 1024 * 1024 * 1024 << qint64(4) * 1024 * 1024 * 1024 << 75;
}

void TstFileDownloader::percent()
{
    QFETCH(qint64, received);
    QFETCH(qint64, announced);
    QFETCH(int, percent);
    QCOMPARE(FileDownloader::percent(received, announced), percent);
}

QTEST_MAIN(TstFileDownloader)
#include "tst_FileDownloader.moc"
