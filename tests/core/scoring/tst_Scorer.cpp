/*
 * Tests the Scorer, which turns a ScoringInput of 160 answer texts, age, sex and name into a
 * ScoreRun holding cells, messages, a verdict, the stage it stopped at, a norm group and facet
 * results. The helpers build inputs against synthetic reference tables in which group g and raw k
 * look up 40 + 10 * g + k, so an expected base rate can be computed rather than copied. build()
 * derives each named scenario from a mid-range input whose raw X sits well inside the limits. The
 * data-driven tests pin the order of messages and the verdict of each scenario. The other tests
 * cover name shortening, the unanswered list, norm group choice, missing table rows, how
 * corrections reach the final base rates, profile rows, runs reusing one ScoreRun, and the facet
 * step.
 */
#include "BaseRateRules.h"
#include "FacetKey.h"
#include "Isolate.h"
#include "ScaleKey.h"
#include "Scorer.h"
#include "NumberText.h"
#include "ScoringTexts.h"

#include <QTest>

using namespace ScoreCells;
using namespace ScoringTexts;

namespace {

// Every built input carries this as its full name; expectedMessage uses it as the title of each
// warning and, isolated, at the head of the unanswered notice.
const QString kName = QStringLiteral("سارا احمدي");

// The three verdicts, spelled out.
const QString kValid = QStringLiteral("پروفايل معتبر مي باشد");
// Same wording as the text of the "rel1" warning without its trailing line breaks; the run reports
// it both as verdict() and in cell kVerdict.
const QString kDoubtful = QStringLiteral("پايايي قابل ترديد است");
const QString kInvalid = QStringLiteral("پروفايل معتبر نمي باشد");

// Base rates that show their table: group g, raw k gives 40 + 10 * g + k in every column,
// in the facet tables too; a facet text for every facet.
ReferenceTables syntheticTables()
{
    // emptyLayout fixes the column count of each table; every column is then filled for raw 0 to
    // 99, e.g. group 2, raw 7 gives "67".
    ReferenceTables tables = ReferenceTables::emptyLayout();
    for (int g = 0; g < kNormGroupCount; ++g) {
        // The group's facet table gets the same formula, so facet base rates can be checked later
        // with the same 40 + 10 * group + raw.
        for (NormTable* table : {&tables.baseRates[g], &tables.facets[g]}) {
            for (int c = 0; c < table->columnCount(); ++c) {
                for (int k = 0; k < 100; ++k)
                    table->set(c, k, QString::number(40 + 10 * g + k));
            }
        }
    }
    // A text for every facet lets the facet step finish as Complete with a non-empty facet text.
    for (int i = 0; i < ReferenceTables::kFacetCount; ++i) {
        tables.facetTexts[i] = QStringLiteral("تفسير %1").arg(i + 1);
        tables.hasFacetText[i] = true;
    }
    return tables;
}

// Built once by the static initializer and shared by every input, so copying a ScoringInput never
// rebuilds the 160 item texts.
std::shared_ptr<const ItemTexts> itemTexts()
{
    static const auto texts = [] {
        auto made = std::make_shared<ItemTexts>();
        for (int item = 1; item <= 160; ++item)
            made->set(item, QStringLiteral("سوال %1").arg(item));
        return made;
    }();
    return texts;
}

// Items whose key row counts toward kReliabilityCount, in the order of ScaleKey::kRows;
// reliability[0] in build() is therefore the first such row's item.
QList<int> reliabilityItems()
{
    QList<int> items;
    for (const ScaleKey::KeyRow& row : ScaleKey::kRows) {
        if (row.cell == kReliabilityCount)
            items << row.item;
    }
    return items;
}

// "1" answers true and "2" false; "0" scores nothing but counts as answered, and only an empty
// text is unanswered. Age 15 and a boy select NormGroup::Boys13.
ScoringInput inputWith(const QString& fill)
{
    ScoringInput input;
    input.answers.fill(fill);
    input.ageText = QStringLiteral("15");
    input.sexText = kBoy;
    input.fullName = kName;
    input.itemTexts = itemTexts();
    return input;
}

// All answers false except enough true ones, reliability items aside, to bring raw X to
// about 350: far from both limits, so a few changes keep it in range.
ScoringInput midRangeInput(const Scorer& scorer)
{
    // Reliability items stay false so this input raises no reliability message. Each ordinary item
    // turned true is followed by a full rescore, and the loop stops at the first score of 350 or
    // more, so X can overshoot 350 by the weight of the last item.
    ScoringInput input = inputWith(QStringLiteral("2"));
    const QList<int> reliability = reliabilityItems();
    for (int item = 1; item <= 160 && scorer.score(input).rawX() < 350; ++item) {
        if (!reliability.contains(item))
            input.answers[item - 1] = QStringLiteral("1");
    }
    return input;
}

// The first n items that are no reliability item.
QList<int> ordinaryItems(int n)
{
    QList<int> items;
    const QList<int> reliability = reliabilityItems();
    // The loop has no upper bound on item, so n must not exceed the number of ordinary items among
    // the 160.
    for (int item = 1; items.size() < n; ++item) {
        if (!reliability.contains(item))
            items << item;
    }
    return items;
}

// Every item answered ("0" scores nothing but counts as answered), reliability items false,
// changed one item at a time until raw X is exactly x.
ScoringInput withRawX(const Scorer& scorer, int x)
{
    // Greedy search: each pass tries every ordinary item with each of the three texts and keeps
    // the single change that brings raw X closest to x, about 480 scorings per pass.
    const QList<int> reliability = reliabilityItems();
    ScoringInput input = inputWith(QStringLiteral("2"));
    const QStringList texts = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
    // distance is lowered inside the pass, so the loop condition reads the best distance reached
    // so far.
    for (int distance = std::abs(scorer.score(input).rawX() - x); distance > 0;) {
        int bestItem = 0;
        QString bestText;
        for (int item = 1; item <= 160; ++item) {
            if (reliability.contains(item))
                continue;
            // Each candidate starts from the current input; the three texts overwrite the same
            // item in turn, so each is tried alone.
            ScoringInput changed = input;
            for (const QString& text : texts) {
                changed.answers[item - 1] = text;
                const int d = std::abs(scorer.score(changed).rawX() - x);
                // The strict comparison keeps the first item and text to reach a distance, so ties
                // go to the lower item and the earlier text.
                if (d < distance) {
                    distance = d;
                    bestItem = item;
                    bestText = text;
                }
            }
        }
        // No single change gets closer, so X may miss the target; the exact-X check in
        // verdictAndMessageOrder catches that.
        if (bestItem == 0)
            break;
        input.answers[bestItem - 1] = bestText;
    }
    return input;
}

// Each empty answer becomes a blank, its number and two blanks; items 5 and 17 give " 5   17  ". A
// blank text is not empty and is left out.
QString listOf(const ScoringInput& input)
{
    QString list;
    for (int item = 1; item <= 160; ++item) {
        if (input.answers[item - 1].isEmpty())
            list += QStringLiteral(" %1  ").arg(item);
    }
    return list;
}

// Turns a short code into the message the Scorer should emit. Warnings carry the exclamation icon
// and the examinee's name as title; notices carry no icon and kNoticeTitle.
RunMessage expectedMessage(const QString& code, const ScoringInput& input)
{
    const auto warn = [&](const QString& text) {
        return RunMessage{RunMessage::Kind::Warning, RunMessage::Icon::Exclamation, kName, text};
    };
    const auto note = [](const QString& text) {
        return RunMessage{RunMessage::Kind::Notice, RunMessage::Icon::None, kNoticeTitle, text};
    };
    // The notice opens with the name wrapped by Isolate::firstStrong, so a name of either
    // direction keeps its own reading order.
    if (code == QLatin1String("unanswered"))
        return note(Isolate::firstStrong(kName) + QStringLiteral("  به سوالات زير پاسخ نداده است\r\n\r\n")
                    + listOf(input));
    // The texts spelled out in full, every blank and line break as the user sees it.
    if (code == QLatin1String("limit"))
        return warn(QStringLiteral("به دليل تعداد سوالات بدون پاسخ، پروفايل معتبر نمي باشد\r\n\r\n") + listOf(input));
    if (code == QLatin1String("success"))
        return note(QStringLiteral("كليدگذاري و محاسبات با موفقيت انجام گرفت"));
    if (code == QLatin1String("age"))
        return warn(QStringLiteral("نمره گذاري به دليل سن آزمودني متوقف شد\r\n\r\n"));
    if (code == QLatin1String("sex"))
        return warn(kSexStopped);
    if (code == QLatin1String("rel2"))
        return warn(QStringLiteral("پايايي ندارد\r\n\r\n"));
    if (code == QLatin1String("rel1"))
        return warn(QStringLiteral("پايايي قابل ترديد است\r\n\r\n"));
    if (code == QLatin1String("below"))
        return warn(QStringLiteral("نمره خام X كمتر از محدوده مشخص شده مي باشد\r\nبه همين دليل نمره گذاري بايد متوقف شود\r\n"));
    if (code == QLatin1String("above"))
        return warn(QStringLiteral("نمره خام X بيشتر از محدوده مشخص شده مي باشد\r\nبه همين دليل نمره گذاري بايد متوقف شود \r\n"));
    // An unknown code yields a default message, which will not match any real one.
    return {};
}

enum class Case { Mid, Reliability1, Reliability2, Empty, EmptyReliability2, AllTrue, Unanswered9,
                  Unanswered10, Reliability1Unanswered10, BlankAndZero, Age12, Age20, AgeEmpty, AgeWord,
                  AgeTrailingWord, AgeNoBreakSpaceBefore, AgeNoBreakSpaceAfter, SexUnknown, RawX200, RawX201, RawX589, RawX590 };

// Every case first builds the mid-range input, even when it replaces it, so every call pays for
// midRangeInput's scoring loop.
ScoringInput build(Case c, const Scorer& scorer)
{
    const QList<int> reliability = reliabilityItems();
    ScoringInput input = midRangeInput(scorer);
    // Clears the first n ordinary items, so the unanswered count grows without touching the
    // reliability items.
    const auto blank = [&](int n) {
        for (int item : ordinaryItems(n))
            input.answers[item - 1].clear();
    };
    switch (c) {
    case Case::Mid: break;
    // One reliability item true; the expected rows treat that as "doubtful".
    case Case::Reliability1: input.answers[reliability[0] - 1] = QStringLiteral("1"); break;
    // Every reliability item true, which the expected rows treat as "invalid".
    case Case::Reliability2:
        for (int item : reliability)
            input.answers[item - 1] = QStringLiteral("1");
        break;
    case Case::Empty: input = inputWith(QString()); break;
    // Only the reliability items are answered, so raw X is low and the unanswered count is high,
    // together with the reliability message.
    case Case::EmptyReliability2:
        input = inputWith(QString());
        for (int item : reliability)
            input.answers[item - 1] = QStringLiteral("1");
        break;
    // Everything true except the reliability items, which stay false so only the X limit fails.
    case Case::AllTrue:
        input = inputWith(QStringLiteral("1"));
        for (int item : reliability)
            input.answers[item - 1] = QStringLiteral("2");
        break;
    case Case::Unanswered9: blank(9); break;
    case Case::Unanswered10: blank(10); break;
    case Case::Reliability1Unanswered10:
        blank(10);
        input.answers[reliability[0] - 1] = QStringLiteral("1");
        break;
    // The first ordinary item gets a single blank and the second gets "0"; both must still count
    // as answered.
    case Case::BlankAndZero:
        input.answers[ordinaryItems(1)[0] - 1] = QStringLiteral(" ");
        input.answers[ordinaryItems(2)[1] - 1] = QStringLiteral("0");
        break;
    case Case::Age12: input.ageText = QStringLiteral("12"); break;
    case Case::Age20: input.ageText = QStringLiteral("20"); break;
    case Case::AgeEmpty: input.ageText.clear(); break;
    case Case::AgeWord: input.ageText = QStringLiteral("پانزده"); break;
    case Case::AgeTrailingWord: input.ageText = QStringLiteral("15 years"); break;
    case Case::AgeNoBreakSpaceBefore: input.ageText = QStringLiteral("\u00A015"); break;
    case Case::AgeNoBreakSpaceAfter: input.ageText = QStringLiteral("15\u00A0"); break;
    case Case::SexUnknown: input.sexText = QStringLiteral("نامعلوم"); break;
    case Case::RawX200: input = withRawX(scorer, 200); break;
    case Case::RawX201: input = withRawX(scorer, 201); break;
    case Case::RawX589: input = withRawX(scorer, 589); break;
    case Case::RawX590: input = withRawX(scorer, 590); break;
    }
    return input;
}

}  // namespace

// Registering Case and ScoreRun::Stop lets QTest::addColumn and QFETCH carry them as data columns.
Q_DECLARE_METATYPE(Case)
Q_DECLARE_METATYPE(ScoreRun::Stop)

class tst_Scorer : public QObject {
    Q_OBJECT

    ReferenceTables m_tables = syntheticTables();
    // m_tables is declared first, so it is fully built before m_scorer is constructed from it.
    Scorer m_scorer{m_tables};

private slots:
    // Each row gives a scenario, its message codes in expected order, the verdict and the stop
    // stage. The rows fix the order: unanswered notice, reliability, X range, unanswered limit,
    // success last even for an invalid profile. A stopped run has one warning and no success
    // notice.
    void verdictAndMessageOrder_data()
    {
        QTest::addColumn<Case>("scenario");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<ScoreRun::Stop>("stop");
        const auto row = [](const char* name, Case c, const QString& codes, const QString& verdict,
                            ScoreRun::Stop stop = ScoreRun::Stop::None) {
            // The codes arrive as a const char* and are turned into a QString so they can be split
            // on single blanks.
            QTest::newRow(name) << c << codes.split(u' ') << verdict << stop;
        };
        row("valid", Case::Mid, "success", kValid);
        row("reliability 1: doubtful", Case::Reliability1, "rel1 success", kDoubtful);
        row("reliability 2: invalid", Case::Reliability2, "rel2 success", kInvalid);
        // No answers gives raw X 0 and 160 unanswered items, so both the below and the limit
        // warnings appear.
        row("no answers: X 0 is below", Case::Empty, "unanswered below limit success", kInvalid);
        row("reliability 2 and X below: reliability first", Case::EmptyReliability2,
            "unanswered rel2 below limit success", kInvalid);
        row("X above", Case::AllTrue, "above success", kInvalid);
        // Rows 258 to 261 fix the range: 200 is below, 201 and 589 are in range, 590 is above.
        row("X 200: below", Case::RawX200, "below success", kInvalid);
        row("X 201: in range", Case::RawX201, "success", kValid);
        row("X 589: in range", Case::RawX589, "success", kValid);
        row("X 590: above", Case::RawX590, "above success", kInvalid);
        // Nine unanswered items pass, ten make the profile invalid.
        row("9 unanswered: still valid", Case::Unanswered9, "unanswered success", kValid);
        row("10 unanswered: invalid", Case::Unanswered10, "unanswered limit success", kInvalid);
        row("reliability 1 and 10 unanswered: invalid", Case::Reliability1Unanswered10,
            "unanswered rel1 limit success", kInvalid);
        row("a blank and a 0 count as answered", Case::BlankAndZero, "success", kValid);
        // Ages 12 and 20 stop the run; normGroup_data shows 13 and 19 are accepted.
        row("age 12", Case::Age12, "age", kInvalid, ScoreRun::Stop::AgeCheck);
        row("age 20", Case::Age20, "age", kInvalid, ScoreRun::Stop::AgeCheck);
        row("age empty", Case::AgeEmpty, "age", kInvalid, ScoreRun::Stop::AgeCheck);
        row("age a word", Case::AgeWord, "age", kInvalid, ScoreRun::Stop::AgeCheck);
        row("age with a word after it", Case::AgeTrailingWord, "age", kInvalid, ScoreRun::Stop::AgeCheck);
        // A no-break space is no blank of the number rule, before the age or after it.
        row("age after a no-break space", Case::AgeNoBreakSpaceBefore, "age", kInvalid, ScoreRun::Stop::AgeCheck);
        // A trailing no-break space is not trimmed, while the ASCII blank, tab, CR and LF in
        // normGroup_data are.
        row("age before a no-break space", Case::AgeNoBreakSpaceAfter, "age", kInvalid, ScoreRun::Stop::AgeCheck);
        row("unknown sex", Case::SexUnknown, "sex", kInvalid, ScoreRun::Stop::SexCheck);
    }
    // Builds the scenario, scores it, checks its preconditions on raw X, then compares each
    // message field by field and finally the verdict and the stop stage.
    void verdictAndMessageOrder()
    {
        QFETCH(Case, scenario);
        QFETCH(QStringList, messages);
        QFETCH(QString, verdict);
        QFETCH(ScoreRun::Stop, stop);
        const ScoringInput input = build(scenario, m_scorer);
        const ScoreRun run = m_scorer.score(input);
        // Preconditions of the scenario, so a change of key data cannot hollow the test out.
        if (scenario == Case::Mid || scenario == Case::Reliability1 || scenario == Case::Unanswered10)
            QVERIFY2(run.rawX() >= 201 && run.rawX() <= 589, qPrintable(QString::number(run.rawX())));
        // Confirms that withRawX reached its target exactly; otherwise the boundary rows would
        // test some other X.
        const QHash<Case, int> exactX = {{Case::RawX200, 200}, {Case::RawX201, 201}, {Case::RawX589, 589},
                                         {Case::RawX590, 590}};
        if (exactX.contains(scenario))
            QCOMPARE(run.rawX(), exactX.value(scenario));
        std::vector<RunMessage> expected;
        for (const QString& code : messages)
            expected.push_back(expectedMessage(code, input));
        // The count is compared first so the indexed loop below stays in range.
        QCOMPARE(run.messages().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(run.messages()[i].kind, expected[i].kind);
            QCOMPARE(run.messages()[i].title, expected[i].title);
            QCOMPARE(run.messages()[i].text, expected[i].text);
            QCOMPARE(run.messages()[i].icon, expected[i].icon);
        }
        QCOMPARE(run.verdict(), verdict);
        // The verdict is also written into the sheet at cell kVerdict and must agree.
        QCOMPARE(run.cell(kVerdict), verdict);
        QCOMPARE(run.stoppedAt(), stop);
        // completed() holds exactly when the run did not stop.
        QCOMPARE(run.completed(), stop == ScoreRun::Stop::None);
        if (!run.completed()) {
            // A stopped run shows nothing of any examinee: zeros in every value cell.
            for (int cell = kFirstValueCell; cell <= kLastValueCell; ++cell)
                QCOMPARE(run.cell(cell), QStringLiteral("0"));
            // Cells outside the value range are zeroed too; 268 and 272 are the raw and base rate
            // of X, per profileRows.
            for (int cell : {265, 268, 269, 272, 274, 275, 276, 277, 278})
                QCOMPARE(run.cell(cell), QStringLiteral("0"));
            QVERIFY(run.identityLine().isEmpty());
            // A stopped run assigns no norm group.
            QVERIFY(!run.normGroup());
        }
    }

    // A name as long as the register's field takes, of several lines: the boxes name the
    // examinee on one line and cut short, the titles without marks, which some window systems
    // draw as boxes.
    void aLongNameIsShownCutShort()
    {
        // Ten unanswered items give a limit warning, titled with the name, after the unanswered
        // notice.
        ScoringInput input = build(Case::Unanswered10, m_scorer);
        // 100 copies of one letter, a CR LF, then 32665 of another: 32767 characters in all.
        const QString name = QString(100, QChar(0x0645)) + QStringLiteral("\r\n") + QString(32665, QChar(0x0646));
        input.fullName = name;
        const ScoreRun run = m_scorer.score(input);
        // The expected title keeps the first 99 letters and an ellipsis, 100 characters, and drops
        // the line break and all that follows it.
        const QString shortName = QString(99, QChar(0x0645)) + QChar(0x2026);
        bool warned = false;
        for (const RunMessage& message : run.messages()) {
            // Each message, title and text together, must stay under 2000 characters however long
            // the name.
            QVERIFY2(message.text.size() + message.title.size() < 2000, qPrintable(message.title.left(200)));
            if (message.kind == RunMessage::Kind::Warning) {
                QCOMPARE(message.title, shortName);
                warned = true;
            }
        }
        QVERIFY(warned);
        // The notice of the unanswered items comes first, the name read in its own direction.
        QCOMPARE(run.messages().front().kind, RunMessage::Kind::Notice);
        // The notice uses the same shortened name, isolated and followed by a blank.
        QVERIFY(run.messages().front().text.startsWith(Isolate::firstStrong(shortName) + QLatin1Char(' ')));
    }

    void unansweredListAndIdentityLine()
    {
        ScoringInput input = build(Case::Mid, m_scorer);
        // Indices 4 and 16 are items 5 and 17; the mid-range input answers everything else.
        input.answers[4].clear();
        input.answers[16].clear();
        const ScoreRun run = m_scorer.score(input);
        QCOMPARE(run.unansweredList(), QStringLiteral(" 5   17  "));
        QCOMPARE(run.unansweredItems(), QList<int>({5, 17}));
        QCOMPARE(run.cell(kUnansweredCount), QStringLiteral("2"));
        // The identity line joins name, age, sex and unanswered count with " - ".
        QCOMPARE(run.identityLine(), QStringLiteral("نام و نام خانوادگي: سارا احمدي - سن: 15 - جنسيت: پسر - "
                                                    "تعداد سوالات بدون پاسخ: 2"));
        // Nothing unanswered: no list, and the line ends with the count "0".
        const ScoreRun complete = m_scorer.score(build(Case::Mid, m_scorer));
        QVERIFY(complete.unansweredList().isEmpty());
        QCOMPARE(complete.cell(kUnansweredCount), QStringLiteral("0"));
        QVERIFY(complete.identityLine().endsWith(QStringLiteral(" - تعداد سوالات بدون پاسخ: 0")));
    }

    // Boys of 13 and 15 fall into Boys13, while 15.5 and 16 fall into Boys16, so the band boundary
    // lies above 15. Surrounding blanks, tabs, CR and LF are trimmed before the age is read.
    void normGroup_data()
    {
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<int>("group");
        QTest::newRow("boy 13") << "13" << kBoy << int(NormGroup::Boys13);
        QTest::newRow("boy 15") << "15" << kBoy << int(NormGroup::Boys13);
        QTest::newRow("boy 15.5 takes the older band") << "15.5" << kBoy << int(NormGroup::Boys16);
        QTest::newRow("boy 16") << "16" << kBoy << int(NormGroup::Boys16);
        QTest::newRow("girl 14") << "14" << kGirl << int(NormGroup::Girls13);
        QTest::newRow("girl 19") << "19" << kGirl << int(NormGroup::Girls16);
        QTest::newRow("girl with blanks around the age") << " 17 " << kGirl << int(NormGroup::Girls16);
        QTest::newRow("boy with tab, CR and LF around the age") << "\t14\r\n" << kBoy << int(NormGroup::Boys13);
    }
    void normGroup()
    {
        QFETCH(QString, age);
        QFETCH(QString, sex);
        QFETCH(int, group);
        ScoringInput input = build(Case::Mid, m_scorer);
        input.ageText = age;
        input.sexText = sex;
        const ScoreRun run = m_scorer.score(input);
        QVERIFY(run.normGroup());
        // Compared as int because the data column stores the enum as its integer value.
        QCOMPARE(int(*run.normGroup()), group);
        // The base rates come from that group's table: raw 0 of Y gives 40 + 10 * group.
        const int rawY = int(run.sheet().value(kYRaw));
        QCOMPARE(run.cell(kYInitial), QString::number(40 + 10 * group + rawY));
    }

    // Blanks the single cell the run will read and checks that the run stops at the norm lookup
    // with one error naming the table, the column and the raw value.
    void missingNormRowStopsWithAClearMessage()
    {
        ReferenceTables tables = syntheticTables();
        const ScoringInput input = build(Case::Mid, m_scorer);
        // Raw G comes from a full run with the intact tables, so the blank hits exactly the row
        // the next run reads; the boy of 15 uses Boys13.
        const int rawG = int(m_scorer.score(input).sheet().value(raw(SG)));
        tables.baseRates[int(NormGroup::Boys13)].set(SG, rawG, QString());
        const ScoreRun run = Scorer(tables).score(input);
        QCOMPARE(run.stoppedAt(), ScoreRun::Stop::NormLookup);
        QVERIFY(!run.completed());
        const QString problem = QStringLiteral("جدول Pesar13 در ستون GB براي Kham=%1 مقداري ندارد").arg(rawG);
        QCOMPARE(run.problem(), problem);
        QCOMPARE(run.messages().size(), std::size_t(1));
        const RunMessage& message = run.messages().back();
        QCOMPARE(message.kind, RunMessage::Kind::Error);
        QCOMPARE(message.icon, RunMessage::Icon::Critical);
        QCOMPARE(message.title, QStringLiteral("خطا"));
        QCOMPARE(message.text, kNormStopped + QStringLiteral("\r\n") + problem);
        QCOMPARE(run.verdict(), kProfileInvalid);
        for (int row = 0; row < kScaleCount; ++row) {
            // Initial and final base rates and the base rate of X are zeroed, while raw G keeps
            // its value unless it was 0.
            QCOMPARE(run.cell(initialBR(row)), QStringLiteral("0"));
            QCOMPARE(run.cell(finalBR(row)), QStringLiteral("0"));
        }
        QCOMPARE(run.cell(kBaseRateX), QStringLiteral("0"));
        QVERIFY(run.cell(raw(SG)) != QStringLiteral("0") || rawG == 0);
    }

    // Every norm value carries its column in its hundredths (column c: (c + 1) / 100), so
    // each final base rate shows which column it was looked up in and which corrections
    // reached it.
    void finalBaseRatesTraceBackToTheirColumns()
    {
        // Values here are 30 + k + (c + 1) / 100, e.g. column 0 at raw 5 gives 35.01, so the
        // hundredths name the column.
        ReferenceTables tables = syntheticTables();
        NormTable& table = tables.baseRates[int(NormGroup::Girls16)];
        for (int c = 0; c < table.columnCount(); ++c) {
            for (int k = 0; k < 100; ++k)
                table.set(c, k, NumberText::text(30 + k + (c + 1) / 100.0));
        }
        // All answers false, and a girl of 17 selects Girls16.
        ScoringInput input = inputWith(QStringLiteral("2"));  // raw X 210: X correction +22
        input.ageText = QStringLiteral("17");
        input.sexText = kGirl;
        const ScoreRun run = Scorer(tables).score(input);
        QVERIFY(run.completed());
        const ScoreSheet& sheet = run.sheet();
        // Expected lookup of column c at the raw score held in rawCell.
        const auto initial = [&](int c, int rawCell) { return 30 + sheet.value(rawCell) + (c + 1) / 100.0; };
        const double x = sheet.value(kXCorrection);
        const double ad = sheet.value(kADCorrection);
        const double dd = sheet.value(kDDCorrection);
        const double dc = sheet.value(kDCCorrection);
        const QSet<int> adScales = {S2A, S2B, S8B, S9};
        const QSet<int> ddScales = {SA, SB, SC, SD, SE, SF, SG, SH, SAA, SEE, SFF, SGG};
        const QSet<int> dcScales = {SA, SB, SG, SEE, SFF, SGG};
        // Each scale row is looked up in the column with its own index. Rows up to S9 get the X
        // correction, four scales lose AD, twelve gain DD and six gain DC. Comparing through
        // NumberText::text keeps the formatting identical.
        for (int row = 0; row < kScaleCount; ++row) {
            double expected = initial(row, raw(row));
            QCOMPARE(run.cell(initialBR(row)), NumberText::text(expected));
            if (row <= S9)
                expected += x;
            if (adScales.contains(row))
                expected -= ad;
            if (ddScales.contains(row))
                expected += dd;
            if (dcScales.contains(row))
                expected += dc;
            QCOMPARE(run.cell(finalBR(row)), NumberText::text(expected));
        }
        // G is looked up in "GB", the column at G's place: hundredths .19.
        QVERIFY(run.cell(initialBR(SG)).endsWith(QStringLiteral(".19")));
        // Y and Z keep their initial lookup: no correction reaches them.
        QCOMPARE(run.cell(kYFinal), NumberText::text(initial(NormTable::kYColumn, kYRaw)));
        QCOMPARE(run.cell(kZFinal), NumberText::text(initial(NormTable::kZColumn, kZRaw)));
        // The BR of X comes from the row of X's band, not from the row of X itself.
        const int band = BaseRateRules::xBand(run.rawX());
        QCOMPARE(run.cell(kBaseRateX), NumberText::text(30 + band + (NormTable::kBrxColumn + 1) / 100.0));
        QCOMPARE(run.profileRow(0).baseRate, run.cell(kBaseRateX));
        QCOMPARE(x, 22.0);
    }

    void profileRows()
    {
        // Row 0 is X, rows 1 and 2 take raw cells 259 and 260 and base rates 257 and 258. Row 3 is
        // scale "1" with raw 68 and base rate 230, and row 29 is "GG" with 94 and 256, both ranges
        // spanning 26 cells.
        const ScoreRun run = m_scorer.score(build(Case::Mid, m_scorer));
        const auto rows = run.profileRows();
        QCOMPARE(rows[0].code, QStringLiteral("X"));
        QCOMPARE(rows[0].raw, run.cell(268));
        QCOMPARE(rows[0].baseRate, run.cell(272));
        QCOMPARE(rows[1].raw, run.cell(259));
        QCOMPARE(rows[1].baseRate, run.cell(257));
        QCOMPARE(rows[2].raw, run.cell(260));
        QCOMPARE(rows[2].baseRate, run.cell(258));
        QCOMPARE(rows[3].code, QStringLiteral("1"));
        QCOMPARE(rows[3].raw, run.cell(68));
        QCOMPARE(rows[3].baseRate, run.cell(230));
        QCOMPARE(rows[29].code, QStringLiteral("GG"));
        QCOMPARE(rows[29].raw, run.cell(94));
        QCOMPARE(rows[29].baseRate, run.cell(256));
    }

    // Nothing of one examinee reaches the next, whatever order they are scored in.
    void examineesScoredInTurnMatchEachAlone()
    {
        // Mixes stopped, invalid and valid runs, so each kind follows each other kind at least
        // once.
        const QList<ScoringInput> inputs = {build(Case::Reliability1Unanswered10, m_scorer), build(Case::Age12, m_scorer),
                                            build(Case::AllTrue, m_scorer), build(Case::Mid, m_scorer),
                                            build(Case::SexUnknown, m_scorer), build(Case::Empty, m_scorer)};
        // One ScoreRun is reused through run(); each result must equal a fresh score() of the same
        // input.
        ScoreRun shared;
        for (const ScoringInput& input : inputs) {
            m_scorer.run(input, shared);
            const ScoreRun alone = m_scorer.score(input);
            for (int cell = 0; cell < kCount; ++cell)
                QCOMPARE(shared.cell(cell), alone.cell(cell));
            QCOMPARE(shared.messages(), alone.messages());
            QCOMPARE(shared.unansweredList(), alone.unansweredList());
            QCOMPARE(shared.identityLine(), alone.identityLine());
            QCOMPARE(shared.stoppedAt(), alone.stoppedAt());
            // Facet results are compared with operator== rather than field by field.
            QVERIFY(shared.facets() == alone.facets());
        }
    }

    // The facet step ends every run that came through the seven stages, an invalid one too,
    // from the facet table of the run's group; a run stopped before has no facet results.
    void facetStepEndsEveryRunThroughTheStages_data()
    {
        // girl switches the input to a girl of 17, who scores with the Girls16 facet table.
        QTest::addColumn<Case>("scenario");
        QTest::addColumn<bool>("girl");
        QTest::addColumn<bool>("reached");
        QTest::newRow("valid") << Case::Mid << false << true;
        QTest::newRow("valid, a girl of 17") << Case::Mid << true << true;
        QTest::newRow("raw X above: invalid") << Case::AllTrue << false << true;
        QTest::newRow("no answers: invalid") << Case::Empty << false << true;
        QTest::newRow("stopped at the age") << Case::Age12 << false << false;
        QTest::newRow("stopped at the sex") << Case::SexUnknown << false << false;
    }
    void facetStepEndsEveryRunThroughTheStages()
    {
        QFETCH(Case, scenario);
        QFETCH(bool, girl);
        QFETCH(bool, reached);
        ScoringInput input = build(scenario, m_scorer);
        if (girl) {
            input.ageText = QStringLiteral("17");
            input.sexText = kGirl;
        }
        const ScoreRun run = m_scorer.score(input);
        const FacetResults& facets = run.facets();
        // A run through the stages ends with the success notice; a stopped run has only its stop
        // warning, so its last message is also its first.
        QCOMPARE(run.messages().back().text, reached ? kSuccess : run.messages().front().text);
        if (!reached) {
            QCOMPARE(facets.state, FacetResults::State::NotRun);
            // An unreached facet step leaves all 36 raw scores at zero and every text empty.
            QCOMPARE(facets.raw, (std::array<int, 36>{}));
            for (const QString& rate : facets.baseRate)
                QVERIFY(rate.isEmpty());
            QVERIFY(facets.facetText.isEmpty() && facets.noteworthyText.isEmpty() && facets.problem.isEmpty());
            return;
        }
        QCOMPARE(facets.state, FacetResults::State::Complete);
        // Facet raws come from FacetKey over the answer codes, independently of the scales.
        QCOMPARE(facets.raw, FacetKey::rawScores(ScaleKey::answerCodes(input.answers)));
        const int group = girl ? int(NormGroup::Girls16) : int(NormGroup::Boys13);
        for (int f = 0; f < 36; ++f)
            QCOMPARE(facets.baseRate[f], QString::number(40 + 10 * group + facets.raw[f]));
        // Both texts start with fixed headings that the complete step always writes first.
        QVERIFY(facets.facetText.startsWith(QStringLiteral("ابعاد (مقياس 1) درون\u200cگرايي\r\n1-1 خونسردي ابرازي:\r\n")));
        QVERIFY(facets.noteworthyText.startsWith(QStringLiteral("پريشاني حاد   =")));
    }

    // A facet value the table lacks stops the facet step with an error after the success
    // notice; the scale results stand, and nothing of the examinee scored before remains.
    void facetFailureKeepsTheScalesAndNothingOfTheLastExaminee()
    {
        // The mid-range boy scores with Boys13; his raw score of facet 3 picks the cell to blank.
        ScoringInput boy = build(Case::Mid, m_scorer);
        const std::array<int, 36> boyRaw = FacetKey::rawScores(ScaleKey::answerCodes(boy.answers));
        ReferenceTables tables = syntheticTables();
        tables.facets[int(NormGroup::Boys13)].set(3, boyRaw[3], QString());  // 2A-1
        // Only this scorer sees the blank; m_scorer keeps the intact tables for reference.
        const Scorer scorer(tables);
        // The girl uses the untouched Girls16 facet table, so her facet step completes and fills
        // every field the boy's run must clear.
        ScoringInput girl = build(Case::AllTrue, m_scorer);
        girl.ageText = QStringLiteral("16");
        girl.sexText = kGirl;
        girl.fullName = QStringLiteral("مريم");

        ScoreRun run;
        scorer.run(girl, run);
        QVERIFY(run.facets().complete());
        scorer.run(boy, run);

        QVERIFY(run.completed());
        QCOMPARE(run.verdict(), kValid);
        // The scale cells must match a run with intact tables, so the facet failure touches no
        // scale result.
        const ScoreRun intact = m_scorer.score(boy);
        for (int cell = 0; cell < kCount; ++cell)
            QCOMPARE(run.cell(cell), intact.cell(cell));
        const QString problem = QStringLiteral("جدول TVBOY13 در ستون 2A-1 براي Kham=%1 مقداري ندارد").arg(boyRaw[3]);
        const FacetResults& facets = run.facets();
        QCOMPARE(facets.state, FacetResults::State::Incomplete);
        QCOMPARE(facets.problem, problem);
        QCOMPARE(run.messages().size(), std::size_t(2));
        QCOMPARE(run.messages()[0].text, kSuccess);
        const RunMessage& error = run.messages()[1];
        QCOMPARE(error.kind, RunMessage::Kind::Error);
        QCOMPARE(error.icon, RunMessage::Icon::Critical);
        QCOMPARE(error.title, QStringLiteral("خطا"));
        QCOMPARE(error.text, QStringLiteral("محاسبه ابعاد به دليل نقص جدول متوقف شد\r\n") + problem);
        QCOMPARE(facets.raw, boyRaw);
        for (int f = 0; f < 36; ++f)
            QCOMPARE(facets.baseRate[f], f < 3 ? QString::number(40 + boyRaw[f]) : QString());
        QVERIFY(facets.facetText.isEmpty());
        QVERIFY(facets.noteworthyText.isEmpty());
    }
};

// Runs the tests without a GUI application; the moc include is needed because tst_Scorer declares
// Q_OBJECT in this .cpp.
QTEST_GUILESS_MAIN(tst_Scorer)
#include "tst_Scorer.moc"
