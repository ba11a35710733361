// Qt's own texts (standard buttons, the file and colour dialogs) read in Persian from the start.

#include "TestEnv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QTest>
#include <QTranslator>

namespace {

// True as soon as one character lies in the Arabic block U+0600–U+06FF, where the Persian letters
// are. A text that mixes Latin and Persian passes. An empty text fails.
bool persian(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF)
            return true;
    }
    return false;
}

// findChildren searches at any depth, so the texts of every button in every button box under the
// dialog are gathered, in the order findChildren and buttons() give them.
QStringList buttonTexts(const QWidget* dialog)
{
    QStringList texts;
    for (const QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
        for (const QAbstractButton* button : box->buttons())
            texts << button->text();
    }
    return texts;
}

}  // namespace

class TestQtOwnTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void translatedOnceAtStart();
    void standardButtonsAndDialogsReadPersianRightToLeft();
};

// Both environments are alive at once. Exactly one QTranslator must be a child of qApp afterwards,
// so setting up a second time must not add another one. "Cancel" in the QPlatformTheme context,
// where Qt keeps its standard buttons' texts, must come back in Persian.
void TestQtOwnTexts::translatedOnceAtStart()
{
    // Each window test starts the application again; the translation is installed once.
    TestEnv first;
    TestEnv second;
    QVERIFY2(first.ok() && second.ok(), qPrintable(first.error() + second.error()));
    // findChildren on qApp sees only translators parented to the application, and this count is
    // the check for a second installation.
    QCOMPARE(qApp->findChildren<QTranslator*>().size(), 1);
    QVERIFY(persian(QCoreApplication::translate("QPlatformTheme", "Cancel")));
    QCOMPARE(QApplication::layoutDirection(), Qt::RightToLeft);
}

// The message box gets four standard buttons, and each of their texts must be Persian. The
// native-less colour dialog's button box must be Persian too, and both windows must be right to
// left.
void TestQtOwnTexts::standardButtonsAndDialogsReadPersianRightToLeft()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));

    QMessageBox question(QMessageBox::Question, QStringLiteral("عنوان"), QStringLiteral("متن"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    const QStringList questionButtons = buttonTexts(&question);
    // Exactly four, so no standard button was dropped or added before the texts are checked.
    QCOMPARE(questionButtons.size(), 4);
    for (const QString& text : questionButtons)
        QVERIFY2(persian(text), qPrintable(text));
    QCOMPARE(question.layoutDirection(), Qt::RightToLeft);

    QColorDialog colours;
    // Asks for Qt's own widget dialog, whose button box buttonTexts searches.
    colours.setOption(QColorDialog::DontUseNativeDialog);
    const QStringList colourButtons = buttonTexts(&colours);
    // Without this check, a dialog with no buttons found would pass the loop below without testing
    // anything.
    QVERIFY(!colourButtons.isEmpty());
    for (const QString& text : colourButtons)
        QVERIFY2(persian(text), qPrintable(text));
    QCOMPARE(colours.layoutDirection(), Qt::RightToLeft);
}

QTEST_MAIN(TestQtOwnTexts)
#include "tst_QtOwnTexts.moc"
