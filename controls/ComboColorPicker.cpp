/*
 * Draws the sixteen-colour picker without any text: a delegate paints each popup item as a framed
 * swatch taken from its UserRole data, and paintEvent draws the closed box the same way inside its
 * edit field. Selection matches colours by RGB value.
 */
#include "controls/ComboColorPicker.h"

#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

// A swatch: the item rectangle shrunk by 2 pixels on each side, filled with the colour, framed black.
void drawSwatch(QPainter* p, const QRect& item, const QColor& colour)
{
    // An invalid colour, as from an empty selection, draws nothing.
    if (!colour.isValid())
        return;
    const QRect r = item.adjusted(2, 2, -2, -2);
    p->fillRect(r, colour);
    p->setPen(Qt::black);
    p->setBrush(Qt::NoBrush);
    // One pixel less again, because drawRect with a one-pixel pen reaches one pixel past the right
    // and bottom.
    p->drawRect(r.adjusted(0, 0, -1, -1));
}

class SwatchDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        p->save();
        p->fillRect(option.rect, option.palette.color(QPalette::Base));
        // Focus or selection shows only as a dotted frame in the highlight colour; the background
        // stays the base colour.
        if (option.state & QStyle::State_HasFocus || option.state & QStyle::State_Selected) {
            p->setPen(QPen(option.palette.color(QPalette::Highlight), 1, Qt::DotLine));
            p->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        drawSwatch(p, option.rect, index.data(Qt::UserRole).value<QColor>());
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Every item gets the same size, whatever the option or index.
        return QSize(60, 18);
    }
};

} // namespace

const std::array<QColor, 16>& CComboColorPicker::Colours()
{
    static const std::array<QColor, 16> colours = {
        QColor(0, 0, 0),       QColor(255, 255, 255), QColor(128, 0, 0),   QColor(0, 128, 0),
        QColor(128, 128, 0),   QColor(0, 0, 128),     QColor(128, 0, 128), QColor(0, 128, 128),
        QColor(240, 240, 240), QColor(225, 225, 225), QColor(255, 0, 0),   QColor(0, 255, 0),
        QColor(255, 255, 0),   QColor(0, 0, 255),     QColor(255, 0, 255), QColor(0, 255, 255),
    };
    return colours;
}

CComboColorPicker::CComboColorPicker(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new SwatchDelegate(this));
    Initialise();
}

void CComboColorPicker::Initialise()
{
    if (m_initialised)
        return;
    m_initialised = true;
    // The empty text and the colour stored as UserRole data are what both the delegate and
    // SelectedColour read.
    for (const QColor& c : Colours())
        addItem(QString(), c);
    setCurrentIndex(0);
}

QColor CComboColorPicker::SelectedColour() const
{
    const int i = currentIndex();
    return i >= 0 ? itemData(i).value<QColor>() : QColor();
}

bool CComboColorPicker::SelectColour(const QColor& colour)
{
    for (int i = 0; i < count(); ++i) {
        // rgb() drops alpha, so a colour whose RGB matches still selects its item whatever its
        // alpha.
        if (itemData(i).value<QColor>().rgb() == colour.rgb()) {
            setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void CComboColorPicker::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // With no text, the style draws only the frame and the arrow, and the swatch then fills the
    // edit field.
    opt.currentText.clear();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    drawSwatch(&p, field, SelectedColour());
}
