/*
 * Drives the settings tab that edits one stored item text at a time, reaching its widgets by
 * object name and checking them against the item text service. Each test builds a fresh TestEnv
 * and opens the tab on its context through the Tab helper. It then sets text, types keys or clicks
 * buttons, and compares the widgets with what storedText reads back from the service and with the
 * dialogs the fake recorded. The number box is held to 1..160 however it is changed. A non-digit
 * key raises a message and is dropped. A save reports either success or the database's error.
 */
#include "SettingsItemTab.h"

#include "TestEnv.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

namespace {

// Reads the item's text from the service rather than from the tab, so comparisons check what was
// stored. A helper returning QString cannot use QVERIFY, so a failed read stops the whole run with
// qFatal instead of failing one test.
QString storedText(TestEnv& env, int item)
{
    const auto text = env.context->itemTexts->text(item);
    if (!text.ok())
        qFatal("cannot read item text: %s", qPrintable(text.error()));
    return text.value();
}

// The tab is shown at construction so key and mouse events reach its widgets. Each accessor looks
// the child up by object name on every call, and findChild gives null if no child has that name.
struct Tab {
    explicit Tab(TestEnv& env) : tab(env.context) { tab.show(); }
    QLineEdit* number() { return tab.findChild<QLineEdit*>(QStringLiteral("QNummer")); }
    QPlainTextEdit* text() { return tab.findChild<QPlainTextEdit*>(QStringLiteral("Text2")); }
    QPushButton* button(const char* name) { return tab.findChild<QPushButton*>(QLatin1String(name)); }
    // Held by value, so the tab lives as long as the Tab and goes with it at the end of the test's
    // scope.
    SettingsItemTab tab;
};

}  // namespace

class TestSettingsItemTab : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensOnItemOne();
    void numberBoxKeepsToOneTo160_data();
    void numberBoxKeepsToOneTo160();
    void onlyDigitsCanBeTyped();
    void savedTextIsWhatTheServiceGives();
    void failedSaveIsReported();
};

void TestSettingsItemTab::opensOnItemOne()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    Tab t(env);
    // The tab starts on item 1 with that item's stored text. The non-empty check keeps the text
    // comparison from passing on two empty strings.
    QCOMPARE(t.number()->text(), QStringLiteral("1"));
    QCOMPARE(t.text()->toPlainText(), storedText(env, 1));
    QVERIFY(!storedText(env, 1).isEmpty());
}

void TestSettingsItemTab::numberBoxKeepsToOneTo160_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("action");  // keys to type over the selected number, or a button
    QTest::addColumn<QString>("box");

    // Typed values above 160 are clamped down (200 gives 160) and 0 is raised to 1. Erasing the
    // only digit of 7 leaves the box showing 1, not empty.
    QTest::newRow("type 2 0 0") << "7" << "200" << "160";
    QTest::newRow("type 0") << "7" << "0" << "1";
    QTest::newRow("type 45") << "7" << "45" << "45";
    QTest::newRow("erase last digit") << "7" << "\b" << "1";
    // PushButton4 steps back and PushButton5 forward. Stepping stops at the ends, so previous at 1
    // stays 1 and next at 160 stays 160, while next at 9 gives 10.
    QTest::newRow("previous at 1") << "1" << "previous" << "1";
    QTest::newRow("previous at 2") << "2" << "previous" << "1";
    QTest::newRow("next at 160") << "160" << "next" << "160";
    QTest::newRow("next at 9") << "9" << "next" << "10";
}

void TestSettingsItemTab::numberBoxKeepsToOneTo160()
{
    QFETCH(QString, start);
    QFETCH(QString, action);
    QFETCH(QString, box);
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    Tab t(env);
    // setText sets the start without key events, so no digit filter or message is involved in
    // setting it.
    t.number()->setText(start);

    if (action == u"previous") {
        QTest::mouseClick(t.button("PushButton4"), Qt::LeftButton);
    } else if (action == u"next") {
        QTest::mouseClick(t.button("PushButton5"), Qt::LeftButton);
    } else {
        // With everything selected, the first typed key replaces the starting number, so typing
        // 200 over 7 gives 200 before clamping rather than 7200.
        t.number()->selectAll();
        for (QChar c : action) {
            // A backspace character in the data stands for the Backspace key; every other
            // character is sent as the key of its Latin-1 code.
            if (c == u'\b')
                QTest::keyClick(t.number(), Qt::Key_Backspace);
            else
                QTest::keyClick(t.number(), c.toLatin1());
        }
    }
    // The box, the tab's item number and the text box must all agree on the same item, and no
    // dialog may appear, because clamping is silent.
    QCOMPARE(t.number()->text(), box);
    QCOMPARE(t.tab.item(), box.toInt());
    QCOMPARE(t.text()->toPlainText(), storedText(env, box.toInt()));
    QVERIFY(env.dialogs->shown.isEmpty());
}

void TestSettingsItemTab::onlyDigitsCanBeTyped()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    Tab t(env);
    t.number()->setText(QStringLiteral("12"));
    // The cursor goes to the end without selecting, so an accepted key would be appended and
    // change the text.
    t.number()->end(false);
    // Each rejected key must leave 12 as it was and raise exactly one message. takeTexts empties
    // the record, so the next key's message is counted on its own.
    for (char key : {'a', '-', ' '}) {
        QTest::keyClick(t.number(), key);
        QCOMPARE(t.number()->text(), QStringLiteral("12"));
        QCOMPARE(env.dialogs->takeTexts(), QStringList{QStringLiteral("شما بايد عدد وارد كنيد")});
    }
    // Return carries no text, so it is neither inserted nor reported.
    QTest::keyClick(t.number(), Qt::Key_Return);
    QCOMPARE(t.number()->text(), QStringLiteral("12"));
    QVERIFY(env.dialogs->shown.isEmpty());
    // Delete types no character, though X11 gives its key event the text DEL: it edits as usual.
    t.number()->home(false);
    // The event is built by hand with the DEL text so the tab's key filter sees that character.
    // With the cursor at the start, Delete removes the 1 of 12.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
    QCoreApplication::sendEvent(t.number(), &del);
    QCOMPARE(t.number()->text(), QStringLiteral("2"));
    QVERIFY(env.dialogs->shown.isEmpty());
}

void TestSettingsItemTab::savedTextIsWhatTheServiceGives()
{
    // Saving writes only the chosen item and announces only that item through itemChanged; item 9
    // is read before the tab opens and must be unchanged afterwards.
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    QList<int> changed;
    // The lambda appends into the local list by reference; this is the context object, so the
    // connection ends when the test object is destroyed.
    connect(env.context->itemTexts.get(), &ItemTextService::itemChanged, this, [&](int item) { changed << item; });
    const QString before9 = storedText(env, 9);
    Tab t(env);
    t.number()->setText(QStringLiteral("23"));
    // The text holds a no-break space and a newline, so any change a save makes to such characters
    // shows in the exact comparison.
    const QString edited = QStringLiteral("من گاهي\u00A0احساس تنهايي مي كنم.\nسطر دوم");
    t.text()->setPlainText(edited);
    QTest::mouseClick(t.button("PushButton7"), Qt::LeftButton);

    QCOMPARE(env.dialogs->takeTexts(), QStringList{QStringLiteral("ذخيره شد")});
    QCOMPARE(storedText(env, 23), edited);
    QCOMPARE(changed, QList<int>{23});
    QCOMPARE(storedText(env, 9), before9);

    // Opened again and saved unedited, the text comes back whole, its no-break space included.
    Tab again(env);
    again.number()->setText(QStringLiteral("23"));
    QTest::mouseClick(again.button("PushButton7"), Qt::LeftButton);
    QCOMPARE(storedText(env, 23), edited);

    // A text installed with CR LF keeps its line breaks through an unedited save.
    const QString crlf = QStringLiteral("سطر اول\r\nسطر دوم");
    // Written through the service, not the tab, so the stored text really has CR LF. The unedited
    // save that follows must not turn it into a bare LF.
    QVERIFY(env.context->itemTexts->setText(24, crlf).ok());
    again.number()->setText(QStringLiteral("24"));
    QTest::mouseClick(again.button("PushButton7"), Qt::LeftButton);
    QCOMPARE(storedText(env, 24), crlf);
}

void TestSettingsItemTab::failedSaveIsReported()
{
    // A trigger on QUS aborts every update, so the save fails inside the database. One message
    // must carry the database's error text, and the stored text must stay as before.
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    // Read before the trigger is made, to compare with the text after the failed save.
    const QString before = storedText(env, 5);
    QSqlQuery query(env.db().db());
    QVERIFY(query.exec(
        QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"QUS\" BEGIN SELECT RAISE(ABORT, 'locked'); END")));
    Tab t(env);
    t.number()->setText(QStringLiteral("5"));
    t.text()->setPlainText(QStringLiteral("متن تازه"));
    QTest::mouseClick(t.button("PushButton7"), Qt::LeftButton);

    QCOMPARE(env.dialogs->shown.size(), 1);
    QCOMPARE(env.dialogs->shown[0].kind, FakeDialogs::Shown::Kind::Message);
    QVERIFY(env.dialogs->shown[0].text.contains(QStringLiteral("locked")));
    QCOMPARE(storedText(env, 5), before);
}

QTEST_MAIN(TestSettingsItemTab)
#include "tst_SettingsItemTab.moc"
