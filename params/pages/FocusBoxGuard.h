#pragma once
// The guard of message boxes a page opens from a focus change: while the box is open, the focus events
// it causes neither check again nor open another box.
//
//   if (m_boxGuard.IsOpen()) return;       // in the focus-loss handler
//   { FocusBoxGuard::Scope open(m_boxGuard); Prompt::current().stop(...); }
//
// Thread rule: user-interface thread only.

class FocusBoxGuard
{
public:
    bool IsOpen() const { return m_open; }

    class Scope
    {
    public:
        explicit Scope(FocusBoxGuard& guard) : m_guard(guard), m_was(guard.m_open) { guard.m_open = true; }
        ~Scope() { m_guard.m_open = m_was; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        FocusBoxGuard& m_guard;
        bool m_was;
    };

private:
    bool m_open = false;
};
