/*
 * Links the settings tab and the on-screen test through their shared context. A text saved for
 * item 42 in the tab must appear in the test window's question label. The tab is built and
 * destroyed in an inner scope before the test window opens, so the text can only come from the
 * service.
 */
#include "FrmTest.h"
#include "SettingsItemTab.h"
#include "TestEnv.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// An item text edited in the settings is what the examinee sees next in the on-screen test.
class ItemTextFlowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void editedTextReachesTheOnScreenTest()
    {
        TestEnv env;
        QVERIFY2(env.ok(), qPrintable(env.error()));
        Examinee e;
        e.code = QStringLiteral("3");
        e.fullName = QStringLiteral("سارا");
        // The test window is opened for an examinee's code and name, so one is registered first.
        QVERIFY(env.db().examinees().add(e).ok());

        const QString edited = QStringLiteral("متن ويرايش شده سوال 42");
        {
            SettingsItemTab tab(env.context);
            tab.show();
            tab.findChild<QLineEdit*>(QStringLiteral("QNummer"))->setText(QStringLiteral("42"));
            tab.findChild<QPlainTextEdit*>(QStringLiteral("Text2"))->setPlainText(edited);
            QTest::mouseClick(tab.findChild<QPushButton*>(QStringLiteral("PushButton7")), Qt::LeftButton);
            QCOMPARE(env.dialogs->takeTexts(), QStringList{QStringLiteral("ذخيره شد")});
        }

        FrmTest test(env.context, e.code, e.fullName);
        test.show();
        test.findChild<QLineEdit*>(QStringLiteral("TxtQN"))->setText(QStringLiteral("42"));
        QVERIFY(test.findChild<QLabel*>(QStringLiteral("Label3"))->text().contains(edited));
        // Moving to 41 checks that the label follows the number box, and that the edit did not
        // reach other items.
        test.findChild<QLineEdit*>(QStringLiteral("TxtQN"))->setText(QStringLiteral("41"));
        QVERIFY(!test.findChild<QLabel*>(QStringLiteral("Label3"))->text().contains(edited));
    }
};

QTEST_MAIN(ItemTextFlowTest)
#include "tst_ItemTextFlow.moc"
