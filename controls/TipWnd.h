#pragma once
// CTipWnd: the font combo's preview: a borderless tool window that shows a face name in that very face
// (18 pixels), on the tool-tip background, centred, sized to the text plus 8 pixels each way. It never
// takes the focus. Showing the text it already shows does nothing.

#include <QFont>
#include <QWidget>

class CTipWnd : public QWidget
{
    Q_OBJECT
public:
    explicit CTipWnd(QWidget* parent = nullptr);

    // Shows `text` at screen point `at`.
    void ShowText(const QString& text, const QPoint& at);
    QString Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont m_font;
    QString m_text;
};
