#include "FrmFile.h"

#include "AnswerWorkbook.h"
#include "AppInfo.h"
#include "BoxTitles.h"
#include "ElidedTextTips.h"
#include "Fonts.h"
#include "Isolate.h"
#include "Placement.h"
#include "ShownValue.h"
#include "UpdateSettings.h"
#include "WorkbookReader.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

#include <optional>

namespace {

// Every text this window shows.
namespace Texts {
const QString kTitle = QStringLiteral("فايل آزمودني");
const QString kNameColumn = QStringLiteral("نام و نام خانوادگي");
const QString kAgeColumn = QStringLiteral("سن");
const QString kNameLead = QStringLiteral("نام و نام خانوادگي: ");
const QString kNoName = QStringLiteral("نام :");
const QString kButtons[4] = {QStringLiteral("خروج"), QStringLiteral("ذخيره"), QStringLiteral("انتخاب فايل ارسالي"),
                             QStringLiteral("دانلود فايل خام اكسل پرسشنامه")};
const QString kFileFilter = QStringLiteral("All (*.*);;xlsx (*.xlsx);;xls (*.xls)");

const QString kNoFileTitle = QStringLiteral("Error A3");
const QString kNoFile = QStringLiteral(" عمليات با مشکل مواجه شده است ");
const QString kForeignTitle = QStringLiteral("Error A1");
const QString kForeign = QStringLiteral(" فايل انتخاب شده قابل بارگذاري نيست ");
const QString kUnreadableTitle = QStringLiteral("Error A4");
QString unreadable()
{
    return QStringList{QStringLiteral("اين فايل دستكاري شده و يا اشتباه انتخاب شده است"),
                       QStringLiteral(" لطفا فايل اصلي را از سايت دانلود كنيد "), QString(),
                       QStringLiteral(" آدرس سايت "), u' ' + Isolate::leftToRight(AppInfo::kMakerWebsite) + u' '}
        .join(u'\n');
}
const QString kBadAnswerTitle = QStringLiteral("Error A5");
// A cell of any length and any number of lines: 20 letters and "…" on one line are enough to
// find it by.
constexpr qsizetype kMostCellLetters = 21;
QString badAnswer(int item, const QString& value)
{
    return QStringLiteral("پاسخ سوال %1 در فايل نامعتبر است: «%2»")
               .arg(item)
               .arg(ShownValue::marked(value, kMostCellLetters))
           + u'\n' + QStringLiteral("پاسخ هر سوال بايد 1 ، 2 ، 0 يا خالي باشد؛ هيچ پاسخي وارد نشد.");
}
const QString kImportedTitle = QStringLiteral("ورود اطلاعات");
const QString kImported = QStringLiteral("  داده ها با موفقيت وارد سيستم شدند ") + u'\n'
                          + QStringLiteral("روي دكمه ذخيره كليك كنيد تا اطلاعات ذخيره شوند");
const QString kSavedTitle = QStringLiteral("پيام");
const QString kSaved = QStringLiteral("اطلاعات با موفقيت ذخيره شد");
const QString kSaveFailed = QStringLiteral("ذخيره پاسخ ها با مشکل مواجه شد و هيچ پاسخي ذخيره نشد.");
const QString kPickFailed = QStringLiteral("آماده كردن رديف پاسخ هاي آزمودني با مشکل مواجه شد.");
const QString kLoadFailed = QStringLiteral("خواندن فهرست آزمودني ها با مشکل مواجه شد.");
const QString kUrlFailed = QStringLiteral("باز كردن آدرس دانلود ممكن نشد.");
}  // namespace Texts

}  // namespace

// What reading a workbook gave: the answers, or which box to show instead.
struct FrmFile::ImportResult {
    enum class Outcome { Imported, Foreign, Unreadable, BadAnswer } outcome = Outcome::Unreadable;
    AnswerSheet answers;
    int badItem = 0;
    QString badValue;
    QString reason;  // why an unreadable workbook was refused, for the log
};

namespace {

using ImportResult = FrmFile::ImportResult;

// Stored answers are "1", "2" or empty; a 0 in the workbook means no answer, as on the
// keyboard sheet. Anything else would be stored as an answer that is neither.
std::optional<QString> storedAnswer(const QString& cell)
{
    const QString value = cell.trimmed();
    if (value == u"1" || value == u"2")
        return value;
    if (value.isEmpty() || value == u"0")
        return QString();
    return std::nullopt;
}

// Runs on the reading thread: it touches nothing but the file.
ImportResult readAnswerWorkbook(const QString& path)
{
    ImportResult result;
    const WorkbookReader reader = WorkbookReader::open(path);
    if (!reader.ok()) {
        result.reason = reader.error();
        return result;
    }
    if (!reader.hasSheet(AnswerWorkbook::kSheetName)) {
        result.reason = QStringLiteral("no answer sheet");
        return result;
    }
    // The check cell and the answers in one reading, so that no more of the sheet is read
    // than down to the last answer.
    QStringList addresses{AnswerWorkbook::kCheckCell};
    for (int item = 1; item <= AnswerWorkbook::kItemCount; ++item)
        addresses << AnswerWorkbook::answerCell(item);
    const std::vector<WorkbookText> cells = reader.cellTexts(AnswerWorkbook::kSheetName, addresses);
    const WorkbookText& check = cells[0];
    if (!check.ok()) {
        result.reason = check.error;
        return result;
    }
    if (check.text != AnswerWorkbook::kCheckText) {
        result.outcome = ImportResult::Outcome::Foreign;
        return result;
    }
    AnswerSheet answers;
    for (int item = 1; item <= AnswerWorkbook::kItemCount; ++item) {
        const WorkbookText& cell = cells[static_cast<std::size_t>(item)];
        if (!cell.ok()) {
            result.reason = cell.error;
            return result;
        }
        const auto answer = storedAnswer(cell.text);
        if (!answer) {
            result.outcome = ImportResult::Outcome::BadAnswer;
            result.badItem = item;
            result.badValue = cell.text.trimmed();
            return result;
        }
        answers[item - 1] = *answer;
    }
    result.outcome = ImportResult::Outcome::Imported;
    result.answers = answers;
    return result;
}

}  // namespace

FrmFile::FrmFile(std::shared_ptr<AppContext> context, QWidget* parent)
    : QDialog(parent), m_context(std::move(context))
{
    buildUi();
    applyColours();
    loadExaminees();
}

void FrmFile::buildUi()
{
    setObjectName(QStringLiteral("FrmFile"));
    setWindowTitle(Texts::kTitle);
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("Panel"));
    m_panel->setAutoFillBackground(true);

    m_name = new QLabel(Texts::kNoName, m_panel);
    m_name->setObjectName(QStringLiteral("LbelName"));
    m_name->setLayoutDirection(Qt::RightToLeft);
    m_name->setFont(Fonts::font(Fonts::kNazanin, 14, true));

    m_grid = new QTableWidget(0, 2, m_panel);
    m_grid->setObjectName(QStringLiteral("DataGrid1"));
    m_grid->setHorizontalHeaderLabels({Texts::kNameColumn, Texts::kAgeColumn});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->setFont(Fonts::font(Fonts::kTahoma, 10));
    ElidedTextTips::install(m_grid);

    auto* buttons = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new QPushButton(Texts::kButtons[i], m_panel);
        m_buttons[i]->setObjectName(QStringLiteral("PushButton1(%1)").arg(i));
        m_buttons[i]->setFont(Fonts::font(Fonts::kNazanin, 12, true));
        m_buttons[i]->setAutoDefault(false);
        buttons->addWidget(m_buttons[i]);
    }
    m_buttons[Save]->setEnabled(false);
    m_buttons[Import]->setEnabled(false);

    auto* panelLayout = new QVBoxLayout(m_panel);
    panelLayout->addWidget(m_name);
    panelLayout->addWidget(m_grid, 1);
    panelLayout->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
    resize(560, 480);

    connect(m_buttons[Exit], &QPushButton::clicked, this, &QDialog::close);
    connect(m_buttons[Save], &QPushButton::clicked, this, &FrmFile::save);
    connect(m_buttons[Import], &QPushButton::clicked, this, &FrmFile::importWorkbook);
    connect(m_buttons[Download], &QPushButton::clicked, this, &FrmFile::openDownload);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &FrmFile::showCurrentName);
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &FrmFile::selectionChanged);
}

// Background for the window, its panel and the list; text colour for the list and the
// name line. The buttons keep their own colours.
void FrmFile::applyColours()
{
    const QColor background = m_context->theme->colour(ThemeService::Role::Background);
    const QColor text = m_context->theme->colour(ThemeService::Role::Text);
    for (QWidget* widget : {static_cast<QWidget*>(this), m_panel}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, background);
        widget->setPalette(palette);
    }
    setAutoFillBackground(true);
    QPalette gridPalette = m_grid->palette();
    gridPalette.setColor(QPalette::Base, background);
    gridPalette.setColor(QPalette::Text, text);
    m_grid->setPalette(gridPalette);
    QPalette namePalette = m_name->palette();
    namePalette.setColor(QPalette::WindowText, text);
    m_name->setPalette(namePalette);
}

void FrmFile::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Placement::place(this, parentWidget());
}

void FrmFile::loadExaminees()
{
    const auto examinees = m_context->userDb->examinees().listNewestFirst();
    if (!examinees.ok()) {
        m_context->dialogs->failure(this, Texts::kLoadFailed, examinees.error());
        return;
    }
    const QSignalBlocker blocker(m_grid->selectionModel());
    m_grid->setRowCount(int(examinees->size()));
    for (int row = 0; row < examinees->size(); ++row) {
        const Examinee& examinee = examinees->at(row);
        auto* name = new QTableWidgetItem(examinee.fullName);
        name->setData(Qt::UserRole, examinee.code);
        m_grid->setItem(row, 0, name);
        m_grid->setItem(row, 1, new QTableWidgetItem(examinee.alter));
    }
    // The first row is current, as in any list, but nothing is picked until the user selects.
    if (m_grid->rowCount() > 0)
        m_grid->selectionModel()->setCurrentIndex(m_grid->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    showCurrentName();
}

void FrmFile::showCurrentName()
{
    const QTableWidgetItem* item = m_grid->item(m_grid->currentRow(), 0);
    m_name->setText(item ? Texts::kNameLead + item->text() : Texts::kNoName);
}

void FrmFile::selectionChanged()
{
    const QModelIndexList rows = m_grid->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        m_pickedCode.clear();
        m_buttons[Save]->setEnabled(false);
        m_buttons[Import]->setEnabled(false);
        return;
    }
    pick(rows.first().row());
}

// Makes sure that both answer rows exist before anything is imported for the examinee.
// A new pick always needs a new import before the next save.
void FrmFile::pick(int row)
{
    m_pickedCode = m_grid->item(row, 0)->data(Qt::UserRole).toString();
    m_buttons[Save]->setEnabled(false);
    const Status ensured = m_context->userDb->answers().ensureAnswerRows(m_pickedCode);
    if (!ensured.ok()) {
        m_buttons[Import]->setEnabled(false);
        m_context->dialogs->failure(this, Texts::kPickFailed, ensured.error());
        return;
    }
    m_buttons[Import]->setEnabled(true);
}

// The workbook is read on a thread of its own, so the window keeps drawing and answering
// however long a large or damaged file takes; what it gives is shown when it is done.
// While it is read, nothing that an import belongs to can change: the pick, Save and a
// second import wait. Closing the window drops the read.
void FrmFile::importWorkbook()
{
    const QString path = m_context->dialogs->openFileName(this, QString(), QString(), Texts::kFileFilter);
    if (path.isEmpty()) {
        failImport(Texts::kNoFile, Texts::kNoFileTitle, Dialogs::Icon::Warning);
        return;
    }
    setReading(true);
    auto result = std::make_shared<ImportResult>();
    QThread* reader = QThread::create([path, result] { *result = readAnswerWorkbook(path); });
    connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    connect(reader, &QThread::finished, this, [this, path, result] {
        setReading(false);
        if (isVisible())
            showImport(path, *result);
    });
    reader->start();
}

// Save waits while a workbook is read, and then is as it was before: only a completed
// import enables it.
void FrmFile::setReading(bool reading)
{
    m_reading = reading;
    m_grid->setEnabled(!reading);
    m_buttons[Import]->setEnabled(!reading);
    if (reading) {
        m_saveBeforeReading = m_buttons[Save]->isEnabled();
        m_buttons[Save]->setEnabled(false);
        setCursor(Qt::BusyCursor);
    } else {
        m_buttons[Save]->setEnabled(m_saveBeforeReading);
        unsetCursor();
    }
}

void FrmFile::showImport(const QString& path, const ImportResult& result)
{
    switch (result.outcome) {
    case ImportResult::Outcome::Foreign:
        failImport(Texts::kForeign, Texts::kForeignTitle, Dialogs::Icon::Information);
        return;
    case ImportResult::Outcome::Unreadable:
        qWarning("answer workbook %s refused: %s", qUtf8Printable(path), qUtf8Printable(result.reason));
        failImport(Texts::unreadable(), Texts::kUnreadableTitle, Dialogs::Icon::Information);
        return;
    case ImportResult::Outcome::BadAnswer:
        failImport(Texts::badAnswer(result.badItem, result.badValue), Texts::kBadAnswerTitle, Dialogs::Icon::Warning);
        return;
    case ImportResult::Outcome::Imported:
        break;
    }
    m_entries = result.answers;
    m_context->dialogs->message(this, Texts::kImported, Texts::kImportedTitle, Dialogs::Icon::Information);
    m_buttons[Save]->setEnabled(true);
}

// A failed or cancelled import changes nothing: the answers of an earlier completed import
// stay, and so does Save, so the user need not import that workbook again. Nothing of a
// failed read reaches the entries, which take a workbook's answers only when all were read,
// so a save never stores a mix of two workbooks.
void FrmFile::failImport(const QString& text, const QString& title, Dialogs::Icon icon)
{
    m_context->dialogs->message(this, text, title, icon);
}

void FrmFile::save()
{
    if (m_pickedCode.isEmpty())
        return;
    const Status written = m_context->userDb->answers().write(m_pickedCode, m_entries);
    if (!written.ok()) {
        m_context->dialogs->failure(this, Texts::kSaveFailed, written.error());
        return;
    }
    m_context->dialogs->message(this, Texts::kSaved, Texts::kSavedTitle, Dialogs::Icon::Warning);
    // Saved: the next import starts with a new pick.
    m_grid->clearSelection();
    m_buttons[Save]->setEnabled(false);
    m_buttons[Import]->setEnabled(false);
}

void FrmFile::openDownload()
{
    const QUrl url = UpdateSettings::read().address(AnswerWorkbook::kDownloadPath);
    if (!m_context->dialogs->openUrl(url))
        m_context->dialogs->message(this, Texts::kUrlFailed + u'\n' + Isolate::leftToRight(url.toString()),
                                    BoxTitles::kError, Dialogs::Icon::Warning);
}
