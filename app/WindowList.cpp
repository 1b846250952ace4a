#include "app/WindowList.h"

bool WindowList::Add(QWidget* window)
{
    if (hasCurrent())
        m_canGoBack = true;
    m_empty = false;
    m_entries.push_back({window, window});
    m_current = std::prev(m_entries.end());
    m_canGoForward = 0;
    return true;
}

QWidget* WindowList::GetCurrent()
{
    if (hasCurrent()) {
        if (isHead(m_current))
            m_canGoBack = false;
        return m_current->window.data();
    }
    if (m_entries.empty())
        return nullptr;
    return m_entries.back().window.data();
}

int WindowList::GetCurrentIndex() const
{
    if (m_entries.empty() || m_current == m_entries.end())
        return 0;
    return static_cast<int>(std::distance(m_entries.begin(), std::list<Entry>::const_iterator(m_current)));
}

bool WindowList::CanGoForward() const
{
    if (m_entries.size() < 2)
        return false;
    return m_canGoForward != 0;
}

QWidget* WindowList::Forward()
{
    if (!m_canGoForward)
        return m_entries.empty() ? nullptr : m_entries.back().window.data();
    if (m_entries.empty())
        return nullptr;
    if (!hasCurrent())
        m_current = m_entries.begin();
    else if (!isTail(m_current))
        ++m_current;
    if (isTail(m_current))
        m_canGoForward = 0;
    m_canGoBack = true;
    return m_current->window.data();
}

QWidget* WindowList::Back()
{
    if (!m_canGoBack)
        return m_entries.empty() ? nullptr : m_entries.front().window.data();
    if (m_entries.empty())
        return nullptr;
    if (!hasCurrent())
        m_current = std::prev(m_entries.end());
    else if (!isHead(m_current))
        --m_current;
    if (isHead(m_current))
        m_canGoBack = false;
    if (m_entries.size() > 1)
        m_canGoForward = 1;
    return m_current->window.data();
}

bool WindowList::Remove(QWidget* window)
{
    if (hasCurrent() && m_current->key == window) {
        // The position leaves the entry that goes: the nearest remaining entry toward the tail, else
        // toward the head, else none.
        Pos moved = m_entries.end();
        for (auto it = std::next(m_current); it != m_entries.end(); ++it) {
            if (it->key != window) {
                moved = it;
                break;
            }
        }
        for (auto it = m_current; moved == m_entries.end() && it != m_entries.begin();) {
            --it;
            if (it->key != window)
                moved = it;
        }
        m_current = moved;
    }
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = (it->key == window) ? m_entries.erase(it) : std::next(it);
    m_canGoForward = (!m_entries.empty() && !isTail(m_current)) ? 1 : 0;
    m_canGoBack = hasCurrent() ? !isHead(m_current) : !m_entries.empty();
    return true;
}

void WindowList::Clear()
{
    m_entries.clear();
    m_current = m_entries.end();
    m_empty = true;
    m_canGoForward = 0;
    m_canGoBack = false;
}

bool WindowList::Select(QWidget* window)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->key == window) {
            m_current = it;
            break;
        }
    }
    m_canGoForward = (!isTail(m_current) && m_entries.size() != 1) ? 1 : 0;
    m_canGoBack = hasCurrent() ? !isHead(m_current) : !m_entries.empty();
    return m_canGoBack;
}

void WindowList::BringAllToTop(const std::function<void(QWidget*)>& raise)
{
    const auto doRaise = [&raise](QWidget* w) {
        if (!w)
            return;
        if (raise)
            raise(w);
        else
            w->raise();
    };
    for (const Entry& e : m_entries)
        doRaise(e.window.data());
    if (hasCurrent())
        doRaise(m_current->window.data());
}
