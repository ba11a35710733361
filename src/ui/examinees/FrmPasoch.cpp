/*
 * Lets the user type an examinee's paper answer sheet into a grid of one-character boxes and
 * writes it to the answer store. Picking a row in the examinee list first commits anything still
 * pending for the examinee shown so far, hides the sheet and starts a single-shot timer. When the
 * timer fires, loadSheet makes sure the examinee's answer rows exist, reads them into m_answers
 * and shows the sheet. Edits from the boxes land in m_answers, and commit writes them on every
 * fifth edit, on Save, on a change of examinee and when the window closes. m_code is empty
 * whenever no sheet is shown, and commit, the one place that writes, checks it first.
 */
#include "FrmPasoch.h"

#include "AnswerEntry.h"
#include "ElidedTextTips.h"
#include "Fonts.h"
#include "NumberText.h"
#include "Placement.h"
#include "ThemePainting.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The window's own texts.
namespace Texts {
const QString kCaption = QStringLiteral("پاسخنامه");
const QString kNameColumn = QStringLiteral("نام و نام خانوادگي");
const QString kNameLine = QStringLiteral("نام و نام خانوادگي: ");
const QString kWait = QStringLiteral("لطفا كمي صبر كنيد...");
const QString kLegend =
    QStringLiteral("جهت گزينه درست عدد 1 و گزينه غلط عدد 2 و بدون پاسخ عدد صفر را وارد كنيد");
const QString kSave = QStringLiteral("ذخيره");
const QString kExit = QStringLiteral("خروج");
const QString kSaved = QStringLiteral("ذخيره شد");
const QString kMessageTitle = QStringLiteral("پيام");
const QString kCommitFailed = QStringLiteral("پاسخ ها ذخيره نشد.");
const QString kListFailed = QStringLiteral("فهرست آزمودني ها خوانده نشد.");
const QString kLoadFailed = QStringLiteral("پاسخ هاي اين آزمودني خوانده نشد و پاسخنامه نمايش داده نمي شود.");
}  // namespace Texts

// The sheet is kColumns columns of kRowsPerColumn items, with an empty grid row after the first
// kGapAfterRow rows of each column. buildSheet places item index i in column i / kRowsPerColumn
// and row i % kRowsPerColumn.
constexpr int kColumns = 8;
constexpr int kRowsPerColumn = 20;
constexpr int kGapAfterRow = 10;
constexpr int kGapHeight = 12;
// Small enough that twenty rows, the legend and the buttons fit a laptop screen.
constexpr QSize kBoxSize(26, 22);

// A hidden widget normally gives up its space in the layout; keeping that space lets the name line
// and the sheet appear and disappear without the window reflowing.
void keepRoomWhenHidden(QWidget* widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

// The answer rows are keyed by the code's numeric value in plain digits.
QString answerKey(const QString& code)
{
    return NumberText::text(NumberText::value(code));
}

}  // namespace

FrmPasoch::FrmPasoch(std::shared_ptr<AppContext> context, QWidget* parent)
    : QDialog(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("FrmPasoch"));
    setWindowTitle(Texts::kCaption);
    setLayoutDirection(Qt::RightToLeft);
    setAutoFillBackground(true);

    // Loading waits for this single-shot timer, and pickRow restarts it on every pick, so moving
    // quickly through the list loads only the row that is current when it fires; the wait box is
    // shown in the meantime.
    m_loadTimer = new QTimer(this);
    m_loadTimer->setObjectName(QStringLiteral("Timer1"));
    m_loadTimer->setSingleShot(true);
    m_loadTimer->setInterval(m_context->intervals.answerSheetLoad);
    connect(m_loadTimer, &QTimer::timeout, this, &FrmPasoch::loadSheet);

    buildUi();
    // The list is filled after buildUi because it writes into m_grid.
    loadExamineeList();
}

void FrmPasoch::buildUi()
{
    m_grid = new QTableWidget(0, 1, this);
    m_grid->setObjectName(QStringLiteral("DataGrid1"));
    m_grid->setHorizontalHeaderLabels({Texts::kNameColumn});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAutoFillBackground(true);
    m_grid->setMinimumWidth(220);
    m_grid->setFont(Fonts::font(Fonts::kNazanin, 11));
    ElidedTextTips::install(m_grid);

    m_nameLine = new QLabel(this);
    m_nameLine->setObjectName(QStringLiteral("Label2(0)"));
    m_nameLine->setFont(Fonts::font(Fonts::kNazanin, 12, true));
    keepRoomWhenHidden(m_nameLine);
    m_nameLine->hide();

    // The sheet's place is kept from the start, so the window opens at its full size and
    // does not change as examinees are picked; the wait box stands over the middle of it.
    auto* sheetArea = new QWidget(this);
    m_waitBox = new QGroupBox(sheetArea);
    m_waitBox->setObjectName(QStringLiteral("GroupBox1"));
    auto* waitLayout = new QVBoxLayout(m_waitBox);
    auto* waitText = new QLabel(Texts::kWait, m_waitBox);
    waitText->setAlignment(Qt::AlignCenter);
    waitText->setFont(Fonts::font(Fonts::kNazanin, 14, true));
    waitLayout->addWidget(waitText);
    m_waitBox->setAutoFillBackground(true);
    m_waitBox->hide();

    m_sheet = buildSheet(sheetArea);
    keepRoomWhenHidden(m_sheet);
    m_sheet->hide();
    auto* overlay = new QGridLayout(sheetArea);
    overlay->setContentsMargins(0, 0, 0, 0);
    overlay->addWidget(m_sheet, 0, 0);
    overlay->addWidget(m_waitBox, 0, 0, Qt::AlignCenter);

    m_save = new QPushButton(Texts::kSave, this);
    m_save->setObjectName(QStringLiteral("PushButtonSave"));
    m_exit = new QPushButton(Texts::kExit, this);
    m_exit->setObjectName(QStringLiteral("PushButtonExit"));
    for (QPushButton* button : {m_save, m_exit}) {
        // Enter in an entry box must not press a button.
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setAutoFillBackground(true);
    }
    connect(m_save, &QPushButton::clicked, this, &FrmPasoch::save);
    // Exit goes through reject and so through done, which commits whatever is pending before the
    // window closes.
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_save);
    buttons->addStretch();
    buttons->addWidget(m_exit);

    auto* sheetSide = new QVBoxLayout;
    sheetSide->addWidget(m_nameLine);
    sheetSide->addWidget(sheetArea);
    sheetSide->addStretch();
    sheetSide->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(sheetSide, 1);

    // Only a change of row picks an examinee, because the signal also carries the previous row and
    // a repeat of the same row is ignored.
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) {
                if (row != previousRow)
                    pickRow(row);
            });
}

QFrame* FrmPasoch::buildSheet(QWidget* parent)
{
    auto* sheet = new QFrame(parent);
    sheet->setObjectName(QStringLiteral("Frame1"));
    sheet->setAutoFillBackground(true);
    // Laid out like the paper sheet: items 1 to 20 in the leftmost column.
    sheet->setLayoutDirection(Qt::LeftToRight);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    const QFont digits = Fonts::font(Fonts::kTahoma, 10, true);
    // One validator, owned by the sheet, serves every box. It accepts an empty box or a single 0,
    // 1 or 2, so text that reaches a box without passing the key filter is held to the same
    // characters.
    const auto* validator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[012]?")), sheet);
    for (int index = 0; index < kItems; ++index) {
        const int item = index + 1;
        const int column = index / kRowsPerColumn;
        const int rowInColumn = index % kRowsPerColumn;
        // Rows from kGapAfterRow on move down one grid row so the gap row stays empty. Example:
        // index 37 is item 38, in column 1 at row 17 of that column, which is grid row 18; its
        // label goes in grid column 3 and its box in grid column 4.
        const int gridRow = rowInColumn < kGapAfterRow ? rowInColumn : rowInColumn + 1;

        auto* number = new QLabel(QString::number(item), sheet);
        number->setObjectName(QStringLiteral("LblNummer(%1)").arg(item));
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        number->setFont(digits);
        number->setMinimumWidth(28);
        number->setFixedHeight(kBoxSize.height());

        auto* box = new QLineEdit(sheet);
        box->setObjectName(QStringLiteral("Txt1(%1)").arg(item));
        box->setMaxLength(1);
        box->setValidator(validator);
        box->setAlignment(Qt::AlignCenter);
        box->setFont(digits);
        box->setFixedSize(kBoxSize);
        box->setContextMenuPolicy(Qt::NoContextMenu);
        // The dialog judges each box's key presses in eventFilter before the box sees them.
        box->installEventFilter(this);
        // textEdited is emitted only for the user's edits, not for setText, so filling the boxes
        // in showAnswers is not counted as a change.
        connect(box, &QLineEdit::textEdited, this, [this, item](const QString& text) { entryEdited(item, text); });

        grid->addWidget(number, gridRow, column * 3);
        grid->addWidget(box, gridRow, column * 3 + 1);
        m_numbers[index] = number;
        m_boxes[index] = box;
    }
    // Grid row kGapAfterRow holds no widgets, so this minimum height is what makes the gap
    // visible.
    grid->setRowMinimumHeight(kGapAfterRow, kGapHeight);
    // Every third grid column is empty and separates one item column from the next; the last item
    // column needs none after it.
    for (int column = 0; column + 1 < kColumns; ++column)
        grid->setColumnMinimumWidth(column * 3 + 2, 12);

    m_legend = new QLabel(Texts::kLegend, sheet);
    m_legend->setObjectName(QStringLiteral("Lblanswer1(6)"));
    m_legend->setLayoutDirection(Qt::RightToLeft);
    m_legend->setAlignment(Qt::AlignCenter);
    m_legend->setFont(Fonts::font(Fonts::kNazanin, 12, true));

    auto* layout = new QVBoxLayout(sheet);
    layout->addLayout(grid);
    layout->addWidget(m_legend);
    return sheet;
}

void FrmPasoch::loadExamineeList()
{
    const auto list = m_context->userDb->examinees().listNewestFirst();
    // On failure the grid stays empty, so no examinee can be picked and no sheet is ever shown.
    if (!list.ok()) {
        m_context->dialogs->message(this, Texts::kListFailed + QLatin1Char('\n') + list.error(),
                                    Texts::kMessageTitle, Dialogs::Icon::Critical);
        return;
    }
    m_examinees = list.value();
    // The blocker keeps both filling the grid and clearing the current cell from reaching pickRow,
    // so opening the window loads no sheet.
    const QSignalBlocker blocker(m_grid);
    m_grid->setRowCount(static_cast<int>(m_examinees.size()));
    for (int row = 0; row < m_examinees.size(); ++row)
        m_grid->setItem(row, 0, new QTableWidgetItem(m_examinees[row].fullName));
    // No row counts as picked until the user picks one.
    m_grid->setCurrentCell(-1, -1);
}

void FrmPasoch::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // This runs on every show, so placement and colours are set again whenever the dialog
    // reappears.
    Placement::place(this, parentWidget());
    applyTheme();
}

void FrmPasoch::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Colours are read from the theme again each time the dialog becomes active, so a change made
    // while another window was in front is taken up on return.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        applyTheme();
}

void FrmPasoch::applyTheme()
{
    using Role = ThemeService::Role;
    const QColor text = m_context->theme->colour(Role::Text);
    const QColor background = m_context->theme->colour(Role::Background);
    const QColor buttons = m_context->theme->colour(Role::BottomButtons);

    ThemePainting::setRole(this, QPalette::Window, background);
    ThemePainting::setRole(m_sheet, QPalette::Window, background);
    // Table cells paint with Base rather than Window, so the grid's palette is set directly with
    // both roles and the text colour.
    QPalette gridPalette = m_grid->palette();
    gridPalette.setColor(QPalette::Base, background);
    gridPalette.setColor(QPalette::Window, background);
    gridPalette.setColor(QPalette::Text, text);
    m_grid->setPalette(gridPalette);
    for (QLabel* label : m_numbers)
        ThemePainting::setRole(label, QPalette::WindowText, text);
    ThemePainting::setRole(m_nameLine, QPalette::WindowText, text);
    ThemePainting::setRole(m_legend, QPalette::WindowText, text);
    ThemePainting::setRole(m_save, QPalette::Button, buttons);
    ThemePainting::setRole(m_exit, QPalette::Button, buttons);
}

void FrmPasoch::pickRow(int row)
{
    // What was typed for the examinee shown so far belongs to that examinee.
    commitPending();
    // Until the picked examinee's answers are in, nothing can be typed into any sheet.
    m_code.clear();
    m_sheet->hide();
    // A row outside the list, such as the -1 of a cleared selection, leaves no sheet shown and
    // cancels any load still waiting.
    if (row < 0 || row >= m_examinees.size()) {
        m_loadTimer->stop();
        m_waitBox->hide();
        return;
    }
    m_nameLine->setText(Texts::kNameLine + m_examinees[row].fullName);
    m_nameLine->show();
    m_waitBox->show();
    // start restarts a timer that is already running, so only the last of several quick picks gets
    // loaded.
    m_loadTimer->start();
}

void FrmPasoch::loadSheet()
{
    m_waitBox->hide();
    // The row is read again here instead of being remembered from pickRow, so the loaded sheet
    // always matches the row that is current when the timer fires.
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_examinees.size())
        return;
    const QString key = answerKey(m_examinees[row].code);
    auto answers = m_context->userDb->answers();
    // The rows are created first when missing, so the read that follows finds rows even for an
    // examinee that had none. A failure in either step ends in the same message.
    Status status = answers.ensureAnswerRows(key);
    Result<AnswerSheet> stored = status.ok() ? answers.read(key) : Result<AnswerSheet>(status);
    // On failure m_code stays empty and the sheet stays hidden, so no edit and no commit can reach
    // this examinee.
    if (!stored.ok()) {
        m_context->dialogs->message(this, Texts::kLoadFailed + QLatin1Char('\n') + stored.error(),
                                    Texts::kMessageTitle, Dialogs::Icon::Critical);
        return;
    }
    // m_code is set only once the answers are in; that is what lets entryEdited and commit act.
    m_code = key;
    m_answers = stored.value();
    m_pending = false;
    showAnswers();
    m_sheet->show();
    m_boxes[0]->setFocus();
    m_boxes[0]->selectAll();
}

void FrmPasoch::showAnswers()
{
    // setText does not emit textEdited, so this neither counts changes nor marks anything pending.
    for (int index = 0; index < kItems; ++index)
        m_boxes[index]->setText(AnswerEntry::entryFromStored(m_answers[index]));
}

bool FrmPasoch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        // Only key presses on the answer boxes are judged. A refused key is consumed here, so the
        // box never receives it.
        if (box && !keyAccepted(box, static_cast<QKeyEvent*>(event))) {
            QApplication::beep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool FrmPasoch::keyAccepted(QLineEdit* box, const QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:  // X11 gives it the text DEL, but it clears as Backspace does
        // Either key clears the box's one character wherever the cursor stands.
        if (!box->hasSelectedText())
            box->selectAll();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        return true;
    default:
        break;
    }
    const QString text = key->text();
    if (text.isEmpty())
        return true;  // cursor keys and the like type nothing
    if (text == u"0" || text == u"1" || text == u"2") {
        // A box holds one character: a key always replaces it.
        if (!box->hasSelectedText())
            box->selectAll();
        return true;
    }
    // Any other key that types text, such as a letter or a digit other than 0, 1 or 2, is refused
    // and beeps in eventFilter.
    return false;
}

void FrmPasoch::entryEdited(int item, const QString& text)
{
    // Edits made before a sheet has loaded, or after a load has failed, are dropped.
    if (m_code.isEmpty())
        return;
    // The count comes first: the fifth change commits what was typed before it, and its
    // own value goes with the next commit.
    if (++m_changeCounter == 5) {
        m_changeCounter = 0;
        commit();
    }
    // Focus moves to the next box: because item counts from 1, m_boxes[item] is the box of item +
    // 1. The last box keeps focus.
    if (item < kItems) {
        QLineEdit* next = m_boxes[item];
        next->setFocus();
        next->selectAll();
    }
    // The box's text, which is empty after Backspace or Delete, goes through storedFromEntry and
    // is stored even if the commit above failed.
    m_answers[item - 1] = AnswerEntry::storedFromEntry(text);
    m_pending = true;
}

bool FrmPasoch::commit()
{
    // With no sheet shown there is nothing to write, and that counts as success.
    if (m_code.isEmpty())
        return true;
    const Status status = m_context->userDb->answers().write(m_code, m_answers);
    if (!status.ok()) {
        m_context->dialogs->message(this, Texts::kCommitFailed + QLatin1Char('\n') + status.error(),
                                    Texts::kMessageTitle, Dialogs::Icon::Critical);
        // m_pending stays set after a failure, so the next commitPending tries the write again.
        return false;
    }
    m_pending = false;
    return true;
}

bool FrmPasoch::commitPending()
{
    // Writes only when something has been typed since the last successful commit.
    return !m_pending || commit();
}

void FrmPasoch::save()
{
    // Save writes even when nothing is pending, and the notice appears only after a successful
    // commit.
    if (commit())
        m_context->dialogs->notice(this, Texts::kSaved);
}

void FrmPasoch::done(int result)
{
    // The timer is stopped first so that no load can start after the window has closed. A failed
    // commit is shown to the user but does not keep the window open.
    m_loadTimer->stop();
    commitPending();
    QDialog::done(result);
}
