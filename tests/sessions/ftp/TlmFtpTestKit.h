#pragma once
// Shared pieces of the telemetry FTP browser tests: a server with unit folders, a pinned time zone,
// and a helper that acts on the next modal window of a type while the code under test waits in it.

#include <functional>

#include <QApplication>
#include <QDateTime>
#include <QTimer>
#include <QWidget>

#include "tests/platform/ftp/FtpTestServer.h"

namespace TlmFtpTestKit {

// Local time two hours east of UTC all year (no summer time), so list texts are fixed.
void PinTimeZone();

QByteArray Pattern(int size);

// UNIT7: two data files (one ".LOG" in capitals), a current and a dated configuration file, a ".fcf",
// two text logs, a data-less text file and a deeper folder; UNIT8: one data file; a plain file at the
// root.
void BuildUnits(FtpTestServer& server);

// Polls every few milliseconds until a visible top-level widget of type T shows, then runs `act` on it
// (once, or again for every window of that type that shows later when `every` is true; `act` must
// then close the window). Stops with the object.
template <typename T> class OnWindow
{
public:
    OnWindow(std::function<void(T*)> act, bool every = false) : m_act(std::move(act)), m_every(every)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* t = qobject_cast<T*>(w);
                if (!t || !t->isVisible())
                    continue;
                ++m_count;
                if (!m_every)
                    m_timer.stop();
                m_act(t);
                return;
            }
        });
        m_timer.start(5);
    }
    int Count() const { return m_count; }

private:
    std::function<void(T*)> m_act;
    bool m_every;
    QTimer m_timer;
    int m_count = 0;
};

} // namespace TlmFtpTestKit
