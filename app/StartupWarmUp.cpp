#include "app/StartupWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>

#include "controls/Logo.h"

StartupWarmUp::StartupWarmUp()
{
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
    if (m_fonts.joinable())
        m_fonts.join();
    CLogo::DropPreparedAhead();
}
