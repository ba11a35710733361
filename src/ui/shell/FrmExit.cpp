/*
 * Shows the yes/no exit question as a fixed-size window laid out in twips, placed against the main
 * window and painted from the theme on each show the program makes. "بلي" marks the question
 * answered, tells the window registry the program is ending and asks the dialogs service to quit.
 * "خير", or closing the question any other way, brings the main window back once, unless ending
 * has begun.
 */
#include "FrmExit.h"

#include "Fonts.h"
#include "FrmMain.h"
#include "Placement.h"
#include "ThemePainting.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace {

namespace Texts {
const QString kQuestion = QStringLiteral("آيا مي خواهيد از برنامه خارج شويد؟");
const QString kYes = QStringLiteral("بلي");
const QString kNo = QStringLiteral("خير");
}  // namespace Texts

constexpr int kButtonWidth = 1170;
constexpr int kButtonHeight = 525;
constexpr int kButtonTop = 1500;

}  // namespace

FrmExit::FrmExit(std::shared_ptr<AppContext> context, FrmMain* main)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_context(std::move(context)),
      m_main(main)
{
    // The registry looks the question up by this name, which FrmMain uses to find or reuse it.
    setObjectName(kName);
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QString());
    setFixedSize(twips(5580), twips(2475));

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("Resizer1"));
    m_panel->setGeometry(rect());

    m_question = new QLabel(Texts::kQuestion, m_panel);
    m_question->setObjectName(QStringLiteral("Label1"));
    m_question->setAlignment(Qt::AlignCenter);
    m_question->setFont(Fonts::font(Fonts::kNazanin, 14, true));
    m_question->setGeometry(0, twips(300), width(), twips(900));

    // Two buttons side by side, centred: "بلي" on the right.
    const int buttonWidth = twips(kButtonWidth);
    const int gap = twips(300);
    // In twips: (5580 - 2 * 1170 - 300) / 2 = 1470 on each side.
    const int left = (width() - 2 * buttonWidth - gap) / 2;
    auto* no = new QPushButton(Texts::kNo, m_panel);
    no->setObjectName(QStringLiteral("PushButton1(1)"));
    no->setGeometry(left, twips(kButtonTop), buttonWidth, twips(kButtonHeight));
    auto* yes = new QPushButton(Texts::kYes, m_panel);
    yes->setObjectName(QStringLiteral("PushButton1(0)"));
    yes->setGeometry(left + buttonWidth + gap, twips(kButtonTop), buttonWidth, twips(kButtonHeight));
    for (QPushButton* button : {yes, no})
        button->setFont(Fonts::font(Fonts::kNazanin, 12, true));
    connect(yes, &QPushButton::clicked, this, &FrmExit::answerYes);
    connect(no, &QPushButton::clicked, this, &FrmExit::answerNo);
    // Enter answers "خير", so a stray key press does not end the program.
    no->setDefault(true);

    applyTheme();
}

void FrmExit::applyTheme()
{
    ThemePainting::setBackground(m_panel, m_context->theme->colour(ThemeService::Role::Background));
    ThemePainting::setText(m_question, m_context->theme->colour(ThemeService::Role::Text));
}

void FrmExit::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows, such as a restore from the task bar, keep the window where the user left
    // it.
    if (event->spontaneous())
        return;
    Placement::place(this, m_main);
    applyTheme();
}

void FrmExit::answerYes()
{
    // Set before quitting, so the close that quitting brings does not call the main window back.
    m_answered = true;
    m_context->windows->beginEnding();
    m_context->dialogs->quit();
}

void FrmExit::answerNo()
{
    close();
}

void FrmExit::closeEvent(QCloseEvent* event)
{
    // "خير" and the question's own close box alike bring the main window back first:
    // otherwise no window, or only a disabled one, could be left.
    if (!m_answered && !m_context->windows->ending()) {
        m_answered = true;
        if (m_main)
            m_main->bringBack();
    }
    // The question always closes; only the first close before ending brings the main window back.
    event->accept();
}
