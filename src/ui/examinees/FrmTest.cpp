/*
 * Shows the test one item at a time for a single examinee and records a true or false answer for
 * each item in that examinee's stored answers. The constructor reads the answers once. Only when
 * that read succeeds is the item box connected and set to the first item; a failed read is
 * reported, and the window closes as soon as it is first shown. Every change to the item box text
 * is checked and either corrected or passed to showItem, which loads the item text and the stored
 * choice. Choices change only the answers in memory; they are written when Back or Next is pressed
 * and once when the window closes.
 */
#include "FrmTest.h"

#include "DigitKeyFilter.h"
#include "Fonts.h"
#include "NumberText.h"
#include "Placement.h"
#include "UserSchema.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

namespace Texts {
const QString kExamineeLine = QStringLiteral("نام و نام خانوادگي آزمودني: ");
const QString kTrue = QStringLiteral("درست");
const QString kFalse = QStringLiteral("غلط");
const QString kBack = QStringLiteral("قبلي");
const QString kNext = QStringLiteral("بعدي");
const QString kExit = QStringLiteral("بستن");
const QString kStart = QStringLiteral("شروع");
const QString kEnd = QStringLiteral("پايان");
const QString kDigitsOnly = QStringLiteral("شما بايد عدد وارد كنيد");
const QString kReadFailed = QStringLiteral("پاسخ هاي آزمودني خوانده نشد:");
const QString kWriteFailed = QStringLiteral("پاسخ هاي آزمودني ذخيره نشد:");
const QString kItemTextFailed = QStringLiteral("متن سوال خوانده نشد:");
}  // namespace Texts

// These are the stored values for the two choices; showStoredAnswer checks a choice by the numeric
// value of the stored text.
const QString kAnswerTrue = QStringLiteral("1");
const QString kAnswerFalse = QStringLiteral("2");
constexpr int kFirstItem = 1;
constexpr int kLastItem = UserSchema::kItemCount;

// The item number of a box holding digits only. Leading zeros count for nothing, and
// more than three significant digits are past the last item whatever they say.
int itemNumber(const QString& digits)
{
    qsizetype first = 0;
    while (first < digits.size() && digits.at(first) == u'0')
        ++first;
    const QString significant = digits.mid(first);
    if (significant.isEmpty())
        return 0;
    // Checking the length first also keeps toInt from overflowing, which would return 0 and read
    // as an item before the first. Example: "0042" gives 42, "00000" gives 0, and "01234" gives
    // the item after the last.
    if (significant.size() > 3)
        return kLastItem + 1;
    return significant.toInt();
}

bool allDigits(const QString& text)
{
    // Only ASCII 0 to 9 count. An empty text passes, so callers check for empty first.
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

}  // namespace

FrmTest::FrmTest(std::shared_ptr<AppContext> context, QString code, const QString& fullName, QWidget* parent)
    : QDialog(parent), m_context(std::move(context)), m_code(std::move(code))
{
    setObjectName(QStringLiteral("FrmTest"));
    setWindowTitle(QString());
    // Only a title and a close box are asked for, so the window gets no minimize or maximize
    // buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildWidgets(fullName);
    applyThemeColours();
    // The answers are read here, before the first show, so that showEvent knows whether to close.
    loadAnswers();
}

void FrmTest::buildWidgets(const QString& fullName)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_upper = new QWidget(this);
    m_upper->setObjectName(QStringLiteral("Resizer2"));
    m_upper->setAutoFillBackground(true);
    auto* upper = new QVBoxLayout(m_upper);
    upper->setContentsMargins(24, 16, 24, 16);

    m_examineeLine = new QLabel(Texts::kExamineeLine + fullName, m_upper);
    m_examineeLine->setObjectName(QStringLiteral("Label1"));
    m_examineeLine->setFont(Fonts::font(Fonts::kNazanin, 14.25, true));
    m_examineeLine->setLayoutDirection(Qt::RightToLeft);
    // Absolute: in a right-to-left window a plain right alignment would be drawn at the left.
    m_examineeLine->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    upper->addWidget(m_examineeLine);

    m_itemBox = new QLineEdit(m_upper);
    m_itemBox->setObjectName(QStringLiteral("TxtQN"));
    m_itemBox->setFont(Fonts::font(Fonts::kNazanin, 20.25, true));
    m_itemBox->setAlignment(Qt::AlignCenter);
    m_itemBox->setFixedWidth(120);
    // The filter refuses keys that are not digits and emits refused, which refuseKey answers.
    auto* keys = new DigitKeyFilter(m_itemBox);
    m_itemBox->installEventFilter(keys);
    connect(keys, &DigitKeyFilter::refused, this, &FrmTest::refuseKey);
    upper->addWidget(m_itemBox, 0, Qt::AlignHCenter);

    m_itemText = new QLabel(m_upper);
    m_itemText->setObjectName(QStringLiteral("Label3"));
    m_itemText->setFont(Fonts::font(Fonts::kNazanin, 20.25, true));
    m_itemText->setLayoutDirection(Qt::RightToLeft);
    m_itemText->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    m_itemText->setWordWrap(true);
    m_itemText->setMinimumHeight(140);
    upper->addWidget(m_itemText, 1);

    // Both choices may be clear (no answer yet), so they are not left to exclude each other.
    auto* choices = new QHBoxLayout;
    m_true = new QRadioButton(Texts::kTrue, m_upper);
    m_true->setObjectName(QStringLiteral("RadioButton1"));
    m_false = new QRadioButton(Texts::kFalse, m_upper);
    m_false->setObjectName(QStringLiteral("RadioButton2"));
    for (QRadioButton* choice : {m_true, m_false}) {
        choice->setAutoExclusive(false);
        choice->setFont(Fonts::font(Fonts::kNazanin, 16, true));
    }
    // Because the buttons do not exclude each other, a click on a checked one unchecks it. choose
    // then stores the answer and showStoredAnswer checks it again, so a choice can be switched to
    // the other one but never cleared.
    connect(m_true, &QRadioButton::clicked, this, [this] { choose(kAnswerTrue); });
    connect(m_false, &QRadioButton::clicked, this, [this] { choose(kAnswerFalse); });
    choices->addStretch();
    choices->addWidget(m_true);
    choices->addSpacing(48);
    choices->addWidget(m_false);
    choices->addStretch();
    upper->addLayout(choices);

    auto* moves = new QHBoxLayout;
    m_back = new QPushButton(Texts::kBack, m_upper);
    m_back->setObjectName(QStringLiteral("PushButtonBack"));
    m_next = new QPushButton(Texts::kNext, m_upper);
    m_next->setObjectName(QStringLiteral("PushButtonNext"));
    // Back and Next go through step, which writes the answers before moving.
    connect(m_back, &QPushButton::clicked, this, [this] { step(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { step(+1); });
    moves->addStretch();
    moves->addWidget(m_back);
    moves->addSpacing(24);
    moves->addWidget(m_next);
    moves->addStretch();
    upper->addLayout(moves);
    outer->addWidget(m_upper, 1);

    m_lowerBar = new QWidget(this);
    m_lowerBar->setObjectName(QStringLiteral("Resizer1"));
    m_lowerBar->setAutoFillBackground(true);
    auto* lower = new QHBoxLayout(m_lowerBar);
    m_exit = new QPushButton(Texts::kExit, m_lowerBar);
    m_exit->setObjectName(QStringLiteral("PushButtonExit"));
    m_exit->setAutoDefault(false);
    // Closing goes through done, which makes the final write.
    connect(m_exit, &QPushButton::clicked, this, &FrmTest::close);
    lower->addStretch();
    lower->addWidget(m_exit);
    outer->addWidget(m_lowerBar);

    // Enter in the item box must not press a button of the dialog.
    for (QPushButton* button : {m_back, m_next})
        button->setAutoDefault(false);

    resize(760, 520);
}

void FrmTest::applyThemeColours()
{
    const ThemeService& theme = *m_context->theme;
    QPalette upper = m_upper->palette();
    upper.setColor(QPalette::Window, theme.colour(ThemeService::Role::Background));
    m_upper->setPalette(upper);
    QPalette lower = m_lowerBar->palette();
    lower.setColor(QPalette::Window, theme.colour(ThemeService::Role::BottomBar));
    m_lowerBar->setPalette(lower);
    for (QLabel* label : {m_examineeLine, m_itemText}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, theme.colour(ThemeService::Role::Text));
        label->setPalette(p);
    }
    QPalette exit = m_exit->palette();
    exit.setColor(QPalette::Button, theme.colour(ThemeService::Role::BottomButtons));
    m_exit->setPalette(exit);
}

void FrmTest::loadAnswers()
{
    const auto answers = m_context->userDb->answers().read(m_code);
    if (!answers.ok()) {
        // m_ready stays false, which turns choose and commit into no-ops, and the item box is
        // never connected, so no item is ever shown.
        m_loadError = answers.error();
        return;
    }
    m_answers = answers.value();
    m_ready = true;
    // The connection is made before the text is set, so this setText shows the first item through
    // onItemTextChanged.
    connect(m_itemBox, &QLineEdit::textChanged, this, &FrmTest::onItemTextChanged);
    m_itemBox->setText(QString::number(kFirstItem));
}

void FrmTest::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show places the window and checks whether the load worked.
    if (m_opened)
        return;
    m_opened = true;
    Placement::place(this, parentWidget());
    if (!m_ready) {
        // Without the stored answers nothing may be written: tell the user and close.
        QTimer::singleShot(0, this, [this] {
            // The zero-delay timer lets the window appear before the message. close then goes
            // through done, where commit does nothing while m_ready is false.
            m_context->dialogs->failure(this, Texts::kReadFailed, m_loadError);
            close();
        });
    }
}

void FrmTest::onItemTextChanged(const QString& text)
{
    // Each correction below sets the text again, which comes back here for the corrected item.
    if (text.isEmpty()) {
        // A box emptied by the user, for example by deleting every digit, becomes the first item.
        correctItemBox(kFirstItem);
        return;
    }
    if (!allDigits(text)) {
        // Only pasted text gets here; the key filter keeps typed text to digits.
        m_context->dialogs->notice(this, Texts::kDigitsOnly);
        // The box goes back to the item already shown.
        correctItemBox(m_item);
        return;
    }
    const int item = itemNumber(text);
    if (item > kLastItem) {
        // Example: typing a number past the last item shows the end notice and puts the last item
        // in the box; typing "0" shows the start notice and puts 1.
        m_context->dialogs->notice(this, Texts::kEnd);
        correctItemBox(kLastItem);
        return;
    }
    if (item < kFirstItem) {
        m_context->dialogs->notice(this, Texts::kStart);
        correctItemBox(kFirstItem);
        return;
    }
    showItem(item);
}

void FrmTest::correctItemBox(int item)
{
    m_itemBox->setText(QString::number(item));
    // The number put in by the window is selected, so the next digit typed replaces it
    // instead of being added to it.
    m_itemBox->selectAll();
}

void FrmTest::showItem(int item)
{
    m_item = item;
    const auto text = m_context->itemTexts->text(item);
    // A missing item text leaves the label blank. The stored answer is still shown before the
    // failure is reported, so the window behind the message is current.
    m_itemText->setText(text.ok() ? text.value() : QString());
    showStoredAnswer();
    if (!text.ok())
        m_context->dialogs->failure(this, Texts::kItemTextFailed, text.error());
}

void FrmTest::showStoredAnswer()
{
    // Any stored value other than 1 or 2, such as an item not answered yet, leaves both choices
    // clear.
    const double value = NumberText::value(m_answers[m_item - 1]);
    m_true->setChecked(value == 1);
    m_false->setChecked(value == 2);
}

void FrmTest::choose(const QString& answer)
{
    // Clicks are ignored until the answers have been read.
    if (!m_ready)
        return;
    // Only the copy in memory changes; the write waits for step or done.
    m_answers[m_item - 1] = answer;
    showStoredAnswer();
}

void FrmTest::step(int delta)
{
    // The write comes before the move. A step past either end is sent back by onItemTextChanged
    // with its notice: Back from item 1 sets "0", which returns the box to 1.
    commit();
    m_itemBox->setText(QString::number(m_item + delta));
}

void FrmTest::commit()
{
    if (!m_ready)
        return;
    const Status status = m_context->userDb->answers().write(m_code, m_answers);
    // After a failed write the user is told, but the answers stay in memory and are written again
    // at the next step or on close.
    if (!status.ok())
        m_context->dialogs->failure(this, Texts::kWriteFailed, status.error());
}

void FrmTest::done(int result)
{
    // The close button, the close box and Escape all end here, once.
    if (!m_closed) {
        // m_closed keeps the final write to one, because done can be reached more than once.
        m_closed = true;
        commit();
    }
    QDialog::done(result);
}

void FrmTest::refuseKey()
{
    // This answers DigitKeyFilter::refused; the refused key never reaches the item box.
    QApplication::beep();
    m_context->dialogs->notice(this, Texts::kDigitsOnly);
}
