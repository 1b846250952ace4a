#include "export/TabulatedModel.h"

#include <QLocale>

#include "tables/LocaleText.h"

TabulatedModel::TabulatedModel(QObject* parent) : QAbstractTableModel(parent) {}

void TabulatedModel::Reset(const QStringList& titles, const TabulatedData* data, TabulatedRows rows)
{
    beginResetModel();
    m_titles = titles;
    m_data = data;
    // The flags go to the list; the model keeps the times and indexes.
    m_times = std::move(rows.times);
    m_index = std::move(rows.index);
    const QString point = QLocale().decimalPoint();
    m_point = point.isEmpty() ? QLatin1Char('.') : point.front();
    endResetModel();
}

int TabulatedModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_index.size());
}

int TabulatedModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QString TabulatedModel::CellText(int row, int column) const
{
    if (row < 0 || std::size_t(row) >= m_index.size() || column < 0)
        return QString();
    if (column < 2) {
        const OleDateTime t(m_times[std::size_t(row)]);
        return column == 0 ? LocaleText::DateText(t) : LocaleText::TimeText(t);
    }
    const std::size_t c = std::size_t(column - 2);
    if (!m_data || c >= m_data->columns.size())
        return QString();
    const TabulatedColumn& col = m_data->columns[c];
    const std::size_t d = std::size_t(m_index[std::size_t(row)]);
    if (d >= col.values.size() || col.IsEmpty(d))
        return QString();
    return TabulatedTable::CellText(col.values[d], col.decimals, m_point);
}

QVariant TabulatedModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole)
        return CellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return int((index.column() < 2 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
    return QVariant();
}

QVariant TabulatedModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_titles.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_titles[section];
    if (role == Qt::TextAlignmentRole)
        return int((section < 2 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
    return QVariant();
}
