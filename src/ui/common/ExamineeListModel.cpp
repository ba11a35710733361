/*
 * Each row keeps its ID and one string holding all its field texts back to back. For every row,
 * the offsets where each field but the last ends are stored flat in m_ends, m_stride entries per
 * row, in row order. view cuts a field out using those offsets, so every edit must keep m_rows and
 * m_ends in step. pack appends the offsets of a new row at the back of m_ends, and prepend,
 * replace and remove then move or drop them. While showing none, edits change the data without
 * sending row signals, because the view is told there are no rows.
 */
#include "ExamineeListModel.h"

#include "ExamineeRepository.h"

#include <algorithm>

ExamineeListModel::ExamineeListModel(QStringList fields, QStringList captions, QObject* parent)
    : QAbstractTableModel(parent), m_fields(std::move(fields)), m_captions(std::move(captions)),
      m_stride(int(m_fields.size()) - 1)
{
    // A non-empty field list keeps m_stride at least 0; with a single field m_stride is 0 and no
    // offsets are stored.
    Q_ASSERT(!m_fields.isEmpty() && m_captions.size() <= m_fields.size());
}

Status ExamineeListModel::load(const ExamineeRepository& examinees)
{
    beginResetModel();
    m_rows.clear();
    m_ends.clear();
    const Status status = examinees.readNewestFirst(m_fields, [this](qint64 id, std::span<const QStringView> texts) {
        m_rows.push_back(pack(id, texts.data()));
    });
    // Rows read before a failure are dropped as well, so the list is empty; the reset is still
    // ended.
    if (!status.ok()) {
        m_rows.clear();
        m_ends.clear();
    }
    endResetModel();
    return status;
}

ExamineeListModel::Row ExamineeListModel::pack(qint64 id, const QStringView* texts)
{
    qsizetype length = 0;
    for (int field = 0; field <= m_stride; ++field)
        length += texts[field].size();
    Row row{id, QString()};
    row.texts.reserve(length);
    for (int field = 0; field <= m_stride; ++field) {
        row.texts.append(texts[field]);
        if (field < m_stride)
            m_ends.push_back(int(row.texts.size()));
    }
    return row;
}

ExamineeListModel::Row ExamineeListModel::packList(qint64 id, const QStringList& texts)
{
    Q_ASSERT(texts.size() == m_fields.size());
    std::vector<QStringView> views(texts.cbegin(), texts.cend());
    return pack(id, views.data());
}

QStringView ExamineeListModel::view(int row, int field) const
{
    const QString& texts = m_rows[row].texts;
    const auto ends = m_ends.cbegin() + std::ptrdiff_t(row) * m_stride;
    // For example, fields "ab", "" and "cde" pack to "abcde" with ends 2 and 2: field 0 is 0..2,
    // field 1 is the empty 2..2, and field 2 runs from 2 to the string's length, 5.
    const qsizetype begin = field == 0 ? 0 : ends[field - 1];
    const qsizetype end = field == m_stride ? texts.size() : ends[field];
    return QStringView(texts).sliced(begin, end - begin);
}

void ExamineeListModel::prepend(qint64 id, const QStringList& texts)
{
    Row row = packList(id, texts);
    // pack put the new ends at the back; they belong at the front.
    std::rotate(m_ends.begin(), m_ends.end() - m_stride, m_ends.end());
    if (!m_showingNone)
        beginInsertRows({}, 0, 0);
    m_rows.insert(m_rows.begin(), std::move(row));
    if (!m_showingNone)
        endInsertRows();
}

void ExamineeListModel::replace(int row, const QStringList& texts)
{
    Row packed = packList(m_rows[row].id, texts);
    // The row's new offsets, appended by pack, are copied over its old slot, and the appended tail
    // is then cut off, so m_ends keeps its length.
    std::copy(m_ends.end() - m_stride, m_ends.end(), endsOf(row));
    m_ends.resize(m_ends.size() - m_stride);
    m_rows[row] = std::move(packed);
    if (!m_showingNone)
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void ExamineeListModel::remove(int row)
{
    if (!m_showingNone)
        beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    // Uses only m_ends, so erasing the row from m_rows first does not move the slot; the row's
    // m_stride offsets go with it.
    m_ends.erase(endsOf(row), endsOf(row) + m_stride);
    if (!m_showingNone)
        endRemoveRows();
}

void ExamineeListModel::setShowingNone(bool none)
{
    if (none == m_showingNone)
        return;
    beginResetModel();
    m_showingNone = none;
    endResetModel();
}

int ExamineeListModel::rowCount(const QModelIndex& parent) const
{
    // While showing none, the count is 0 even though m_rows still holds every row.
    return parent.isValid() || m_showingNone ? 0 : int(m_rows.size());
}

int ExamineeListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_captions.size());
}

QVariant ExamineeListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return text(index.row(), index.column());
}

QVariant ExamineeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_captions.size())
        return m_captions.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
