/*
 * Builds the clinic-details tab: a grid of line edits for the clinic's name, address and seven
 * contacts, a logo picture with a button to replace it, a print-logo check box and a save button.
 * The constructor builds the widgets, fills them from the user database's settings, then shows the
 * stored logo file. Saving gathers the fields into a ClinicDetails, adds the joined contact block
 * and hands it to the settings repository; every failure is reported through the context's
 * dialogs. Choosing a logo reads the picked file, writes it to the logo path and reads that back,
 * so the picture shown is the one stored.
 */
#include "SettingsClinicTab.h"

#include "Fonts.h"
#include "LogoFile.h"
#include "UserSchema.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The tab's own texts.
namespace Texts {
// Indexed like m_fields: the empty entry at 2 only keeps the indices in step with the field table,
// and buildUi skips it.
const QString kCaptions[10] = {
    QStringLiteral("نام كلينيك:"), QStringLiteral("آدرس:"),      QString(),
    QStringLiteral("ايميل:"),      QStringLiteral("تلگرام:"),    QStringLiteral("اينستاگرام:"),
    QStringLiteral("وب سايت:"),    QStringLiteral("تويتر:"),     QStringLiteral("فيسبوك:"),
    QStringLiteral("تلفن:")};
const QString kLogoOn = QStringLiteral("آرم را در قسمت پرينت نمايش دهد");
const QString kLogoOff = QStringLiteral("آرم را در قسمت پرينت نمايش ندهد");
const QString kSave = QStringLiteral("ذخيره");
const QString kChooseLogo = QStringLiteral("انتخاب آرم");
const QString kSaved = QStringLiteral("تغييرات با موفقيت ذخيره شد");
const QString kNotice = QStringLiteral("توجه");
const QString kLogoSaved = QStringLiteral(" آرم ذخيره شد");
const QString kLogoFailed = QStringLiteral(" تصوير ذخيره نشد") + QLatin1Char('\n')
                            + QStringLiteral("لطفا تصوير با فرمت هاي زير را انتخاب نمائيد") + QLatin1Char('\n')
                            + QStringLiteral("jpg") + QLatin1Char('\n') + QStringLiteral("bmp");
const QString kMessageTitle = QStringLiteral("پيام");
const QString kLoadFailed = QStringLiteral("مشخصات كلينيك خوانده نشد.");
const QString kSaveFailed = QStringLiteral("مشخصات كلينيك ذخيره نشد.");
}  // namespace Texts

constexpr int kName = 0;
constexpr int kAddress = 1;
constexpr int kFirstContact = 3;
constexpr int kLastContact = 9;
// From this field index down the boxes take one grid column instead of two, leaving the third
// column to the logo.
constexpr int kFirstNarrowRow = 6;

// 1500 by 1515 twips at 15 twips a pixel.
constexpr QSize kLogoSize(100, 101);

}  // namespace

SettingsClinicTab::SettingsClinicTab(std::shared_ptr<AppContext> context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("SettingsClinicTab"));
    setLayoutDirection(Qt::RightToLeft);
    // buildUi must come first: load writes into m_fields and m_printLogo, and loadLogoPicture into
    // m_logo.
    buildUi();
    load();
    loadLogoPicture();
}

void SettingsClinicTab::buildUi()
{
    auto* fields = new QGridLayout;
    int row = 0;
    // Grid rows skip index 2, so indices 0 and 1 take rows 0 and 1, index 3 takes row 2, and index
    // 9 takes row 8; row ends at 9.
    for (int index = 0; index <= kLastContact; ++index) {
        if (index == 2)
            continue;
        auto* caption = new QLabel(Texts::kCaptions[index], this);
        caption->setObjectName(QStringLiteral("Lbl2(%1)").arg(index));
        caption->setFont(Fonts::font(Fonts::kNazanin, 12, true));
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("FEItem(%1)").arg(index));
        // Each box is limited to the field width that UserSchema gives, so a save cannot hold
        // longer text than the store takes.
        field->setMaxLength(UserSchema::kMostFieldUnits);
        m_fields[index] = field;
        // Right to left: the caption stands right of its box. From FEItem(6) down the boxes
        // leave room on their left for the logo.
        fields->addWidget(caption, row, 0);
        // Indices 0, 1, 3, 4 and 5 span columns 1 and 2; indices 6 to 9 take column 1 only.
        fields->addWidget(field, row, 1, 1, index < kFirstNarrowRow ? 2 : 1);
        ++row;
    }

    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("Image1"));
    m_logo->setFixedSize(kLogoSize);
    m_logo->setScaledContents(true);
    m_logo->setFrameShape(QFrame::StyledPanel);
    m_chooseLogo = new QPushButton(Texts::kChooseLogo, this);
    m_chooseLogo->setObjectName(QStringLiteral("PBMosh(2)"));
    m_chooseLogo->setAutoDefault(false);
    connect(m_chooseLogo, &QPushButton::clicked, this, &SettingsClinicTab::chooseLogo);
    auto* logoColumn = new QVBoxLayout;
    logoColumn->addWidget(m_logo, 0, Qt::AlignHCenter);
    logoColumn->addWidget(m_chooseLogo, 0, Qt::AlignHCenter);
    logoColumn->addStretch();
    const int firstNarrowRow = kFirstNarrowRow - 1;  // no row for index 2
    // Index 6 sits in grid row 5 because index 2 has no row; the logo column spans row -
    // firstNarrowRow = 9 - 5 = 4 rows, rows 5 to 8, beside the narrow boxes.
    fields->addLayout(logoColumn, firstNarrowRow, 2, row - firstNarrowRow, 1);
    // Column 1 takes the spare width, so the boxes grow with the tab while captions and logo keep
    // their size.
    fields->setColumnStretch(1, 1);

    m_printLogo = new QCheckBox(this);
    m_printLogo->setObjectName(QStringLiteral("CheckBox1"));
    // Each toggle rewrites the caption, so it always says whether the logo will be printed.
    connect(m_printLogo, &QCheckBox::toggled, this, &SettingsClinicTab::updateLogoCaption);

    m_save = new QPushButton(Texts::kSave, this);
    m_save->setObjectName(QStringLiteral("PBMosh(0)"));
    m_save->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, &SettingsClinicTab::save);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_printLogo);
    bottom->addStretch();
    bottom->addWidget(m_save);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(bottom);
    layout->addStretch();
}

void SettingsClinicTab::load()
{
    const auto settings = m_context->userDb->settings().load();
    // On a failed read the boxes stay empty and the switch unchecked, but the caption is still set
    // so the check box is not left without text.
    if (!settings.ok()) {
        updateLogoCaption();
        m_context->dialogs->message(this, Texts::kLoadFailed + QLatin1Char('\n') + settings.error(),
                                    Texts::kMessageTitle, Dialogs::Icon::Critical);
        return;
    }
    const ClinicDetails& c = settings->clinic;
    // Lined up with m_fields; entry 2 is empty and never used.
    const QString values[10] = {c.name, c.adresse, QString(), c.email, c.telegram,
                                c.insta, c.web, c.twitter, c.facebook, c.tel};
    for (int index = 0; index <= kLastContact; ++index) {
        // Skips index 2, which has no edit box.
        if (m_fields[index])
            m_fields[index]->setText(values[index]);
    }
    m_printLogo->setChecked(c.logo);
    updateLogoCaption();
}

void SettingsClinicTab::loadLogoPicture()
{
    // A missing or unreadable logo file leaves the placeholder; nothing to tell the user.
    const QImage picture = LogoFile::readPicture(m_context->paths.logoFile());
    // No error text is asked for here, since a failure only falls back to the standard file icon.
    if (!picture.isNull())
        m_logo->setPixmap(QPixmap::fromImage(picture));
    else
        m_logo->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(32, 32));
}

void SettingsClinicTab::updateLogoCaption()
{
    m_printLogo->setText(m_printLogo->isChecked() ? Texts::kLogoOn : Texts::kLogoOff);
}

bool SettingsClinicTab::printLogo() const
{
    return m_printLogo->isChecked();
}

QString SettingsClinicTab::contactBlock(const ClinicDetails& c)
{
    QString block;
    // Fixed order: email, telegram, insta, web, twitter, facebook, tel. For example email "a", tel
    // "b" and the rest empty give "a\r\nb\r\n"; all empty give an empty string.
    for (const QString* contact : {&c.email, &c.telegram, &c.insta, &c.web, &c.twitter, &c.facebook, &c.tel}) {
        if (!contact->isEmpty())
            block += *contact + QStringLiteral("\r\n");
    }
    return block;
}

ClinicDetails SettingsClinicTab::details() const
{
    ClinicDetails c;
    c.name = m_fields[kName]->text();
    c.adresse = m_fields[kAddress]->text();
    // Indices 3 to 9 follow the caption table's order; index 2 is never read, as its pointer stays
    // null.
    c.email = m_fields[3]->text();
    c.telegram = m_fields[4]->text();
    c.insta = m_fields[5]->text();
    c.web = m_fields[6]->text();
    c.twitter = m_fields[7]->text();
    c.facebook = m_fields[8]->text();
    c.tel = m_fields[9]->text();
    // Built from c after the seven contacts are set, so it must come after them.
    c.mosch = contactBlock(c);
    c.logo = m_printLogo->isChecked();
    return c;
}

void SettingsClinicTab::save()
{
    // The fields keep their text after either outcome; only the message differs.
    const Status status = m_context->userDb->settings().saveClinic(details());
    if (!status.ok()) {
        m_context->dialogs->message(this, Texts::kSaveFailed + QLatin1Char('\n') + status.error(),
                                    Texts::kMessageTitle, Dialogs::Icon::Critical);
        return;
    }
    m_context->dialogs->notice(this, Texts::kSaved);
}

void SettingsClinicTab::chooseLogo()
{
    const QString chosen = m_context->dialogs->openFileName(this, QString(), QString(), QString());
    // An empty name from the file dialog means it was cancelled.
    if (chosen.isEmpty())
        return;  // cancelled: the logo and its file stay as they are
    QString error;
    const QImage picture = LogoFile::readPicture(chosen, &error);
    // A chosen file that cannot be read gets the general format message with no detail after it.
    if (picture.isNull()) {
        logoFailed(QString());
        return;
    }
    const QString logoPath = m_context->paths.logoFile();
    // Written to the fixed logo path, so the program's logo is the last one stored.
    const Status written = LogoFile::write(logoPath, picture);
    if (!written.ok()) {
        logoFailed(written.error());
        return;
    }
    // Reads back what was written, so the label shows the stored file and a write that produced no
    // readable image is reported.
    const QImage stored = LogoFile::readPicture(logoPath, &error);
    if (stored.isNull()) {
        logoFailed(error);
        return;
    }
    m_logo->setPixmap(QPixmap::fromImage(stored));
    m_context->dialogs->message(this, Texts::kLogoSaved, Texts::kNotice, Dialogs::Icon::Information);
}

void SettingsClinicTab::logoFailed(const QString& detail)
{
    QString text = Texts::kLogoFailed;
    // The detail, when there is one, follows the format message after a blank line.
    if (!detail.isEmpty())
        text += QStringLiteral("\n\n") + detail;
    m_context->dialogs->message(this, text, Texts::kNotice, Dialogs::Icon::Information);
}
