#pragma once
// Value lists as tables: a page's drop-down lists are rows of (list index, text, stored value), and the
// page shows a stored value by its row and stores a row's value.
//
// A stored value with no row is the unit's own setting: when the table names such values
// (`unlistedText`, e.g. "%1 seconds"), Show adds one item after the rows naming it ("60 seconds (as
// read)"), chosen, and that item stores the same value back, so a Write made for another field keeps
// it. Otherwise it shows the table's fallback row. A list with no row chosen stores the table's
// fallback value (or keeps the stored value when the table has none).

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
    const char* unlistedText = nullptr;        // untranslated, "%1" the value: names a value with no row
};

namespace ValueTables {

// The names of an unlisted value (ValueTable::unlistedText) in the units the lists store.
inline constexpr const char* kUnlistedSeconds = "%1 seconds";
inline constexpr const char* kUnlistedMinutes = "%1 minutes";

// The list index of `value`; the fallback index when no row has it.
int IndexOfValue(const ValueTable& table, std::int64_t value);
// Whether a row of the table holds `value`.
bool IsListed(const ValueTable& table, std::int64_t value);
// The value of list index `index`; the fallback value, else `stored`, when no row has it.
std::int64_t ValueOfIndex(const ValueTable& table, int index, std::int64_t stored);
// The text of the item naming an unlisted value: the table's name of it and " (as read)", translated.
QString UnlistedItemText(const ValueTable& table, std::int64_t value);
// Fills `list` with the table's texts, translated, in index order (any unlisted item goes).
void Fill(QComboBox* list, const ValueTable& table);
// Fills `list` again (a list opened with or without its Ctrl entries): the unlisted item stays after
// the rows, chosen when it was; otherwise `position` is chosen.
void Refill(QComboBox* list, const ValueTable& table, int position);
// Shows `value` in `list`: its row; else the unlisted item when the table names such values; else the
// fallback row.
void Show(QComboBox* list, const ValueTable& table, std::int64_t value);
// Adds the unlisted item to `list` (one only: an earlier one goes), named `name` and " (as read)",
// holding `value`, and chooses it: for lists that are not tables.
void ShowUnlisted(QComboBox* list, const QString& name, std::int64_t value);
// Whether the unlisted item is the chosen one.
bool IsUnlistedChosen(const QComboBox* list);
// The value `list` stands for: the unlisted item's own value when it is chosen, else ValueOfIndex.
std::int64_t Read(const QComboBox* list, const ValueTable& table, std::int64_t stored);
// The value the list's unlisted item holds; none when the list has no such item.
std::optional<std::int64_t> UnlistedValue(const QComboBox* list);
// The items of `list` that are table rows (its count without the unlisted item).
int RowCount(const QComboBox* list);

} // namespace ValueTables
