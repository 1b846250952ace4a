#pragma once
// CSXButton: an owner-drawn push button with an optional icon and a hover highlight.
//
// Drawing goes through the application's QStyle. Themed drawing (every style but the classic
// "Windows" one) draws the style's push-button panel, hot while the mouse is over the button, and the
// text centred 2 pixels lower. Classic drawing draws the plain button frame and places the text beside
// the icon by `LayoutSXButton`. In both the icon is placed by `LayoutSXButton`; a pressed button draws
// its icon and text one pixel further right and down. Right clicks do nothing.

#include <QPixmap>
#include <QPushButton>

class HoverTracker;

// Where the text and the icon of a button go, in client coordinates (top-left corners).
struct SXButtonLayout
{
    QPoint text;
    QPoint icon;
};

// Pure placement rule. Offset = 2 when pressed, else 1. Text: with an icon it starts at
// margin + gap + icon width plus half the room left beside the icon (0 when none is left); without one
// it is centred; vertically centred; drawn at (x + offset, y + offset - 1). Icon: at margin when there
// is text, else centred; vertically centred; drawn at (x + offset, y + offset).
SXButtonLayout LayoutSXButton(QSize client, QSize text, QSize icon, bool hasText, bool hasIcon, bool pressed,
                              int margin = 4, int gap = 8);

class CSXButton : public QPushButton
{
    Q_OBJECT
public:
    static constexpr int kIconMargin = 4;
    static constexpr int kIconGap = 8;

    explicit CSXButton(QWidget* parent = nullptr);
    explicit CSXButton(const QString& text, QWidget* parent = nullptr);

    // Loads icon resource `iconId` at width x height. False when it does not load: the button then
    // has no icon from its next repaint on. Else the icon is kept and the button repainted.
    bool SetIcon(int iconId, int width, int height);
    bool HasIcon() const { return !m_icon.isNull(); }
    QSize IconSize() const { return QSize(m_imageWidth, m_imageHeight); }

    // The push button's size for the text, widened by the icon's room on both sides when there is one.
    QSize sizeHint() const override;

    bool IsHovering() const;
    HoverTracker* Hover() const { return m_hover; }

    // Whether a button in `style` (the application's when null) is drawn themed: true for every style
    // but the classic "Windows" one.
    static bool ThemedDrawing(const QStyle* style = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void init();

    QPixmap m_icon;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    HoverTracker* m_hover = nullptr;
};
