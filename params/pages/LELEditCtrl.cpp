#include "params/pages/LELEditCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// The pointer's horizontal position at the last drag move, one for every such edit.
int g_lastDragX = -1;

} // namespace

CLELEditCtrl::CLELEditCtrl(QWidget* parent) : QLineEdit(parent) {}

std::pair<int, int> CLELEditCtrl::KeepOutOfPrefix(int start, int end)
{
    if (start < kProtected)
        return {kProtected, kProtected};
    return {start, end};
}

std::pair<int, int> CLELEditCtrl::Selection() const
{
    if (!hasSelectedText())
        return {cursorPosition(), cursorPosition()};
    const int start = selectionStart();
    return {start, start + int(selectedText().size())};
}

void CLELEditCtrl::Select(std::pair<int, int> range)
{
    const int length = int(text().size());
    const int start = std::min(range.first, length), end = std::min(range.second, length);
    if (start == end)
        setCursorPosition(start);
    else
        setSelection(start, end - start);
}

void CLELEditCtrl::ApplyRule()
{
    const auto [start, end] = Selection();
    if (start < kProtected)
        Select(KeepOutOfPrefix(start, end));
}

void CLELEditCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backspace && Selection().first <= kProtected) {
        QString t = text();
        const int at = std::min<int>(kProtected, int(t.size()));
        t.insert(at, QLatin1Char(' '));
        setText(t);
        setCursorPosition(at);
        return;
    }
    QLineEdit::keyPressEvent(event);
    ApplyRule();
}

void CLELEditCtrl::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    ApplyRule();
    setCursorPosition(Selection().second);
    m_dragEnd = cursorPosition();
}

void CLELEditCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    ApplyRule();
}

void CLELEditCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    ApplyRule();
}

void CLELEditCtrl::mouseMoveEvent(QMouseEvent* event)
{
    QLineEdit::mouseMoveEvent(event);
    if (event->buttons() != Qt::LeftButton)
        return;
    auto [start, end] = Selection();
    start = std::max(start, int(kProtected));
    const int x = int(event->position().x());
    if (x > g_lastDragX)
        m_dragEnd = end;
    g_lastDragX = x;
    Select({start, std::max(start, m_dragEnd)});
}
