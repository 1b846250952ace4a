#pragma once
// The navigation list of the open graph windows: the order in which they were opened and a current
// position, for the back and forward buttons, the "Windows" menu and the "More Windows..." dialog.
//
// Ownership: the list never owns, creates or destroys a window. Each entry keeps the window's address
// only as a key (for Remove and Select, never dereferenced) beside a QPointer, so a window destroyed
// while still listed reads as null and can never be reached through the list.
// Thread rule: user-interface thread only.
//
// The list has no fixed limit. When Remove takes out the current entry the position moves to the
// nearest remaining entry toward the tail, else toward the head, else to none; Clear leaves no current
// entry and clears both step flags.

#include <functional>
#include <list>

#include <QPointer>
#include <QWidget>

class WindowList
{
public:
    WindowList() = default;
    virtual ~WindowList() = default;
    WindowList(const WindowList&) = delete;
    WindowList& operator=(const WindowList&) = delete;

    // Appends `window` at the tail and makes it current. Always true.
    bool Add(QWidget* window);
    // The current window; with no current entry the tail's window (position unchanged); null when the
    // list is empty or the window was destroyed. Clears can-go-back when the current entry is the head.
    QWidget* GetCurrent();
    // Steps from the current entry back to the head (head = 0); 0 when empty or with no current entry.
    int GetCurrentIndex() const;
    bool CanGoForward() const;
    bool CanGoBack() const { return m_canGoBack; }
    // One step toward the tail (call only after CanGoForward); without the flag returns the tail's
    // window and changes nothing.
    QWidget* Forward();
    // One step toward the head (call only after CanGoBack); without the flag returns the head's window
    // and changes nothing.
    QWidget* Back();
    // Removes every entry of `window`. Always true.
    bool Remove(QWidget* window);
    void Clear();
    // Makes the first entry of `window` current when listed; returns whether the current entry is
    // not the head.
    bool Select(QWidget* window);
    // Raises every listed window from head to tail, then the current one again so it ends on top.
    // `raise` defaults to QWidget::raise.
    void BringAllToTop(const std::function<void(QWidget*)>& raise = {});

    bool IsEmpty() const { return m_empty; }
    int Count() const { return static_cast<int>(m_entries.size()); }

private:
    struct Entry
    {
        const QWidget* key; // address at Add time; compared, never dereferenced
        QPointer<QWidget> window;
    };
    using Pos = std::list<Entry>::iterator;

    bool isHead(Pos p) const { return !m_entries.empty() && p == m_entries.begin(); }
    bool isTail(Pos p) const { return !m_entries.empty() && p == std::prev(m_entries.end()); }
    bool hasCurrent() const { return m_current != m_entries.end(); }

    std::list<Entry> m_entries;
    Pos m_current = m_entries.end(); // end() = no current entry
    bool m_empty = true;
    bool m_canGoBack = false;
    int m_canGoForward = 0;
};
