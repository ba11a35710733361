/*
 * Wraps the table view named DataGrid1 under a window and answers each question through the view's
 * model and its indexes, so it works the same whatever model the window sets.
 */
#include "ListGrid.h"

#include <QTableView>

ListGrid::ListGrid(const QWidget* window)
    : m_view(window->findChild<QTableView*>(QStringLiteral("DataGrid1")))
{
    // qFatal ends the run at once, so the other methods use m_view without a check.
    if (!m_view)
        qFatal("%s has no list DataGrid1", qPrintable(window->objectName()));
}

int ListGrid::rowCount() const
{
    return m_view->model()->rowCount();
}

int ListGrid::columnCount() const
{
    return m_view->model()->columnCount();
}

QString ListGrid::text(int row, int column) const
{
    return m_view->model()->index(row, column).data().toString();
}

QString ListGrid::header(int column) const
{
    return m_view->model()->headerData(column, Qt::Horizontal).toString();
}

int ListGrid::currentRow() const
{
    return m_view->currentIndex().row();
}

void ListGrid::setCurrentCell(int row, int column) const
{
    m_view->setCurrentIndex(m_view->model()->index(row, column));
}

QRect ListGrid::cellRect(int row, int column) const
{
    return m_view->visualRect(m_view->model()->index(row, column));
}

void ListGrid::emitDoubleClicked(int row, int column) const
{
    // Emits the view's own signal, with no mouse events, so the selection and current cell stay as
    // they were.
    Q_EMIT m_view->doubleClicked(m_view->model()->index(row, column));
}
