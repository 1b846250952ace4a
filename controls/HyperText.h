#pragma once
// CHyperText: a blue, underlined label that opens its text as a web address when clicked (the maker's
// web site in the About box).
//
// Font: face "Miscellaneous"/"Main Program Font" (default "MicroSoft Sans Serif", through the font
// fallback), height "Miscellaneous"/"Main Program Font Size" (default 14), underlined. The parent's
// background shows through. The hover flag follows the shared hover timer; the cursor over the label
// is the pointing hand.
//
// The text is opened through the desktop's URL handler only when it is a web address (http or https,
// "www.example.com" counts as http); any other text (a file, a program, another scheme) is refused.

#include <QLabel>
#include <QUrl>

class HoverTracker;

// Pure rule: the web address `text` names, or an empty QUrl when it is not an http or https address.
QUrl HyperTextAddress(const QString& text);

class CHyperText : public QLabel
{
    Q_OBJECT
public:
    explicit CHyperText(QWidget* parent = nullptr);
    explicit CHyperText(const QString& text, QWidget* parent = nullptr);

    bool IsHovering() const;
    HoverTracker* Hover() const { return m_hover; }
    // The font the label paints with, from the profile.
    static QFont LinkFont();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void init();
    HoverTracker* m_hover = nullptr;
};
