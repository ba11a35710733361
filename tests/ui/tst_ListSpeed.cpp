// The register and the results window on 100 000 examinees: how long each takes to open
// (and the register to close) and what the register's list adds to memory, beside the floor
// of the same run, which is one bare query reading the codes and names. It prints the
// figures; it asserts no timing.

#include "FrmAnmeldumg.h"
#include "FrmResaltat.h"
#include "ListGrid.h"
#include "RandomExaminees.h"
#include "TestEnv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <unistd.h>

namespace {

// Rows made by RandomExaminees; each window's list must hold exactly this many.
constexpr int kExaminees = 100000;

// The second field of /proc/self/statm is the resident size in pages, so it is multiplied by the
// page size and divided into megabytes. If the file cannot be opened or has one field, 0 is
// returned.
double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

double milliseconds(const QElapsedTimer& timer)
{
    // Nanoseconds divided by 1e6 keep the fractions of a millisecond.
    return timer.nsecsElapsed() / 1e6;
}

}  // namespace

class tst_ListSpeed : public QObject {
    Q_OBJECT

    TestEnv m_env;
    // Time of the bare query made in initTestCase, printed beside each window's figures for
    // comparison.
    double m_floor = 0;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_env.ok(), qPrintable(m_env.error()));
        const QString error = RandomExaminees::makeMany(m_env.db().path(), kExaminees);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QElapsedTimer timer;
        timer.start();
        QSqlQuery query(m_env.db().db());
        // Forward-only, so the rows need not be kept for going back, and the floor measures one
        // plain read.
        query.setForwardOnly(true);
        QVERIFY(query.exec(QStringLiteral("SELECT \"Code\", \"FullName\" FROM \"IDE\" ORDER BY \"ID\" DESC")));
        QStringList read;
        while (query.next()) {
            read << query.value(0).toString();
            read << query.value(1).toString();
        }
        m_floor = milliseconds(timer);
        // Two strings per examinee, code and name, so every row was read.
        QCOMPARE(read.size(), 2 * kExaminees);
        qInfo("floor, one query reading Code and FullName: %.0f ms", m_floor);
    }

    void registerWindow()
    {
        const double before = residentMegabytes();
        QElapsedTimer timer;
        timer.start();
        auto* window = new FrmAnmeldumg(m_env.context);
        window->show();
        // Processing events lets the window finish work queued by show, so that work is inside the
        // timed open.
        QApplication::processEvents();
        const double open = milliseconds(timer);
        const double added = residentMegabytes() - before;
        // Rows are counted after the timings are taken, so reading the grid is not part of them.
        QCOMPARE(ListGrid(window).rowCount(), kExaminees);
        timer.restart();
        delete window;
        // Processing events after delete brings work left pending by the deletion into the close
        // time.
        QApplication::processEvents();
        const double close = milliseconds(timer);
        qInfo("register, %d examinees: %.0f ms to open, +%.0f MB, %.0f ms to close (goal: 250 ms, closing "
              "instant; floor %.0f ms)",
              kExaminees, open, added, close, m_floor);
    }

    void resultsWindow()
    {
        QElapsedTimer timer;
        timer.start();
        auto* window = new FrmResaltat(m_env.context);
        window->show();
        QApplication::processEvents();
        const double open = milliseconds(timer);
        QCOMPARE(ListGrid(window).rowCount(), kExaminees);
        delete window;
        qInfo("results window, %d examinees: %.0f ms to open (goal: 100 ms; floor %.0f ms)", kExaminees, open,
              m_floor);
    }
};

QTEST_MAIN(tst_ListSpeed)
#include "tst_ListSpeed.moc"
