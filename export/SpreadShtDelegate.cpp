#include "export/SpreadShtDelegate.h"

#include <QPainter>

#include "export/SpreadShtList.h"

SpreadShtDelegate::SpreadShtDelegate(CSpreadShtList* list) : QStyledItemDelegate(list), m_list(list) {}

void SpreadShtDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const bool flagged = m_list->IsFlagged(index.row(), index.column());
    option->palette.setColor(QPalette::Text, flagged ? FlaggedText() : QColor(Qt::black));
    option->backgroundBrush = QBrush(flagged ? FlaggedBack() : QColor(Qt::white));
}

void SpreadShtDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    if (!(opt.state & QStyle::State_Selected))
        painter->fillRect(opt.rect, opt.backgroundBrush);
    QStyledItemDelegate::paint(painter, option, index);
}
