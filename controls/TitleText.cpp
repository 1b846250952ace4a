#include "controls/TitleText.h"

#include <QPainter>

#include "controls/FontFallback.h"

CTitleText::CTitleText(QWidget* parent) : QWidget(parent) {}

void CTitleText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Weight: normal for Japanese, Korean and Chinese, "don't care" (also normal) for the others.
    p.setFont(MakeFont(QStringLiteral("Arial"), 28, QFont::Normal));
    const QRect r = rect();
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(Qt::white);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, m_title);
}
