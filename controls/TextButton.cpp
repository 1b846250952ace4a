/*
 * Draws one clickable text line: the background colour, then the label text word-wrapped from
 * TextLeft, then the optional icon at the top-left corner. A HoverTracker owned by the line
 * reports the mouse entering and leaving, and each change repaints the line. paintEvent asks the
 * tracker whether to underline. A left press emits `chosen` with the command id given at
 * construction, then hands the event on to QLabel unless a handler destroyed the line.
 */
#include "controls/TextButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "controls/ControlId.h"
#include "controls/FontFallback.h"
#include "controls/HoverTracker.h"
#include "controls/ResourceIcon.h"

CTextButton::CTextButton(const QString& text, int commandId, QWidget* parent)
    : QLabel(text, parent), m_commandId(commandId), m_hover(new HoverTracker(this))
{
    SetControlId(this, commandId);
    setCursor(Qt::PointingHandCursor);
    // This is the default background until SetBackColor replaces it, and the text is drawn in the
    // matching tool-tip text colour.
    m_background = palette().color(QPalette::ToolTipBase);
    // Hovering changes only the underline, so a repaint is all it needs.
    connect(m_hover, &HoverTracker::hoverChanged, this, [this] { update(); });
}

bool CTextButton::SetChoiceIcon(int iconId, int width, int height)
{
    const QPixmap pm = LoadIconResource(iconId, QSize(width, height));
    // A failed load keeps any earlier icon and the text position.
    if (pm.isNull())
        return false;
    m_icon = pm;
    m_hasIcon = true;
    update();
    return true;
}

void CTextButton::SetBackColor(const QColor& colour)
{
    m_background = colour;
    update();
}

bool CTextButton::IsHovering() const
{
    return m_hover->isHovering();
}

QFont CTextButton::LineFont(bool underline)
{
    return MakeFont(QStringLiteral("Arial"), 14, QFont::Normal, underline);
}

void CTextButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
    // Headings never underline, and the underline leaves the face's metrics unchanged, so wrapping
    // does not shift.
    p.setFont(LineFont(m_hover->isHovering() && !m_heading));
    p.setPen(palette().color(QPalette::ToolTipText));
    const int x = TextLeft();
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
    if (m_hasIcon)
        p.drawPixmap(QPoint(0, 0), m_icon);
}

void CTextButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // A handler of `chosen` may delete this line, which turns the guarded pointer null; the
        // base handler must then not run on freed memory.
        QPointer<CTextButton> self(this);
        emit chosen(m_commandId);
        if (!self)
            return; // the balloon went with the choice
    }
    QLabel::mousePressEvent(event);
}
