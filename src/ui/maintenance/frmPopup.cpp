#include "frmPopup.h"

#include "ClosingOrder.h"
#include "Fonts.h"
#include "Progress.h"

#include <QApplication>
#include <QBitmap>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

namespace {

namespace Texts {
const QString kTitle = QStringLiteral("TORV");
const QString kDownload = QStringLiteral("Click to download the new version of the software.");
const QString kHeader = QStringLiteral("Software update");
}  // namespace Texts

// A rectangle given by its left, top, right and bottom edges, right and bottom outside it.
QRect edges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

constexpr int kIconSize = 32;
constexpr int kCloseStates = 3;

using Item = frmPopup::Item;

// The notice as laid out before each showing, in drawing order: later items lie on top.
QList<Item> design()
{
    Item frame;
    frame.rect = edges(0, 0, 170, 130);
    frame.background = QColor(50, 50, 255);
    frame.border = QColor(255, 255, 255);

    Item body;
    body.rect = edges(5, 25, 165, 125);
    body.background = QColor(70, 70, 250);
    body.border = QColor(200, 200, 200);

    Item title;
    title.rect = edges(104, 27, 170, 45);
    title.text = Texts::kTitle;
    title.link = true;

    Item download;
    download.rect = edges(10, 70, 160, 100);
    download.text = Texts::kDownload;
    download.textColour = QColor(255, 255, 255);
    download.textFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    download.link = true;
    download.id = frmPopup::kDownloadId;

    Item icon;
    icon.rect = edges(12, 30, 12, 47);
    icon.picture = Item::Picture::Icon;

    Item header;
    header.rect = edges(5, 0, 170, 25);
    header.text = Texts::kHeader;
    header.textColour = QColor(255, 255, 255);
    header.bold = true;
    header.textFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

    Item close;
    close.rect = edges(151, 6, 164, 19);
    close.picture = Item::Picture::CloseButton;
    close.id = frmPopup::kCloseId;

    return {frame, body, title, download, icon, header, close};
}

QFont itemFont(const Item& item, bool underlined)
{
    QFont font = Fonts::font(Fonts::kMsSansSerif, 8, item.bold);
    font.setUnderline(underlined);
    return font;
}

bool reactsToPointer(const Item& item)
{
    return item.link || item.picture == Item::Picture::CloseButton;
}

}  // namespace

frmPopup::frmPopup(std::shared_ptr<AppContext> context, QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      m_context(std::move(context))
{
    setObjectName(kName);
    // Its texts are English.
    setLayoutDirection(Qt::LeftToRight);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    setFixedWidth(kWidth);
    setMinimumHeight(1);

    m_display.setSingleShot(true);
    connect(&m_display, &QTimer::timeout, this, [this] { slide(false); });
    connect(&m_slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setShownHeight(value.toInt()); });
    connect(&m_slide, &QVariantAnimation::finished, this, [this] {
        if (m_sinking)
            close();
        else
            m_display.start(m_context->intervals.noticeDisplay);
    });
}

frmPopup* frmPopup::showNotice(const std::shared_ptr<AppContext>& context)
{
    auto* notice = qobject_cast<frmPopup*>(
        context->windows->open(kName, [&] { return new frmPopup(context); }));
    if (notice)
        notice->present();
    return notice;
}

void frmPopup::layOut()
{
    m_items = design();
    const QDir folder(m_context->paths.programDir);
    // A picture that cannot be read leaves its item bare; the notice shows all the same.
    m_icon = QIcon(folder.filePath(kIconFile)).pixmap(kIconSize, kIconSize);
    m_close = QPixmap(folder.filePath(kCloseFile));
    if (!m_close.isNull())
        m_close.setMask(m_close.createMaskFromColor(Qt::black, Qt::MaskInColor));
    for (Item& item : m_items) {
        if (item.id != kDownloadId)
            continue;
        // The download line takes the height its wrapped text needs.
        const QFontMetrics metrics(itemFont(item, false));
        item.rect.setHeight(metrics.boundingRect(item.rect, item.textFlags, item.text).height());
    }
    m_hovered = -1;
    m_pressed = -1;
}

QRect frmPopup::restingGeometry() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    return QRect(area.right() + 1 - kWidth, area.bottom() + 1 - kHeight, kWidth, kHeight);
}

void frmPopup::present()
{
    layOut();
    m_sinking = false;
    m_display.stop();
    if (isVisible() && m_slide.state() != QAbstractAnimation::Running) {
        // Up already: it stays, laid out anew, for a whole display time again.
        setGeometry(restingGeometry());
        update();
        m_display.start(m_context->intervals.noticeDisplay);
        return;
    }
    if (!isVisible())
        setShownHeight(1);
    show();
    slide(true);
}

void frmPopup::slide(bool up)
{
    // It rises from the bottom edge of the screen's free area, its top first, and sinks back.
    m_sinking = !up;
    m_slide.stop();
    m_slide.setDuration(std::max(1, m_context->intervals.noticeSlide));
    m_slide.setStartValue(height());
    m_slide.setEndValue(up ? kHeight : 1);
    m_slide.start();
}

void frmPopup::setShownHeight(int height)
{
    const QRect resting = restingGeometry();
    setGeometry(resting.left(), resting.bottom() + 1 - height, kWidth, height);
}

const frmPopup::Item* frmPopup::itemAt(const QPoint& point) const
{
    for (auto it = m_items.crbegin(); it != m_items.crend(); ++it) {
        if (reactsToPointer(*it) && it->rect.contains(point))
            return &*it;
    }
    return nullptr;
}

void frmPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // English texts, whatever the program's direction: left-aligned items stay on the left.
    painter.setLayoutDirection(Qt::LeftToRight);
    for (const Item& item : std::as_const(m_items))
        paintItem(painter, item);
}

void frmPopup::paintItem(QPainter& painter, const Item& item) const
{
    const int index = static_cast<int>(&item - m_items.constData());
    if (item.background.isValid()) {
        painter.fillRect(item.rect, item.background);
        painter.setPen(item.border);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(item.rect.adjusted(0, 0, -1, -1));
    }
    if (!item.text.isEmpty()) {
        painter.setFont(itemFont(item, item.link && index == m_hovered));
        painter.setPen(item.textColour);
        painter.drawText(item.rect, item.textFlags, item.text);
    }
    if (item.picture == Item::Picture::Icon && !m_icon.isNull()) {
        painter.drawPixmap(item.rect.topLeft(), m_icon);
    } else if (item.picture == Item::Picture::CloseButton && !m_close.isNull()) {
        const int state = index == m_pressed ? 2 : index == m_hovered ? 1 : 0;
        const int side = m_close.width() / kCloseStates;
        painter.drawPixmap(item.rect.topLeft(), m_close, QRect(state * side, 0, side, m_close.height()));
    }
}

void frmPopup::setHovered(const Item* item)
{
    const int index = item ? static_cast<int>(item - m_items.constData()) : -1;
    if (index == m_hovered)
        return;
    m_hovered = index;
    setCursor(item ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void frmPopup::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(itemAt(event->position().toPoint()));
}

void frmPopup::leaveEvent(QEvent*)
{
    setHovered(nullptr);
}

void frmPopup::mousePressEvent(QMouseEvent* event)
{
    const Item* item = event->button() == Qt::LeftButton ? itemAt(event->position().toPoint()) : nullptr;
    m_pressed = item ? static_cast<int>(item - m_items.constData()) : -1;
    update();
}

void frmPopup::mouseReleaseEvent(QMouseEvent* event)
{
    const Item* item = event->button() == Qt::LeftButton ? itemAt(event->position().toPoint()) : nullptr;
    const int pressed = m_pressed;
    m_pressed = -1;
    update();
    // A click is a press and a release on the same item.
    if (item && static_cast<int>(item - m_items.constData()) == pressed)
        itemClicked(*item);
}

void frmPopup::itemClicked(const Item& item)
{
    if (item.id == kCloseId) {
        close();
    } else if (item.id == kDownloadId) {
        if (aBoxIsWaiting()) {
            // A message or a file dialog waits for the user: the window it belongs to cannot
            // be closed under it. The notice stays, and answers once the box is gone.
            QApplication::beep();
            return;
        }
        openDownload();
    }
}

void frmPopup::openDownload()
{
    const std::shared_ptr<AppContext> context = m_context;
    QPointer<frmPopup> self(this);
    hide();
    // Each window closes through its own closing: the answer windows commit what they hold,
    // the profile and the results window give the main window back, the backup window brings
    // it back, and one still at work may refuse; the download window opens all the same.
    context->windows->closeInOrder(ClosingOrder::kBeforeDownload);
    Progress::present(context);
    if (self)
        self->close();
}

bool frmPopup::aBoxIsWaiting() const
{
    // The program's own windows are in the registry, modal or not; a modal window that is not
    // is a box or a dialog of the moment, shown from inside some window's work.
    const WindowRegistry& windows = *m_context->windows;
    QList<const QWidget*> registered;
    for (const QString& name : windows.names())
        registered << windows.find(name);
    const QWidgetList tops = QApplication::topLevelWidgets();
    return std::any_of(tops.cbegin(), tops.cend(), [&](const QWidget* window) {
        return window != this && window->isVisible() && window->isModal() && !registered.contains(window);
    });
}
