#pragma once
// CColorStatic: a text label whose background and text colours and font the owner sets (the
// communication-status lines, the bold headings of the 5400 LEL page).
//
// Until `SetBkColor` is called the parent's background shows; the text colour (black at first)
// always applies. Both setters repaint at once.

#include <QColor>
#include <QLabel>

class CColorStatic : public QLabel
{
    Q_OBJECT
public:
    explicit CColorStatic(QWidget* parent = nullptr);
    explicit CColorStatic(const QString& text, QWidget* parent = nullptr);

    void SetBkColor(const QColor& colour);
    void SetTextColor(const QColor& colour);
    // Arial (through the font fallback), 15 pixels, bold.
    void SetBoldFont();

    bool HasBkColor() const { return m_hasBrush; }
    QColor BkColor() const { return m_bkColour; }
    QColor TextColor() const { return m_textColour; }

private:
    void init();
    void applyPalette();

    QColor m_bkColour;
    QColor m_textColour = Qt::black;
    bool m_hasBrush = false;
};
