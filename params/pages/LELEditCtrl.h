#pragma once
// CLELEditCtrl: the edit of an editable LEL gas list. It keeps the caret and the selection out of its
// first seven characters: after a key, a double click or a button release a selection that starts
// before position 7 becomes the caret at 7; a button press does the same and then collapses the
// selection to its end; while the left button drags, the start is kept at 7 or later and the end
// follows the pointer only while it moves to the right. Backspace at or before position 7 inserts a
// space at 7 instead and leaves the caret there.
// Thread rule: user-interface thread only.

#include <utility>

#include <QLineEdit>

class CLELEditCtrl : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int kProtected = 7;

    explicit CLELEditCtrl(QWidget* parent = nullptr);

    // The (start, end) a selection becomes: one that starts before position 7 becomes (7, 7).
    static std::pair<int, int> KeepOutOfPrefix(int start, int end);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::pair<int, int> Selection() const;
    void Select(std::pair<int, int> range);
    void ApplyRule();

    int m_dragEnd = kProtected;
};
