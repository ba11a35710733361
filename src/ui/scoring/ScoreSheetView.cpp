#include "ScoreSheetView.h"

#include "Fonts.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>

namespace {

// The sheet was designed in twips; 15 twips make one pixel at the usual screen density.
int px(int twips)
{
    return twips / 15;
}

constexpr int kCellWidth = 765;
constexpr int kCellHeight = 285;
constexpr int kRowStep = 240;

// Left edges of the value columns, from the names at the right to the codes at the left.
constexpr int kNamesLeft = 8430;
constexpr int kNamesWidth = 2565;
constexpr int kRawLeft = 7470;
constexpr int kInitialLeft = 6495;
constexpr int kAfterXLeft = 5355;
constexpr int kAfterAdLeft = 4185;
constexpr int kAfterDdLeft = 3090;
constexpr int kAfterDcLeft = 1935;
constexpr int kFinalLeft = 990;
constexpr int kCodeLeft = 165;

constexpr int kScaleCount = 27;
const char* const kScaleCodes[kScaleCount] = {"1", "2A", "2B", "3", "4", "5", "6A", "6B", "7", "8A", "8B", "9", "A", "B",
                                              "C", "D", "E", "F", "G", "H", "AA", "BB", "CC", "DD", "EE", "FF", "GG"};

// Name cell of each scale row; EE, FF and GG carry 38, 37 and 36.
constexpr int kNameCell[kScaleCount] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24,
                                        25, 26, 27, 28, 29, 30, 32, 33, 34, 35, 38, 37, 36};

QString caption(int index)
{
    switch (index) {
    case 0: return QStringLiteral("مقياس ها");
    case 1: return QStringLiteral("BR نهايي");
    case 2: return QStringLiteral("نمره BR  بعد از اصلاح DC");
    case 3: return QStringLiteral("نمره BR  بعد از اصلاح DD");
    case 4: return QStringLiteral("نمره BR  بعد از اصلاح AD");
    case 5: return QStringLiteral("نمره BR  بعد از اصلاح X");
    case 6: return QStringLiteral("نمره BR  اوليه");
    case 7: return QStringLiteral("نمره خام");
    case 8: return QStringLiteral("مقياسهاي 1 الي GG  و Z و Y");
    case 9: return QStringLiteral("الگوهاي باليني شخصيت");
    case 10: return QStringLiteral("درونگرا");
    case 11: return QStringLiteral("اجتنابي");
    case 12: return QStringLiteral("غمگين");
    case 13: return QStringLiteral("مطيع");
    case 14: return QStringLiteral("نمايشي");
    case 15: return QStringLiteral("خودخواه");
    case 16: return QStringLiteral("نظم گريز");
    case 17: return QStringLiteral("زورگو");
    case 18: return QStringLiteral("همنوا");
    case 19: return QStringLiteral("مخالف خوان");
    case 20: return QStringLiteral("خودخوارساز");
    case 21: return QStringLiteral("گرايش مرزي");
    case 22: return QStringLiteral("نگراني هاي ابراز شده");
    case 23: return QStringLiteral("آشفتگي هويت");
    case 24: return QStringLiteral("ناارزنده ساز");
    case 25: return QStringLiteral("عدم تائيد بدن");
    case 26: return QStringLiteral("نارضايتي جنسي");
    case 27: return QStringLiteral("نا امني از همسالان");
    case 28: return QStringLiteral("عدم حساسيت اجتماعي");
    case 29: return QStringLiteral("اختلاف خانوادگي");
    case 30: return QStringLiteral("سوء استفاده كودكي");
    case 31: return QStringLiteral("نشانگان باليني");
    case 32: return QStringLiteral("كژكاري هاي خوردن");
    case 33: return QStringLiteral("استعداد سوء مصرف مواد");
    case 34: return QStringLiteral("آمادگي انحراف");
    case 35: return QStringLiteral("گرايش تكانشگري");
    case 36: return QStringLiteral("تمايل خودكشي");
    case 37: return QStringLiteral("عاطفه افسرده");
    case 38: return QStringLiteral("احساسات اضطرابي");
    case 39: return QStringLiteral("Y");
    case 40: return QStringLiteral("Z");
    case 263: return QStringLiteral("مطلوب بودن");
    case 264: return QStringLiteral("خوارسازي");
    case 266: return QStringLiteral("پايايي:");
    case 267: return QStringLiteral("نمره خام X:");
    case 270: return QStringLiteral("بدون پاسخ:");
    case 273: return QStringLiteral("BR-X:");
    default: break;
    }
    if (index >= 41 && index <= 67)
        return QString::fromLatin1(kScaleCodes[index - 41]);
    return {};
}

// Top edge of scale row k: three groups, each under its own heading.
int scaleRowTop(int k)
{
    if (k < 12)
        return 1875 + k * kRowStep;
    if (k < 20)
        return 5130 + (k - 12) * kRowStep;
    return 7335 + (k - 20) * kRowStep;
}

}  // namespace

bool ScoreSheetView::isFixedCaption(int index)
{
    return (index >= 0 && index <= 67) || index == 263 || index == 264 || index == 266 || index == 267 ||
           index == 270 || index == 273;
}

QString ScoreSheetView::fixedCaption(int index)
{
    return isFixedCaption(index) ? caption(index) : QString();
}

ScoreSheetView::ScoreSheetView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ScoreSheet"));
    for (int i = 0; i < kCellCount; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Lbl1(%1)").arg(i));
        label->setText(isFixedCaption(i) ? caption(i) : QStringLiteral("0"));
        label->setLayoutDirection(Qt::RightToLeft);
        m_cells[i] = label;
    }
    placeCells();
}

void ScoreSheetView::placeCells()
{
    const QFont value = Fonts::font(Fonts::kNazanin, 12, true);
    const QFont name = Fonts::font(Fonts::kNazanin, 9.75, true);
    const QFont group = Fonts::font(Fonts::kNazanin, 11.25, true);
    auto put = [this](int index, int left, int top, int width, int height, const QFont& font, Qt::Alignment align) {
        QLabel* l = m_cells[index];
        l->setGeometry(px(left), px(top), px(width), px(height));
        l->setFont(font);
        l->setAlignment(align | Qt::AlignVCenter);
        l->setWordWrap(height > kCellHeight);
    };
    const Qt::Alignment centre = Qt::AlignHCenter;
    const Qt::Alignment right = Qt::AlignRight;

    // Heading band and the correction headings.
    put(0, kCodeLeft, 270, kCellWidth, 600, name, centre);
    put(1, kFinalLeft, 270, kCellWidth + 100, 600, name, centre);
    put(6, kInitialLeft, 270, kCellWidth + 100, 600, name, centre);
    put(7, kRawLeft, 270, kCellWidth + 100, 600, name, centre);
    put(8, kNamesLeft, 270, kNamesWidth, 400, name, centre);
    put(2, kAfterDcLeft, 1335, kCellWidth + 200, 600, name, centre);
    put(3, kAfterDdLeft, 1335, kCellWidth + 200, 600, name, centre);
    put(4, kAfterAdLeft, 1335, kCellWidth + 200, 600, name, centre);
    put(5, kAfterXLeft, 1335, kCellWidth + 200, 600, name, centre);
    put(9, kNamesLeft, 1500, kNamesWidth, 330, group, right);
    put(22, kNamesLeft, 4770, kNamesWidth, 330, group, right);
    put(31, kNamesLeft, 7005, kNamesWidth, 330, group, right);

    // Y and Z rows: raw, initial and final only.
    const struct { int code, name, raw, initial, final, top; } yz[] = {
        {39, 263, 259, 261, 257, 690},
        {40, 264, 260, 262, 258, 1000},
    };
    for (const auto& r : yz) {
        put(r.code, kCodeLeft, r.top, kCellWidth, kCellHeight, value, centre);
        put(r.name, kNamesLeft, r.top, kNamesWidth, kCellHeight, name, right);
        put(r.raw, kRawLeft, r.top, kCellWidth, kCellHeight, value, centre);
        put(r.initial, kInitialLeft, r.top, kCellWidth, kCellHeight, value, centre);
        put(r.final, kFinalLeft, r.top, kCellWidth, kCellHeight, value, centre);
    }

    const int columnLefts[7] = {kRawLeft, kInitialLeft, kAfterXLeft, kAfterAdLeft, kAfterDdLeft, kAfterDcLeft, kFinalLeft};
    for (int k = 0; k < kScaleCount; ++k) {
        const int top = scaleRowTop(k);
        put(41 + k, kCodeLeft, top, kCellWidth, kCellHeight, value, centre);
        put(kNameCell[k], kNamesLeft, top, kNamesWidth, kCellHeight, name, right);
        for (int column = 0; column < 7; ++column)
            put(68 + 27 * column + k, columnLefts[column], top, kCellWidth, kCellHeight, value, centre);
    }

    // Single values, each caption to the right of its number, and the verdict below them.
    const struct { int number, caption, top; } singles[] = {
        {265, 266, 7425}, {268, 267, 7800}, {272, 273, 8130}, {269, 270, 8415}};
    for (const auto& s : singles) {
        put(s.number, 11250, s.top, kCellWidth, kCellHeight, value, centre);
        put(s.caption, 12100, s.top, 1880, kCellHeight, name, right);
    }
    put(279, 11250, 8745, 2730, 400, value, right);

    for (int hidden : {271, 274, 275, 276, 277, 278})
        m_cells[hidden]->hide();

    // Frames: the whole grid and the main value columns.
    auto frame = [this](int left, int top, int width, int height) {
        auto* f = new QFrame(this);
        f->setFrameShape(QFrame::Box);
        f->setGeometry(px(left), px(top), px(width), px(height));
        f->lower();
    };
    frame(100, 200, kNamesLeft + kNamesWidth - 50, 9200);
    for (int left : {kRawLeft, kInitialLeft, kAfterXLeft, kAfterDdLeft, kFinalLeft})
        frame(left - 20, 200, kCellWidth + 40, 9200);
}

QSize ScoreSheetView::sizeHint() const
{
    return {px(14100), px(9500)};
}

QString ScoreSheetView::cell(int index) const
{
    return m_cells.at(index)->text();
}

void ScoreSheetView::setCell(int index, const QString& text)
{
    m_cells.at(index)->setText(text);
}

void ScoreSheetView::fill(int first, int last, const QString& text)
{
    for (int i = first; i <= last; ++i)
        m_cells.at(i)->setText(text);
}

void ScoreSheetView::setTextColour(const QColor& colour)
{
    for (QLabel* l : m_cells) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, colour);
        l->setPalette(p);
    }
}
