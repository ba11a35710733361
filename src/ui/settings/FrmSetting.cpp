/*
 * Builds the settings dialog with three tabs: a colour page assembled here, and clinic and item
 * pages supplied by their own tab widgets. Every button on the colour page (choose, black, the
 * four presets) copies the theme's current six values, alters some of them and passes the result
 * to changeColours. changeColours applies the new values to the shared ThemeService, stores all
 * six, and puts both the theme and the sample background back if the store fails. The colour
 * labels show each role's colour, except the text-colour label, which shows the text colour over a
 * sample background that only this window keeps in m_sampleBackground. Theme changes, a
 * program-driven show and activation all repaint the window's own panel, bar and close button.
 */
#include "FrmSetting.h"

#include "SettingsClinicTab.h"
#include "SettingsItemTab.h"

#include "Fonts.h"
#include "Placement.h"
#include "ThemePainting.h"
#include "Twips.h"
#include "WindowsColour.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>

namespace {

using Role = ThemeService::Role;

namespace Texts {
const QString kCaption = QStringLiteral("تنظيمات");
const QString kColourTab = QStringLiteral("تنظيمات رنگ");
const QString kClinicTab = QStringLiteral("مشخصات كلينيك");
const QString kItemTab = QStringLiteral("ويرايش سوالات");
const QString kChoose = QStringLiteral("انتخاب رنگ");
const QString kBlack = QStringLiteral("مشكي");
const QString kClose = QStringLiteral("بستن");
const QString kSaveFailed = QStringLiteral("رنگ ها ذخيره نشد و رنگ هاي قبلي برگردانده شد:");
const std::array<QString, 6> kRoleCaptions = {
    QStringLiteral("رنگ نوار بالا"),      QStringLiteral("رنگ دكمه هاي بالا"),  QStringLiteral("رنگ زمينه"),
    QStringLiteral("رنگ نوار پايين"),     QStringLiteral("رنگ دكمه هاي پايين"), QStringLiteral("رنگ متن")};
}  // namespace Texts

// Role positions as plain ints, so they can index ThemeColourValues and be compared with the loop
// indices of the colour rows.
constexpr int kTextRole = static_cast<int>(Role::Text);
constexpr int kBackgroundRole = static_cast<int>(Role::Background);

// Design colours of the colour labels, and the first sample background behind the text colour.
constexpr qint32 kLabelBack = 0x00BAB058;
constexpr qint32 kLabelFore = static_cast<qint32>(0x8000000Bu);

// applyPreset copies firstFive into value indices 0 to 4 in order, puts text, when present, at
// kTextRole, and uses sampleBackground, when present, as the new sample behind the text label.
struct Preset {
    const char* objectName;
    QString caption;
    std::array<qint32, 5> firstFive;       // T1 to T5
    std::optional<qint32> text;            // T6; none: stays
    std::optional<qint32> sampleBackground;  // none: stays
};

// The table is built on the first call and shared by createColourPage and applyPreset; entry p is
// the button in position p, and applyPreset takes the one-based number p + 1.
const std::array<Preset, 4>& presets()
{
    static const std::array<Preset, 4> table = {{
        {"PBSelect2", QStringLiteral("تنظيم نمونه 1"), {0x0026A69A, 0x0026A69A, 0x00BAB058, 0x0026A69A, 0x0026A69A},
         static_cast<qint32>(0x80000005u), std::nullopt},
        {"PushButton1", QStringLiteral("تنظيم نمونه 2"), {0x004A004A, 0x00FC7CD9, 0x00FCBCE6, 0x00620062, 0x00620062},
         0x00000000, std::nullopt},
        {"PushButton2", QStringLiteral("تنظيم نمونه 3"), {0x0067AF58, 0x0079BCFF, 0x00004080, 0x00457939, 0x00457939},
         std::nullopt, std::nullopt},
        {"PushButton3", QStringLiteral("تنظيم نمونه 4"), {0x00AFC14A, 0x00C0B43F, 0x00ACC741, 0x00D2AA3E, 0x00CAC23E},
         0x00000000, 0x00400033},
    }};
    return table;
}

// For example, indexed("PBSelect", 2) gives "PBSelect(2)".
QString indexed(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

}  // namespace

// The sample background starts at the labels' design back colour until a background or preset
// change moves it.
FrmSetting::FrmSetting(std::shared_ptr<AppContext> context, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_context(std::move(context)),
      m_sampleBackground(kLabelBack)
{
    setObjectName(QStringLiteral("FrmSetting"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(Texts::kCaption);
    setFixedSize(twips(9600), twips(7425));

    m_mainPanel = new QWidget(this);
    m_mainPanel->setObjectName(QStringLiteral("Resizer1"));
    auto* panelLayout = new QVBoxLayout(m_mainPanel);
    m_tabs = new QTabWidget(m_mainPanel);
    m_tabs->setObjectName(QStringLiteral("TabControl1"));
    m_tabs->addTab(createColourPage(), Texts::kColourTab);
    m_tabs->addTab(createClinicPage(), Texts::kClinicTab);
    m_tabs->addTab(createItemPage(), Texts::kItemTab);
    // Index 1 is the second tab added, so the window opens on the clinic page.
    m_tabs->setCurrentIndex(1);
    panelLayout->addWidget(m_tabs);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_mainPanel, 1);
    layout->addWidget(createBottomBar());

    // The first paint below must come after createColourPage has filled m_labels, because
    // paintLabels reads all six of them.
    connect(m_context->theme.get(), &ThemeService::changed, this, [this] {
        paintLabels();
        paintOwnTargets();
    });
    paintLabels();
    paintOwnTargets();
}

QWidget* FrmSetting::createClinicPage()
{
    return new SettingsClinicTab(m_context, this);
}

QWidget* FrmSetting::createItemPage()
{
    return new SettingsItemTab(m_context, this);
}

QWidget* FrmSetting::createColourPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    // Right to left: choose, the role's label, black; the presets to the left of the rows.
    for (int i = 0; i < ThemeService::kRoleCount; ++i) {
        auto* choose = new QPushButton(Texts::kChoose, page);
        choose->setObjectName(indexed("PBSelect", i));
        // Each lambda captures its row index, so the buttons in row i act on role i, which
        // roleAt(i) maps to a Role.
        connect(choose, &QPushButton::clicked, this, [this, i] { chooseColour(i); });
        auto* label = new QLabel(Texts::kRoleCaptions[i], page);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(Fonts::font(Fonts::kNazanin, 12, true));
        label->setMinimumWidth(twips(2400));
        label->setAutoFillBackground(true);
        m_labels[i] = label;
        auto* black = new QPushButton(Texts::kBlack, page);
        black->setObjectName(indexed("PBSelect1", i));
        connect(black, &QPushButton::clicked, this, [this, i] { setBlack(i); });
        grid->addWidget(choose, i, 0);
        grid->addWidget(label, i, 1);
        grid->addWidget(black, i, 2);
    }
    auto* presetColumn = new QVBoxLayout;
    for (int p = 0; p < static_cast<int>(presets().size()); ++p) {
        auto* button = new QPushButton(presets()[p].caption, page);
        button->setObjectName(QString::fromLatin1(presets()[p].objectName));
        // Presets are numbered from one here, and applyPreset subtracts one to index the table.
        connect(button, &QPushButton::clicked, this, [this, p] { applyPreset(p + 1); });
        presetColumn->addWidget(button);
    }
    presetColumn->addStretch(1);
    // Column 3 holds no widget and only keeps a gap between the role rows and the preset buttons
    // in column 4.
    grid->setColumnMinimumWidth(3, twips(600));
    // The preset column spans every role row, and the stretch row below keeps the rows packed at
    // the top.
    grid->addLayout(presetColumn, 0, 4, ThemeService::kRoleCount, 1);
    grid->setRowStretch(ThemeService::kRoleCount, 1);
    return page;
}

QWidget* FrmSetting::createBottomBar()
{
    m_bottomBar = new QWidget(this);
    m_bottomBar->setObjectName(QStringLiteral("Resizer2"));
    m_bottomBar->setFixedHeight(twips(750));
    auto* row = new QHBoxLayout(m_bottomBar);
    m_close = new QPushButton(Texts::kClose, m_bottomBar);
    m_close->setObjectName(QStringLiteral("PushButtonExit"));
    m_close->setMinimumWidth(twips(1400));
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    // At the left end: after the stretch in a right-to-left row.
    row->addStretch(1);
    row->addWidget(m_close);
    return m_bottomBar;
}

void FrmSetting::chooseColour(int role)
{
    const QColor current = m_context->theme->colour(ThemeService::roleAt(role));
    // A cancelled dialog returns nothing and leaves theme, sample and store untouched.
    const std::optional<QColor> chosen = m_context->dialogs->colour(this, current);
    if (!chosen)
        return;
    // Black never comes from the dialog (its own button sets it): a black answer changes nothing.
    const qint32 value = WindowsColour::fromQColor(*chosen);
    if (value == 0)
        return;
    ThemeColourValues values = m_context->theme->values();
    values[role] = value;
    // Only a new background colour moves the sample, so the text label keeps showing the text
    // colour over the chosen background; choosing any other role keeps the old sample.
    changeColours(values, role == kBackgroundRole ? value : m_sampleBackground, false);
}

void FrmSetting::setBlack(int role)
{
    ThemeColourValues values = m_context->theme->values();
    values[role] = 0;
    // Setting the background role to black also makes the sample black; for any other role the
    // sample stays as it was.
    changeColours(values, role == kBackgroundRole ? 0 : m_sampleBackground, false);
}

void FrmSetting::applyPreset(int preset)
{
    const Preset& p = presets()[preset - 1];
    ThemeColourValues values = m_context->theme->values();
    for (int i = 0; i < 5; ++i)
        values[i] = p.firstFive[i];
    if (p.text)
        values[kTextRole] = *p.text;
    // Presets without their own sample keep the current one, while the fourth preset replaces it
    // with its own value.
    changeColours(values, p.sampleBackground.value_or(m_sampleBackground), true);
}

void FrmSetting::changeColours(const ThemeColourValues& values, qint32 sampleBackground, bool allRoles)
{
    ThemeService& theme = *m_context->theme;
    // These snapshots are taken before anything changes, so a failed save can restore exactly what
    // was shown before.
    const ThemeColourValues before = theme.values();
    const qint32 sampleBefore = m_sampleBackground;
    m_sampleBackground = sampleBackground;
    // A preset writes all six values at once; a single-role change calls setValue only for the
    // roles whose value differs from the current one.
    if (allRoles) {
        theme.setValues(values);
    } else {
        for (int i = 0; i < ThemeService::kRoleCount; ++i) {
            if (values[i] != before[i])
                theme.setValue(ThemeService::roleAt(i), values[i]);
        }
        paintLabels();  // the sample background may have changed with no role changing
    }
    // All six are stored every time, the unchanged ones too.
    const Status saved = m_context->userDb->settings().saveColours(values);
    if (saved.ok())
        return;
    // On failure the sample and all six theme values go back together, and only then is the error
    // shown, so the window never keeps colours that were not stored.
    m_sampleBackground = sampleBefore;
    theme.setValues(before);
    m_context->dialogs->failure(this, Texts::kSaveFailed, saved.error());
}

void FrmSetting::paintLabels()
{
    const ThemeService& theme = *m_context->theme;
    const QColor designFore = WindowsColour::toQColor(kLabelFore);
    for (int i = 0; i < ThemeService::kRoleCount; ++i) {
        // The text-colour label shows the text colour on the sample background; every other label
        // shows its role's colour as background under the fixed design fore colour.
        if (i == kTextRole) {
            ThemePainting::setBackground(m_labels[i], WindowsColour::toQColor(m_sampleBackground));
            ThemePainting::setText(m_labels[i], theme.colour(Role::Text));
        } else {
            ThemePainting::setBackground(m_labels[i], theme.colour(ThemeService::roleAt(i)));
            ThemePainting::setText(m_labels[i], designFore);
        }
    }
}

void FrmSetting::paintOwnTargets()
{
    // This window takes no text colour from the theme.
    const ThemeService& theme = *m_context->theme;
    ThemePainting::setBackground(m_mainPanel, theme.colour(Role::Background));
    ThemePainting::setBackground(m_bottomBar, theme.colour(Role::BottomBar));
    ThemePainting::setButton(m_close, theme.colour(Role::BottomButtons));
}

void FrmSetting::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Window-system show events, such as a restore, skip placement, so the window is only placed
    // when the program shows it.
    if (event->spontaneous())
        return;
    // Centred over the owner, its top edge near the top of the screen.
    Placement::place(this, parentWidget(), std::nullopt, 1400);
    paintOwnTargets();
}

void FrmSetting::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Activation repaints the window's own panel, bar and close button; the colour labels are
    // repainted only through paintLabels.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        paintOwnTargets();
}
