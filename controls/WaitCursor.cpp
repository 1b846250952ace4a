/*
 * Scoped override cursors. WaitCursor pushes the wait cursor for its lifetime, and
 * WaitCursorLifted, made inside it, pops that cursor and pushes it back when destroyed. Neither
 * does anything unless the application object is a QGuiApplication.
 */
#include "controls/WaitCursor.h"

#include <QApplication>
#include <QCursor>

namespace {

// A program without windows (a command-line tool) has no cursor to set.
bool HasWindows()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

WaitCursor::WaitCursor() : m_set(HasWindows())
{
    // Override cursors stack, so each set is matched by one restore in the destructor.
    if (m_set)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    if (m_set)
        QApplication::restoreOverrideCursor();
}

WaitCursorLifted::WaitCursorLifted()
{
    const QCursor* cursor = HasWindows() ? QApplication::overrideCursor() : nullptr;
    // Only a wait cursor on top of the stack is lifted; any other shape is left alone.
    if (cursor && cursor->shape() == Qt::WaitCursor) {
        QApplication::restoreOverrideCursor();
        m_lifted = true;
    }
}

WaitCursorLifted::~WaitCursorLifted()
{
    if (m_lifted)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}
