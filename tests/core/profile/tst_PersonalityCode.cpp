#include "PersonalityCode.h"

#include <QTest>

namespace {

using Rates = std::array<QString, 27>;

// Labels unlike the scale codes, so a test sees that the line takes the tables' labels.
std::array<std::vector<RankingRow>, 3> rankings()
{
    static const char* const labels[27] = {"p1",  "p2a", "p2b", "p3",  "p4",  "p5",  "p6a", "p6b", "p7",
                                           "p8a", "p8b", "p9",  "ca",  "cb",  "cc",  "cd",  "ce",  "cf",
                                           "cg",  "ch",  "saa", "sbb", "scc", "sdd", "see", "sff", "sgg"};
    std::array<std::vector<RankingRow>, 3> tables;
    const int first[] = {0, 12, 20, 27};
    for (int g = 0; g < 3; ++g) {
        for (int row = first[g]; row < first[g + 1]; ++row)
            tables[g].push_back({row - first[g] + 1, QString::fromLatin1(labels[row])});
    }
    return tables;
}

Rates allAt(const QString& value)
{
    Rates rates;
    rates.fill(value);
    return rates;
}

const QString kAllEmpty = QStringLiteral(" -**-*- // - ** - * - // - ** - * -");

}  // namespace

class tst_PersonalityCode : public QObject {
    Q_OBJECT

private slots:
    void nothingAbove60GivesADashInEveryBand_data()
    {
        QTest::addColumn<QString>("value");
        for (const char* v : {"60", "0", "", "abc", "60.5", "-3"})
            QTest::newRow(v) << QString::fromLatin1(v);
    }
    void nothingAbove60GivesADashInEveryBand()
    {
        QFETCH(QString, value);
        QCOMPARE(PersonalityCode::line(allAt(value), rankings()), kAllEmpty);
    }

    // Two patterns above 85 (the higher first), none from 75 to 85, one from 61 to 74.
    void worksExample()
    {
        Rates rates = allAt(QStringLiteral("40"));
        rates[3] = QStringLiteral("88");   // 3
        rates[7] = QStringLiteral("95");   // 6B
        rates[11] = QStringLiteral("70");  // 9
        QCOMPARE(PersonalityCode::line(rates, rankings()),
                 QStringLiteral("  p6b p3**-* p9 // - ** - * - // - ** - * -"));
    }

    // One pattern scale at a time: where its base rate puts it.
    void bands_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("line");
        const QString tail = QStringLiteral(" // - ** - * - // - ** - * -");
        QTest::newRow("86") << "86" << QStringLiteral("  p1**-*-") + tail;
        QTest::newRow("85.5") << "85.5" << QStringLiteral("  p1**-*-") + tail;
        QTest::newRow("85") << "85" << QStringLiteral(" -** p1*-") + tail;
        QTest::newRow("75") << "75" << QStringLiteral(" -** p1*-") + tail;
        QTest::newRow("74.5 is in no band") << "74.5" << kAllEmpty;
        QTest::newRow("74") << "74" << QStringLiteral(" -**-* p1") + tail;
        QTest::newRow("61") << "61" << QStringLiteral(" -**-* p1") + tail;
        QTest::newRow("leading blanks") << "  80" << QStringLiteral(" -** p1*-") + tail;
    }
    void bands()
    {
        QFETCH(QString, value);
        QFETCH(QString, line);
        Rates rates = allAt(QStringLiteral("0"));
        rates[0] = value;
        QCOMPARE(PersonalityCode::line(rates, rankings()), line);
    }

    // Equal base rates keep the ranking tables' row order; higher ones still come first.
    void tiesKeepTheTablesRowOrder()
    {
        Rates rates = allAt(QStringLiteral("10"));
        rates[12] = QStringLiteral("80");  // A
        rates[14] = QStringLiteral("80");  // C
        rates[13] = QStringLiteral("82");  // B
        rates[19] = QStringLiteral("80");  // H
        rates[26] = QStringLiteral("90");  // GG
        rates[20] = QStringLiteral("90");  // AA
        rates[25] = QStringLiteral("62");  // FF
        QCOMPARE(PersonalityCode::line(rates, rankings()),
                 QStringLiteral(" -**-*- // - **  cb ca cc ch * - //  saa sgg ** - *  sff"));
    }

    // Every scale of every group enters its group's part, the last of each included;
    // a number is compared as a number, not as text ("100" above "99").
    void everyScaleEntersItsGroup()
    {
        Rates rates;
        for (int row = 0; row < 27; ++row)
            rates[row] = QString::number(61 + row);
        rates[11] = QStringLiteral("100");
        rates[10] = QStringLiteral("99");
        QCOMPARE(PersonalityCode::line(rates, rankings()),
                 QStringLiteral("  p9 p8b**-* p8a p7 p6b p6a p5 p4 p3 p2b p2a p1"
                                " // - **  ch cg cf ce cd cc *  cb ca"
                                " //  sgg sff **  see sdd scc sbb saa * -"));
    }

    // The line depends only on its inputs: the same twice.
    void sameInputsSameLine()
    {
        Rates rates = allAt(QStringLiteral("77"));
        const auto tables = rankings();
        QCOMPARE(PersonalityCode::line(rates, tables), PersonalityCode::line(rates, tables));
    }
};

QTEST_APPLESS_MAIN(tst_PersonalityCode)
#include "tst_PersonalityCode.moc"
