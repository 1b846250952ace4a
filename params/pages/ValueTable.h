#pragma once
// Value lists as tables: a page's drop-down lists are rows of (list index, text, stored value), and the
// page shows a stored value by its row and stores a row's value. A stored value with no row shows the
// table's fallback row; a list with no row chosen stores the table's fallback value (or keeps the
// stored value when the table has none).

#include <cstdint>
#include <optional>
#include <span>

#include <QString>

class QComboBox;

struct ValueRow
{
    int index;
    const char* text; // untranslated; shown through TranslateText
    std::int64_t value;
};

struct ValueTable
{
    std::span<const ValueRow> rows;
    int fallbackIndex = -1;                    // shown for a value with no row (-1: no row chosen)
    std::optional<std::int64_t> fallbackValue; // stored for no row chosen (none: keep the stored value)
};

namespace ValueTables {

// The list index of `value`; the fallback index when no row has it.
int IndexOfValue(const ValueTable& table, std::int64_t value);
// The value of list index `index`; the fallback value, else `stored`, when no row has it.
std::int64_t ValueOfIndex(const ValueTable& table, int index, std::int64_t stored);
// Fills `list` with the table's texts, translated, in index order.
void Fill(QComboBox* list, const ValueTable& table);
// Shows `value` in `list` (its row, or the fallback row).
void Show(QComboBox* list, const ValueTable& table, std::int64_t value);
// The value `list` stands for (see ValueOfIndex).
std::int64_t Read(const QComboBox* list, const ValueTable& table, std::int64_t stored);

} // namespace ValueTables
