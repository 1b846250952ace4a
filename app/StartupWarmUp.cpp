#include "app/StartupWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <QDBusConnection>
#include <QFontDatabase>
#include <QThread>

#include "controls/Logo.h"

StartupWarmUp::StartupWarmUp()
{
    // The toolkit takes the first thread that asks for its thread data for the program's main thread,
    // whose events (the windows') it then serves: this one asks before a worker can.
    (void)QThread::currentThread();
    // The session bus connection is made once for the process and kept by the toolkit (a failed one
    // too); the accessibility bridge's first text then finds it made instead of making it. With no
    // session bus it is a failed autolaunch, a fork of the process: begun here, the process is at its
    // smallest.
    m_bus = std::thread([] { (void)QDBusConnection::sessionBus(); });
    // FcInit loads the configuration and the font cache files into fontconfig's one configuration,
    // which the toolkit's font database then uses; fontconfig is thread-safe.
    m_fonts = std::thread([] { FcInit(); });
}

StartupWarmUp::~StartupWarmUp()
{
    Finish();
}

void StartupWarmUp::ApplicationReady()
{
    // The font database is filled once for the process, under its own lock (its functions are
    // thread-safe); the user-interface thread's first text waits on that lock instead of filling it.
    if (m_fonts.joinable()) {
        std::thread config = std::move(m_fonts);
        m_fonts = std::thread([config = std::move(config)]() mutable {
            config.join();
            (void)QFontDatabase::families();
        });
    }
    // The logo is read through the install folder, which the application object's constructor has
    // already found (the program's icon), so the worker only reads what is settled.
    CLogo::PrepareAhead();
}

void StartupWarmUp::Finish()
{
    if (m_bus.joinable())
        m_bus.join();
    if (m_fonts.joinable())
        m_fonts.join();
    CLogo::DropPreparedAhead();
}
