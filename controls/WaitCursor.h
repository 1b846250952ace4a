#pragma once
// The wait cursor over every window of the program while work that the event loop waits for runs on
// the user-interface thread (the selector writing the session files of a log). WaitCursorLifted gives the
// normal cursor back while a box or dialog asks the user something in the middle of that work, and sets the
// wait cursor again afterwards. Thread rule: user-interface thread only.

class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_set; // false in a program without windows
};

class WaitCursorLifted
{
public:
    WaitCursorLifted();
    ~WaitCursorLifted();
    WaitCursorLifted(const WaitCursorLifted&) = delete;
    WaitCursorLifted& operator=(const WaitCursorLifted&) = delete;

private:
    bool m_lifted = false; // a wait cursor was showing and was taken away
};
