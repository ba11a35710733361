#include "FrmResaltat.h"

#include "ElidedTextTips.h"
#include "ExamineeListModel.h"
#include "Fonts.h"
#include "FrmProfile2.h"
#include "MainWindow.h"
#include "Placement.h"
#include "ReferenceDatabase.h"
#include "ScoreCells.h"
#include "ScoreSheetView.h"
#include "ThemePainting.h"
#include "Twips.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The window's own texts.
namespace Texts {
const QString kCaption = QStringLiteral("نتيجه آزمون");
const QString kNameColumn = QStringLiteral("نام و نام خانوادگي");
const QString kWait = QStringLiteral("لطفا كمي صبر كنيد...");
const QString kProfile = QStringLiteral("پروفايل");
const QString kExit = QStringLiteral("خروج");
const QString kListFailed = QStringLiteral("فهرست آزمودني ها خوانده نشد.");
const QString kTablesFailed =
    QStringLiteral("جدول هاي نرم از پايگاه مرجع خوانده نشد و نمره گذاري انجام نمي شود.");
const QString kExamineeFailed = QStringLiteral("مشخصات اين آزمودني خوانده نشد و نمره گذاري انجام نشد.");
const QString kExamineeGone = QStringLiteral("اين آزمودني ديگر در فهرست آزمودني ها نيست.");
const QString kAnswersFailed =
    QStringLiteral("پاسخ هاي اين آزمودني خوانده نشد و نمره گذاري انجام نشد.");
const QString kItemTextsFailed = QStringLiteral("متن سوالات خوانده نشد و نمره گذاري انجام نشد.");
}  // namespace Texts

// The single values a run writes beside the grid: reliability count, raw X, unanswered
// count and the BR of X.
constexpr int kSingleValues[] = {ScoreCells::kReliabilityCount, ScoreCells::kRawX, ScoreCells::kUnansweredCount,
                                 ScoreCells::kBaseRateX};

Dialogs::Icon iconOf(const RunMessage& message)
{
    switch (message.icon) {
    case RunMessage::Icon::Exclamation: return Dialogs::Icon::Warning;
    case RunMessage::Icon::Critical: return Dialogs::Icon::Critical;
    case RunMessage::Icon::None: break;
    }
    return Dialogs::Icon::None;
}

}  // namespace

FrmResaltat::FrmResaltat(std::shared_ptr<AppContext> context, QWidget* parent)
    : QDialog(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("FrmResaltat"));
    setWindowTitle(Texts::kCaption);
    setLayoutDirection(Qt::RightToLeft);

    m_runTimer = new QTimer(this);
    m_runTimer->setObjectName(QStringLiteral("Timer1"));
    m_runTimer->setSingleShot(true);
    m_runTimer->setInterval(m_context->intervals.scoringRun);
    connect(m_runTimer, &QTimer::timeout, this, &FrmResaltat::scoreSelectedExaminee);

    buildUi();
    loadExamineeList();
    applyTheme();
}

FrmResaltat::~FrmResaltat() = default;

void FrmResaltat::done(int result)
{
    m_runTimer->stop();
    m_waitBox->hide();
    QDialog::done(result);
}

void FrmResaltat::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Placement::place(this, parentWidget());
}

void FrmResaltat::buildUi()
{
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("Resizer1"));

    m_names = new ExamineeListModel({QStringLiteral("FullName")}, {Texts::kNameColumn}, this);
    m_grid = new QTableView(m_panel);
    m_grid->setObjectName(QStringLiteral("DataGrid1"));
    m_grid->setModel(m_names);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setMinimumWidth(220);
    m_grid->setFont(Fonts::font(Fonts::kNazanin, 11));
    ElidedTextTips::install(m_grid);
    // A click scores the examinee, also a click on the row already current; moving the
    // current row by keyboard counts as a pick as well.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                if (current.row() != previous.row())
                    pick(current.row());
            });
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex& index) { pick(index.row()); });

    m_sheet = new ScoreSheetView(m_panel);
    m_sheet->setMinimumSize(m_sheet->sizeHint());

    // The wait box stands over the middle of the sheet.
    m_waitBox = new QGroupBox(m_sheet);
    m_waitBox->setObjectName(QStringLiteral("GroupBox1"));
    auto* waitLayout = new QVBoxLayout(m_waitBox);
    auto* waitText = new QLabel(Texts::kWait, m_waitBox);
    waitText->setAlignment(Qt::AlignCenter);
    waitText->setFont(Fonts::font(Fonts::kNazanin, 14, true));
    waitLayout->addWidget(waitText);
    m_waitBox->setAutoFillBackground(true);
    const QSize sheetSize = m_sheet->sizeHint();
    const QSize waitSize(twips(4500), twips(1100));
    m_waitBox->setGeometry((sheetSize.width() - waitSize.width()) / 2, (sheetSize.height() - waitSize.height()) / 2,
                           waitSize.width(), waitSize.height());
    m_waitBox->hide();

    // Slim margins: the window is as tall as the main window, so it fits where that fits.
    auto* panelLayout = new QHBoxLayout(m_panel);
    panelLayout->setContentsMargins(6, 6, 6, 6);
    panelLayout->addWidget(m_grid);
    panelLayout->addWidget(m_sheet, 1);

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("Resizer2"));
    m_profile = new QPushButton(Texts::kProfile, m_bar);
    m_profile->setObjectName(QStringLiteral("PushButtonProfile"));
    m_profile->setEnabled(false);
    m_exit = new QPushButton(Texts::kExit, m_bar);
    m_exit->setObjectName(QStringLiteral("PushButtonExit"));
    for (QPushButton* button : {m_profile, m_exit}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFont(Fonts::font(Fonts::kNazanin, 12, true));
        button->setMinimumWidth(110);
    }
    connect(m_exit, &QPushButton::clicked, this, &QDialog::close);
    connect(m_profile, &QPushButton::clicked, this, &FrmResaltat::openProfileForm);

    auto* barLayout = new QHBoxLayout(m_bar);
    barLayout->setContentsMargins(6, 4, 6, 4);
    barLayout->addWidget(m_profile);
    barLayout->addStretch();
    barLayout->addWidget(m_exit);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_panel, 1);
    layout->addWidget(m_bar);
}

void FrmResaltat::loadExamineeList()
{
    // The names alone: a run reads the rest of the examinee it scores.
    const Status loaded = m_names->load(m_context->userDb->examinees());
    if (!loaded.ok()) {
        m_context->dialogs->failure(this, Texts::kListFailed, loaded.error());
        return;
    }
    // Nothing is scored until the user picks an examinee.
    m_grid->setCurrentIndex(QModelIndex());
}

void FrmResaltat::applyTheme()
{
    // Read once, as the window opens.
    using Role = ThemeService::Role;
    const ThemeService& theme = *m_context->theme;
    const QColor background = theme.colour(Role::Background);
    const QColor text = theme.colour(Role::Text);
    const QColor buttons = theme.colour(Role::BottomButtons);

    ThemePainting::setBackground(m_panel, background);
    ThemePainting::setBackground(m_bar, theme.colour(Role::BottomBar));
    ThemePainting::setBase(m_grid, background);
    ThemePainting::setText(m_grid, text);
    // The column heading keeps the desktop's own colours, so it stays readable on its face.
    // (Each role is set explicitly: a palette with no role of its own would simply inherit the list's.)
    QHeaderView* header = m_grid->horizontalHeader();
    const QPalette desktop = QApplication::palette(header);
    QPalette headerPalette = header->palette();
    for (const QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
        headerPalette.setColor(role, desktop.color(role));
    header->setPalette(headerPalette);
    m_sheet->setTextColour(text);
    ThemePainting::setButton(m_profile, buttons);
    ThemePainting::setButton(m_exit, buttons);
}

void FrmResaltat::pick(int row)
{
    if (row < 0 || row >= m_names->rowCount())
        return;
    m_sheet->fill(ScoreCells::kFirstValueCell, ScoreCells::kLastValueCell, QStringLiteral("0"));
    // The single values go too, so no number of the examinee scored before stands beside
    // the name picked now.
    for (int cell : kSingleValues)
        m_sheet->setCell(cell, QStringLiteral("0"));
    m_sheet->setCell(ScoreCells::kVerdict, QString());
    // Until this examinee's run has come through, the profile would show another's scores.
    m_profile->setEnabled(false);
    m_completed.reset();
    m_waitBox->show();
    m_waitBox->raise();
    // A further pick during the wait starts it again; the run scores the examinee picked last.
    m_runTimer->start();
}

void FrmResaltat::scoreSelectedExaminee()
{
    m_runTimer->stop();
    m_waitBox->hide();
    const int row = m_grid->currentIndex().row();
    if (row < 0 || row >= m_names->rowCount())
        return;
    const std::optional<Examinee> picked = readExaminee(row);
    if (!picked)
        return;
    const Examinee& examinee = *picked;
    if (!ensureScorer())
        return;

    // An examinee the run stops for before scoring (age, sex) has nothing of theirs read or
    // written; the others get their answer rows made sure of first. The item texts are read
    // for every run, so the noteworthy responses list them as they are stored now.
    if (Scorer::normGroup(examinee.alter, examinee.geschlecht) && !ensureAnswerRows(examinee))
        return;
    const StoredScoringInput read = StoredScoringInput::read(*m_context->userDb, examinee);
    if (read.failure != StoredScoringInput::Failure::None) {
        const bool answers = read.failure == StoredScoringInput::Failure::Answers;
        m_context->dialogs->failure(this, answers ? Texts::kAnswersFailed : Texts::kItemTextsFailed, read.error);
        return;
    }
    const ScoringInput& input = read.input;

    m_scorer->run(input, m_run);
    for (int cell = 0; cell < ScoreCells::kCount; ++cell)
        m_sheet->setCell(cell, m_run.cell(cell));
    if (m_run.completed()) {
        m_identityLine = m_run.identityLine();
        m_completed = ScoredExaminee{examinee, input, m_run};
    }
    if (!showMessages(m_run))
        return;
    m_profile->setEnabled(m_run.completed());
}

bool FrmResaltat::ensureScorer()
{
    if (m_scorer)
        return true;
    auto loaded = ReferenceDatabase::load(m_context->paths.referenceDatabase());
    if (!loaded.ok()) {
        m_context->dialogs->failure(this, Texts::kTablesFailed, loaded.error());
        return false;
    }
    m_tables = std::make_shared<const ReferenceTables>(std::move(loaded.value()));
    m_scorer = std::make_unique<Scorer>(*m_tables);
    return true;
}

std::optional<Examinee> FrmResaltat::readExaminee(int row)
{
    const auto stored = m_context->userDb->examinees().findById(m_names->id(row));
    if (!stored.ok() || !stored.value()) {
        m_context->dialogs->failure(this, Texts::kExamineeFailed, stored.ok() ? Texts::kExamineeGone : stored.error());
        return std::nullopt;
    }
    return *stored.value();
}

bool FrmResaltat::ensureAnswerRows(const Examinee& examinee)
{
    const Status ensured = m_context->userDb->answers().ensureAnswerRows(examinee.code);
    if (!ensured.ok())
        m_context->dialogs->failure(this, Texts::kAnswersFailed, ensured.error());
    return ensured.ok();
}

bool FrmResaltat::showMessages(const ScoreRun& run)
{
    // The boxes are modal and hold the run; keep what is needed should the window go meanwhile.
    const std::shared_ptr<Dialogs> dialogs = m_context->dialogs;
    const QPointer<FrmResaltat> alive(this);
    for (const RunMessage& message : run.messages()) {
        if (!alive)
            return false;
        if (message.kind == RunMessage::Kind::Notice)
            dialogs->notice(this, message.text);
        else
            dialogs->message(this, message.text, message.title, iconOf(message));
    }
    return !alive.isNull();
}

void FrmResaltat::openProfileForm()
{
    if (!m_completed)
        return;
    // The profile takes its own copy of the run; this window and its sheet then go.
    const std::shared_ptr<AppContext> context = m_context;
    FrmProfile2* profile = FrmProfile2::open(context, *m_completed, m_tables);
    close();
    MainWindow::setEnabled(*context->windows, false);
    profile->show();
    profile->raise();
    profile->activateWindow();
}
