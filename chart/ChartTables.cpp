// Table annotations of CChart (Chart.h): a table is selected by its number (2977) and has rows (2951),
// columns (2952), per-cell texts (2954) and hot-spot ids (2956), and is drawn while shown (2968 = 1).
// Cells carry a symbol (2953, drawn in the cell colour 2955) and a text (2954); a cell with neither is
// not drawn. Placement (2961) 4 and 3 put the table in a row above the plot (statistics, then period),
// 5 in a row under it (the alarm legend of an overlay chart, which so covers no trace or callout);
// the others over the plot: 1 and 7 at the top centre (prompts), 100 at the bottom right (the separate
// layout's alarm legend; 2966 orders a body under its header), anything else at the bottom left. 2965 below
// 100 shrinks the text to that percentage; 2964 = 0 drops the frame. A cell with a non-zero hot-spot
// id answers HitTest with kind 23 + table number, data 0 its column and data 1 its row.

#include <algorithm>
#include <tuple>

#include <qcustomplot.h>

#include "chart/Chart.h"
#include "chart/ChartProps.h"
#include "chart/ChartTableElement.h"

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
    tablesChanged();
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

namespace {

// Where a table with placement `placement` (2961) goes: 0 a row above the plot (statistics first,
// then the period), else the inset alignment of its stack over the plot.
Qt::Alignment InsetAlignment(int placement)
{
    switch (placement) {
    case 1:
    case 7:
        return Qt::AlignTop | Qt::AlignHCenter; // prompts and banners
    case 100:
        return Qt::AlignBottom | Qt::AlignRight; // the alarm indicator legend of a separate chart
    default:
        return Qt::AlignBottom | Qt::AlignLeft; // the hidden-trace table and others
    }
}

bool AbovePlot(int placement)
{
    return placement == 3 || placement == 4;
}

bool BelowPlot(int placement)
{
    return placement == 5;
}

} // namespace

void CChart::applyTables()
{
    using namespace chartprop;
    QCPLayoutGrid* layout = m_plot->plotLayout();
    for (ChartTableElement* e : m_tableElements) {
        if (e->layout() == layout)
            layout->remove(e);
    }
    layout->simplify();
    for (auto& [alignment, stack] : m_tableStacks) {
        stack->clear();
        stack->simplify();
    }
    m_tableElements.clear();

    QFont font = m_plot->xAxis->tickLabelFont();
    const QColor fore = m_plot->legend->textColor();
    const QBrush back = m_plot->axisRect()->backgroundBrush().style() == Qt::NoBrush
                            ? QBrush(Qt::white)
                            : m_plot->axisRect()->backgroundBrush();
    // Tables in the order they stack: rows above the plot by placement (4 before 3), insets by their
    // row value (2966: a body under its header), then by number.
    std::vector<std::tuple<int, int, int>> order; // (placement key, row, table)
    for (const auto& [key, shown] : m_tableInts) {
        if (key.second == TableShown && shown == 1)
            order.emplace_back(GetTableInt(key.first, TablePlacement) == 4 ? -1 : 0,
                               GetTableInt(key.first, TableRow), key.first);
    }
    std::sort(order.begin(), order.end());
    for (const auto& [placementKey, rowKey, table] : order) {
        (void)placementKey;
        (void)rowKey;
        const int rows = GetTableInt(table, TableRows);
        const int columns = GetTableInt(table, TableColumns);
        std::vector<ChartTableElement::Cell> cells;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                ChartTableElement::Cell cell;
                cell.row = r;
                cell.column = c;
                cell.text = GetTableCell(table, TableCellText, r, c).toString();
                cell.symbol = GetTableCell(table, TableCellSymbol, r, c).toInt();
                const QVariant colour = GetTableCell(table, TableCellColour, r, c);
                if (colour.isValid())
                    cell.symbolColour = QColor(QRgb(colour.toInt()) | 0xFF000000u);
                cell.hotSpot = GetTableCell(table, TableCellHotSpot, r, c).toInt();
                if (cell.text.trimmed().isEmpty() && cell.symbol == 0)
                    continue; // an empty cell is not drawn
                if (cell.text.trimmed().isEmpty())
                    cell.text.clear();
                cells.push_back(cell);
            }
        }
        if (cells.empty())
            continue;
        QFont tableFont = font;
        const int width = GetTableInt(table, TableWidth);
        if (width > 0 && width < 100)
            tableFont.setPointSizeF(std::max(6.0, font.pointSizeF() * width / 100.0));
        const bool border = !m_tableInts.count({table, TableBorder}) || GetTableInt(table, TableBorder) != 0;
        auto* element = new ChartTableElement(m_plot, table, std::move(cells), tableFont, fore, back, border);
        m_tableElements.push_back(element);
        const int placement = GetTableInt(table, TablePlacement);
        if (AbovePlot(placement) || BelowPlot(placement)) {
            // A row just above the axis rect (under the titles), or just under it.
            int row = 0;
            for (int r = 0; r < layout->rowCount(); ++r)
                if (layout->element(r, 0) == m_plot->axisRect())
                    row = BelowPlot(placement) ? r + 1 : r;
            layout->insertRow(row);
            layout->addElement(row, 0, element);
        } else {
            const Qt::Alignment a = InsetAlignment(placement);
            QCPLayoutGrid*& stack = m_tableStacks[int(a)];
            if (!stack) {
                stack = new QCPLayoutGrid;
                stack->setRowSpacing(2);
                m_plot->axisRect()->insetLayout()->addElement(stack, a);
            }
            stack->addElement(stack->rowCount(), 0, element);
        }
    }
}

QRect CChart::TableCellRect(int table, int row, int column)
{
    ensureApplied();
    m_plot->plotLayout()->update(QCPLayoutElement::upLayout);
    for (const ChartTableElement* e : m_tableElements)
        if (e->Table() == table)
            return e->CellRect(row, column);
    return {};
}

bool CChart::hitTable(const QPoint& pixel, HotSpot& hot)
{
    for (const ChartTableElement* e : m_tableElements) {
        for (const ChartTableElement::Cell& cell : e->Cells()) {
            if (cell.hotSpot == 0 || !e->CellRect(cell.row, cell.column).contains(pixel))
                continue;
            hot.kind = charthot::TableCellBase + e->Table();
            hot.data0 = cell.column;
            hot.data1 = cell.row;
            return true;
        }
    }
    return false;
}
