/*
 * Colours a label through its palette: each setter stores its colour and rebuilds the palette, and
 * the window colour and auto-fill apply only once a background colour has been set.
 */
#include "controls/ColorStatic.h"

#include "controls/FontFallback.h"

CColorStatic::CColorStatic(QWidget* parent) : QLabel(parent)
{
    init();
}

CColorStatic::CColorStatic(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    init();
}

void CColorStatic::init()
{
    // Seeds the background with the button colour, which stays unused until SetBkColor turns the
    // brush on.
    m_bkColour = palette().color(QPalette::Button);
    applyPalette();
}

void CColorStatic::applyPalette()
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, m_textColour);
    if (m_hasBrush)
        pal.setColor(QPalette::Window, m_bkColour);
    setPalette(pal);
    setAutoFillBackground(m_hasBrush);
}

void CColorStatic::SetBkColor(const QColor& colour)
{
    m_bkColour = colour;
    m_hasBrush = true;
    applyPalette();
    repaint();
}

void CColorStatic::SetTextColor(const QColor& colour)
{
    m_textColour = colour;
    applyPalette();
    repaint();
}

void CColorStatic::SetBoldFont()
{
    setFont(MakeFont(QStringLiteral("Arial"), 15, QFont::Bold));
    update();
}
