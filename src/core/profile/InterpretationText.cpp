#include "InterpretationText.h"

#include "NumberText.h"
#include "ScoringTexts.h"

namespace {

// The interpretation's own texts. Their spelling is the program's: Arabic yeh throughout,
// Arabic kaf in the preamble and the no-problem sentence, keheh in the headers that have a
// kaf, and the blanks as they stand.
const QString kPreamble = QStringLiteral("اين يك تفسير سيستمي مي باشد و حتما بايد توسط يك روانشناس مجرب تائيد گردد.");
const QString kWarning = QStringLiteral("با توجه به تعداد سوالات بدون پاسخ، پروفايل قابل تفسير نمي باشد.");
const QString kNoProblem = QStringLiteral("آزمودني در اين مقياس مشكل خاصي ندارد ");

// The header of each scale's block, in profile order.
const QString kHeaders[27] = {
    QStringLiteral("مقياس 1: درونگرا "),
    QStringLiteral("مقياس  2A: اجتنابي "),
    QStringLiteral("مقياس 2B: غمگين  "),
    QStringLiteral("مقياس 3: مطيع  "),
    QStringLiteral("مقياس  4: نمايشي "),
    QStringLiteral("مقياس 5: خودخواه   "),
    QStringLiteral("مقياس 6A: نظم گريز  "),
    QStringLiteral("مقياس  6B: زورگو "),
    QStringLiteral("مقياس 7: همنوا   "),
    QStringLiteral("مقياس 8A: مخالف خوان   "),
    QStringLiteral("مقياس  8B: خود خوار ساز  "),
    QStringLiteral("مقياس 9: گرايش مرزي  "),
    QStringLiteral("مقياس A: آشفتگي هويت "),
    QStringLiteral("مقياس  B: نا ارزنده ساز "),
    QStringLiteral("مقياس C: عدم تأييد بدن "),
    QStringLiteral("مقياس D: ناراحتي جنسي  "),
    QStringLiteral("مقياس  E: ناامني از همسالان  "),
    QStringLiteral("مقياس F: عدم حساسيت اجتماعي   "),
    QStringLiteral("مقياس G: اختلاف خانوادگي  "),
    QStringLiteral("مقياس  H: سوءاستفاده کودکي "),
    QStringLiteral("مقياس AA: کژکاري هاي خوردن "),
    QStringLiteral("مقياس BB: استعداده سوء مصرف مواد "),
    QStringLiteral("مقياس  CC: آمادگي انحراف "),
    QStringLiteral("مقياس DD: گرايش تکانشگري  "),
    QStringLiteral("مقياس  EE: احساسات اضطرابي "),
    QStringLiteral("مقياس FF: عاطفه افسرده "),
    QStringLiteral("مقياس GG: تمايل خودکشي  "),
};

}  // namespace

namespace InterpretationText {

Built build(const std::array<QString, 27>& baseRates, const QString& unansweredCount, const ReferenceTables& tables)
{
    using ScoringTexts::kCrLf;
    QString text = kPreamble + kCrLf;
    if (NumberText::value(unansweredCount) > 9)
        text += kWarning + kCrLf;
    for (int row = 0; row < 27; ++row) {
        // One empty line between two blocks; the first header follows the line before directly.
        if (row > 0)
            text += kCrLf;
        text += kHeaders[row] + kCrLf;
        if (NumberText::value(baseRates[row]) > 74) {
            // A scale without its text stops the build: another scale's text, or a block left
            // empty without a word, would read as a finished interpretation.
            if (!tables.hasScaleText[row])
                return {QString(), ScoringTexts::kNoScaleText.arg(ReferenceTables::scaleTextCode(row))};
            text += tables.scaleTexts[row] + kCrLf;
        } else {
            text += kNoProblem + kCrLf;
        }
    }
    return {text, QString()};
}

}  // namespace InterpretationText
