#include "SelfClosingNotice.h"

#include "BoxLayout.h"
#include "Isolate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <functional>

namespace {

// Runs action on the notice as soon as it is on screen, however busy the machine is.
void whenBoxShows(std::function<void(QMessageBox*)> action)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            action(box);
        }
    });
    poll->start(2);
}

// The text a box shows, without the markup; nothing while its own label is on view.
QString shownText(const QMessageBox* box)
{
    const QTextEdit* text = BoxLayout::shownText(*box);
    return text ? text->toPlainText() : QString();
}

}  // namespace

class SelfClosingNoticeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }

    void closesItselfAfterItsInterval()
    {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::Warning;
        QList<QAbstractButton*> buttons;
        QMessageBox::StandardButtons standard;
        whenBoxShows([&](QMessageBox* box) {
            title = box->windowTitle();
            text = shownText(box);
            icon = box->icon();
            buttons = box->buttons();
            standard = box->standardButtons();
        });
        QElapsedTimer clock;
        clock.start();
        showSelfClosingNotice(nullptr, QStringLiteral("ذخيره شد"), 150);
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(title, QStringLiteral("پيام"));
        QCOMPARE(text, QStringLiteral("ذخيره شد"));
        // OK alone, no icon.
        QCOMPARE(icon, QMessageBox::NoIcon);
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(standard, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY2(elapsed >= 140, qPrintable(QString::number(elapsed)));
        QVERIFY2(elapsed < 2000, qPrintable(QString::number(elapsed)));
    }

    // The first box's timer must not close a second box opened right after the first was
    // closed by hand: each box stays for its own full interval.
    void secondNoticeKeepsItsOwnInterval()
    {
        // The user closes the first box halfway through its interval; a timer left over from
        // it would close the second box about 150 ms early.
        whenBoxShows([](QMessageBox* box) {
            QTimer::singleShot(150, box, [box] { box->done(QMessageBox::Ok); });
        });
        QElapsedTimer clock;
        clock.start();
        showSelfClosingNotice(nullptr, QStringLiteral("اول"), 300);
        QVERIFY2(clock.elapsed() < 290, qPrintable(QString::number(clock.elapsed())));
        clock.restart();
        showSelfClosingNotice(nullptr, QStringLiteral("دوم"), 300);
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed >= 290, qPrintable(QString::number(elapsed)));
        QVERIFY2(elapsed < 3000, qPrintable(QString::number(elapsed)));
    }

    // The notice of unanswered items begins with the examinee's name. Whatever letter the name
    // starts with, the line reads right to left: the name first, at the right, then the
    // sentence to its left.
    void nameStandsRightOfTheSentence_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("namePieces");  // as they must stand, left to right
        QTest::newRow("Latin") << QStringLiteral("Sara Ahmadi") << QStringList{"Sara", "Ahmadi"};
        QTest::newRow("Latin, then Persian") << QStringLiteral("Sara احمدي") << QStringList{"Sara", "احمدي"};
        QTest::newRow("Persian") << QStringLiteral("سارا احمدي") << QStringList{"احمدي", "سارا"};
    }

    void nameStandsRightOfTheSentence()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, namePieces);
        // The notice as the scoring run words it.
        const QString text = Isolate::firstStrong(name) + QStringLiteral("  به سوالات زير پاسخ نداده است\r\n\r\n")
                             + QStringLiteral(" 5   17  ");
        bool shown = false;
        bool inOrder = false;
        QString where;
        whenBoxShows([&](QMessageBox* box) {
            shown = true;
            if (const QTextEdit* shownText = BoxLayout::shownText(*box))
                inOrder = BoxLayout::standInOrderOn(*shownText, QStringList{"نداده", "سوالات"} + namePieces, &where);
            box->done(QMessageBox::Ok);
        });
        showSelfClosingNotice(nullptr, text, 5000);
        QVERIFY(shown);
        QVERIFY2(inOrder, qPrintable(where));
    }
};

QTEST_MAIN(SelfClosingNoticeTest)
#include "tst_SelfClosingNotice.moc"
