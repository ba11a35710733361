/*
 * Maps score-sheet cells to their fixed captions, and scale rows to their name cells and
 * norm-table columns. fixedCaption and isFixedCaption both scan the same caption list in a
 * straight line, so a cell has a caption exactly when its index appears in that list. nameCell
 * works out a row's name cell from four runs of rows instead of one offset.
 */
#include "ScoreCells.h"

#include <utility>

namespace ScoreCells {

namespace {

// Headings, scale names and codes exactly as the results window shows them. The names of
// GG, FF and EE sit in cells 36, 37 and 38: a name belongs to its row, not to an index sum.
constexpr std::pair<int, const char*> kCaptions[] = {
    {0, "مقياس ها"},
    {1, "BR نهايي"},
    {2, "نمره BR  بعد از اصلاح DC"},
    {3, "نمره BR  بعد از اصلاح DD"},
    {4, "نمره BR  بعد از اصلاح AD"},
    {5, "نمره BR  بعد از اصلاح X"},
    {6, "نمره BR  اوليه"},
    {7, "نمره خام"},
    {8, "مقياسهاي 1 الي GG  و Z و Y"},
    {9, "الگوهاي باليني شخصيت"},
    {10, "درونگرا"},
    {11, "اجتنابي"},
    {12, "غمگين"},
    {13, "مطيع"},
    {14, "نمايشي"},
    {15, "خودخواه"},
    {16, "نظم گريز"},
    {17, "زورگو"},
    {18, "همنوا"},
    {19, "مخالف خوان"},
    {20, "خودخوارساز"},
    {21, "گرايش مرزي"},
    {22, "نگراني هاي ابراز شده"},
    {23, "آشفتگي هويت"},
    {24, "ناارزنده ساز"},
    {25, "عدم تائيد بدن"},
    {26, "نارضايتي جنسي"},
    {27, "نا امني از همسالان"},
    {28, "عدم حساسيت اجتماعي"},
    {29, "اختلاف خانوادگي"},
    {30, "سوء استفاده كودكي"},
    {31, "نشانگان باليني"},
    {32, "كژكاري هاي خوردن"},
    {33, "استعداد سوء مصرف مواد"},
    {34, "آمادگي انحراف"},
    {35, "گرايش تكانشگري"},
    {36, "تمايل خودكشي"},
    {37, "عاطفه افسرده"},
    {38, "احساسات اضطرابي"},
    {39, "Y"},
    {40, "Z"},
    {41, "1"},
    {42, "2A"},
    {43, "2B"},
    {44, "3"},
    {45, "4"},
    {46, "5"},
    {47, "6A"},
    {48, "6B"},
    {49, "7"},
    {50, "8A"},
    {51, "8B"},
    {52, "9"},
    {53, "A"},
    {54, "B"},
    {55, "C"},
    {56, "D"},
    {57, "E"},
    {58, "F"},
    {59, "G"},
    {60, "H"},
    {61, "AA"},
    {62, "BB"},
    {63, "CC"},
    {64, "DD"},
    {65, "EE"},
    {66, "FF"},
    {67, "GG"},
    {263, "مطلوب بودن"},
    {264, "خوارسازي"},
    {266, "پايايي:"},
    {267, "نمره خام X:"},
    {270, "بدون پاسخ:"},
    {273, "BR-X:"},
};

}  // namespace

// Returns the first entry whose index matches; a cell with no entry, such as 68, gets an empty
// string.
QString fixedCaption(int cell)
{
    for (const auto& [index, caption] : kCaptions) {
        if (index == cell)
            return QString::fromUtf8(caption);
    }
    return {};
}

bool isFixedCaption(int cell)
{
    for (const auto& entry : kCaptions) {
        if (entry.first == cell)
            return true;
    }
    return false;
}

// Rows 0 to 11 map to cells 10 to 21, rows SA to SH to cells 23 to 30, and rows SAA to SDD to
// cells 32 to 35, so cells 22 and 31 are skipped. The last three rows count down: SEE (24) gives
// 38, SFF gives 37 and SGG gives 36.
int nameCell(int row)
{
    if (row <= S9)
        return 10 + row;
    if (row <= SH)
        return 23 + (row - SA);
    if (row <= SDD)
        return 32 + (row - SAA);
    return 38 - (row - SEE);
}

// Only scale G departs from its code: row SG (18) gives "GB", while row 9, for example, gives
// "8A".
QString normColumn(int row)
{
    return row == SG ? QStringLiteral("GB") : QString::fromLatin1(kScaleCodes[row]);
}

}  // namespace ScoreCells
