#include "FrmAnmeldumg.h"

#include "DigitKeyFilter.h"
#include "ElidedTextTips.h"
#include "ExamineeListModel.h"
#include "Fonts.h"
#include "FrmTest.h"
#include "NextFreeCode.h"
#include "PersianCalendar.h"
#include "Placement.h"
#include "ThemePainting.h"
#include "UserSchema.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

namespace Texts {
const QStringList kColumns = {
    QStringLiteral("نام و نام خانوادگي"), QStringLiteral("سن"),        QStringLiteral("جنس"),
    QStringLiteral("تاريخ"),              QStringLiteral("تحصيلات"),   QStringLiteral("شماره تماس"),
    QStringLiteral("نام آزمونگر"),
};
const QString kListTip = QStringLiteral("جهت پاسخ به سوالات روي نام آزمودني مورد نظر دوبار كليك كنيد");
// By the index of the label.
const QStringList kLabels = {
    QStringLiteral("نام و نام خانوادگي:"), QStringLiteral("جنس:"),     QStringLiteral("سن:"),
    QStringLiteral("شماره تماس:"),         QStringLiteral("تاريخ:"),   QStringLiteral("تحصيلات:"),
    QStringLiteral("نام  آزمونگر:"),       QStringLiteral("گروه:"),
};
const QString kAgeTip = QStringLiteral("سن را مشخص کنيد");
const QString kSexTip = QStringLiteral("جنسيت را مشخص کنيد");
const QString kEducationTip = QStringLiteral("ميزان تحصيلات را مشخص کنيد");
const QStringList kAges = {QStringLiteral("13"), QStringLiteral("14"), QStringLiteral("15"), QStringLiteral("16"),
                           QStringLiteral("17"), QStringLiteral("18"), QStringLiteral("19")};
const QStringList kSexes = {QStringLiteral("پسر"), QStringLiteral("دختر")};
const QStringList kGroups = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                             QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")};
const QStringList kEducations = {
    QStringLiteral("كمتر از سوم راهنمايي"), QStringLiteral("سوم راهنمايي"), QStringLiteral("ديپلم ناقص"),
    QStringLiteral("ديپلم"),                QStringLiteral("تحصيلات دانشگاهي"),
};
const QString kCancel = QStringLiteral("انصراف");
const QString kNew = QStringLiteral("جديد");
const QString kEdit = QStringLiteral("ويرايش");
const QString kSave = QStringLiteral("ذخيره");
const QString kDelete = QStringLiteral("حذف");
const QString kHelp = QStringLiteral("راهنما");
const QString kClose = QStringLiteral("بستن");
// Each line ends with a line break, the last one too; blanks at line ends belong to the text.
const QStringList kHelpLines = {
    QStringLiteral("- ابتدا روي دکمه جديد کليک کرده و "),
    QStringLiteral("مشخصات آزمودني را وارد کرده و روي دکمه"),
    QStringLiteral("ذخيره کليک کنيد."),
    QStringLiteral("- درصورتي که نياز به ويرايش مشخصات "),
    QStringLiteral("آزمودني داريد ابتدا روي نام آزمودني کليک "),
    QStringLiteral("کرده و روي دکمه ويرايش کليک کنيد و بعد از "),
    QStringLiteral("ويرايش روي دکمه ذخيره کليک کنيد تا "),
    QStringLiteral("ويرايش ذخيره شود."),
    QStringLiteral("- جهت پاسخ به سوالات روي نام آزمودني "),
    QStringLiteral("جفت کليک کرده تا وارد قسمت سوالات "),
    QStringLiteral("شويد")
};
const QString kNameMissing = QStringLiteral("نام آزمودني را وارد کنيد");
const QString kAgeMissing = QStringLiteral("سن آزمودني را وارد کنيد");
const QString kSexMissing = QStringLiteral("جنسيت را مشخص كنيد");
const QString kDeleteQuestion = QStringLiteral("آيا براي حذف کردن مطمئن هستيد؟");
const QString kDeleted = QStringLiteral("حذف با موفقيت انجام گرفت");
const QString kDigitsOnly = QStringLiteral("شما بايد عدد وارد كنيد");
const QString kListFailed = QStringLiteral("فهرست آزمودني ها خوانده نشد:");
const QString kSaveFailed = QStringLiteral("اطلاعات آزمودني ذخيره نشد:");
const QString kDeleteFailed = QStringLiteral("آزمودني حذف نشد:");
const QString kCodeFailed = QStringLiteral("كد آزمودني جديد تعيين نشد:");
const QString kNoFreeCode = QStringLiteral("كد آزاد ديگري نمانده است.");
const QString kAnswerRowsFailed = QStringLiteral("پاسخنامه آزمودني آماده نشد:");
}  // namespace Texts

// What a row of the list holds: the seven columns it shows, then the code and the group,
// which the details show or need.
enum Field { kFullName, kAlter, kGeschlecht, kDatum1, kBildung, kTelefonNummer1, kTester, kCode, kGroupss };
const QStringList kFields = {
    QStringLiteral("FullName"), QStringLiteral("Alter"),  QStringLiteral("Geschlecht"),
    QStringLiteral("Datum1"),   QStringLiteral("Bildung"), QStringLiteral("TelefonNummer1"),
    QStringLiteral("Tester"),   QStringLiteral("Code"),   QStringLiteral("Groupss"),
};

QStringList fieldsOf(const Examinee& e)
{
    return {e.fullName, e.alter, e.geschlecht, e.datum1, e.bildung, e.telefonNummer1, e.tester, e.code, e.groupss};
}

// Widths of the list's columns in pixels, wide enough for typical entries; the last column
// takes the rest. A longer entry is shortened, and pointing at it shows it whole.
constexpr int kColumnWidths[] = {200, 40, 50, 85, 135, 105};

// The window is laid out in twips; 15 twips make one pixel.
constexpr int px(int twips)
{
    return twips / 15;
}

// Shows text as the selected item, or no selection when the text is none of the items,
// so a selection left from another examinee can never be saved back.
void selectText(QComboBox* list, const QString& text)
{
    list->setCurrentIndex(text.isEmpty() ? -1 : list->findText(text, Qt::MatchExactly));
}

}  // namespace

FrmAnmeldumg::FrmAnmeldumg(std::shared_ptr<AppContext> context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_context(std::move(context))
{
    setObjectName(QStringLiteral("FrmAnmeldumg"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    setFixedSize(px(12135), px(8685));

    m_fillTimer = new QTimer(this);
    m_fillTimer->setSingleShot(true);
    m_fillTimer->setInterval(m_context->intervals.registerFill);
    connect(m_fillTimer, &QTimer::timeout, this, &FrmAnmeldumg::fillNewCode);

    buildWidgets();
    applyThemeColours();
    enterState(State::Browsing);
    loadList();
}

QString FrmAnmeldumg::currentCode() const
{
    if (m_state == State::NewPending)
        return m_newCode;
    if (m_currentRow < 0 || m_currentRow >= m_rows->rowCount())
        return {};
    return m_rows->text(m_currentRow, kCode);
}

void FrmAnmeldumg::buildWidgets()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_upperPanel = new QWidget(this);
    m_upperPanel->setObjectName(QStringLiteral("Resizer2"));
    m_upperPanel->setAutoFillBackground(true);
    auto* upper = new QVBoxLayout(m_upperPanel);
    upper->setContentsMargins(px(120), 8, px(120), 8);
    upper->addWidget(buildDetail(m_upperPanel));

    m_rows = new ExamineeListModel(kFields, Texts::kColumns, this);
    m_list = new QTableView(m_upperPanel);
    m_list->setObjectName(QStringLiteral("DataGrid1"));
    m_list->setModel(m_rows);
    m_list->setToolTip(Texts::kListTip);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column)
        m_list->setColumnWidth(column, kColumnWidths[column]);
    ElidedTextTips::install(m_list);
    m_list->setFixedSize(px(11835), px(4920));
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { showListRow(current.row()); });
    connect(m_list, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { startTest(index.row()); });
    upper->addWidget(m_list);
    upper->addStretch();
    outer->addWidget(m_upperPanel, 1);

    outer->addWidget(buildButtonBar());
    buildHelpBox();
}

QWidget* FrmAnmeldumg::buildDetail(QWidget* parent)
{
    auto* detail = new QWidget(parent);
    auto* grid = new QVBoxLayout(detail);
    grid->setContentsMargins(0, 0, 0, 0);

    const QFont font = Fonts::font(Fonts::kNazanin, 12, true);
    for (int i = 0; i < Texts::kLabels.size(); ++i) {
        auto* label = new QLabel(Texts::kLabels.at(i), detail);
        label->setObjectName(QStringLiteral("Label2_%1").arg(i));
        label->setFont(font);
        // A double-click on any field label puts today's date into the date box.
        label->installEventFilter(this);
        m_labels << label;
    }
    auto makeEdit = [&](const QString& name, Qt::Alignment alignment) {
        auto* edit = new QLineEdit(detail);
        edit->setObjectName(name);
        edit->setFont(font);
        edit->setAlignment(alignment);
        edit->setMaxLength(UserSchema::kMostFieldUnits);
        return edit;
    };
    auto makeList = [&](const QString& name, const QStringList& items, const QString& tip) {
        auto* list = new QComboBox(detail);
        list->setObjectName(name);
        list->setFont(font);
        list->setEditable(false);
        list->addItems(items);
        list->setCurrentIndex(-1);
        list->setToolTip(tip);
        list->setLayoutDirection(Qt::RightToLeft);
        return list;
    };
    // Absolute: in a right-to-left window a plain right alignment would be drawn at the left.
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignAbsolute;
    m_name = makeEdit(QStringLiteral("FEName"), right);
    m_name->setLayoutDirection(Qt::RightToLeft);
    m_age = makeList(QStringLiteral("FEAlter"), Texts::kAges, Texts::kAgeTip);
    m_sex = makeList(QStringLiteral("FEGeschlecht"), Texts::kSexes, Texts::kSexTip);
    m_group = makeList(QStringLiteral("FEGroupss"), Texts::kGroups, QString());
    m_group->setMinimumWidth(64);  // a letter and the arrow, both plain to see
    m_date = makeEdit(QStringLiteral("FEDatum"), Qt::AlignCenter);
    m_education = makeList(QStringLiteral("FEBildung"), Texts::kEducations, Texts::kEducationTip);
    m_phone = makeEdit(QStringLiteral("FETelefonNummer"), Qt::AlignCenter);
    m_tester = makeEdit(QStringLiteral("FETester"), right);
    m_tester->setLayoutDirection(Qt::RightToLeft);
    // Room for a typical full name, a date and a mobile number.
    m_name->setMinimumWidth(230);
    m_date->setMinimumWidth(m_date->fontMetrics().horizontalAdvance(QStringLiteral("1402/08/17")) + 16);
    m_phone->setMinimumWidth(m_phone->fontMetrics().horizontalAdvance(QStringLiteral("09121234567")) + 16);

    auto* phoneKeys = new DigitKeyFilter(m_phone);
    m_phone->installEventFilter(phoneKeys);
    connect(phoneKeys, &DigitKeyFilter::refused, this, &FrmAnmeldumg::refusePhoneKey);

    // Each row lays out its own fields, right to left, so that a wide field of one row takes
    // no room from the other; the name and the tester take what is left.
    const QList<std::pair<int, QWidget*>> firstRow = {{0, m_name}, {2, m_age}, {1, m_sex}, {7, m_group}, {4, m_date}};
    const QList<std::pair<int, QWidget*>> secondRow = {{5, m_education}, {3, m_phone}, {6, m_tester}};
    for (const auto& row : {firstRow, secondRow}) {
        auto* line = new QHBoxLayout;
        for (const auto& [label, field] : row) {
            line->addWidget(m_labels.at(label));
            line->addWidget(field, field == m_name || field == m_tester ? 1 : 0);
            line->addSpacing(8);
        }
        grid->addLayout(line);
    }
    return detail;
}

QWidget* FrmAnmeldumg::buildButtonBar()
{
    m_lowerBar = new QWidget(this);
    m_lowerBar->setObjectName(QStringLiteral("Resizer1"));
    m_lowerBar->setAutoFillBackground(true);
    m_lowerBar->setFixedHeight(px(1320));
    auto* bar = new QHBoxLayout(m_lowerBar);
    bar->setContentsMargins(px(120), 0, px(120), 0);
    auto makeButton = [&](const QString& name, const QString& caption, void (FrmAnmeldumg::*action)()) {
        auto* button = new QPushButton(caption, m_lowerBar);
        button->setObjectName(name);
        button->setFont(Fonts::font(Fonts::kNazanin, 12, true));
        button->setMinimumSize(px(1335), px(735));
        if (action)
            connect(button, &QPushButton::clicked, this, action);
        bar->addWidget(button);
        return button;
    };
    // Right to left: the first button added stands at the right; Exit stands apart at the left.
    m_cancel = makeButton(QStringLiteral("PushButtonCancel"), Texts::kCancel, &FrmAnmeldumg::onCancel);
    m_new = makeButton(QStringLiteral("PushButtonNew"), Texts::kNew, &FrmAnmeldumg::onNew);
    m_edit = makeButton(QStringLiteral("PushButtonEdit"), Texts::kEdit, &FrmAnmeldumg::onEdit);
    m_save = makeButton(QStringLiteral("PushButtonSave"), Texts::kSave, &FrmAnmeldumg::onSave);
    m_delete = makeButton(QStringLiteral("PushButtonDelete"), Texts::kDelete, &FrmAnmeldumg::onDelete);
    m_help = makeButton(QStringLiteral("PushButton1"), Texts::kHelp, nullptr);
    bar->addStretch();
    m_exit = makeButton(QStringLiteral("PushButtonExit"), Texts::kClose, nullptr);
    connect(m_help, &QPushButton::clicked, this, [this] {
        m_helpBox->show();
        m_helpBox->raise();
    });
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
    return m_lowerBar;
}

void FrmAnmeldumg::buildHelpBox()
{
    m_helpBox = new QGroupBox(this);
    m_helpBox->setObjectName(QStringLiteral("GroupBox1"));
    m_helpBox->setGeometry(px(2880), px(2600), px(5280), px(4515));
    auto* layout = new QVBoxLayout(m_helpBox);
    auto* text = new QPlainTextEdit(m_helpBox);
    text->setObjectName(QStringLiteral("Text1"));
    text->setReadOnly(true);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setLayoutDirection(Qt::RightToLeft);
    text->setFont(Fonts::font(Fonts::kNazanin, 14.25, true));
    text->setPlainText(Texts::kHelpLines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    layout->addWidget(text);
    auto* close = new QPushButton(Texts::kClose, m_helpBox);
    close->setObjectName(QStringLiteral("PushButton2"));
    connect(close, &QPushButton::clicked, m_helpBox, &QWidget::hide);
    layout->addWidget(close);
    m_helpBox->hide();
}

void FrmAnmeldumg::applyThemeColours()
{
    // Read once, as the window opens: a theme changed later shows from the next opening.
    const ThemeService& theme = *m_context->theme;
    const QColor background = theme.colour(ThemeService::Role::Background);
    const QColor text = theme.colour(ThemeService::Role::Text);
    ThemePainting::setRole(m_upperPanel, QPalette::Window, background);
    ThemePainting::setRole(m_lowerBar, QPalette::Window, theme.colour(ThemeService::Role::BottomBar));
    for (QPushButton* button : {m_cancel, m_new, m_edit, m_save, m_delete, m_help, m_exit})
        ThemePainting::setRole(button, QPalette::Button, theme.colour(ThemeService::Role::BottomButtons));
    for (QLabel* label : m_labels)
        ThemePainting::setRole(label, QPalette::WindowText, text);
    const QList<QWidget*> fields = {m_name, m_age, m_sex, m_group, m_date, m_education, m_phone, m_tester};
    for (QWidget* field : fields) {
        ThemePainting::setRole(field, QPalette::Base, background);
        ThemePainting::setRole(field, QPalette::Button, background);
        if (field != m_group) {
            ThemePainting::setRole(field, QPalette::Text, text);
            ThemePainting::setRole(field, QPalette::ButtonText, text);
        }
    }
    // A locked list is disabled, but it still shows the examinee's value: as readable as
    // when it is open for editing, not greyed out.
    for (QComboBox* list : {m_age, m_sex, m_group, m_education}) {
        QPalette palette = list->palette();
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText})
            palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
        list->setPalette(palette);
    }
    ThemePainting::setRole(m_list, QPalette::Base, background);
    ThemePainting::setRole(m_list, QPalette::Text, text);
}

void FrmAnmeldumg::enterState(State state)
{
    m_state = state;
    const bool browsing = state == State::Browsing;
    setFieldsLocked(browsing);
    m_list->setEnabled(browsing);
    m_delete->setEnabled(browsing);
    m_cancel->setEnabled(!browsing);
    // A new examinee cannot be saved before its code is known.
    m_save->setEnabled(state == State::Editing || (state == State::NewPending && !m_newCode.isEmpty()));
    if (state != State::Editing)
        m_new->setEnabled(state == State::Browsing);
    m_edit->setEnabled(true);
}

void FrmAnmeldumg::setFieldsLocked(bool locked)
{
    for (QLineEdit* edit : {m_name, m_date, m_phone, m_tester})
        edit->setReadOnly(locked);
    for (QComboBox* list : {m_age, m_sex, m_group, m_education})
        list->setEnabled(!locked);
}

void FrmAnmeldumg::loadList()
{
    // Read once: from here on the window changes the rows it saves and deletes itself, as no
    // other window changes the register.
    const Status loaded = m_rows->load(m_context->userDb->examinees());
    standOnNewest();
    if (!loaded.ok())
        m_context->dialogs->failure(this, Texts::kListFailed, loaded.error());
}

void FrmAnmeldumg::standOnNewest()
{
    m_rows->setShowingNone(false);
    const int row = m_rows->rowCount() > 0 ? 0 : -1;
    m_list->setCurrentIndex(m_rows->index(row, 0));
    // Shown also when the list stood there already: Cancel drops unsaved details.
    showListRow(row);
}

void FrmAnmeldumg::showListRow(int row)
{
    // While a new examinee or an edit is pending the details keep it.
    if (m_state != State::Browsing)
        return;
    if (row < 0 || row >= m_rows->rowCount()) {
        m_currentRow = -1;
        clearDetail();
        return;
    }
    m_currentRow = row;
    showExaminee(examineeAt(row));
}

Examinee FrmAnmeldumg::examineeAt(int row) const
{
    Examinee e;
    e.id = m_rows->id(row);
    e.code = m_rows->text(row, kCode);
    e.fullName = m_rows->text(row, kFullName);
    e.alter = m_rows->text(row, kAlter);
    e.geschlecht = m_rows->text(row, kGeschlecht);
    e.datum1 = m_rows->text(row, kDatum1);
    e.bildung = m_rows->text(row, kBildung);
    e.telefonNummer1 = m_rows->text(row, kTelefonNummer1);
    e.tester = m_rows->text(row, kTester);
    e.groupss = m_rows->text(row, kGroupss);
    return e;
}

void FrmAnmeldumg::showExaminee(const Examinee& e)
{
    m_name->setText(e.fullName);
    selectText(m_age, e.alter);
    selectText(m_sex, e.geschlecht);
    selectText(m_group, e.groupss);
    m_date->setText(e.datum1);
    selectText(m_education, e.bildung);
    m_phone->setText(e.telefonNummer1);
    m_tester->setText(e.tester);
}

void FrmAnmeldumg::clearDetail()
{
    showExaminee(Examinee());
}

void FrmAnmeldumg::onNew()
{
    // Unsaved edits of the current examinee are dropped for the new one.
    m_newCode.clear();
    enterState(State::NewPending);
    clearDetail();
    m_name->setFocus();
    m_fillTimer->start();
}

void FrmAnmeldumg::fillNewCode()
{
    if (m_state != State::NewPending)
        return;
    // From the database, which holds every code whatever the list shows.
    const auto codes = m_context->userDb->examinees().codesNewestFirst();
    if (!codes.ok()) {
        m_context->dialogs->failure(this, Texts::kCodeFailed, codes.error());
        return;
    }
    const QString code = FindNextFreeCode(codes.value());
    if (code.isEmpty()) {
        m_context->dialogs->failure(this, Texts::kCodeFailed, Texts::kNoFreeCode);
        return;
    }
    m_newCode = code;
    // A date typed in the meantime gives way to today's.
    putTodayIntoDate();
    // The disabled list stands on the new code, which no examinee holds yet.
    m_rows->setShowingNone(true);
    enterState(State::NewPending);
}

void FrmAnmeldumg::onEdit()
{
    // Only an examinee on screen can be edited; during New nothing changes.
    if (m_state != State::Browsing || m_currentRow < 0)
        return;
    enterState(State::Editing);
}

bool FrmAnmeldumg::checkBeforeSave()
{
    // Only a text that is exactly empty fails.
    struct Check {
        bool failed;
        const QString& notice;
        QWidget* focus;
    };
    const Check checks[] = {
        {m_name->text().isEmpty(), Texts::kNameMissing, m_name},
        {m_age->currentText().isEmpty(), Texts::kAgeMissing, m_age},
        {m_sex->currentText().isEmpty(), Texts::kSexMissing, m_sex},
    };
    for (const Check& check : checks) {
        if (check.failed) {
            m_context->dialogs->notice(this, check.notice);
            check.focus->setFocus();
            return false;
        }
    }
    return true;
}

void FrmAnmeldumg::copyFieldsInto(Examinee& e) const
{
    e.fullName = m_name->text().trimmed();
    e.alter = m_age->currentText().trimmed();
    e.geschlecht = m_sex->currentText().trimmed();
    e.datum1 = m_date->text().trimmed();
    e.bildung = m_education->currentText().trimmed();
    e.telefonNummer1 = m_phone->text().trimmed();
    e.groupss = m_group->currentText().trimmed();
    e.tester = m_tester->text().trimmed();
}

void FrmAnmeldumg::onSave()
{
    if (m_state == State::Browsing || (m_state == State::NewPending && m_newCode.isEmpty()))
        return;
    if (!checkBeforeSave())
        return;
    const Status status = m_state == State::NewPending ? saveNew() : saveEdited();
    if (!status.ok()) {
        // The typed details stay on screen, so nothing is lost and Save can be pressed again.
        m_context->dialogs->failure(this, Texts::kSaveFailed, status.error());
        return;
    }
    m_newCode.clear();
    enterState(State::Browsing);
    standOnNewest();
}

Status FrmAnmeldumg::saveNew()
{
    Examinee e;
    e.code = m_newCode;
    copyFieldsInto(e);
    // The examinee and both empty answer rows, or nothing.
    const auto added = m_context->userDb->examinees().add(e);
    if (added.ok())
        m_rows->prepend(added.value(), fieldsOf(e));
    return added.status();
}

Status FrmAnmeldumg::saveEdited()
{
    auto examinees = m_context->userDb->examinees();
    Examinee e = examineeAt(m_currentRow);
    // The columns the list does not hold keep what is stored.
    const auto stored = examinees.findById(e.id);
    if (!stored.ok())
        return stored.status();
    if (stored.value())
        e = *stored.value();
    copyFieldsInto(e);
    const Status status = examinees.updateWithAnswerRows(e);
    if (status.ok())
        m_rows->replace(m_currentRow, fieldsOf(e));
    return status;
}

void FrmAnmeldumg::onCancel()
{
    m_fillTimer->stop();
    m_newCode.clear();
    enterState(State::Browsing);
    standOnNewest();
}

void FrmAnmeldumg::onDelete()
{
    if (m_state != State::Browsing || m_currentRow < 0)
        return;
    const int row = m_currentRow;
    const auto answer = m_context->dialogs->message(this, Texts::kDeleteQuestion, m_name->text(),
                                                    Dialogs::Icon::None, Dialogs::Buttons::YesNo);
    if (answer != Dialogs::Answer::Yes) {
        standOnNewest();
        return;
    }
    const auto removed = m_context->userDb->examinees().remove(m_rows->text(row, kCode));
    // Gone from the database, whether this delete took it or it was gone before.
    if (removed.ok())
        m_rows->remove(row);
    standOnNewest();
    if (!removed.ok())
        m_context->dialogs->failure(this, Texts::kDeleteFailed, removed.error());
    else if (removed.value())
        m_context->dialogs->notice(this, Texts::kDeleted);
}

void FrmAnmeldumg::startTest(int row)
{
    if (m_state != State::Browsing || row < 0 || row >= m_rows->rowCount())
        return;
    const Examinee examinee = examineeAt(row);
    hide();
    const Status rows = m_context->userDb->answers().ensureAnswerRows(examinee.code);
    if (!rows.ok()) {
        show();
        m_context->dialogs->failure(this, Texts::kAnswerRowsFailed, rows.error());
        return;
    }
    // The register stays hidden after the test; the toolbar button shows it again. The test
    // is in the registry, so that a window closing the others (a restore) closes it too and
    // it commits its answers, rather than going down unasked with the register that owns it.
    QWidget* test = m_context->windows->open(QStringLiteral("FrmTest"), [&] {
        return new FrmTest(m_context, examinee.code, examinee.fullName, this);
    });
    test->setWindowModality(Qt::ApplicationModal);
    test->show();
}

void FrmAnmeldumg::putTodayIntoDate()
{
    m_date->setText(FormatPersianDate(m_context->clock->now(), 0));
}

void FrmAnmeldumg::refusePhoneKey()
{
    QApplication::beep();
    m_context->dialogs->notice(this, Texts::kDigitsOnly);
}

bool FrmAnmeldumg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && m_labels.contains(watched)) {
        putTodayIntoDate();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmAnmeldumg::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Its top edge near the top of the screen, centred across the main window.
    Placement::place(this, parentWidget(), std::nullopt, 800);
}

void FrmAnmeldumg::closeEvent(QCloseEvent* event)
{
    // A pending fill must not outlive the window; unsaved details are dropped.
    m_fillTimer->stop();
    // An on-screen test still open goes through its own closing, which commits its answers;
    // taken down with this window it would lose them.
    for (FrmTest* test : findChildren<FrmTest*>(Qt::FindDirectChildrenOnly))
        test->close();
    QWidget::closeEvent(event);
}
