// The session selector with a large download: a log of 5,000 sessions (two gases each) whose session
// files already exist, from "Log Process Finished" to the rows shown (target under 200 ms), and the
// mark refresh over those rows when the page is activated.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "data/logs/Log.h"
#include "platform/Profile.h"
#include "sessions/SelectorHost.h"
#include "sessions/SessionSelector.h"
#include "sessions/SessionSelectorDoc.h"

namespace {

constexpr int kSessions = 5000;

class QuietHost final : public SelectorHost
{
public:
    QWidget* MainWindow() override { return nullptr; }
    QString SerialNumberText() override { return {}; }
    void ShowSelectorPage() override {}
};

LogPtr MakeLog(const QString& folder)
{
    LogPtr log(new Log(QStringLiteral("Big"), folder + QStringLiteral("/big.qel"), 0));
    for (int i = 1; i <= kSessions; ++i) {
        SessionPtr s(new Session(i, QStringLiteral("Big"), 1));
        s->SetName(QStringLiteral("Session %1").arg(i));
        for (int g = 0; g < 2; ++g)
            s->AddGas(GasPtr(new Gas(3 + g, 0, 60, 100, 0, 0, 0)), g);
        s->SetAsExtracted(true);
        log->AddSession(s);
        const QString path = folder + QStringLiteral("/s%1.qrg").arg(i);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        log->GetTexts() << path; // stored already: no file is written
    }
    return log;
}

void BM_LogProcessFinishedToRows(benchmark::State& state)
{
    QTemporaryDir dir;
    Profile::UseFile(dir.filePath(QStringLiteral("profile.ini")));
    Profile::WriteInt(QStringLiteral("File"), QStringLiteral("Open QEL Options"), 2);
    QuietHost host;
    for (auto _ : state) {
        state.PauseTiming();
        CSessionSelectorDoc doc(&host);
        CSessionSelector view(&doc, &host);
        view.resize(1200, 800);
        view.OnInitialUpdate();
        view.show();
        const LogPtr log = MakeLog(dir.path());
        {
            // The storing part alone: every session's file is there, so each is only looked up.
            CSessionSelectorDoc storeOnly(&host);
            const auto start = std::chrono::steady_clock::now();
            storeOnly.InsertLog(log);
            state.counters["store_ms"] =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
        QApplication::processEvents();
        state.ResumeTiming();

        view.OnLogProcessFinished(log);
        QApplication::processEvents(); // the rows painted

        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        view.OnActivateView(true);
        QApplication::processEvents();
        state.counters["mark_refresh_ms"] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_LogProcessFinishedToRows)->Iterations(3)->Unit(benchmark::kMillisecond);
