#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

// Cells that are too narrow for their text show it shortened with "…"; pointing at such a
// cell shows its whole text. Cells whose text fits leave the list's own tooltip to show.
class ElidedTextTips : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Gives the list's cells this behaviour.
    static void install(QAbstractItemView* view);

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};
