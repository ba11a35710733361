/*
 * Makes repeatable scoring inputs from a seeded QRandomGenerator and reads this thread's processor
 * clock for timing.
 */
#include "ScoringSamples.h"

#include "ScoringTexts.h"

#include <QRandomGenerator>

#include <ctime>

namespace ScoringSamples {

std::vector<ScoringInput> randomInputs(int count, unsigned seed)
{
    // One text set, built once, is shared by every input through the pointer.
    auto texts = std::make_shared<ItemTexts>();
    for (int item = 1; item <= 160; ++item)
        texts->set(item, QStringLiteral("متن نمونه سوال شماره %1 براي سنجش زمان").arg(item));
    QRandomGenerator random(seed);
    std::vector<ScoringInput> inputs(count);
    for (int n = 0; n < count; ++n) {
        ScoringInput& input = inputs[n];
        // Per examinee the draws come in a fixed order, 160 answers, then age 13 to 19, then sex,
        // so a seed always gives the same inputs.
        for (QString& answer : input.answers)
            answer = random.bounded(2) ? QStringLiteral("1") : QStringLiteral("2");
        input.ageText = QString::number(13 + random.bounded(7));
        input.sexText = random.bounded(2) ? ScoringTexts::kBoy : ScoringTexts::kGirl;
        input.fullName = QStringLiteral("آزمودني %1").arg(n);
        input.itemTexts = texts;
    }
    return inputs;
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

}  // namespace ScoringSamples
