// The session selector's Display of many long sessions, as a user ticks them in a large download and
// presses Display once: the application started as the program starts (main frame, pages, the session
// template), a log of long sessions listed (three traces of 12 hours at 10 s each, as a K7 logs them),
// sessions ticked, and the time from the press to the windows built and the one in front painted.
// The figure: the time per window of 20 sessions displayed at once, beside the time of one session
// displayed alone (a window built behind the front one must cost no more than a window shown). The
// resident memory with the 20 windows open is printed as a counter.
#include <benchmark/benchmark.h>

#include <cmath>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "app/MainFrame.h"
#include "app/TrelvixApp.h"
#include "bench/Ratios.h"
#include "controls/ControlId.h"
#include "data/logs/Log.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "sessions/SessionSelector.h"
#include "tables/AppMessages.h"

namespace {

constexpr int kReadings = 12 * 360; // 12 hours at 10 s

// A long K7-like session: gas, temperature and battery traces of kReadings readings from `start`.
SessionPtr LongSession(int number, const OleDateTime& start)
{
    SessionPtr s(new Session(number, QStringLiteral("Digester 2"), 0));
    s->SetFamily(6);
    s->SetTypeByte(140);
    s->SetInstrumentName(QStringLiteral("Quorel K7"));
    s->SetName(QStringLiteral("Session %1").arg(number));
    s->SetSerialNumber(9312345);
    s->SetStartTime(start);
    const OleDateTime end = start + OleDateTimeSpan::fromSeconds(10.0 * kReadings);
    for (int g = 0; g < 3; ++g) {
        GasPtr gas(new Gas(3 + g, 0, 10, std::uint16_t(g == 0 ? 100 : 60), 0, 0, 0));
        ReadingsPtr words(new Readings(std::size_t(kReadings)));
        for (std::size_t i = 0; i < words->size(); ++i)
            (*words)[i] = std::uint16_t(std::lround(30.0 + 20.0 * std::sin(double(i) / 40.0 + g + number)));
        (*words)[std::size_t(kReadings / 3)] = 660; // a peak
        gas->SetData(start, end, words, 0, 6);
        gas->SetGasName(QStringList{"H2S", "Temp", "Battery Volts"}[g]);
        s->AddGas(gas, Session::kAppendPosition);
    }
    s->SetEndTime(end);
    s->SetAsExtracted(true);
    return s;
}

CSessionSelector* Selector()
{
    return qobject_cast<CSessionSelector*>(CTrelvixApp::theApp()->GetSessionSelectorView());
}

void Settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Lists a download of `count` long sessions (at least two), ticks `count` of them, presses Display and times
// it up to the windows built and painted; then closes them and clears the list (not timed).
void DisplaySessions(benchmark::State& state, int count)
{
    CTrelvixApp* app = CTrelvixApp::theApp();
    ScriptedPrompt prompt; // a window asking to save is answered No
    static int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LogPtr log(new Log(QStringLiteral("bench_%1.qel").arg(++run), QDir::tempPath(), 0));
        const OleDateTime first(2025, 8, 19, 21, 40, 0);
        // A log of one session would open it at once: one more is listed, never ticked.
        for (int i = 0; i < std::max(count, 2); ++i)
            log->AddSession(LongSession(i + 1, first + OleDateTimeSpan::fromSeconds(86400.0 * i)));
        Selector()->OnLogProcessFinished(log);
        Settle();
        for (int row = 1; row <= count; ++row)
            Selector()->OnMarkChanged(row, 2);
        Settle();
        auto* display = qobject_cast<QAbstractButton*>(FindControl(Selector(), CSessionSelector::IDC_SHOW));
        QElapsedTimer timer;
        state.ResumeTiming();
        timer.start();
        display->click();
        Settle();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        state.counters["ms_per_window"] = ms / count;
        state.counters["resident_MB"] = bench::ResidentMegabytes();
        state.counters["windows"] = app->GraphDocumentCount();
        Selector()->OnClearSessionList();
        Settle();
        state.ResumeTiming();
    }
}

void BM_DisplayOneLongSession(benchmark::State& state)
{
    DisplaySessions(state, 1);
}
BENCHMARK(BM_DisplayOneLongSession)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_DisplayTwentyLongSessions(benchmark::State& state)
{
    DisplaySessions(state, 20);
}
BENCHMARK(BM_DisplayTwentyLongSessions)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    qputenv("TRELVIX_TEMP_DIR", (root.path() + "/temp").toUtf8());
    qputenv("TRELVIX_DATA_DIR", (root.path() + "/data").toUtf8());
    qputenv("TRELVIX_INSTALL_DIR", (root.path() + "/install").toUtf8());
    QDir().mkpath(root.path() + "/install");
    for (const char* name : {"strings.txt", "translation.txt", "version.txt"})
        QFile::copy(QStringLiteral(TRELVIX_SOURCE_DIR "/res/") + QLatin1String(name),
                    root.path() + "/install/" + QLatin1String(name));
    Profile::UseFile(root.path() + "/profile.ini");
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Message Display Time"), 0);
    Profile::WriteInt(QStringLiteral("File"), QStringLiteral("Open QEL Options"), 2); // listed, not shown
    CTrelvixApp app(argc, argv);
    msg::RegisterAll();
    app.SetRestart(false);
    app.SetPortEnumerator([] { return QList<SerialPortEntry>{}; });
    if (!app.InitInstance())
        return 1;
    // The walker's screen: the main window 1600 x 1000.
    app.GetMainFrame()->resize(1600, 1000);
    Settle();
    benchmark::Initialize(&argc, argv);
    const int above = bench::RunBenchmarksWithRatios({
        {"Display of 20 long sessions, time per window / one session displayed alone",
         "BM_DisplayTwentyLongSessions", "BM_DisplayOneLongSession", 1.0, bench::Ratio::Measure::Counter,
         "ms_per_window", "ms_per_window", "ms"},
    });
    benchmark::Shutdown();
    app.ExitInstance();
    Profile::UseFile({});
    return above > 0 ? 1 : 0;
}
