/*
 * Handles tooltip requests for cells that have no tooltip of their own. It measures the cell's
 * text against the room the style gives it and shows the whole text only when that text does not
 * fit; any other case goes to the base class.
 */
#include "ElidedTextTips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

void ElidedTextTips::install(QAbstractItemView* view)
{
    view->setTextElideMode(Qt::ElideRight);
    view->setItemDelegate(new ElidedTextTips(view));
}

bool ElidedTextTips::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip && index.isValid() && index.data(Qt::ToolTipRole).isNull()) {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, cell.widget);
        // The same margin the item's text is drawn with.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1;
        // For example, text 180 px wide in a 170 px text rectangle with a margin of 3 is checked
        // against 164, so the whole text is shown.
        if (cell.fontMetrics.horizontalAdvance(cell.text) > textRect.width() - 2 * margin) {
            QToolTip::showText(event->globalPos(), cell.text, view, view->visualRect(index));
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
