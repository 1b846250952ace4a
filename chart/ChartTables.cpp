// Table annotations of CChart (Chart.h): a table is selected by its number (2977) and has rows (2951),
// columns (2952), per-cell texts (2954) and hot-spot ids (2956), and is drawn while shown (2968 = 1).
// The control draws the cells that have a text, in one line per row from the plot's bottom left (the
// legend has the top left), each cell boxed, later rows above; a cell with a non-zero hot-spot id answers
// HitTest with kind 23 + table number, data 0 its column and data 1 its row.

#include <qcustomplot.h>

#include "chart/Chart.h"
#include "chart/ChartProps.h"

bool CChart::IsTableProperty(int property)
{
    using namespace chartprop;
    switch (property) {
    case TableRows:
    case TableColumns:
    case TablePlacement:
    case TableLook:
    case TableBorder:
    case TableWidth:
    case TableRow:
    case TableShown:
        return true;
    default:
        return false;
    }
}

void CChart::SetTableCell(int property, int row, int column, const QVariant& value)
{
    const int table = GetInt(chartprop::WorkingTable);
    log(property, table, value);
    m_tableCells[{table, property, row, column}] = value;
    changed();
}

QVariant CChart::GetTableCell(int table, int property, int row, int column) const
{
    const auto it = m_tableCells.find({table, property, row, column});
    return it == m_tableCells.end() ? QVariant() : it->second;
}

int CChart::GetTableInt(int table, int property) const
{
    const auto it = m_tableInts.find({table, property});
    return it == m_tableInts.end() ? 0 : it->second;
}

void CChart::applyTables()
{
    using namespace chartprop;
    for (const TableCellItem& cell : m_tableItems)
        m_plot->removeItem(cell.item);
    m_tableItems.clear();

    QFont font = m_plot->xAxis->tickLabelFont();
    const QColor fore = m_plot->xAxis->tickLabelColor().alpha() ? m_plot->xAxis->tickLabelColor()
                                                                : m_plot->legend->textColor();
    QCPItemText* rowStart = nullptr; // first cell of the row below: later rows stand on it
    for (const auto& [key, shown] : m_tableInts) {
        if (key.second != TableShown || shown != 1)
            continue;
        const int table = key.first;
        const int rows = GetTableInt(table, TableRows);
        const int columns = GetTableInt(table, TableColumns);
        for (int r = 0; r < rows; ++r) {
            QCPItemText* previous = nullptr;
            for (int c = 0; c < columns; ++c) {
                const QString text = GetTableCell(table, TableCellText, r, c).toString();
                if (text.trimmed().isEmpty())
                    continue;
                auto* item = new QCPItemText(m_plot);
                item->setSelectable(false);
                item->setFont(font);
                item->setColor(fore);
                item->setBrush(m_plot->axisRect()->backgroundBrush());
                item->setPen(QPen(fore));
                item->setPadding(QMargins(3, 1, 3, 1));
                item->setPositionAlignment(Qt::AlignBottom | Qt::AlignLeft);
                item->setText(text);
                if (previous) {
                    item->position->setParentAnchor(previous->bottomRight);
                    item->position->setCoords(4, 0);
                } else if (rowStart) {
                    item->position->setParentAnchor(rowStart->topLeft);
                    item->position->setCoords(0, -3);
                } else {
                    item->position->setType(QCPItemPosition::ptAxisRectRatio);
                    item->position->setCoords(0.005, 0.99);
                }
                if (!previous)
                    rowStart = item;
                m_tableItems.push_back({table, r, c, item});
                previous = item;
            }
        }
    }
}

QRect CChart::TableCellRect(int table, int row, int column)
{
    ensureApplied();
    m_plot->plotLayout()->update(QCPLayoutElement::upLayout);
    for (const TableCellItem& cell : m_tableItems)
        if (cell.table == table && cell.row == row && cell.column == column)
            return QRectF(cell.item->topLeft->pixelPosition(), cell.item->bottomRight->pixelPosition())
                .toAlignedRect();
    return {};
}

bool CChart::hitTable(const QPoint& pixel, HotSpot& hot)
{
    for (const TableCellItem& cell : m_tableItems) {
        const QRectF r(cell.item->topLeft->pixelPosition(), cell.item->bottomRight->pixelPosition());
        if (!r.contains(pixel) ||
            GetTableCell(cell.table, chartprop::TableCellHotSpot, cell.row, cell.column).toInt() == 0)
            continue;
        hot.kind = charthot::TableCellBase + cell.table;
        hot.data0 = cell.column;
        hot.data1 = cell.row;
        return true;
    }
    return false;
}
