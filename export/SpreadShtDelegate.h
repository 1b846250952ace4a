#pragma once
// Draws the cells of a CSpreadShtList: flagged cells in yellow text (255, 255, 0) on red (255, 0, 0),
// the others in black on white; a selected row keeps the style's selection colours.
// Thread rule: user-interface thread only.

#include <QStyledItemDelegate>

class CSpreadShtList;

class SpreadShtDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit SpreadShtDelegate(CSpreadShtList* list);

    static QColor FlaggedText() { return QColor(255, 255, 0); }
    static QColor FlaggedBack() { return QColor(255, 0, 0); }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    CSpreadShtList* m_list;
};
