#pragma once

#include <QString>

#include <array>

// The fixed texts of the facet interpretation text and of the noteworthy responses, kept
// together so each can be checked at a glance. Every blank is the program's own; the
// heading of scale 1 and the title of 1-2 hold a zero-width non-joiner (U+200C) inside a word.
namespace FacetTexts {

// Heading of each personality-pattern scale, written before the first of its three facets.
inline const std::array<QString, 12> kHeadings = {
    QStringLiteral("ابعاد (مقياس 1) درون\u200cگرايي"),
    QStringLiteral("ابعاد (مقياس 2A) اجتنابي:"),
    QStringLiteral("ابعاد مقياس 2B غمگين:"),
    QStringLiteral("ابعاد (مقياس 3) مطيع:"),
    QStringLiteral("ابعاد (مقياس 4) نمايشي:"),
    QStringLiteral("ابعاد (مقياس 5) خودخواه:"),
    QStringLiteral("ابعاد (مقياس 6A) نظم گريز:"),
    QStringLiteral("ابعاد (مقياس 6B) زورگو:"),
    QStringLiteral("ابعاد (مقياس 7) همنوا:"),
    QStringLiteral("ابعاد (مقياس 8A) مخالف خوان:"),
    QStringLiteral("ابعاد (مقياس 8B) خودخوار ساز:"),
    QStringLiteral("ابعاد (مقياس 9) گرايش مرزي:"),
};

// Title line of each facet, in facet order.
inline const std::array<QString, 36> kTitles = {
    QStringLiteral("1-1 خونسردي ابرازي:"),
    QStringLiteral("1-2  بي\u200cتفاوتي مزاجي:"),
    QStringLiteral("1-3 عدم برانگيختگي بين فردي:"),
    QStringLiteral("2A-1 بدخلقي ابرازي:"),
    QStringLiteral("2A-2 تنفر بين فردي:"),
    QStringLiteral("2A-3 خود انگاره بيگانه:"),
    QStringLiteral("2B-1 غم زدگي مزاجي:"),
    QStringLiteral("2B-2 تسلي ناپذيري ابرازي:"),
    QStringLiteral("2B-3 شکاکيت شناختي:"),
    QStringLiteral("3-1 اطاعت بين فردي:"),
    QStringLiteral("3-2 صلح جويي مزاجي:"),
    QStringLiteral("3-3 بي عرضگي ابرازي:"),
    QStringLiteral("4-1 جستجوي توجه بين فردي:"),
    QStringLiteral("4-2 خود انگاره معاشرتي:"),
    QStringLiteral("4-3 دمدمي بودن شناختي:"),
    QStringLiteral("5-1 خود انگاره ستودني:"),
    QStringLiteral("5-2 توسعه شناختي:"),
    QStringLiteral("5-3 انفجاري بودن بين فردي:"),
    QStringLiteral("6A-1 تکانشگري ابرازي:"),
    QStringLiteral("6A-2 مکانيزم رفتار کردن:"),
    QStringLiteral("6A-3 لاابالي گري بين فردي:"),
    QStringLiteral("6B-1 دلخوري بين فردي:"),
    QStringLiteral("6B-2 ابراز غيرمنتظره:"),
    QStringLiteral("6B-3 مکانيزم انزوا:"),
    QStringLiteral("7-1 نظم ابرازي:"),
    QStringLiteral("7-2 احترام بين فردي:"),
    QStringLiteral("7-3 خود انگاره خودآگاه:"),
    QStringLiteral("8A-1 خود انگاره از خود ناراضي:"),
    QStringLiteral("8A-2 رنجيدگي ابرازي:"),
    QStringLiteral("8A-3 معکوس بودن بين فردي:"),
    QStringLiteral("8B-1 خجالتي بودن شناختي:"),
    QStringLiteral("8B-2 خود انگاره مستحق نبودن:"),
    QStringLiteral("8B-3 بيمار بودن مزاجي:"),
    QStringLiteral("9-1 ضعف مزاجي:"),
    QStringLiteral("9-2 دمدمي بودن شناختي:"),
    QStringLiteral("9-3 خود انگاره نامطمئن:"),
};

// The sentence of a facet whose base rate is below 75.
inline const QString kNoProblem = QStringLiteral("آزمودني در اين مقياس مشكل خاصي ندارد");

// The eight groups of noteworthy responses, in listing order. Items 8 and 55 count when
// answered false, every other item when answered true.
struct NoteworthyGroup {
    QString title;
    std::array<int, 10> items;  // in listing order; unused places hold 0
};

inline const std::array<NoteworthyGroup, 8> kNoteworthyGroups = {{
    {QStringLiteral("پريشاني حاد   "), {43, 64, 71, 84, 95, 109, 125, 133, 147, 160}},
    {QStringLiteral(" افکار خطرناک   "), {16, 54, 76, 78, 88, 97, 107, 123, 156, 157}},
    {QStringLiteral(" انزواي هيجاني   "), {20, 35, 38, 69, 85, 106, 119, 142, 153, 158}},
    {QStringLiteral("گرايش کم اشتهايي رواني   "), {29, 48, 65, 105, 144}},
    {QStringLiteral("گرايش پرخوري رواني   "), {11, 33, 82, 124, 138}},
    {QStringLiteral("استعداد سوء مصرف مواد  "), {8, 40, 75, 120, 134}},
    {QStringLiteral("استعداد سوءمصرف الکل  "), {22, 30, 57, 90, 152}},
    {QStringLiteral("سوءاستفاده کودکي  "), {14, 55, 72, 129, 137}},
}};

// The items of the groups that count when answered false.
inline constexpr int kKeyedFalse[] = {8, 55};

}  // namespace FacetTexts
