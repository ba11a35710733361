#pragma once

#include "AppContext.h"
#include "UpdateNotice.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <memory>

// The update notice: a small borderless window that rises at the bottom right of the screen
// when the start-up check finds a newer version, stays a while and sinks again. It is drawn
// from a list of items (rectangles with texts, colours and pictures); its download line
// closes the program's other windows and opens the download window, its close button only
// closes it.
class frmPopup : public QWidget {
    Q_OBJECT
public:
    static inline const QString kName = UpdateNotice::kName;

    // Ids of the items that do something when clicked; the others have kNoId.
    static constexpr int kNoId = 0;
    static constexpr int kCloseId = 2;
    static constexpr int kDownloadId = 3;

    // The notice's pictures, in the program folder.
    static inline const QString kIconFile = QStringLiteral("icon3.ico");
    static inline const QString kCloseFile = QStringLiteral("CloseMSN.bmp");

    static constexpr int kWidth = 170;
    static constexpr int kHeight = 130;

    struct Item {
        enum class Picture { None, Icon, CloseButton };

        QRect rect;  // inside the notice, in pixels; right and bottom edges excluded
        QString text;
        QColor background;  // invalid: no filling and no border
        QColor border;
        QColor textColour = Qt::black;
        bool bold = false;
        int textFlags = Qt::AlignLeft | Qt::AlignTop;
        bool link = false;  // underlined under the pointer, clickable
        int id = kNoId;
        Picture picture = Picture::None;
    };

    explicit frmPopup(std::shared_ptr<AppContext> context, QWidget* parent = nullptr);

    // Shows the notice, laid out anew, and starts its time on screen again if it is up.
    static frmPopup* showNotice(const std::shared_ptr<AppContext>& context);

    const QList<Item>& items() const { return m_items; }
    // The item under a point of the notice that reacts to the pointer, or nullptr.
    const Item* itemAt(const QPoint& point) const;
    // Where the notice stands when it is fully up.
    QRect restingGeometry() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void layOut();
    void present();
    void slide(bool up);
    void setShownHeight(int height);
    void itemClicked(const Item& item);
    void openDownload();
    bool aBoxIsWaiting() const;
    void setHovered(const Item* item);
    void paintItem(QPainter& painter, const Item& item) const;

    std::shared_ptr<AppContext> m_context;
    QList<Item> m_items;
    QPixmap m_icon;
    QPixmap m_close;  // three states side by side: normal, under the pointer, pressed
    QTimer m_display;
    QVariantAnimation m_slide;
    bool m_sinking = false;
    int m_hovered = -1;  // index into m_items
    int m_pressed = -1;
};
