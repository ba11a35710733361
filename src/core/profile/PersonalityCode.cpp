#include "PersonalityCode.h"

#include "NumberText.h"

#include <algorithm>

namespace {

// First scale row and number of scales of each group, in profile order.
constexpr int kGroupFirst[] = {0, 12, 20};
constexpr int kGroupSize[] = {12, 8, 7};

// The band of a base rate: 0 above 85, 1 from 75 to 85, 2 from 61 to 74; -1 for none.
int bandOf(double x)
{
    if (x > 85)
        return 0;
    if (x >= 75 && x <= 85)
        return 1;
    if (x >= 61 && x <= 74)
        return 2;
    return -1;
}

struct Ranked {
    double value;
    QString label;
};

// The three band texts of one group: each label after one blank, "-" for an empty band.
std::array<QString, 3> bandsOf(int group, const std::array<QString, 27>& baseRates,
                               const std::vector<RankingRow>& rows)
{
    std::vector<Ranked> ranked;
    for (int k = 0; k < kGroupSize[group]; ++k) {
        const int row = kGroupFirst[group] + k;
        // The loaded tables always hold a row per scale; a short one would leave a label out.
        const QString label = k < static_cast<int>(rows.size()) ? rows[k].name : QString();
        ranked.push_back({NumberText::value(baseRates[row]), label});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.value > b.value; });
    std::array<QString, 3> bands;
    for (const Ranked& r : ranked) {
        const int band = bandOf(r.value);
        if (band >= 0)
            bands[band] += QLatin1Char(' ') + r.label;
    }
    for (QString& band : bands) {
        if (band.isEmpty())
            band = QStringLiteral("-");
    }
    return bands;
}

}  // namespace

namespace PersonalityCode {

QString line(const std::array<QString, 27>& baseRates, const std::array<std::vector<RankingRow>, 3>& rankings)
{
    const auto patterns = bandsOf(0, baseRates, rankings[0]);
    const auto concerns = bandsOf(1, baseRates, rankings[1]);
    const auto syndromes = bandsOf(2, baseRates, rankings[2]);
    // The pattern group's markers stand without blanks, the other two groups' with blanks.
    const QString groupBreak = QStringLiteral(" // ");
    return QLatin1Char(' ') + patterns[0] + QStringLiteral("**") + patterns[1] + QLatin1Char('*') + patterns[2]
        + groupBreak + concerns[0] + QStringLiteral(" ** ") + concerns[1] + QStringLiteral(" * ") + concerns[2]
        + groupBreak + syndromes[0] + QStringLiteral(" ** ") + syndromes[1] + QStringLiteral(" * ") + syndromes[2];
}

}  // namespace PersonalityCode
