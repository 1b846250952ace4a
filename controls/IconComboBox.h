#pragma once
// CIconComboBox: a drop-down list of icons (16 x 16, items 18 pixels high), no texts. Each item's data
// is its icon handle (the pixmap's cache key), by which it can be selected or deleted. While the combo
// has no current selection no icon is drawn, not even in the open list.

#include <QComboBox>
#include <QPixmap>

class CIconComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CIconComboBox(QWidget* parent = nullptr);

    // Loads icon resource `iconId`; -1 when it does not load, else the new item's index.
    int AddIcon(int iconId);
    int InsertIcon(int iconId, int index);
    // The index selected, or -1 when `index` is not an item (the selection is then cleared).
    int SelectIcon(int index);
    // The item whose handle is `handle`, else the first item when there is any, else none (-1).
    int SelectIconByHandle(qint64 handle);
    // Remaining item count, or -1 when there is no such item.
    int DeleteIcon(int index);
    int DeleteIconByHandle(qint64 handle);
    qint64 IconHandle(int index) const;
    QPixmap Icon(int index) const;
    // Whether item icons are drawn at all: only while the combo has a current selection.
    bool DrawsIcons() const { return currentIndex() >= 0 && count() > 0; }

    int IconWidth() const { return m_iconWidth; }
    int IconHeight() const { return m_iconHeight; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_iconWidth = 16;
    int m_iconHeight = 16;
};
