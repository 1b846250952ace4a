#pragma once
// The readings list's model of a tabulated view: "Date", "Time" and one column per gas column over
// the stored integers and the rows FillRows made. Cell texts are made when a cell is shown (dates
// and times in the user locale's short date and its time with seconds, readings with the column's
// decimal places and the locale's decimal point). Titles: Date and Time left-aligned, gas columns
// centred. Thread rule: user-interface thread only.

#include <QAbstractTableModel>
#include <QStringList>

#include "export/TabulatedTable.h"

class TabulatedModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TabulatedModel(QObject* parent = nullptr);

    // Takes the table's numbers and the rows' times and indexes (not their flags); `titles` are every
    // column title, Date and Time first.
    void Reset(const QStringList& titles, const TabulatedData* data, TabulatedRows rows);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text of a cell, as shown.
    QString CellText(int row, int column) const;
    // The time of each row (OLE dates).
    const std::vector<double>& Times() const { return m_times; }

private:
    QStringList m_titles;
    const TabulatedData* m_data = nullptr;
    std::vector<double> m_times;
    std::vector<std::int32_t> m_index; // data index of each row
    QChar m_point = QLatin1Char('.');
};
