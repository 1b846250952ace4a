#pragma once
// CToolTip2: the graph view's hand-drawn tip: a tool-tip-coloured box with a dark shadow, shown
// 15 pixels right of and below a point of its owner, without taking the focus.
//
// Create once per owner; then SetText / Show / Hide as often as needed. A second Show while shown
// does nothing until Hide. The window is a child object of the owner and goes with it.

#include <QFont>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class CToolTip2 : public QWidget
{
    Q_OBJECT
public:
    CToolTip2();

    // Remembers `parent` as the owner and makes the tip window under it. False without a parent.
    bool Create(QWidget* parent);
    // Stores the text without its trailing white space.
    void SetText(const QString& text);
    QString Text() const { return m_text; }
    // False when the text is empty or the tip is already shown; else shows it at `point` (owner client
    // coordinates) and returns true.
    bool Show(const QPoint& point);
    void Hide();
    bool IsShown() const { return m_shown; }

    // The tip window's size for `textSize`: (w + 10) x (h + 5), the box plus its 3-pixel shadow.
    static QSize TipSize(QSize textSize) { return QSize(textSize.width() + 10, textSize.height() + 5); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QPointer<QWidget> m_owner;
    bool m_shown = false;
    QPoint m_position;
    QFont m_font;
};
