#pragma once
// Work the start-up would otherwise wait for on the user-interface thread, begun on worker threads
// while that thread loads the toolkit and builds the main window, so that the window appears sooner.
// Nothing is done that the start does not do anyway, and nothing the user sees changes: each job only
// fills a cache the user-interface thread then finds filled (or, where it comes first, fills itself).
//
//   from the constructor (before the application object): the session bus connection, which the
//     accessibility bridge waits for at the first text; fontconfig's configuration and font cache
//   from ApplicationReady (the application object built): the toolkit's font database and the start
//     page's logo picture
// (The bus connection is begun before the toolkit loads, not once the application object exists: with
// no session bus it is a failed autolaunch, whose fork holds up the other threads in proportion to
// the memory the process has mapped by then.)
//
// Thread rule: made (first, before anything else of the toolkit's), told and finished on the
// user-interface thread. Finish() (or the destructor)
// waits for every job; call it while the application object still exists.

#include <thread>

class StartupWarmUp
{
public:
    StartupWarmUp();
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

    // The application object has been built.
    void ApplicationReady();
    // Waits for every job. Idempotent.
    void Finish();

private:
    std::thread m_bus;
    std::thread m_fonts;
};
