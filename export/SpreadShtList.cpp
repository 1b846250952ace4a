#include "export/SpreadShtList.h"

#include <algorithm>

#include <QEvent>
#include <QHeaderView>

#include "export/SpreadShtDelegate.h"

CSpreadShtList::CSpreadShtList(QWidget* parent) : QTableView(parent)
{
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    // Rows of one height: the view places a million rows without measuring them.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FitRowHeight();
    horizontalHeader()->setHighlightSections(false);
    setItemDelegate(new SpreadShtDelegate(this));
}

void CSpreadShtList::FitRowHeight()
{
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void CSpreadShtList::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitRowHeight();
}

void CSpreadShtList::SizeFlagTable(int table, int rows, int columns)
{
    if (table < 0 || table >= kFlagTables)
        return;
    CellFlagTable& t = m_flags[std::size_t(table)];
    t.resize(boost::extents[std::max(0, rows)][std::max(0, columns)]);
    std::fill_n(t.data(), t.num_elements(), std::uint8_t(0));
    viewport()->update();
}

void CSpreadShtList::SetFlag(int table, int row, int column, bool on)
{
    if (table < 0 || table >= kFlagTables)
        return;
    CellFlagTable& t = m_flags[std::size_t(table)];
    if (row < 0 || column < 0 || std::size_t(row) >= t.shape()[0] || std::size_t(column) >= t.shape()[1])
        return;
    t[row][column] = on ? 1 : 0;
    viewport()->update();
}

void CSpreadShtList::SetFlagTable(int table, const CellFlagTable& flags)
{
    if (table < 0 || table >= kFlagTables)
        return;
    CellFlagTable& t = m_flags[std::size_t(table)];
    t.resize(boost::extents[flags.shape()[0]][flags.shape()[1]]); // assigns only at its own shape
    t = flags;
    viewport()->update();
}

bool CSpreadShtList::IsFlagged(int row, int column) const
{
    bool flagged = false;
    for (const CellFlagTable& t : m_flags) {
        if (t.num_elements() == 0)
            continue;
        if (row < 0 || column < 0 || std::size_t(row) >= t.shape()[0] || std::size_t(column) >= t.shape()[1])
            continue;
        flagged = t[row][column] != 0;
    }
    return flagged;
}

std::vector<int> CSpreadShtList::SelectedRows() const
{
    std::vector<int> rows;
    if (!selectionModel())
        return rows;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.push_back(r);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}
