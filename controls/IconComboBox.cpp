#include "controls/IconComboBox.h"

#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include "controls/ResourceIcon.h"

namespace {

constexpr int kIconRole = Qt::UserRole + 1; // the QPixmap; Qt::UserRole holds its handle

class IconDelegate : public QStyledItemDelegate
{
public:
    explicit IconDelegate(CIconComboBox* combo) : QStyledItemDelegate(combo), m_combo(combo) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        p->save();
        const bool selected = option.state & QStyle::State_Selected;
        if (!m_combo->isEnabled()) {
            p->setPen(Qt::gray);
            p->setBrush(Qt::gray);
        } else if (!selected) {
            p->fillRect(option.rect, option.palette.color(QPalette::Base));
        } else {
            p->fillRect(option.rect, option.palette.color(QPalette::Highlight));
        }
        if (m_combo->DrawsIcons()) {
            const QPixmap pm = index.data(kIconRole).value<QPixmap>();
            const int y = option.rect.top() + option.rect.height() / 2 - m_combo->IconHeight() / 2;
            p->drawPixmap(QPoint(option.rect.left(), y), pm);
        }
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(m_combo->IconWidth(), m_combo->IconHeight() + 2);
    }

private:
    CIconComboBox* m_combo;
};

} // namespace

CIconComboBox::CIconComboBox(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new IconDelegate(this));
}

int CIconComboBox::AddIcon(int iconId)
{
    return InsertIcon(iconId, count());
}

int CIconComboBox::InsertIcon(int iconId, int index)
{
    // A copy per item: every added icon has a handle of its own, as each load gives a new icon.
    const QPixmap pm = LoadIconResource(iconId, QSize(m_iconWidth, m_iconHeight)).copy();
    if (pm.isNull())
        return -1;
    index = qBound(0, index, count());
    insertItem(index, QString(), QVariant::fromValue<qint64>(pm.cacheKey()));
    setItemData(index, pm, kIconRole);
    return index;
}

int CIconComboBox::SelectIcon(int index)
{
    if (index < 0 || index >= count()) {
        setCurrentIndex(-1);
        return -1;
    }
    setCurrentIndex(index);
    return index;
}

int CIconComboBox::SelectIconByHandle(qint64 handle)
{
    for (int i = 0; i < count(); ++i) {
        if (IconHandle(i) == handle)
            return SelectIcon(i);
    }
    return count() > 0 ? SelectIcon(0) : SelectIcon(-1);
}

int CIconComboBox::DeleteIcon(int index)
{
    if (index < 0 || index >= count())
        return -1;
    removeItem(index);
    return count();
}

int CIconComboBox::DeleteIconByHandle(qint64 handle)
{
    for (int i = 0; i < count(); ++i) {
        if (IconHandle(i) == handle)
            return DeleteIcon(i);
    }
    return -1;
}

qint64 CIconComboBox::IconHandle(int index) const
{
    return index >= 0 && index < count() ? itemData(index).toLongLong() : 0;
}

QPixmap CIconComboBox::Icon(int index) const
{
    return index >= 0 && index < count() ? itemData(index, kIconRole).value<QPixmap>() : QPixmap();
}

void CIconComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    if (!DrawsIcons())
        return;
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    const int y = field.top() + field.height() / 2 - m_iconHeight / 2;
    p.drawPixmap(QPoint(field.left(), y), Icon(currentIndex()));
}
