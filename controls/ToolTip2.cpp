/*
 * A tip window made without a parent and attached to its owner by Create, which also picks its
 * font. Show places the window 15 pixels right of and below an owner point and sizes it with
 * TipSize. paintEvent draws a shadow, a bordered box and the text. m_shown makes each Show wait
 * for a Hide.
 */
#include "controls/ToolTip2.h"

#include <QFontMetrics>
#include <QPainter>

#include "controls/FontFallback.h"

CToolTip2::CToolTip2() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
}

bool CToolTip2::Create(QWidget* parent)
{
    if (!parent)
        return false;
    m_owner = parent;
    // Re-parenting resets the window flags, so they are given again to keep it a frameless
    // top-level tip.
    setParent(parent, Qt::ToolTip | Qt::FramelessWindowHint);
    m_font = MakeFont(QStringLiteral("MS Sans Serif"), 15, QFont::Normal);
    return true;
}

void CToolTip2::SetText(const QString& text)
{
    qsizetype end = text.size();
    // Only trailing white space is dropped: " a b \n" becomes " a b".
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    m_text = text.left(end);
}

bool CToolTip2::Show(const QPoint& point)
{
    if (m_text.isEmpty() || m_shown || !m_owner)
        return false;
    m_position = point;
    m_shown = true;
    const QSize textSize = QFontMetrics(m_font).size(Qt::TextSingleLine, m_text);
    // The owner point is mapped to screen coordinates, as a top-level window's geometry needs.
    setGeometry(QRect(m_owner->mapToGlobal(point) + QPoint(15, 15), TipSize(textSize)));
    show();
    raise();
    update();
    return true;
}

void CToolTip2::Hide()
{
    hide();
    m_shown = false;
}

void CToolTip2::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(m_font);
    const QSize t = QFontMetrics(m_font).size(Qt::TextSingleLine, m_text);
    // For text 50 x 16, the shadow spans (3,3) to (59,20) and the box starts at the origin, so
    // both fit the 60 x 21 window.
    p.fillRect(QRect(QPoint(3, 3), QPoint(t.width() + 9, t.height() + 4)), QColor(60, 60, 60));
    p.setPen(Qt::black);
    p.setBrush(palette().color(QPalette::ToolTipBase));
    p.drawRect(QRect(0, 0, t.width() + 7, t.height() + 2).adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::ToolTipText));
    p.drawText(QRect(3, 1, t.width(), t.height()), Qt::AlignLeft | Qt::AlignTop, m_text);
}
