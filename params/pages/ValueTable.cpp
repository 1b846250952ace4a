#include "params/pages/ValueTable.h"

#include <algorithm>

#include <QComboBox>

#include "tables/Translation.h"

namespace ValueTables {

int IndexOfValue(const ValueTable& table, std::int64_t value)
{
    for (const ValueRow& row : table.rows)
        if (row.value == value)
            return row.index;
    return table.fallbackIndex;
}

std::int64_t ValueOfIndex(const ValueTable& table, int index, std::int64_t stored)
{
    for (const ValueRow& row : table.rows)
        if (row.index == index)
            return row.value;
    return table.fallbackValue.value_or(stored);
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

void Show(QComboBox* list, const ValueTable& table, std::int64_t value)
{
    list->setCurrentIndex(IndexOfValue(table, value));
}

std::int64_t Read(const QComboBox* list, const ValueTable& table, std::int64_t stored)
{
    return ValueOfIndex(table, list->currentIndex(), stored);
}

} // namespace ValueTables
