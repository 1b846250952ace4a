/*
 * A frameless tool window that previews a font name in its own face. ShowText builds an 18-pixel
 * font from the text, sizes the window to that text's metrics and paints at once. paintEvent
 * centres the text on the tool-tip background.
 */
#include "controls/TipWnd.h"

#include <QFontMetrics>
#include <QPainter>

CTipWnd::CTipWnd(QWidget* parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void CTipWnd::ShowText(const QString& text, const QPoint& at)
{
    if (text == m_text && isVisible())
        return;
    m_text = text;
    m_font = QFont(text.left(31)); // a face name is at most 31 characters
    m_font.setPixelSize(18);
    const QSize size = QFontMetrics(m_font).size(Qt::TextSingleLine, text);
    // Text measured at 120 x 22 gives a 128 x 30 window, leaving 4 pixels around it.
    setGeometry(QRect(at, QSize(size.width() + 8, size.height() + 8)));
    show();
    // Paints now rather than waiting for the event loop.
    repaint();
}

void CTipWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    p.setPen(palette().color(QPalette::ToolTipText));
    p.setFont(m_font);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}
