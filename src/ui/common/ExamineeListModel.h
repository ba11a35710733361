#pragma once

#include "Result.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

class ExamineeRepository;

// The examinees as a window's list shows them, newest first. Each row holds the examinee's
// ID and the texts of a few columns of the register, all in one string, and nothing else:
// a register of a hundred thousand examinees opens at once and takes little memory. The
// window changes single rows as it saves and deletes, so the list never needs reading again.
class ExamineeListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // fields: the register's columns a row holds, in this order. The first captions.size()
    // of them are the list's columns, under these captions; the others are the window's own.
    ExamineeListModel(QStringList fields, QStringList captions, QObject* parent = nullptr);

    // Reads every row afresh, with one statement; after a failure the list is empty.
    Status load(const ExamineeRepository& examinees);

    qint64 id(int row) const { return m_rows[row].id; }
    // The text of a row's field, by its place in fields.
    QString text(int row, int field) const { return view(row, field).toString(); }

    // Each takes the texts in the order of fields, as the register now holds them.
    void prepend(qint64 id, const QStringList& texts);
    void replace(int row, const QStringList& texts);
    void remove(int row);
    // While set, the list shows no rows; they stay, and show again when it is cleared.
    void setShowingNone(bool none);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        qint64 id = 0;
        QString texts;  // the fields' texts one after another
    };

    QStringView view(int row, int field) const;
    // Makes the row and puts where each field but the last ends at the back of m_ends.
    Row pack(qint64 id, const QStringView* texts);
    Row packList(qint64 id, const QStringList& texts);
    std::vector<int>::iterator endsOf(int row) { return m_ends.begin() + std::ptrdiff_t(row) * m_stride; }

    QStringList m_fields;
    QStringList m_captions;
    int m_stride;                // ends kept per row: one fewer than the fields
    std::vector<Row> m_rows;
    std::vector<int> m_ends;     // m_stride per row, in row order
    bool m_showingNone = false;
};
