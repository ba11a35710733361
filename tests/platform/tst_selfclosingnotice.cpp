/*
 * Shows a self-closing notice and checks its title, its text and how long the call blocks.
 * showSelfClosingNotice returns only once its box has closed, so single-shot timers started
 * beforehand are what inspect or close the box from inside its event loop.
 */
#include "SelfClosingNotice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

class SelfClosingNoticeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void closesItselfAfterItsInterval()
    {
        QString title;
        QString text;
        // Fires while the box is open and records what the active modal box shows.
        QTimer::singleShot(5, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                text = box->text();
            }
        });
        QElapsedTimer clock;
        clock.start();
        showSelfClosingNotice(nullptr, QStringLiteral("ذخيره شد"), 150);
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(title, QStringLiteral("پيام"));
        QCOMPARE(text, QStringLiteral("ذخيره شد"));
        // Ten milliseconds below the 150 ms interval are allowed for timer slack; the upper bound
        // catches a box that never closes by itself.
        QVERIFY2(elapsed >= 140, qPrintable(QString::number(elapsed)));
        QVERIFY2(elapsed < 2000, qPrintable(QString::number(elapsed)));
    }

    // The first box's timer must not close a second box opened right after the first was
    // closed by hand: each box stays for its own full interval.
    void secondNoticeKeepsItsOwnInterval()
    {
        // Closes the first box by hand after 20 ms, well before its 300 ms.
        QTimer::singleShot(20, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->done(QMessageBox::Ok);
        });
        QElapsedTimer clock;
        clock.start();
        showSelfClosingNotice(nullptr, QStringLiteral("اول"), 300);
        QVERIFY(clock.elapsed() < 250);
        clock.restart();
        showSelfClosingNotice(nullptr, QStringLiteral("دوم"), 300);
        const qint64 elapsed = clock.elapsed();
        // Had the first box's timer closed the second, this call would return about 280 ms in,
        // below the 290 ms required.
        QVERIFY2(elapsed >= 290, qPrintable(QString::number(elapsed)));
        QVERIFY2(elapsed < 3000, qPrintable(QString::number(elapsed)));
    }
};

QTEST_MAIN(SelfClosingNoticeTest)
#include "tst_selfclosingnotice.moc"
