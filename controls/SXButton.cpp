/*
 * Draws a push button through the current QStyle with an optional icon, taking the positions from
 * the pure rule LayoutSXButton. SetIcon loads the pixmap and records its requested size, which
 * both sizeHint and the layout read. A HoverTracker repaints the button on each hover change, and
 * paintEvent turns the tracker's state into the style's mouse-over flag only for themed drawing.
 * Right presses are swallowed before QPushButton sees them.
 */
#include "controls/SXButton.h"

#include <algorithm>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "controls/HoverTracker.h"
#include "controls/ResourceIcon.h"

SXButtonLayout LayoutSXButton(QSize client, QSize text, QSize icon, bool hasText, bool hasIcon, bool pressed,
                              int margin, int gap)
{
    const int offset = pressed ? 2 : 1;
    SXButtonLayout out;
    if (hasText) {
        int x;
        if (hasIcon) {
            // Example: client 100 x 30, text 40 x 12, icon 16 x 16, not pressed. Room is 100 - 40
            // - 4 - 8 - 16 = 32, so x = 4 + 8 + 16 + 16 = 44 and y = 9. The text goes to (45, 9)
            // and the icon to (5, 8).
            const int room = client.width() - text.width() - margin - gap - icon.width();
            x = margin + gap + icon.width() + (room > 0 ? room : 0) / 2;
        } else {
            x = (client.width() - text.width()) / 2;
        }
        const int y = (client.height() - text.height()) / 2;
        out.text = QPoint(x + offset, y + offset - 1);
    }
    if (hasIcon) {
        const int x = hasText ? margin : (client.width() - icon.width()) / 2;
        const int y = (client.height() - icon.height()) / 2;
        out.icon = QPoint(x + offset, y + offset);
    }
    return out;
}

CSXButton::CSXButton(QWidget* parent) : QPushButton(parent)
{
    init();
}

CSXButton::CSXButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    init();
}

void CSXButton::init()
{
    m_hover = new HoverTracker(this);
    // Each hover change triggers a repaint, so the hot panel follows the mouse.
    connect(m_hover, &HoverTracker::hoverChanged, this, [this] { update(); });
}

bool CSXButton::SetIcon(int iconId, int width, int height)
{
    const QPixmap pm = LoadIconResource(iconId, QSize(width, height));
    if (pm.isNull()) {
        m_icon = QPixmap();
        // A zero size keeps IconSize consistent with having no icon; nothing is repainted here.
        m_imageWidth = m_imageHeight = 0;
        return false;
    }
    m_icon = pm;
    m_imageWidth = width;
    m_imageHeight = height;
    updateGeometry(); // the size hint has the icon's room
    update();
    return true;
}

QSize CSXButton::sizeHint() const
{
    QSize hint = QPushButton::sizeHint();
    if (HasIcon()) {
        // Themed drawing centres the text over the whole button: the icon at the left margin needs its
        // room on both sides, or a long text runs over it.
        hint.rwidth() += 2 * (kIconMargin + m_imageWidth);
        hint.setHeight(std::max(hint.height(), m_imageHeight + 2 * kIconMargin));
    }
    return hint;
}

bool CSXButton::IsHovering() const
{
    return m_hover->isHovering();
}

bool CSXButton::ThemedDrawing(const QStyle* style)
{
    if (!style)
        style = QApplication::style();
    return style->name().compare(QLatin1String("windows"), Qt::CaseInsensitive) != 0;
}

void CSXButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool pressed = isDown();
    const bool enabled = isEnabled();
    QStyleOptionButton opt;
    opt.initFrom(this);
    // No default or flat frame is drawn, and the style's own hover and focus marks are cleared;
    // hover comes back only from the tracker, in themed drawing.
    opt.features = QStyleOptionButton::None;
    opt.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    opt.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    const QString label = text();
    const QSize client = size();
    const QFontMetrics fm(font());
    const QSize textSize = label.isEmpty() ? QSize() : fm.size(Qt::TextShowMnemonic, label);
    const SXButtonLayout layout = LayoutSXButton(client, textSize, IconSize(), !label.isEmpty(), HasIcon(),
                                                 pressed, kIconMargin, kIconGap);
    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    p.setPen(palette().color(group, QPalette::ButtonText));

    if (ThemedDrawing(style())) {
        if (m_hover->isHovering())
            opt.state |= QStyle::State_MouseOver;
        style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
        if (!label.isEmpty())
            p.drawText(rect().translated(0, 2), Qt::AlignCenter | Qt::TextShowMnemonic, label);
    } else {
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, &p, this);
        if (!label.isEmpty())
            p.drawText(QRect(layout.text, textSize), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic,
                       label);
    }
    if (HasIcon()) {
        // A disabled button draws its icon in the style's disabled look, generated from the kept
        // pixmap.
        const QPixmap pm = enabled ? m_icon : QIcon(m_icon).pixmap(m_icon.size(), QIcon::Disabled);
        p.drawPixmap(layout.icon, pm);
    }
}

void CSXButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // The press is accepted and not passed on, so the button neither goes down nor emits
        // clicked.
        event->accept(); // right clicks do nothing
        return;
    }
    QPushButton::mousePressEvent(event);
}
