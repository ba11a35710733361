/*
 * Shows one examinee's scored profile in a fixed-size, right-to-left window laid out from twip
 * coordinates, with a raw score, a base rate and a teal bar for each scale, plus the unanswered
 * and reliability counts, a verdict and a personality code line. open() replaces any earlier
 * window, and the constructor then builds the widgets, fills them from the handed-off run and
 * reads the saved interpretation. The interpretation panel, hidden over the bars, lets the user
 * build, reload, edit and save a text, and Tab cycles within it. Print and Word export first
 * restyle the window, wait on a single-shot timer so it can repaint, grab it and pass a snapshot
 * to the output callbacks. Each path that calls out checks afterwards that the window still exists
 * before it restores anything.
 */
#include "FrmProfile2.h"

#include "Fonts.h"
#include "InterpretationText.h"
#include "MainWindow.h"
#include "NumberText.h"
#include "PersonalityCode.h"
#include "ProfileBars.h"
#include "ProfileOutputs.h"
#include "ScoreCells.h"
#include "ThemePainting.h"
#include "Twips.h"
#include "UpdateNotice.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>

namespace {

// The window's own texts. The scale names are the profile's spelling; the results window
// and the interpretation text spell some scales differently, and each keeps its own.
namespace Texts {
const QString kTitle = QStringLiteral("TORV - پرسشنامه نوجوانان");
const QString kNamesHeading = QStringLiteral("مقياسها ");
const QString kCodeHeading = QStringLiteral("نشانه");
const QString kRawHeading = QStringLiteral("نمره خام");
const QString kBaseRateHeading = QStringLiteral("BR");
const QString kGroupHeading = QStringLiteral("نشانگان");
const QString kReliability = QStringLiteral("V V =");
const QString kUnanswered = QStringLiteral("بدون پاسخ=");
const QString kCodeLine = QStringLiteral("PERSONALITY CODE:");

const QString kExit = QStringLiteral("خروج");
const QString kPrint = QStringLiteral("پرينت");
const QString kWordExport = QStringLiteral("خروجي Word ");
const QString kInterpretation = QStringLiteral("تفسير");
const QString kNewInterpretation = QStringLiteral("تفسير جديد");
const QString kSavedInterpretation = QStringLiteral("تفسير ذخيره شده");
const QString kSave = QStringLiteral("ذخيره تفسير");
const QString kClose = QStringLiteral("بستن");
const QString kFacetReport = QStringLiteral("پرينت تاورين");

const QString kSaved = QStringLiteral("تفسير ذخيره شد");
const QString kSavedTitle = QStringLiteral("ذخيره");
const QString kSaveFailed = QStringLiteral("تفسير ذخيره نشد و متن ذخيره شده قبلي تغيير نكرد.");
const QString kBuildFailed = QStringLiteral("تفسير جديد ساخته نشد.");
const QString kReadFailed = QStringLiteral("تفسير ذخيره شده اين آزمودني خوانده نشد.");
}  // namespace Texts

// One profile row: its Latin code, shown in both code columns, and its name, shown in the name
// column.
struct RowText {
    const char* code;
    QString name;
};

// Indexed by profile row, in the same order as profileRows() returns the scores and as kGroups
// counts them, so row 20 is F and row 24 is BB.
const RowText kRows[ScoreRun::kProfileRowCount] = {
    {"X", QStringLiteral("خود افشايي")},
    {"Y", QStringLiteral("مطلوب بودن")},
    {"Z", QStringLiteral("خوارسازي")},
    {"1", QStringLiteral("درونگرا")},
    {"2A", QStringLiteral("اجتنابي")},
    {"2B", QStringLiteral("غمگين")},
    {"3", QStringLiteral("مطيع")},
    {"4", QStringLiteral("نمايشي")},
    {"5", QStringLiteral("خودخواه")},
    {"6A", QStringLiteral("نظم گريز")},
    {"6B", QStringLiteral("زورگو")},
    {"7", QStringLiteral("همنوا")},
    {"8A", QStringLiteral("مخالف خوان")},
    {"8B", QStringLiteral("خودخوار ساز")},
    {"9", QStringLiteral("گرايش مرزي")},
    {"A", QStringLiteral("آشفتگي هويت")},
    {"B", QStringLiteral("ناارزنده ساز")},
    {"C", QStringLiteral("عدم تاييد بدن")},
    {"D", QStringLiteral("نارضايتي جنسي")},
    {"E", QStringLiteral("ناامني از همسالان")},
    {"F", QStringLiteral("عدم حساسيت اجتماعي")},
    {"G", QStringLiteral("اختلاف خانوادگي")},
    {"H", QStringLiteral("سوء استفاده كودكي")},
    {"AA", QStringLiteral("كژكاري هاي خوردن")},
    {"BB", QStringLiteral("استعداد سوء مصرف مواد")},
    {"CC", QStringLiteral("آمادگي انحراف")},
    {"DD", QStringLiteral("گرايش تكانشگري")},
    {"EE", QStringLiteral("احساسات اضطرابي")},
    {"FF", QStringLiteral("عاطفه سرد")},
    {"GG", QStringLiteral("تمايل خودكشي")},
};

// The group headings in the left margin, each beside its rows.
struct Group {
    // The index of the group's first row in kRows, and how many rows follow from it.
    int first;
    int count;
    QString heading;
};
// The ranges run on without gaps or overlap, 0–2, 3–14, 15–22 and 23–29, which covers all 30
// entries of kRows.
const Group kGroups[] = {
    {0, 3, QStringLiteral("فهرست هاي اصلاحي")},
    {3, 12, QStringLiteral("الگوهاي  شخصيت  ")},
    {15, 8, QStringLiteral("نگراني هاي ابرازشده")},
    {23, 7, QStringLiteral("نشانگان  باليني   ")},
};

// The design, in twips.
constexpr int kClientWidth = 11280;
constexpr int kClientHeight = 9690;
constexpr int kLeft = 2300;
constexpr int kTop = 150;
constexpr int kMargin = 120;
constexpr int kRowTop = 1425;
constexpr int kRowPitch = 255;
constexpr int kRowHeight = 240;
constexpr int kCodeLeft = 1500;
constexpr int kRawLeft = 2070;
constexpr int kBaseRateLeft = 2655;
constexpr int kNameLeft = 9150;
constexpr int kNameRight = 10515;
constexpr int kRightCodeLeft = 10530;
constexpr int kHeadingTop = 1170;
constexpr int kMarkWidth = 300;
constexpr int kBottomTop = 9165;
constexpr int kButtonWidth = 1320;  // "خروجي Word " needs the room in the installed face
constexpr int kButtonHeight = 420;
constexpr int kButtonGap = 60;

const QColor kBarColour(0, 128, 128);
const QColor kMarkText(255, 255, 255);

// Each of x, y, width and height goes through twips() on its own, so one rectangle in the design
// yields one pixel rectangle.
QRect inPixels(const QRect& twipsRect)
{
    return {twips(twipsRect.x()), twips(twipsRect.y()), twips(twipsRect.width()), twips(twipsRect.height())};
}

// Rows stand kRowPitch apart but are only kRowHeight tall, which leaves a 15-twip gap; row 3, for
// example, starts at 1425 + 3 × 255 = 2190.
int rowTop(int row)
{
    return kRowTop + row * kRowPitch;
}

// Alignments meant as seen, not mirrored by the right-to-left layout.
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter;
constexpr Qt::Alignment kLeftSide = Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

}  // namespace

// Builds the window through the window registry under kName and then gives it the program's output
// callbacks; these are set after construction, so nothing in the constructor can trigger an
// output.
FrmProfile2* FrmProfile2::open(const std::shared_ptr<AppContext>& context, const ScoredExaminee& run,
                               std::shared_ptr<const ReferenceTables> tables)
{
    // A window of an earlier hand-off belongs to that examinee. It closes as the user would
    // close it, and goes at once, so the new one is not taken for it.
    if (QPointer<QWidget> earlier = context->windows->find(kName)) {
        earlier->close();
        delete earlier.data();
    }
    // The factory lambda captures by reference and moves the tables, so it must run within this
    // call, before tables goes out of scope.
    auto* window = static_cast<FrmProfile2*>(context->windows->open(
        kName, [&] { return new FrmProfile2(context, run, std::move(tables)); }));
    window->setOutputs(ProfileOutputs::forProgram(context));
    return window;
}

// The order matters: buildUi() creates m_panel before restoreThemeColour() colours it, and fill()
// needs the labels that buildUi() made.
FrmProfile2::FrmProfile2(std::shared_ptr<AppContext> context, ScoredExaminee run,
                         std::shared_ptr<const ReferenceTables> tables, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_context(std::move(context)),
      m_handedOff(std::move(run)),
      m_tables(std::move(tables))
{
    setObjectName(kName);
    setWindowTitle(QString());
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(twips(kClientWidth), twips(kClientHeight));
    move(twips(kLeft), twips(kTop));

    m_reportTimer = new QTimer(this);
    m_reportTimer->setObjectName(QStringLiteral("Timer1"));
    m_exportTimer = new QTimer(this);
    m_exportTimer->setObjectName(QStringLiteral("Timer2"));
    // Both timers fire once, after the context's capture interval, so a capture happens only once
    // the restyled window has had time to repaint.
    for (QTimer* timer : {m_reportTimer, m_exportTimer}) {
        timer->setSingleShot(true);
        timer->setInterval(m_context->intervals.capture);
    }
    connect(m_reportTimer, &QTimer::timeout, this, &FrmProfile2::finishProfileReport);
    connect(m_exportTimer, &QTimer::timeout, this, &FrmProfile2::finishWordExport);

    buildUi();
    // Only the background takes the theme; bars, labels and buttons keep their own colours.
    restoreThemeColour();
    fill();
    readSavedInterpretation();
}

FrmProfile2::~FrmProfile2() = default;

void FrmProfile2::buildUi()
{
    // Every label, frame, bar and button is a child of this panel, so colouring the panel
    // recolours the whole background at once.
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("Resizer1"));
    m_panel->setGeometry(rect());
    buildHeader();
    buildRows();
    buildBottom();
    buildPanel();
}

QLabel* FrmProfile2::addLabel(const QString& text, const QRect& twipsRect, Qt::Alignment alignment,
                              const QFont& font, const QString& objectName)
{
    auto* label = new QLabel(text, m_panel);
    label->setGeometry(inPixels(twipsRect));
    label->setAlignment(alignment);
    label->setFont(font);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    return label;
}

void FrmProfile2::buildHeader()
{
    // The title box spans the width inside the margins; the label inside it is inset by 30 twips
    // on each side so that it does not cover the box's border.
    const QRect titleRect(kMargin, 60, kClientWidth - 2 * kMargin, 540);
    m_titleFrame = new QFrame(m_panel);
    m_titleFrame->setObjectName(QStringLiteral("Shape3(18)"));
    m_titleFrame->setFrameShape(QFrame::Box);
    m_titleFrame->setGeometry(inPixels(titleRect));
    m_title = addLabel(Texts::kTitle, titleRect.adjusted(30, 30, -30, -30), kCentre,
                       Fonts::font(Fonts::kNazanin, 16, true), QStringLiteral("Label2"));

    // The counts on the right, read from the right: label, then its value.
    const QFont countFont = Fonts::font(Fonts::kNazanin, 11, true);
    const QFont valueFont = Fonts::font(Fonts::kMsSansSerif, 8.25, true);
    addLabel(Texts::kUnanswered, {9600, 660, 1560, 270}, kRight, countFont);
    m_unanswered = addLabel(QString(), {8985, 660, 600, 270}, kCentre, valueFont, QStringLiteral("lblSID(0)"));
    // The reliability caption mixes Latin letters and '=' and is laid out left to right, so it
    // reads as written.
    auto* reliability = addLabel(Texts::kReliability, {7200, 660, 900, 270}, kRight, valueFont);
    reliability->setLayoutDirection(Qt::LeftToRight);
    m_reliability = addLabel(QString(), {8100, 660, 600, 270}, kCentre, valueFont, QStringLiteral("lblSID(8)"));

    // The code line is written in Latin letters and markers, left to right.
    auto* codeLabel = addLabel(Texts::kCodeLine, {kMargin, 945, 1800, 255}, kLeftSide, valueFont);
    m_code = addLabel(QString(), {1950, 945, kClientWidth - kMargin - 1950, 255}, kLeftSide, valueFont,
                      QStringLiteral("lblSID(10)"));
    for (QLabel* label : {codeLabel, m_code})
        label->setLayoutDirection(Qt::LeftToRight);

    const QFont headingFont = Fonts::font(Fonts::kNazanin, 10, true);
    addLabel(Texts::kGroupHeading, {105, kHeadingTop, 1350, kRowHeight}, kCentre, headingFont);
    addLabel(Texts::kCodeHeading, {1440, kHeadingTop, 660, kRowHeight}, kCentre, headingFont);
    addLabel(Texts::kRawHeading, {2025, kHeadingTop, 660, kRowHeight}, kCentre, headingFont);
    addLabel(Texts::kBaseRateHeading, {2685, kHeadingTop, 330, kRowHeight}, kCentre, valueFont);
    addLabel(Texts::kNamesHeading, {9300, kHeadingTop, kNameRight - 9300, kRowHeight}, kRight, headingFont);
    // The axis marks, each over the point where a bar of that base rate ends.
    for (int i = 0; i < 5; ++i) {
        const int at = ProfileBars::kLeft + ProfileBars::kMarkWidths[i];
        QLabel* mark = addLabel(QString::number(ProfileBars::kMarks[i]),
                                {at - kMarkWidth / 2, kHeadingTop, kMarkWidth, kRowHeight}, kCentre, valueFont);
        ThemePainting::setBackground(mark, kBarColour);
        ThemePainting::setText(mark, kMarkText);
    }
}

void FrmProfile2::buildRows()
{
    const QFont valueFont = Fonts::font(Fonts::kMsSansSerif, 8.25, true);
    for (int i = 0; i < ScoreRun::kProfileRowCount; ++i) {
        const int top = rowTop(i);
        const QString code = QString::fromLatin1(kRows[i].code);
        addLabel(code, {kCodeLeft, top, 540, kRowHeight}, kCentre, valueFont, QStringLiteral("lblsclaen(%1)").arg(i));
        m_raw[i] = addLabel(QString(), {kRawLeft, top, 540, kRowHeight}, kCentre, valueFont,
                            QStringLiteral("brnk(%1)").arg(i));
        m_baseRate[i] = addLabel(QString(), {kBaseRateLeft, top, 420, kRowHeight}, kCentre, valueFont,
                                 QStringLiteral("brn(%1)").arg(i));

        // Each bar starts with zero width; drawBars() sets the width later from the base rate.
        m_bars[i] = new QWidget(m_panel);
        m_bars[i]->setObjectName(QStringLiteral("shpr(%1)").arg(i));
        ThemePainting::setBackground(m_bars[i], kBarColour);
        // The bar is centred vertically in its row by splitting the height it does not use equally
        // above and below.
        m_bars[i]->setGeometry(twips(ProfileBars::kLeft), twips(top + (kRowHeight - ProfileBars::kHeight) / 2), 0,
                               twips(ProfileBars::kHeight));

        // F and BB have the longest names and a smaller type, made smaller still where the
        // installed face is wider than the column allows, so that no name is cut off.
        const bool small = i == 20 || i == 24;
        QLabel* name = addLabel(kRows[i].name, {kNameLeft, top, kNameRight - kNameLeft, kRowHeight}, kRight,
                                Fonts::font(Fonts::kTahoma, small ? 6.75 : 8.25), QStringLiteral("lblscale(%1)").arg(i));
        // Runs only for the two small names: it removes 0.25 pt at a time until the name fits its
        // label or the size is no longer above 5, so from 6.75 pt it takes at most seven steps.
        for (QFont font = name->font(); small && name->sizeHint().width() > name->width() && font.pointSizeF() > 5;) {
            font.setPointSizeF(font.pointSizeF() - 0.25);
            name->setFont(font);
        }
        addLabel(code, {kRightCodeLeft, top, kClientWidth - kMargin - kRightCodeLeft, kRowHeight}, kCentre, valueFont);
    }
    // Each group of rows is framed, its heading in the left margin.
    const QFont headingFont = Fonts::font(Fonts::kNazanin, 10, true);
    for (const Group& group : kGroups) {
        // Each box begins 8 twips above its first row and reaches to the bottom of its last pitch;
        // for the personality group that is top 2190 − 8 = 2182 and height 12 × 255 + 8 = 3068.
        const QRect box(105, rowTop(group.first) - 8, kClientWidth - 210, group.count * kRowPitch + 8);
        auto* frame = new QFrame(m_panel);
        frame->setFrameShape(QFrame::Box);
        frame->setGeometry(inPixels(box));
        // Sends the frame behind the labels and bars made before it, so the box does not hide
        // them.
        frame->lower();
        QLabel* heading = addLabel(group.heading, {box.x() + 15, box.y(), 1350, box.height()}, kCentre, headingFont);
        heading->setWordWrap(true);
    }
}

void FrmProfile2::buildBottom()
{
    m_verdict = addLabel(QString(), {kMargin, 9135, 4080, 480}, kCentre, Fonts::font(Fonts::kNazanin, 12, true),
                         QStringLiteral("lblNat"));

    // From the right edge: interpretation, print, export, facet report, exit.
    const PanelButton buttons[] = {
        {3, Texts::kInterpretation, [this] {
             m_interpretationPanel->show();
             m_interpretationPanel->raise();
         }},
        {1, Texts::kPrint, [this] { startProfileReport(); }},
        {2, Texts::kWordExport, [this] { startWordExport(); }},
        {8, Texts::kFacetReport, [this] { runFacetReport(); }},
        {0, Texts::kExit, [this] { close(); }},
    };
    // Buttons are placed from the right edge leftwards, each 1320 twips wide with a 60-twip gap:
    // the first spans 9840–11160 and the second ends at 9780.
    int right = kClientWidth - kMargin;
    for (const PanelButton& b : buttons) {
        m_bottomButtons << addButton(m_panel, b, {right - kButtonWidth, kBottomTop, kButtonWidth, kButtonHeight});
        right -= kButtonWidth + kButtonGap;
    }
}

QPushButton* FrmProfile2::addButton(QWidget* parent, const PanelButton& button, const QRect& twipsRect)
{
    auto* pushButton = new QPushButton(button.caption, parent);
    pushButton->setObjectName(QStringLiteral("PButton1(%1)").arg(button.index));
    pushButton->setFont(Fonts::font(Fonts::kNazanin, 11, true));
    pushButton->setAutoDefault(false);
    pushButton->setGeometry(inPixels(twipsRect));
    connect(pushButton, &QPushButton::clicked, this, button.action);
    return pushButton;
}

void FrmProfile2::buildPanel()
{
    // Over the bars; hidden until asked for.
    m_interpretationPanel = new QGroupBox(m_panel);
    m_interpretationPanel->setObjectName(QStringLiteral("GroupBox1"));
    m_interpretationPanel->setGeometry(inPixels({1305, 1335, 8655, 6915}));
    m_interpretationPanel->setAutoFillBackground(true);
    m_interpretationPanel->hide();

    const QRect editorRect(360, 210, 7935, 5955);
    m_editor = new QPlainTextEdit(m_interpretationPanel);
    m_editor->setObjectName(QStringLiteral("FlatEdit1"));
    m_editor->setGeometry(inPixels(editorRect));
    m_editor->setFont(Fonts::font(Fonts::kNazanin, 12));
    m_editor->setLayoutDirection(Qt::RightToLeft);
    // An interpretation has no use for tab characters; Tab reaches the panel's buttons instead.
    m_editor->setTabChangesFocus(true);
    // The editor comes first in the focus ring, followed by the four panel buttons in the order
    // they are added below.
    m_panelFocusRing = {m_editor};
    // Every paragraph right to left and against the right edge, whatever letter it starts with.
    QTextOption paragraphs = m_editor->document()->defaultTextOption();
    paragraphs.setTextDirection(Qt::RightToLeft);
    paragraphs.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    m_editor->document()->setDefaultTextOption(paragraphs);

    // Under the editor, from its right edge.
    const PanelButton buttons[] = {
        {4, Texts::kNewInterpretation, [this] { buildInterpretation(); }},
        {5, Texts::kSavedInterpretation, [this] { setEditorText(m_savedInterpretation); }},
        {6, Texts::kSave, [this] { saveInterpretation(); }},
        {7, Texts::kClose, [this] { m_interpretationPanel->hide(); }},
    };
    constexpr int width = 1650;
    // QRect::right() is x + width − 1, so adding one gives the editor's true right edge, 8295; the
    // buttons start at 6165 + 135 = 6300 and end at 6750, inside the panel's 6915-twip height.
    int right = editorRect.right() + 1;
    for (const PanelButton& b : buttons) {
        m_panelFocusRing << addButton(m_interpretationPanel, b, {right - width, editorRect.bottom() + 1 + 135, width, 450});
        right -= width + kButtonGap;
    }
}

// Inside the visible interpretation panel, Tab and Shift+Tab move only among the editor and its
// buttons, wrapping at the ends and passing over hidden or disabled ones; anywhere else the
// default focus chain applies.
bool FrmProfile2::focusNextPrevChild(bool next)
{
    const auto at = m_panelFocusRing.indexOf(focusWidget());
    if (at < 0 || !m_interpretationPanel->isVisible())
        return QWidget::focusNextPrevChild(next);
    const auto count = m_panelFocusRing.size();
    for (qsizetype step = 1; step < count; ++step) {
        // Going backwards, stepping count − step places forward equals stepping step places back:
        // with five entries and focus on the editor at index 0, one step back gives (0 + 4) % 5 =
        // 4, the last button.
        QWidget* candidate = m_panelFocusRing[(at + (next ? step : count - step)) % count];
        if (candidate->isVisible() && candidate->isEnabled()) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // If no other entry can take focus, the key is still used up, so focus stays where it is
    // rather than leaving the panel.
    return true;
}

void FrmProfile2::fill()
{
    // The base-rate labels must be filled first, because drawBars() and scaleBaseRates() read
    // their text back rather than reading the run.
    const auto rows = m_handedOff.run.profileRows();
    for (int i = 0; i < ScoreRun::kProfileRowCount; ++i) {
        m_raw[i]->setText(rows[i].raw);
        m_baseRate[i]->setText(rows[i].baseRate);
    }
    m_unanswered->setText(m_handedOff.run.cell(ScoreCells::kUnansweredCount));
    m_reliability->setText(m_handedOff.run.cell(ScoreCells::kReliabilityCount));
    m_verdict->setText(m_handedOff.run.verdict());
    drawBars();
    m_code->setText(PersonalityCode::line(scaleBaseRates(), m_tables->rankings));
}

void FrmProfile2::drawBars()
{
    for (int i = 0; i < ScoreRun::kProfileRowCount; ++i) {
        // The label text is turned into a number and then into a bar width in twips, which is
        // rounded before being turned into pixels.
        const std::optional<float> width = ProfileBars::width(NumberText::value(m_baseRate[i]->text()));
        // A base rate between two bands leaves the bar as it was.
        if (!width)
            continue;
        m_bars[i]->resize(twips(qRound(*width)), m_bars[i]->height());
    }
}

// Takes the 27 scale rows, from index 3 onwards, leaving out the three corrective rows X, Y and Z;
// both the personality code and a new interpretation are built from this list.
std::array<QString, 27> FrmProfile2::scaleBaseRates() const
{
    std::array<QString, 27> rates;
    for (int row = 0; row < 27; ++row)
        rates[row] = m_baseRate[3 + row]->text();
    return rates;
}

QString FrmProfile2::personalityCode() const
{
    return m_code->text();
}

// If the lookup fails, a message is shown and the saved interpretation stays empty; it also stays
// empty when no record is found for the examinee's code.
void FrmProfile2::readSavedInterpretation()
{
    const auto found = m_context->userDb->examinees().findByCode(m_handedOff.examinee.code);
    if (!found.ok()) {
        m_context->dialogs->failure(this, Texts::kReadFailed, found.error());
        return;
    }
    if (found.value())
        m_savedInterpretation = found.value()->taf;
}

QString FrmProfile2::editorText() const
{
    // The editor keeps lines as blocks; the program's texts break lines with CR LF. The raw
    // text keeps every other character as typed (no-break spaces included).
    QString text = m_editor->document()->toRawText();
    // Both the block separators and the soft line breaks become CR LF, so the saved text reads
    // back with the same line breaks.
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text;
}

void FrmProfile2::setEditorText(const QString& text)
{
    m_editor->setPlainText(text);
}

// Replaces the editor's text only when building succeeds; on failure the user's current text is
// left as it was.
void FrmProfile2::buildInterpretation()
{
    const InterpretationText::Built built =
        InterpretationText::build(scaleBaseRates(), m_unanswered->text(), *m_tables);
    if (!built.problem.isEmpty()) {
        m_context->dialogs->failure(this, Texts::kBuildFailed, built.problem);
        return;
    }
    setEditorText(built.text);
}

void FrmProfile2::saveInterpretation()
{
    const QString text = editorText();
    // The kept copy is updated only after the database accepts the text, so the reload button and
    // the snapshots always carry what is stored.
    const Status saved = m_context->userDb->examinees().saveInterpretation(m_handedOff.examinee.code, text);
    if (!saved.ok()) {
        m_context->dialogs->failure(this, Texts::kSaveFailed, saved.error());
        return;
    }
    m_savedInterpretation = text;
    m_context->dialogs->message(this, Texts::kSaved, Texts::kSavedTitle, Dialogs::Icon::None);
}

QImage FrmProfile2::grabClientArea()
{
    return grab().toImage();
}

void FrmProfile2::setBottomButtonsVisible(bool visible)
{
    for (QPushButton* button : std::as_const(m_bottomButtons))
        button->setVisible(visible);
}

void FrmProfile2::setPanelColour(const QColor& colour)
{
    ThemePainting::setBackground(m_panel, colour);
}

void FrmProfile2::restoreThemeColour()
{
    setPanelColour(m_context->theme->colour(ThemeService::Role::Background));
}

// The picture is taken on a white background without the bottom buttons; the title and its box are
// left out only for the profile report.
void FrmProfile2::prepareCapture(Capture kind)
{
    // The update notice must not stand in the picture, nor over the report.
    UpdateNotice::close(*m_context->windows);
    setPanelColour(Qt::white);
    setBottomButtonsVisible(false);
    if (kind == Capture::ProfileReport) {
        m_titleFrame->hide();
        m_title->hide();
    }
}

// The snapshot carries the saved interpretation, not the editor's current text, so unsaved edits
// do not reach the outputs.
ProfileSnapshot FrmProfile2::snapshot(const QImage& capture) const
{
    return {identityLine(), m_savedInterpretation, capture, m_handedOff.run.facets()};
}

void FrmProfile2::startProfileReport()
{
    prepareCapture(Capture::ProfileReport);
    // The picture is taken a moment later, once the window has repainted itself so.
    m_reportTimer->start();
}

void FrmProfile2::finishProfileReport()
{
    // Stopping the timer covers a direct call as well as a timeout, so a still-pending shot cannot
    // take a second picture.
    m_reportTimer->stop();
    m_captured = grabClientArea();
    // The output callback may close or delete this window; the guard stops any member from being
    // touched afterwards.
    const QPointer<FrmProfile2> alive(this);
    if (m_outputs.profileReport)
        m_outputs.profileReport(*this, snapshot(m_captured));
    if (!alive)
        return;
    // Undoes everything that prepareCapture() did for the profile report: the background, the
    // buttons and the title with its box.
    restoreThemeColour();
    setBottomButtonsVisible(true);
    m_titleFrame->show();
    m_title->show();
}

void FrmProfile2::startWordExport()
{
    prepareCapture(Capture::WordExport);
    m_exportTimer->start();
}

void FrmProfile2::finishWordExport()
{
    m_captured = grabClientArea();
    m_exportTimer->stop();
    // The theme colour comes back before the callback runs, so anything the callback shows finds
    // the window in its normal colours; the buttons return only if the window survives.
    restoreThemeColour();
    const QPointer<FrmProfile2> alive(this);
    if (m_outputs.wordExport)
        m_outputs.wordExport(*this, snapshot(m_captured));
    if (alive)
        setBottomButtonsVisible(true);
}

// No timer and no new picture: the snapshot takes whatever m_captured holds from the last print or
// Word export, and the panel is hidden first so it does not cover the profile.
void FrmProfile2::runFacetReport()
{
    m_interpretationPanel->hide();
    UpdateNotice::close(*m_context->windows);
    setBottomButtonsVisible(false);
    m_title->hide();
    const QPointer<FrmProfile2> alive(this);
    if (m_outputs.facetReport)
        m_outputs.facetReport(*this, snapshot(m_captured));
    if (!alive)
        return;
    setBottomButtonsVisible(true);
    m_title->show();
}

// Stopping both timers keeps a pending finish step from grabbing or restyling the window after it
// has closed; the main window is re-enabled whenever this window closes.
void FrmProfile2::closeEvent(QCloseEvent* event)
{
    // A pending output goes with the window.
    m_reportTimer->stop();
    m_exportTimer->stop();
    MainWindow::setEnabled(*m_context->windows, true);
    event->accept();
}
