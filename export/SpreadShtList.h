#pragma once
// A report list that colours single cells: a QTableView (grid lines, whole-row extended selection,
// one row per item) whose cells flagged in any of its three flag tables are drawn yellow on red and
// all others black on white. Owners size a table (rows x columns, cleared) and set single cells; a
// table never sized stays empty and is ignored. For a cell, the last non-empty table that covers it
// decides. The tabulated view and the service reports use it with their own models.
// Thread rule: user-interface thread only.

#include <array>

#include <QTableView>

#include "export/TabulatedTable.h"

class CSpreadShtList : public QTableView
{
    Q_OBJECT
public:
    static constexpr int kFlagTables = 3;

    explicit CSpreadShtList(QWidget* parent = nullptr);

    // Sizes flag table `table` (0 to 2) to rows x columns and clears it.
    void SizeFlagTable(int table, int rows, int columns);
    // Sets or clears one flag; a cell outside the table is ignored.
    void SetFlag(int table, int row, int column, bool on);
    // Copies `flags` as table `table` whole.
    void SetFlagTable(int table, const CellFlagTable& flags);
    const CellFlagTable& FlagTable(int table) const { return m_flags[std::size_t(table)]; }
    // Whether cell (row, column) is drawn flagged.
    bool IsFlagged(int row, int column) const;

    // Every row's index, in list order, of the selected rows.
    std::vector<int> SelectedRows() const;

protected:
    // A new font (the program font the dialog applies once it is built) sets the row height anew.
    void changeEvent(QEvent* event) override;

private:
    void FitRowHeight();

    std::array<CellFlagTable, kFlagTables> m_flags;
};
