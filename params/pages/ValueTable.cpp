/*
 * Maps stored values to combo-box positions through a ValueTable and back. It keeps at most one
 * extra item for a stored value the table does not list. That item is appended after the table's
 * rows, shown with "(as read)", and marked by its value under kUnlistedRole. Read prefers that
 * value over the table, so the value is written back unchanged. Fill rebuilds only the rows, so
 * Refill saves the unlisted item first and appends it again.
 */
#include "params/pages/ValueTable.h"

#include <algorithm>

#include <QComboBox>

#include "tables/Translation.h"

namespace ValueTables {

namespace {

// The item data role that marks the unlisted item and carries its value (qlonglong).
constexpr int kUnlistedRole = Qt::UserRole + 1;

int UnlistedIndex(const QComboBox* list)
{
    // The search starts from the end because the unlisted item is appended after the rows.
    for (int i = list->count() - 1; i >= 0; --i)
        if (list->itemData(i, kUnlistedRole).isValid())
            return i;
    return -1;
}

void RemoveUnlisted(QComboBox* list)
{
    if (const int unlisted = UnlistedIndex(list); unlisted >= 0)
        list->removeItem(unlisted);
}

// Appends the unlisted item with its full text.
void AddUnlisted(QComboBox* list, const QString& text, std::int64_t value)
{
    list->addItem(text);
    list->setItemData(list->count() - 1, QVariant::fromValue(qlonglong(value)), kUnlistedRole);
}

// The table's name of a value with no row.
QString UnlistedName(const ValueTable& table, std::int64_t value)
{
    // The table's unlisted text is translated, and its placeholder takes the value; without such a
    // text the name is just the number.
    return table.unlistedText ? TranslateText(QString::fromUtf8(table.unlistedText)).arg(value)
                              : QString::number(value);
}

QString AsRead(const QString& name)
{
    return name + QStringLiteral(" ") + TranslateText(QStringLiteral("(as read)"));
}

} // namespace

int IndexOfValue(const ValueTable& table, std::int64_t value)
{
    for (const ValueRow& row : table.rows)
        if (row.value == value)
            return row.index;
    // A value with no row selects the table's fallback position.
    return table.fallbackIndex;
}

bool IsListed(const ValueTable& table, std::int64_t value)
{
    return std::any_of(table.rows.begin(), table.rows.end(),
                       [value](const ValueRow& row) { return row.value == value; });
}

std::int64_t ValueOfIndex(const ValueTable& table, int index, std::int64_t stored)
{
    for (const ValueRow& row : table.rows)
        if (row.index == index)
            return row.value;
    // An index with no row, such as -1 for no selection, gives the fallback value or, without one,
    // the stored value unchanged.
    return table.fallbackValue.value_or(stored);
}

QString UnlistedItemText(const ValueTable& table, std::int64_t value)
{
    return AsRead(UnlistedName(table, value));
}

void Fill(QComboBox* list, const ValueTable& table)
{
    list->clear();
    int count = 0;
    for (const ValueRow& row : table.rows)
        count = std::max(count, row.index + 1);
    for (int i = 0; i < count; ++i) {
        QString text;
        for (const ValueRow& row : table.rows)
            if (row.index == i)
                text = TranslateText(QString::fromUtf8(row.text));
        list->addItem(text);
    }
}

void Refill(QComboBox* list, const ValueTable& table, int position)
{
    const int unlisted = UnlistedIndex(list);
    // The unlisted item's state is captured here because Fill clears the list, which removes that
    // item.
    const bool chosen = unlisted >= 0 && list->currentIndex() == unlisted;
    const QString text = unlisted >= 0 ? list->itemText(unlisted) : QString();
    const std::optional<std::int64_t> value = UnlistedValue(list);
    Fill(list, table);
    if (value)
        AddUnlisted(list, text, *value);
    // This reselects the unlisted item if it was chosen; otherwise it selects the caller's
    // position.
    list->setCurrentIndex(chosen ? list->count() - 1 : position);
}

void ShowUnlisted(QComboBox* list, const QString& name, std::int64_t value)
{
    // Only one unlisted item exists at a time, so the old one is removed first.
    RemoveUnlisted(list);
    AddUnlisted(list, AsRead(name), value);
    list->setCurrentIndex(list->count() - 1);
}

bool IsUnlistedChosen(const QComboBox* list)
{
    return list->currentData(kUnlistedRole).isValid();
}

void Show(QComboBox* list, const ValueTable& table, std::int64_t value)
{
    // A table without an unlisted text never adds an item, so an unlisted value selects the
    // fallback position.
    if (table.unlistedText && !IsListed(table, value)) {
        ShowUnlisted(list, UnlistedName(table, value), value);
        return;
    }
    RemoveUnlisted(list);
    list->setCurrentIndex(IndexOfValue(table, value));
}

std::int64_t Read(const QComboBox* list, const ValueTable& table, std::int64_t stored)
{
    const QVariant own = list->currentData(kUnlistedRole);
    // The unlisted item's own value wins, so an unchanged unlisted choice writes back what was
    // read.
    if (own.isValid())
        return own.toLongLong();
    return ValueOfIndex(table, list->currentIndex(), stored);
}

std::optional<std::int64_t> UnlistedValue(const QComboBox* list)
{
    const int unlisted = UnlistedIndex(list);
    if (unlisted < 0)
        return std::nullopt;
    return list->itemData(unlisted, kUnlistedRole).toLongLong();
}

int RowCount(const QComboBox* list)
{
    // The count covers only the table's rows and leaves out the unlisted item.
    return list->count() - (UnlistedIndex(list) >= 0 ? 1 : 0);
}

} // namespace ValueTables
