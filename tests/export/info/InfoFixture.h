/*
 * MakeSession fills a FakeInfoWindow with a Session built from GasPlan values, plus one
 * SessionInfoTrace per gas. InfoTest prepares the globals the text depends on before each test:
 * name tables, language number 0, reset link names and an installed FeatureHost. Tests then change
 * the window's zoom, range or flags, build the text, and read statisticsWindows to see what range
 * was written back. TearDown puts the previous host and the C locale back, so the two must stay
 * paired.
 */
#pragma once
// In-memory sessions of each family in a fake graph window, for the session information text: the
// window's traces, settings and visible range are plain values; the statistics window it is given
// and the duration texts it is asked for are recorded. Pinned locale (English, United States).

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QLocale>

#include "comms/LinkNames.h"
#include "export/ExportHost.h"
#include "export/SessionInfoSource.h"
#include "platform/Profile.h"
#include "tables/Translation.h"

class FakeInfoWindow : public SessionInfoSource
{
public:
    SessionPtr GetSession() const override { return session; }
    SessionInfoWindow GetWindow() const override { return window; }
    // Always copies visibleStart and visibleEnd out. It returns hasChart, so a test can clear that
    // flag to act as if no chart were shown while the range values stay set.
    bool GetVisibleRange(OleDateTime& start, OleDateTime& end) const override
    {
        start = visibleStart;
        end = visibleEnd;
        return hasChart;
    }
    // Each call is appended in order, so a test can count the windows written back. Nothing here
    // clears the vector; a fresh fixture per test does that.
    void SetStatisticsWindow(const OleDateTime& start, const OleDateTime& end) override
    {
        statisticsWindows.emplace_back(start, end);
    }
    // The stub text, such as "<60 s>", shows exactly which seconds value was asked for, apart from
    // any locale.
    QString FormatDuration(int seconds) const override { return QStringLiteral("<%1 s>").arg(seconds); }

    SessionPtr session;
    SessionInfoWindow window;
    bool hasChart = true;
    OleDateTime visibleStart;
    OleDateTime visibleEnd;
    std::vector<std::pair<OleDateTime, OleDateTime>> statisticsWindows;
};

class FeatureHost : public ExportHost
{
public:
    // Only feature 1 can report true, and only when extended is set; every other number reports
    // false.
    bool HasServiceFeature(int feature) override { return feature == 1 && extended; }
    bool extended = false;
};

// All fixture times fall on 2026-03-12.
inline OleDateTime At(int hour, int minute, int second = 0)
{
    return OleDateTime(2026, 3, 12, hour, minute, second);
}

struct GasPlan
{
    int sensor = 3; // 3 carbon monoxide in the family tables
    int dataType = 0;
    int interval = 60;
    int units = 0;
    int places = 1;
    std::vector<std::uint16_t> readings = {100, 200, 300, 400, 500, 600};
    QString origin = QStringLiteral("unit.qel");
    QString storedName;
};

inline GasPtr MakeGas(int family, const GasPlan& plan, const OleDateTime& start)
{
    GasPtr gas(new Gas(plan.sensor, plan.dataType, plan.interval, 500, plan.units, 0, 0));
    // End is the time of the last reading. With interval 60 and six readings, 60 * 5 / 86400 of a
    // day is added, so 10:00 gives 10:05.
    const double end = start.value() + double(plan.interval) * double(plan.readings.size() - 1) / 86400.0;
    gas->SetData(start, OleDateTime(end),
                 ReadingsPtr(new Readings(plan.readings.begin(), plan.readings.end())), plan.places, family);
    gas->SetOriginText(plan.origin);
    // The name is set only when storedName is non-empty; otherwise the gas keeps the name Gas
    // gives it.
    if (!plan.storedName.isEmpty())
        gas->SetGasName(plan.storedName);
    return gas;
}

// A session of `family` and `device` starting at 10:00, with the given gases and a trace for each.
inline void MakeSession(FakeInfoWindow& w, int family, int device, const std::vector<GasPlan>& gases)
{
    SessionPtr s(new Session(7, QStringLiteral("Unit 7 log"), 0));
    s->SetFamily(family);
    s->SetTypeByte(device);
    s->SetName(QStringLiteral("Session 3"));
    s->SetInstrumentName(QStringLiteral("Tunnel 4"));
    s->SetSerialNumber(4711);
    s->SetFirmwareVersion(312);
    s->SetCalibrationDate(OleDateTime(2025, 11, 20, 0, 0, 0));
    s->SetParentLog(QStringLiteral("text"), QStringLiteral("/logs/unit7.qel"));
    // Replacing the window keeps traces from an earlier call from piling up. hasChart, the visible
    // range and statisticsWindows are not reset here.
    w.window = SessionInfoWindow();
    w.window.unitsTexts = {QStringLiteral("PPM"), QStringLiteral("%VOL"), QStringLiteral("%LEL")};
    for (const GasPlan& plan : gases) {
        GasPtr gas = MakeGas(family, plan, At(10, 0));
        s->AddGas(gas, Session::kAppendPosition);
        SessionInfoTrace t;
        t.gasIndex = s->GetGasCount() - 1;
        t.name = gas->GetTraceLabel();
        t.readings = gas->GetReadings();
        // Every trace gets the same minimum 10, maximum 60 and maximum time 10:05, whatever its
        // readings; tests overwrite these where a case needs other values.
        t.minimum = 10.0f;
        t.maximum = 60.0f;
        t.maximumTime = At(10, 5);
        w.window.traces.push_back(t);
    }
    s->SetStartTime(At(10, 0));
    // Reads gas 0, so `gases` must hold at least one plan.
    s->SetEndTime(s->GetGas(0)->GetEndTime());
    s->SetAsExtracted(true);
    w.session = s;
    // A fixed sum: over the default six readings the tests expect an average of 35.0.
    w.window.wholeSessionSum = 210.0;
}

class InfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res"));
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), 0);
        LinkNames::Reset();
        // install hands back the host it replaces, kept so TearDown can restore it.
        previous = ExportHost::install(&host);
    }
    void TearDown() override
    {
        ExportHost::install(previous);
        QLocale::setDefault(QLocale::c());
    }

    FakeInfoWindow window;
    FeatureHost host;
    ExportHost* previous = nullptr;
};
