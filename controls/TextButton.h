#pragma once
// CTextButton: one choice line of a choice balloon: word-wrapped Arial 14 text, an optional icon at
// its left (the text then starts at x = 20; the balloon sizes the line so that its text fits),
// underlined while the mouse is over a non-heading line (the shared hover timer, 101 at 50 ms). A
// left press emits `chosen(commandId)`; the balloon closes itself and sends "Tray Menu Option" with
// that id to its owner. A heading line is chosen like any other (the choice balloon's heading has
// command id 0).

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPixmap>

class HoverTracker;

class CTextButton : public QLabel
{
    Q_OBJECT
public:
    CTextButton(const QString& text, int commandId, QWidget* parent = nullptr);

    int CommandId() const { return m_commandId; }
    // Loads icon resource `iconId` at width x height; the line has an icon only when it loads.
    bool SetChoiceIcon(int iconId, int width, int height);
    bool HasIcon() const { return m_hasIcon; }
    void SetHeading(bool heading) { m_heading = heading; }
    bool IsHeading() const { return m_heading; }
    void SetBackColor(const QColor& colour);
    QColor BackColor() const { return m_background; }
    bool IsHovering() const;
    HoverTracker* Hover() const { return m_hover; }
    // The face every line is drawn in (underlined while hovered, which does not change its metrics).
    static QFont LineFont(bool underline = false);
    // Where the text starts: right of the icon when the line has one.
    int TextLeft() const { return m_hasIcon ? 20 : 0; }

signals:
    void chosen(int commandId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_commandId;
    HoverTracker* m_hover;
    QPixmap m_icon;
    bool m_heading = false;
    bool m_hasIcon = false;
    QColor m_background;
};
