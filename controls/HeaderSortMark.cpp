#include "controls/HeaderSortMark.h"

#include <QAbstractItemModel>
#include <QHeaderView>

#include "controls/ResourceIcon.h"

namespace {
constexpr int kAscendingMark = 403;
constexpr int kDescendingMark = 404;
constexpr int kMarkRole = Qt::UserRole + 403; // the mark's id beside its picture
} // namespace

void ShowHeaderSortMark(QHeaderView* header, int column, bool ascending)
{
    if (!header || !header->model())
        return;
    header->setSortIndicatorShown(false);
    QAbstractItemModel* model = header->model();
    const int count = header->orientation() == Qt::Horizontal ? model->columnCount() : model->rowCount();
    const int mark = ascending ? kAscendingMark : kDescendingMark;
    for (int i = 0; i < count; ++i) {
        const bool marked = i == column;
        model->setHeaderData(i, header->orientation(), marked ? QVariant(ResourceIcon(mark)) : QVariant(),
                             Qt::DecorationRole);
        model->setHeaderData(i, header->orientation(), marked ? QVariant(mark) : QVariant(), kMarkRole);
    }
}

int HeaderSortMark(const QHeaderView* header, int column)
{
    if (!header || !header->model())
        return 0;
    return header->model()->headerData(column, header->orientation(), kMarkRole).toInt();
}
