// The graph window's Info command on a K7 session holding 50,000 events: 45,000 gas events (alarms on
// and off, twelve seconds apart, a few sharing their time) and 5,000 system events, over one gas with
// a week of one-minute readings. Measured: the session details dialog filled with its two texts (the
// screen's and the whole session's), as the Info command builds it. Target: under 200 ms.
//
// Run by hand: <build>/bench/SessionInfoBench
#include <benchmark/benchmark.h>

#include <QLocale>

#include "comms/LinkNames.h"
#include "data/model/Event.h"
#include "data/model/Gas.h"
#include "data/model/Session.h"
#include "export/SessionDetails.h"
#include "export/SessionInfoSource.h"
#include "export/SessionInfoText.h"

namespace {

class Window : public SessionInfoSource
{
public:
    SessionPtr GetSession() const override { return session; }
    SessionInfoWindow GetWindow() const override { return window; }
    bool GetVisibleRange(OleDateTime& start, OleDateTime& end) const override
    {
        start = session->GetStartTime();
        end = session->GetEndTime();
        return true;
    }
    void SetStatisticsWindow(const OleDateTime&, const OleDateTime&) override {}
    QString FormatDuration(int seconds) const override { return QString::number(seconds); }

    SessionPtr session;
    SessionInfoWindow window;
};

constexpr int kFamilyK7 = 7;
constexpr int kDeviceK7 = 140;
constexpr int kGasEvents = 45000;
constexpr int kSystemEvents = 5000;
constexpr int kReadings = 7 * 24 * 60;

void makeSession(Window& w)
{
    const OleDateTime start(2026, 3, 2, 8, 0, 0);
    SessionPtr s(new Session(7, QStringLiteral("K7 log"), 0));
    s->SetFamily(kFamilyK7);
    s->SetTypeByte(kDeviceK7);
    s->SetName(QStringLiteral("Session 1"));
    Readings readings(kReadings); // every word written below
    for (int i = 0; i < kReadings; ++i)
        readings[std::size_t(i)] = std::uint16_t((i * 37) % 900);
    GasPtr gas(new Gas(3, 0, 60, 500, 0, 0, 0));
    const OleDateTime end(start.value() + double(kReadings - 1) * 60.0 / 86400.0);
    gas->SetData(start, end, ReadingsPtr(new Readings(readings)), 1, kFamilyK7);
    for (int i = 0; i < kGasEvents; ++i) {
        // Twelve seconds apart; every tenth event shares its time with the one before it.
        const int step = i - i / 10;
        gas->AddEvent(
            EventPtr(new Event(1 + i % 2, 0, OleDateTime(start.value() + step * 12 / 86400.0), kFamilyK7)));
    }
    for (int i = 0; i < kSystemEvents; ++i)
        s->AddLoggedEvent(
            EventPtr(new Event(9, 0, OleDateTime(start.value() + (i * 2 + 1) / 1440.0), kFamilyK7)));
    s->AddGas(gas, Session::kAppendPosition);
    s->SetStartTime(start);
    s->SetEndTime(end);
    s->SetAsExtracted(true);
    w.session = s;
    w.window.unitsTexts = {QStringLiteral("PPM"), QStringLiteral("%VOL"), QStringLiteral("%LEL")};
    SessionInfoTrace t;
    t.name = gas->GetTraceLabel();
    t.readings = gas->GetReadings();
    t.maximum = 89.9f;
    t.maximumTime = start;
    w.window.traces.push_back(t);
}

void BM_SessionInfo50000Events(benchmark::State& state)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    LinkNames::Reset();
    Window w;
    makeSession(w);
    qsizetype length = 0;
    for (auto _ : state) {
        auto dialog = SessionInfo::MakeDetailsDialog(w);
        length = dialog ? dialog->m_entireSessionText.size() : 0;
        benchmark::DoNotOptimize(length);
    }
    state.counters["text_chars"] = double(length);
}

} // namespace

BENCHMARK(BM_SessionInfo50000Events)->Unit(benchmark::kMillisecond)->MinTime(2.0);
