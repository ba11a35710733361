#pragma once

#include <QRect>
#include <QString>

class QTableView;
class QWidget;

// A window's list "DataGrid1", reached through its model, whether the window fills a table
// widget or shows a model of its own: the texts, the current row, a double-click.
class ListGrid {
public:
    // The window's list; the test fails at once when there is none.
    explicit ListGrid(const QWidget* window);

    QTableView* view() const { return m_view; }
    QTableView* operator->() const { return m_view; }

    int rowCount() const;
    int columnCount() const;
    QString text(int row, int column) const;
    QString header(int column) const;
    int currentRow() const;
    // Makes a cell current, as a click or the arrow keys would; -1 makes none current.
    void setCurrentCell(int row, int column) const;
    QRect cellRect(int row, int column) const;
    // The double-click the list reports for a cell, sent without a mouse.
    void emitDoubleClicked(int row, int column) const;

private:
    QTableView* m_view;
};
