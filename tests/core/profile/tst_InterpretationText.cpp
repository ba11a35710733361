#include "InterpretationText.h"

#include <QTest>

#include <optional>

namespace {

using Rates = std::array<QString, 27>;

// The texts spelled out here, apart from the program's own copy, so a slip in either shows.
const QString kPreamble =
    QStringLiteral("اين يك تفسير سيستمي مي باشد و حتما بايد توسط يك روانشناس مجرب تائيد گردد.");
const QString kWarning = QStringLiteral("با توجه به تعداد سوالات بدون پاسخ، پروفايل قابل تفسير نمي باشد.");
const QString kNoProblem = QStringLiteral("آزمودني در اين مقياس مشكل خاصي ندارد ");
const QString kHeaders[27] = {
    QStringLiteral("مقياس 1: درونگرا "),          QStringLiteral("مقياس  2A: اجتنابي "),
    QStringLiteral("مقياس 2B: غمگين  "),           QStringLiteral("مقياس 3: مطيع  "),
    QStringLiteral("مقياس  4: نمايشي "),           QStringLiteral("مقياس 5: خودخواه   "),
    QStringLiteral("مقياس 6A: نظم گريز  "),        QStringLiteral("مقياس  6B: زورگو "),
    QStringLiteral("مقياس 7: همنوا   "),           QStringLiteral("مقياس 8A: مخالف خوان   "),
    QStringLiteral("مقياس  8B: خود خوار ساز  "),   QStringLiteral("مقياس 9: گرايش مرزي  "),
    QStringLiteral("مقياس A: آشفتگي هويت "),       QStringLiteral("مقياس  B: نا ارزنده ساز "),
    QStringLiteral("مقياس C: عدم تأييد بدن "),     QStringLiteral("مقياس D: ناراحتي جنسي  "),
    QStringLiteral("مقياس  E: ناامني از همسالان  "), QStringLiteral("مقياس F: عدم حساسيت اجتماعي   "),
    QStringLiteral("مقياس G: اختلاف خانوادگي  "),  QStringLiteral("مقياس  H: سوءاستفاده کودکي "),
    QStringLiteral("مقياس AA: کژکاري هاي خوردن "), QStringLiteral("مقياس BB: استعداده سوء مصرف مواد "),
    QStringLiteral("مقياس  CC: آمادگي انحراف "),   QStringLiteral("مقياس DD: گرايش تکانشگري  "),
    QStringLiteral("مقياس  EE: احساسات اضطرابي "), QStringLiteral("مقياس FF: عاطفه افسرده "),
    QStringLiteral("مقياس GG: تمايل خودکشي  "),
};
const QString kCrLf = QStringLiteral("\r\n");

// A text for every scale that names its own code, so a text taken for the wrong scale shows.
ReferenceTables tables()
{
    static const char* const codes[27] = {"1", "2a", "2b", "3", "4", "5", "6a", "6b", "7", "8a", "8b", "9", "a", "b",
                                          "c", "d", "e", "f", "g", "h", "aa", "bb", "cc", "dd", "ee", "ff", "gg"};
    ReferenceTables t;
    for (int row = 0; row < 27; ++row) {
        t.scaleTexts[row] = QStringLiteral("متن %1").arg(QLatin1String(codes[row]));
        t.hasScaleText[row] = true;
    }
    return t;
}

Rates allAt(const QString& value)
{
    Rates rates;
    rates.fill(value);
    return rates;
}

// What each scale's block holds under its header; nothing: the no-problem sentence.
using Blocks = std::array<std::optional<QString>, 27>;

// The text as the rules make it.
QString expected(bool warning, const Blocks& blocks)
{
    QString text = kPreamble + kCrLf;
    if (warning)
        text += kWarning + kCrLf;
    for (int row = 0; row < 27; ++row) {
        if (row > 0)
            text += kCrLf;
        text += kHeaders[row] + kCrLf + blocks[row].value_or(kNoProblem) + kCrLf;
    }
    return text;
}

QString build(const Rates& rates, const QString& unanswered, const ReferenceTables& t = tables())
{
    const InterpretationText::Built built = InterpretationText::build(rates, unanswered, t);
    if (!built.problem.isEmpty())
        qWarning("%s", qPrintable(built.problem));
    return built.text;
}

}  // namespace

class tst_InterpretationText : public QObject {
    Q_OBJECT

private slots:
    // Nothing above 74: the preamble, the 27 headers and 27 no-problem sentences.
    void nothingAbove74_data()
    {
        QTest::addColumn<QString>("value");
        for (const char* v : {"74", "0", "", "abc", "-5"})
            QTest::newRow(v) << QString::fromLatin1(v);
    }
    void nothingAbove74()
    {
        QFETCH(QString, value);
        QCOMPARE(build(allAt(value), QStringLiteral("0")), expected(false, {}));
    }

    // 74 gives the sentence and 75 the scale's own text; G is looked up as "g".
    void boundaryAndLookup()
    {
        Rates rates = allAt(QStringLiteral("74"));
        rates[0] = QStringLiteral("75");
        rates[18] = QStringLiteral("115");
        rates[26] = QStringLiteral(" 74.5");
        Blocks blocks;
        blocks[0] = QStringLiteral("متن 1");
        blocks[18] = QStringLiteral("متن g");
        blocks[26] = QStringLiteral("متن gg");
        QCOMPARE(build(rates, QStringLiteral("0")), expected(false, blocks));
    }

    // More than 9 unanswered items put the warning after the preamble; all blocks still follow.
    void unansweredWarning_data()
    {
        QTest::addColumn<QString>("unanswered");
        QTest::addColumn<bool>("warning");
        QTest::newRow("9") << "9" << false;
        QTest::newRow("10") << "10" << true;
        QTest::newRow("9.5") << "9.5" << true;
        QTest::newRow("empty") << "" << false;
    }
    void unansweredWarning()
    {
        QFETCH(QString, unanswered);
        QFETCH(bool, warning);
        QCOMPARE(build(allAt(QStringLiteral("50")), unanswered), expected(warning, {}));
    }

    // 12 unanswered, scale 1 at 80, scale 2A at 60: how the text begins.
    void beginning()
    {
        Rates rates = allAt(QStringLiteral("60"));
        rates[0] = QStringLiteral("80");
        const QString begins = kPreamble + kCrLf + kWarning + kCrLf + kHeaders[0] + kCrLf + QStringLiteral("متن 1")
            + kCrLf + kCrLf + kHeaders[1] + kCrLf + kNoProblem + kCrLf + kCrLf + kHeaders[2] + kCrLf;
        const QString text = build(rates, QStringLiteral("12"));
        QVERIFY(text.startsWith(begins));
        QVERIFY(text.endsWith(kHeaders[26] + kCrLf + kNoProblem + kCrLf));
    }

    // A stored text goes in as it stands: its own line breaks, and an empty one.
    void cannedTextsAsStored()
    {
        ReferenceTables t = tables();
        t.scaleTexts[1] = QStringLiteral("سطر يك\r\nسطر دو");
        t.scaleTexts[2] = QString();
        Rates rates = allAt(QStringLiteral("20"));
        rates[1] = QStringLiteral("90");
        rates[2] = QStringLiteral("90");
        Blocks blocks;
        blocks[1] = t.scaleTexts[1];
        blocks[2] = QString();
        QCOMPARE(build(rates, QStringLiteral("0"), t), expected(false, blocks));
    }

    // A scale above 74 without a stored text stops the build with a message naming it;
    // a scale at or below 74 does not need one.
    void missingTextIsAProblem()
    {
        ReferenceTables t = tables();
        t.hasScaleText[18] = false;
        t.scaleTexts[18].clear();
        Rates rates = allAt(QStringLiteral("20"));
        QCOMPARE(InterpretationText::build(rates, QStringLiteral("0"), t).problem, QString());
        rates[18] = QStringLiteral("80");
        const InterpretationText::Built built = InterpretationText::build(rates, QStringLiteral("0"), t);
        QCOMPARE(built.problem, QStringLiteral("جدول Themf براي Code=g متني ندارد"));
        QVERIFY(built.text.isEmpty());
    }
};

QTEST_APPLESS_MAIN(tst_InterpretationText)
#include "tst_InterpretationText.moc"
