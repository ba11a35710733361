/*
 * Builds fixed sample inputs for the report tests: one examinee and clinic, facet results,
 * bar-scale examples, contact lines and long interpretations. Each call builds new values, except
 * barExamples, whose list is built once and shared.
 */
#include "ReportSamples.h"

#include <QPainter>

namespace ReportSamples {

ReportValues values()
{
    ReportValues v;
    v.clinicName = QStringLiteral("كلينيك روانشناسي آرامش");
    v.identityLine = QStringLiteral("نام: سارا احمدي   سن: 15   جنس: دختر   تعداد سوالات بي پاسخ: 2");
    v.interpretation = QStringLiteral("آزمودني در مقياس درونگرايي نمره بالايي دارد.\r\nاين تفسير ذخيره شده است.");
    v.contactBlock = QStringLiteral("تلفن: 02188776655\r\nهمراه: 09121234567");
    v.address = QStringLiteral("تهران، خيابان وليعصر، كوچه ياس، پلاك 12");
    // A white picture with one coloured bar; the painter ends before the image is copied into the
    // values.
    QImage capture(376, 323, QImage::Format_RGB32);
    capture.fill(Qt::white);
    QPainter painter(&capture);
    painter.fillRect(40, 40, 200, 12, QColor(0, 128, 128));
    painter.end();
    v.profilePicture = capture;
    return v;
}

const QList<QPair<QString, int>>& barExamples()
{
    static const QList<QPair<QString, int>> examples = {
        {"0", 0},    {"30", 60},   {"60", 120},  {"61", 127},  {"62", 135},   {"74", 224},
        {"75", 232}, {"85", 306},  {"100", 418}, {"115", 529}, {"74.5", 228}, {"60.25", 120}};
    return examples;
}

FacetReportValues facets()
{
    FacetReportValues f;
    for (int i = 0; i < 36; ++i) {
        // Raw scores run from 0 to 12: facet 3 gets 15 % 13 = 2.
        f.raw[size_t(i)] = (i * 5) % 13;
        // The 36 facets cycle through the twelve examples, each used three times: facet 13 gets
        // "30".
        f.baseRate[size_t(i)] = barExamples()[i % barExamples().size()].first;
    }
    f.facetText = QStringLiteral("ابعاد (مقياس 1) درونگرايي\r\n1-1 خونسردي ابرازي:\r\nآزمودني در اين مقياس مشكل خاصي ندارد\r\n");
    f.noteworthyText = QStringLiteral("پريشاني حاد   =1\r\nگاهي خيلي ناراحت مي شوم\r\n\r\n");
    return f;
}

QStringList sevenContactLines()
{
    return {QStringLiteral("info@aramesh.example"),  QStringLiteral("@aramesh"),
            QStringLiteral("@aramesh.clinic"),       QStringLiteral("https://aramesh.example/"),
            QStringLiteral("+98 21 8888 7777"),      QStringLiteral("(aramesh)"),
            QStringLiteral("021-8888-7777")};
}

QStringList interpretationParagraphs(int count)
{
    QStringList paragraphs;
    // Paragraphs are numbered from 1 and otherwise share one sentence.
    for (int i = 1; i <= count; ++i)
        paragraphs << QStringLiteral("بند %1: آزمودني در اين مقياس نمره اي بالاتر از حد معمول دارد و نشان مي دهد كه "
                                     "در روابط بين فردي خود بيشتر احتياط مي كند و از موقعيت هاي تازه دوري مي جويد.")
                          .arg(i);
    return paragraphs;
}

}  // namespace ReportSamples
