/*
 * Builds a fixed-size, right-to-left about dialog whose labels are stacked in one column. The
 * title and version read left to right, while every other line goes through addLine, which records
 * it in m_lines so that applyTheme can colour them together. Theme colours are applied at
 * construction and again on each non-spontaneous show, after placement. The site label becomes a
 * link through an event filter that opens the maker's site on a left-button release.
 */
#include "frmAbout.h"

#include "AppInfo.h"
#include "Fonts.h"
#include "Isolate.h"
#include "Placement.h"
#include "ThemePainting.h"
#include "Twips.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace {

namespace Texts {
const QString kCaption = QStringLiteral("About ");
const QString kVersion = QStringLiteral("Version ");
const QString kProgram = QStringLiteral("نرم افزار  پرسشنامه نوجوانان گارول");
const QString kItemCount = QStringLiteral("تعداد سوالات 160");
const QString kContact = QStringLiteral("تماس با ما:");
const QString kCredit = QStringLiteral("ساخته شده براي روانشناسان و مشاوران");
const QString kMessaging =
    QStringLiteral("پشتيباني در پيام رسان ها: ") + Isolate::leftToRight(AppInfo::kSupportPhone);
const QString kSite = QStringLiteral("سايت:");
const QString kOk = QStringLiteral("OK");
}  // namespace Texts

QString versionText()
{
    // With major 1, minor 2 and patch 3 this yields "Version 1.2.3".
    return Texts::kVersion + QString::number(AppInfo::kVersionMajor) + QLatin1Char('.') +
           QString::number(AppInfo::kVersionMinor) + QLatin1Char('.') + QString::number(AppInfo::kVersionPatch);
}

// The line is only a coloured background of fixed height, so a white line of 2 followed by a gray
// line of 1 draws a two-tone rule.
QFrame* separator(QWidget* parent, const QString& objectName, const QColor& colour, int thickness)
{
    auto* line = new QFrame(parent);
    line->setObjectName(objectName);
    line->setFixedHeight(thickness);
    ThemePainting::setBackground(line, colour);
    return line;
}

}  // namespace

frmAbout::frmAbout(std::shared_ptr<AppContext> context, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_context(std::move(context))
{
    setObjectName(QStringLiteral("frmAbout"));
    // This is set before any child is made, so the layouts and labels inherit right to left unless
    // they override it, as the title and version do.
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(Texts::kCaption + AppInfo::kTitle);
    setFixedSize(twips(5865), twips(4155));

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    m_title = new QLabel(AppInfo::kTitle, this);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    m_version = new QLabel(versionText(), this);
    m_version->setObjectName(QStringLiteral("lblVersion"));
    // Each of these labels is set left to right itself, so AlignLeft, which is mirrored only in
    // right-to-left widgets, keeps them at the left edge.
    for (QLabel* label : {m_title, m_version}) {
        label->setFont(Fonts::font(Fonts::kMsSansSerif, 12, true));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setLayoutDirection(Qt::LeftToRight);
        layout->addWidget(label);
    }
    layout->addWidget(addLine(QStringLiteral("Label1(7)"), Texts::kProgram));
    layout->addWidget(addLine(QStringLiteral("Label1(0)"), Texts::kItemCount));
    layout->addWidget(separator(this, QStringLiteral("Line1(0)"), Qt::white, 2));
    layout->addWidget(separator(this, QStringLiteral("Line1(1)"), Qt::gray, 1));
    layout->addWidget(addLine(QStringLiteral("Label1(3)"), Texts::kContact));
    layout->addWidget(addLine(QStringLiteral("Label1(1)"), Texts::kCredit));
    layout->addWidget(addLine(QStringLiteral("Label1(5)"), Texts::kMessaging));
    // The site label is kept as a member so that eventFilter can recognise its clicks. Because it
    // also passes through addLine, it is themed with the rest.
    m_site = addLine(QStringLiteral("Label1(6)"),
                     Texts::kSite + QLatin1Char(' ') + Isolate::leftToRight(AppInfo::kMakerWebsite));
    m_site->setCursor(Qt::PointingHandCursor);
    m_site->installEventFilter(this);
    layout->addWidget(m_site);
    // The stretch takes up the spare height, which keeps the lines at the top and the button row
    // at the bottom.
    layout->addStretch(1);

    m_ok = new QPushButton(Texts::kOk, this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setFixedSize(twips(1050), twips(1095) / 2);
    m_ok->setDefault(true);
    // OK goes to close, so it ends the dialog the same way the title-bar close button does.
    connect(m_ok, &QPushButton::clicked, this, &QDialog::close);
    auto* bottom = new QHBoxLayout;
    // Lower right: the first place of a right-to-left row.
    bottom->addWidget(m_ok);
    bottom->addStretch(1);
    layout->addLayout(bottom);

    applyTheme();
}

QLabel* frmAbout::addLine(const QString& objectName, const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(objectName);
    label->setFont(Fonts::font(Fonts::kNazanin, 12, true));
    // Absolute: in a right-to-left window a plain right alignment would be drawn at the left.
    label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    label->setLayoutDirection(Qt::RightToLeft);
    // m_lines gathers every addLine label, m_site included, so one loop in applyTheme colours them
    // all.
    m_lines << label;
    return label;
}

void frmAbout::applyTheme()
{
    // Both the context and its theme are dereferenced without a check, so both must be set.
    const ThemeService& theme = *m_context->theme;
    ThemePainting::setBackground(this, theme.colour(ThemeService::Role::Background));
    ThemePainting::setButton(m_ok, theme.colour(ThemeService::Role::BottomButtons));
    const QColor text = theme.colour(ThemeService::Role::Text);
    ThemePainting::setText(m_title, text);
    ThemePainting::setText(m_version, text);
    for (QLabel* line : std::as_const(m_lines))
        ThemePainting::setText(line, text);
}

void frmAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example on restore, so the dialog stays
    // where the user left it.
    if (event->spontaneous())
        return;
    // Its left edge at a fixed place on the screen, centred up and down on the main window.
    Placement::place(this, parentWidget(), 5000);
    // Reading the theme again on each show picks up a theme change made while the dialog was
    // hidden.
    applyTheme();
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event)
{
    // Any release on the site label is consumed, but only the left button opens the site. Events
    // for other objects go to QDialog.
    if (watched == m_site && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            m_context->dialogs->openUrl(QUrl(AppInfo::kMakerWebsite));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
