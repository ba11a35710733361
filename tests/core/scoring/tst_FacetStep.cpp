// The facet step on tables built in memory: base rates from the group's facet norm table,
// the facet text, the noteworthy responses, and every way a missing value stops the step.

#include "FacetKey.h"
#include "FacetStep.h"
#include "Isolate.h"

#include <QTest>

#include <functional>

namespace {

// Runs `FacetStep` for the Girls13 norm group on reference tables built in memory. `tablesWith`
// and `everywhere` fill every norm cell from one rule, `itemTexts` gives each item a numbered
// text, and `filled` builds the 160 answers. `runStep` converts the answer texts to codes and
// returns a fresh `FacetResults`. The tests check which table cell each base rate comes from, the
// rounding of 5-3 and 9-3, and the layout of the facet text with its threshold of 75. They also
// check the noteworthy listings, and that a missing or non-numeric value leaves the result
// Incomplete with a problem text and only the base rates read before the failure. The last test
// runs three times into one result and checks that each run overwrites all of it.
constexpr NormGroup kGroup = NormGroup::Girls13;
// Every line of the facet text and of the noteworthy text ends with CR LF. `sentenceOf` splits on
// it.
const QString kCrLf = QStringLiteral("\r\n");
// The fixed sentence a facet gets when its base rate stays below 75.
const QString kNone = QStringLiteral("آزمودني در اين مقياس مشكل خاصي ندارد");

// Every value of every facet table from one rule; facet texts "تفسير بعد " + ID.
ReferenceTables tablesWith(const std::function<QString(int group, int facet, int kham)>& value)
{
    // Rows `k` 0 to 12 cover every raw score a facet can reach, since the highest facet score in
    // the facet key is 12.
    ReferenceTables tables = ReferenceTables::emptyLayout();
    for (int g = 0; g < kNormGroupCount; ++g) {
        for (int c = 0; c < ReferenceTables::kFacetCount; ++c) {
            for (int k = 0; k <= 12; ++k)
                tables.facets[g].set(c, k, value(g, c, k));
        }
    }
    for (int i = 0; i < ReferenceTables::kFacetCount; ++i) {
        // Text IDs start at 1, so the facet at index 16 gets text 17.
        tables.facetTexts[i] = QStringLiteral("تفسير بعد %1").arg(i + 1);
        // Every facet has a text, so the step only fails for a missing text when a test clears one
        // of these flags.
        tables.hasFacetText[i] = true;
    }
    return tables;
}

ReferenceTables everywhere(const QString& text)
{
    // The same text goes into every cell of every group's table.
    return tablesWith([&](int, int, int) { return text; });
}

ItemTexts itemTexts()
{
    // Item N gets the text "سوال N", so the noteworthy tests can tell from the listed lines which
    // items counted.
    ItemTexts texts;
    for (int item = 1; item <= 160; ++item)
        texts.set(item, QStringLiteral("سوال %1").arg(item));
    return texts;
}

using Answers = std::array<QString, 160>;

Answers filled(const QString& text, const QList<std::pair<int, QString>>& except = {})
{
    Answers answers;
    answers.fill(text);
    for (const auto& [item, t] : except)
        answers[item - 1] = t;
    return answers;
}

// A new `FacetResults` per call, so nothing carries over between runs. Item texts are built anew
// unless a test passes its own.
FacetResults runStep(const Answers& answers, const ReferenceTables& tables, const ItemTexts& items = itemTexts())
{
    FacetResults out;
    FacetStep(tables).run(ScaleKey::answerCodes(answers), kGroup, items, out);
    return out;
}

// The sentence line of a facet: block b = facet / 3 starts at line 8b with its heading.
QString sentenceOf(const FacetResults& facets, int facet)
{
    const QStringList lines = facets.facetText.split(kCrLf);
    return lines.value(8 * (facet / 3) + 2 + 2 * (facet % 3));
}

// The whole facet text when no base rate reaches 75, every blank and line break as written.
const QString kAllBelow75 =
    QStringLiteral("ابعاد (مقياس 1) درون\u200cگرايي\r\n") +
    QStringLiteral("1-1 خونسردي ابرازي:\r\n") +
    kNone + kCrLf +
    QStringLiteral("1-2  بي\u200cتفاوتي مزاجي:\r\n") +
    kNone + kCrLf +
    QStringLiteral("1-3 عدم برانگيختگي بين فردي:\r\n") +
    kNone + kCrLf +
    kCrLf +
    QStringLiteral("ابعاد (مقياس 2A) اجتنابي:\r\n") +
    QStringLiteral("2A-1 بدخلقي ابرازي:\r\n") +
    kNone + kCrLf +
    QStringLiteral("2A-2 تنفر بين فردي:\r\n") +
    kNone + kCrLf +
    QStringLiteral("2A-3 خود انگاره بيگانه:\r\n") +
    kNone + kCrLf +
    kCrLf +
    QStringLiteral("ابعاد مقياس 2B غمگين:\r\n") +
    QStringLiteral("2B-1 غم زدگي مزاجي:\r\n") +
    kNone + kCrLf +
    QStringLiteral("2B-2 تسلي ناپذيري ابرازي:\r\n") +
    kNone + kCrLf +
    QStringLiteral("2B-3 شکاکيت شناختي:\r\n") +
    kNone + kCrLf +
    kCrLf +
    QStringLiteral("ابعاد (مقياس 3) مطيع:\r\n") +
    QStringLiteral("3-1 اطاعت بين فردي:\r\n") +
    kNone + kCrLf +
    QStringLiteral("3-2 صلح جويي مزاجي:\r\n") +
    kNone + kCrLf +
    QStringLiteral("3-3 بي عرضگي ابرازي:\r\n") +
    kNone + kCrLf +
    kCrLf +
    QStringLiteral("ابعاد (مقياس 4) نمايشي:\r\n") +
    QStringLiteral("4-1 جستجوي توجه بين فردي:\r\n") +
    kNone + kCrLf +
    QStringLiteral("4-2 خود انگاره معاشرتي:\r\n") +
    kNone + kCrLf +
    QStringLiteral("4-3 دمدمي بودن شناختي:\r\n") +
    kNone + kCrLf +
    kCrLf +
    QStringLiteral("ابعاد (مقياس 5) خودخواه:\r\n") +
    QStringLiteral("5-1 خود انگاره ستودني:\r\n") +
    kNone + kCrLf +
    QStringLiteral("5-2 توسعه شناختي:\r\n") +
    kNone + kCrLf +
    QStringLiteral("5-3 انفجاري بودن بين فردي:\r\n") +
    kNone + kCrLf +
    kCrLf +
    QStringLiteral("ابعاد (مقياس 6A) نظم گريز:\r\n") +
    QStringLiteral("6A-1 تکانشگري ابرازي:\r\n") +
    kNone + kCrLf +
    QStringLiteral("6A-2 مکانيزم رفتار کردن:\r\n") +
    kNone + kCrLf +
    QStringLiteral("6A-3 لاابالي گري بين فردي:\r\n") +
    kNone + kCrLf +
    kCrLf +
    QStringLiteral("ابعاد (مقياس 6B) زورگو:\r\n") +
    QStringLiteral("6B-1 دلخوري بين فردي:\r\n") +
    kNone + kCrLf +
    QStringLiteral("6B-2 ابراز غيرمنتظره:\r\n") +
    kNone + kCrLf +
    QStringLiteral("6B-3 مکانيزم انزوا:\r\n") +
    kNone + kCrLf +
    kCrLf +
    QStringLiteral("ابعاد (مقياس 7) همنوا:\r\n") +
    QStringLiteral("7-1 نظم ابرازي:\r\n") +
    kNone + kCrLf +
    QStringLiteral("7-2 احترام بين فردي:\r\n") +
    kNone + kCrLf +
    QStringLiteral("7-3 خود انگاره خودآگاه:\r\n") +
    kNone + kCrLf +
    kCrLf +
    QStringLiteral("ابعاد (مقياس 8A) مخالف خوان:\r\n") +
    QStringLiteral("8A-1 خود انگاره از خود ناراضي:\r\n") +
    kNone + kCrLf +
    QStringLiteral("8A-2 رنجيدگي ابرازي:\r\n") +
    kNone + kCrLf +
    QStringLiteral("8A-3 معکوس بودن بين فردي:\r\n") +
    kNone + kCrLf +
    kCrLf +
    QStringLiteral("ابعاد (مقياس 8B) خودخوار ساز:\r\n") +
    QStringLiteral("8B-1 خجالتي بودن شناختي:\r\n") +
    kNone + kCrLf +
    QStringLiteral("8B-2 خود انگاره مستحق نبودن:\r\n") +
    kNone + kCrLf +
    QStringLiteral("8B-3 بيمار بودن مزاجي:\r\n") +
    kNone + kCrLf +
    kCrLf +
    QStringLiteral("ابعاد (مقياس 9) گرايش مرزي:\r\n") +
    QStringLiteral("9-1 ضعف مزاجي:\r\n") +
    kNone + kCrLf +
    QStringLiteral("9-2 دمدمي بودن شناختي:\r\n") +
    kNone + kCrLf +
    QStringLiteral("9-3 خود انگاره نامطمئن:\r\n") +
    kNone + kCrLf;

// The noteworthy responses when no item carries its group's keyed answer.
const QString kNoneKeyed = QStringLiteral("پريشاني حاد   =0\r\n\r\n")
    + QStringLiteral(" افکار خطرناک   =0\r\n\r\n")
    + QStringLiteral(" انزواي هيجاني   =0\r\n\r\n")
    + QStringLiteral("گرايش کم اشتهايي رواني   =0\r\n\r\n")
    + QStringLiteral("گرايش پرخوري رواني   =0\r\n\r\n")
    + QStringLiteral("استعداد سوء مصرف مواد  =0\r\n\r\n")
    + QStringLiteral("استعداد سوءمصرف الکل  =0\r\n\r\n")
    + QStringLiteral("سوءاستفاده کودکي  =0\r\n\r\n");

}  // namespace

// Lets the data columns carry the 160 answer texts.
Q_DECLARE_METATYPE(Answers)

class tst_FacetStep : public QObject {
    Q_OBJECT

private slots:
    // Each facet reads its own column in the row of its own raw score, in the table of the
    // run's group; facets that share a raw score (2B-1 to 2B-3 all score 8 here) still differ.
    void baseRatesFromOwnColumnRowAndGroup()
    {
        // Each cell holds a number that encodes its own group, row and column. For example, facet
        // 6 at raw score 8 in group g reads 10000·g + 806, so the wrong group, row or column gives
        // a different number.
        const ReferenceTables tables =
            tablesWith([](int g, int c, int k) { return QString::number(10000 * g + 100 * k + c); });
        // With every item answered 1, each facet's raw score is its all-true figure from the facet
        // key.
        const FacetResults facets = runStep(filled(QStringLiteral("1")), tables);
        QCOMPARE(facets.state, FacetResults::State::Complete);
        QVERIFY(facets.problem.isEmpty());
        // 2B-1 and 2B-2 both score 8, so only the column can tell their base rates apart.
        QCOMPARE(facets.raw[6], 8);
        QCOMPARE(facets.raw[7], 8);
        for (int f = 0; f < ReferenceTables::kFacetCount; ++f)
            QCOMPARE(facets.baseRate[f], QString::number(10000 * int(kGroup) + 100 * facets.raw[f] + f));
    }

    // 5-3 and 9-3 are made whole, a half going to the even neighbour, and their sentence
    // follows the whole number; 5-2 keeps the table's text and compares it as it stands.
    void roundingOf5_3And9_3_data()
    {
        QTest::addColumn<QString>("text");
        // "whole" is the base rate expected for 5-3 and 9-3. The two flags say whether the rounded
        // value, and 5-2's unrounded text, reach 75 and so take the facet's own text.
        QTest::addColumn<QString>("whole");
        QTest::addColumn<bool>("wholeTakesText");
        QTest::addColumn<bool>("asStoredTakesText");
        // 74.5 goes to the even 74 and stays below 75, and 74.5 as stored is below 75 as well.
        QTest::newRow("74.5") << "74.5" << "74" << false << false;
        QTest::newRow("75.5") << "75.5" << "76" << true << true;
        QTest::newRow("73.5") << "73.5" << "74" << false << false;
        QTest::newRow("76.5") << "76.5" << "76" << true << true;
        // Rounding lifts 5-3 and 9-3 to 75, while 5-2 at 74.6 stays below.
        QTest::newRow("74.6 rounds up to 75") << "74.6" << "75" << true << false;
        QTest::newRow("75.4 rounds down to 75") << "75.4" << "75" << true << true;
        // The blanks are dropped for 5-3 and 9-3. 5-2 keeps " 80 " as its base rate but still
        // takes its text.
        QTest::newRow("blanks around") << " 80 " << "80" << true << true;
    }
    void roundingOf5_3And9_3()
    {
        QFETCH(QString, text);
        QFETCH(QString, whole);
        QFETCH(bool, wholeTakesText);
        QFETCH(bool, asStoredTakesText);
        const ReferenceTables tables = tablesWith([&](int, int c, int) {
            // Column 16 is 5-2. Every other column holds 10, so only these three facets can reach
            // 75.
            return (c == 16 || c == FacetStep::k5_3 || c == FacetStep::k9_3) ? text : QStringLiteral("10");
        });
        // With no answers every raw score is 0, so row 0 is read.
        const FacetResults facets = runStep(Answers{}, tables);
        QCOMPARE(facets.state, FacetResults::State::Complete);
        QCOMPARE(facets.baseRate[16], text);  // 5-2
        QCOMPARE(facets.baseRate[FacetStep::k5_3], whole);
        QCOMPARE(facets.baseRate[FacetStep::k9_3], whole);
        QCOMPARE(sentenceOf(facets, 16), asStoredTakesText ? QStringLiteral("تفسير بعد 17") : kNone);
        // Text IDs 18 and 36 show that `FacetStep::k5_3` is facet 17 and `FacetStep::k9_3` is
        // facet 35.
        QCOMPARE(sentenceOf(facets, FacetStep::k5_3), wholeTakesText ? QStringLiteral("تفسير بعد 18") : kNone);
        QCOMPARE(sentenceOf(facets, FacetStep::k9_3), wholeTakesText ? QStringLiteral("تفسير بعد 36") : kNone);
    }

    // No base rate reaches 75: twelve blocks of fixed sentences, 95 lines, and TafTavr is
    // not read at all (here it has no row).
    void facetTextWithEveryBaseRateBelow75()
    {
        ReferenceTables tables = everywhere(QStringLiteral("74"));
        // Every facet text is marked missing. The step would stop on this, as in the missing
        // TafTavr row case, if it read any text.
        tables.hasFacetText.fill(false);
        const FacetResults facets = runStep(filled(QStringLiteral("1")), tables);
        QCOMPARE(facets.state, FacetResults::State::Complete);
        QCOMPARE(facets.facetText, kAllBelow75);
        // 11 blocks of 8 line ends plus a last block of 7, which has no blank line after it.
        QCOMPARE(facets.facetText.count(kCrLf), 95);
        QVERIFY(facets.facetText.endsWith(kNone + kCrLf));
    }

    // 75 takes the facet's own TafTavr row, 74 the fixed sentence, for 5-3 and 9-3 as well.
    void threshold74And75()
    {
        // Odd columns read 75 and even ones 74, in every group and row.
        const ReferenceTables tables =
            tablesWith([](int, int c, int) { return c % 2 ? QStringLiteral("75") : QStringLiteral("74"); });
        const FacetResults facets = runStep(Answers{}, tables);
        QCOMPARE(facets.state, FacetResults::State::Complete);
        for (int f = 0; f < ReferenceTables::kFacetCount; ++f)
            QCOMPARE(sentenceOf(facets, f), f % 2 ? QStringLiteral("تفسير بعد %1").arg(f + 1) : kNone);
    }

    // A stored text goes in as it stands: one with a line break of its own takes two lines,
    // an empty one an empty line.
    void storedFacetTextsAsTheyStand()
    {
        // 90 everywhere, so every facet takes its own text.
        ReferenceTables tables = everywhere(QStringLiteral("90"));
        // Facet 1 (1-2) gets a text with a line break of its own.
        tables.facetTexts[1] = QStringLiteral("سطر اول\r\nسطر دوم");
        // Facet 3 (2A-1) gets an empty text.
        tables.facetTexts[3] = QString();
        const FacetResults facets = runStep(Answers{}, tables);
        QCOMPARE(facets.state, FacetResults::State::Complete);
        // The heading of 1-2 is stored with two blanks after the code.
        QVERIFY(facets.facetText.contains(QStringLiteral("1-2  بي\u200cتفاوتي مزاجي:\r\nسطر اول\r\nسطر دوم\r\n1-3 ")));
        QVERIFY(facets.facetText.contains(QStringLiteral("2A-1 بدخلقي ابرازي:\r\n\r\n2A-2 تنفر بين فردي:\r\n")));
        // 95 line ends as with all fixed sentences, plus the one inside 1-2's text. The empty text
        // still ends its line.
        QCOMPARE(facets.facetText.count(kCrLf), 96);
    }

    void noteworthyResponses_data()
    {
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<QString>("expected");
        // Eight groups, each a count line followed by a blank line and nothing listed.
        QTest::newRow("no answers") << Answers{} << kNoneKeyed;
        // Items 8 and 55 count only when false, the others only when true.
        QTest::newRow("the opposite of every keyed answer")
            << filled(QStringLiteral("2"), {{8, "1"}, {55, "1"}}) << kNoneKeyed;
        QString keyedFalse = kNoneKeyed;
        // Item 8 false and item 40 true both count in the sixth group and are listed in that
        // order.
        keyedFalse.replace(QStringLiteral("استعداد سوء مصرف مواد  =0\r\n"),
                           QStringLiteral("استعداد سوء مصرف مواد  =2\r\nسوال 8\r\nسوال 40\r\n"));
        keyedFalse.replace(QStringLiteral("سوءاستفاده کودکي  =0\r\n"), QStringLiteral("سوءاستفاده کودکي  =1\r\nسوال 55\r\n"));
        // Item 14 answered 2 counts in no group. The other items are left empty.
        QTest::newRow("8 and 55 false, 40 true, 14 false")
            << filled(QString(), {{8, "2"}, {55, "2"}, {40, "1"}, {14, "2"}}) << keyedFalse;
        QString groupOne = kNoneKeyed;
        // The listed item lines follow the count line, ahead of the blank line that ends the
        // group.
        groupOne.replace(QStringLiteral("پريشاني حاد   =0\r\n"),
                         QStringLiteral("پريشاني حاد   =10\r\nسوال 43\r\nسوال 64\r\nسوال 71\r\nسوال 84\r\nسوال 95\r\n"
                                        "سوال 109\r\nسوال 125\r\nسوال 133\r\nسوال 147\r\nسوال 160\r\n"));
        Answers all;
        // The loop sets the items from the highest down, but the expected list runs from 43 up to
        // 160.
        for (int item : {160, 147, 133, 125, 109, 95, 84, 71, 64, 43})
            all[item - 1] = QStringLiteral("1");
        QTest::newRow("group 1 all true, in its own order") << all << groupOne;
    }
    void noteworthyResponses()
    {
        QFETCH(Answers, answers);
        QFETCH(QString, expected);
        // A base rate of 50 stays below 75, so the facet text needs no stored texts and the test
        // looks only at the noteworthy text.
        const FacetResults facets = runStep(answers, everywhere(QStringLiteral("50")));
        QCOMPARE(facets.state, FacetResults::State::Complete);
        QCOMPARE(facets.noteworthyText, expected);
    }

    // A counted item lists its text as stored, an empty one as an empty line; an item that
    // does not count needs no text at all.
    void noteworthyItemTexts()
    {
        ItemTexts texts = itemTexts();
        // Item 16 keeps a text, but an empty one.
        texts.set(16, QString());
        texts.text[20 - 1].clear();
        // Item 20 has no text at all. It is answered 2, so it does not count and nothing needs its
        // text.
        texts.present[20 - 1] = false;
        const FacetResults facets =
            runStep(filled(QString(), {{16, "1"}, {54, "1"}, {20, "2"}}), everywhere(QStringLiteral("50")), texts);
        QCOMPARE(facets.state, FacetResults::State::Complete);
        // Items 16 and 54 count in the second group. Item 16 is listed first, as an empty line.
        QVERIFY(facets.noteworthyText.contains(QStringLiteral(" افکار خطرناک   =2\r\n\r\nسوال 54\r\n\r\n انزواي")));
    }

    void missingValuesStopTheStep_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("problem");
        // Facets from `looked` on are left with an empty base rate.
        QTest::addColumn<int>("looked");  // base rates looked up before the failure
        // Every item true: 4-2 scores 5, 2B-2 8, 5-3 8, 9-3 6.
        const QString word = Isolate::firstStrong(QStringLiteral("abc"));
        // 4-2 is facet 13 and scores 5 when every item is true. Facets 0 to 12 are read before it
        // fails.
        QTest::newRow("no value for the raw score") << "empty 4-2" << "جدول TVGIRL13 در ستون 4-2 براي Kham=5 مقداري ندارد" << 13;
        QTest::newRow("no column") << "no column 6A-3" << "جدول TVGIRL13 ستون 6A-3 را ندارد" << 20;
        // With no table for the group, not one base rate is read.
        QTest::newRow("no table") << "no table" << "جدول TVGIRL13 در پايگاه مرجع نيست" << 0;
        const QString noNumber = QStringLiteral("جدول TVGIRL13 در ستون %1 براي Kham=%2 عدد ندارد: «%3»");
        // 2B-2 is facet 7 and scores 8.
        QTest::newRow("a word in 2B-2") << "word 2B-2" << noNumber.arg(QStringLiteral("2B-2")).arg(8).arg(word) << 7;
        QTest::newRow("a word in 5-3") << "word 5-3" << noNumber.arg(QStringLiteral("5-3")).arg(8).arg(word) << 17;
        // 9-3 is facet 35 and scores 6, so only the last facet lacks a base rate.
        QTest::newRow("a word in 9-3") << "word 9-3" << noNumber.arg(QStringLiteral("9-3")).arg(6).arg(word) << 35;
        // The text of facet index 6 is ID 7. The failure comes after all 36 base rates, because 80
        // reaches 75 and texts are then needed.
        QTest::newRow("no TafTavr row") << "no text 7" << "جدول TafTavr براي ID=7 متني ندارد" << 36;
        // Item 43 counts in the first group when true, so its missing text stops the step after
        // all base rates are read.
        QTest::newRow("no text of a counted item") << "no item 43" << "جدول QUS براي ID=43 متني ندارد" << 36;
    }
    void missingValuesStopTheStep()
    {
        QFETCH(QString, damage);
        QFETCH(QString, problem);
        QFETCH(int, looked);
        ReferenceTables tables = everywhere(QStringLiteral("80"));
        NormTable& table = tables.facets[int(kGroup)];
        ItemTexts texts = itemTexts();
        if (damage == QLatin1String("empty 4-2"))
            table.set(13, 5, QString());
        else if (damage == QLatin1String("no column 6A-3"))
            table.setHasColumn(20, false);
        else if (damage == QLatin1String("no table"))
            table.setExists(false);
        else if (damage.startsWith(QLatin1String("word ")))
            table.set(table.columnIndex(damage.mid(5)), damage == QLatin1String("word 9-3") ? 6 : 8, QStringLiteral("abc"));
        else if (damage == QLatin1String("no text 7"))
            tables.hasFacetText[6] = false;
        else if (damage == QLatin1String("no item 43"))
            texts.present[43 - 1] = false;

        const Answers answers = filled(QStringLiteral("1"));
        const FacetResults facets = runStep(answers, tables, texts);
        QCOMPARE(facets.state, FacetResults::State::Incomplete);
        QVERIFY(!facets.complete());
        QCOMPARE(facets.problem, problem);
        // The raw scores stand; the base rates up to the failure; no text at all.
        QCOMPARE(facets.raw, FacetKey::rawScores(ScaleKey::answerCodes(answers)));
        for (int f = 0; f < ReferenceTables::kFacetCount; ++f)
            QCOMPARE(facets.baseRate[f].isEmpty(), f >= looked);
        QVERIFY(facets.facetText.isEmpty());
        QVERIFY(facets.noteworthyText.isEmpty());
    }

    // Results put into a value that held another examinee's leave nothing of them behind.
    void aRunReplacesEverything()
    {
        // One result is reused across all three runs.
        FacetResults out;
        const ReferenceTables first = everywhere(QStringLiteral("90"));
        // This first run fills every field, including the texts, using 90 everywhere.
        FacetStep(first).run(ScaleKey::answerCodes(filled(QStringLiteral("1"))), kGroup, itemTexts(), out);
        QCOMPARE(out.state, FacetResults::State::Complete);
        ReferenceTables broken = everywhere(QStringLiteral("40"));
        // Column 4 (2A-2) has no value at row 0, the row that no answers read. So the second run
        // fails at facet 4.
        broken.facets[int(kGroup)].set(4, 0, QString());
        FacetStep(broken).run(ScaleKey::answerCodes(Answers{}), kGroup, itemTexts(), out);
        QCOMPARE(out.state, FacetResults::State::Incomplete);
        // The all-true raw scores of the first run are replaced by zeros.
        QCOMPARE(out.raw, (std::array<int, 36>{}));
        for (int f = 0; f < 36; ++f)
            QCOMPARE(out.baseRate[f], f < 4 ? QStringLiteral("40") : QString());
        // The texts of the first run are cleared as well.
        QVERIFY(out.facetText.isEmpty() && out.noteworthyText.isEmpty());
        const ReferenceTables last = everywhere(QStringLiteral("40"));
        FacetStep(last).run(ScaleKey::answerCodes(Answers{}), kGroup, itemTexts(), out);
        QCOMPARE(out.state, FacetResults::State::Complete);
        // The problem text of the failed run is cleared.
        QVERIFY(out.problem.isEmpty());
        QCOMPARE(out.noteworthyText, kNoneKeyed);
    }
};

QTEST_GUILESS_MAIN(tst_FacetStep)
#include "tst_FacetStep.moc"
