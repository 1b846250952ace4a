#pragma once
// A linearisation run as a Type D unit logs it, and a graph host that answers the linearisation
// requests the way a test sets them up.
//
// The run: one reading a second, 0 until the gas starts at reading 100, then five steps of 120 s
// reading `reads[s]`, then 0 again for a minute. Session and gas serial 1234, device code 133, the
// five step intervals (header words 0 to 4) 120 s.

#include <array>

#include <QLocale>

#include "tests/graph/view/GraphViewFixture.h"

inline constexpr int kLinearOnset = 100;
inline constexpr int kLinearStep = 120;

inline GasPtr LinearGas(const std::array<int, 5>& reads, const OleDateTime& start, int decimals = 0)
{
    const int count = kLinearOnset + 5 * kLinearStep + 60;
    Readings words(std::size_t(count), 0);
    for (int s = 0; s < 5; ++s)
        for (int k = 0; k < kLinearStep; ++k)
            words[std::size_t(kLinearOnset + kLinearStep * s + k)] = std::uint16_t(reads[std::size_t(s)]);
    GasPtr gas(new Gas(3, 0, 1, 100, 0, 0, 0));
    gas->SetData(start, start + OleDateTimeSpan::fromSeconds(count), ReadingsPtr(new Readings(words)),
                 decimals, 2);
    gas->SetGasName(QStringLiteral("CO"));
    gas->SetOriginText(QStringLiteral("unit 1234"));
    gas->SetSerialWord(1234);
    return gas;
}

inline SessionPtr LinearSession(const std::array<int, 5>& reads = {10, 21, 29, 38, 61})
{
    SessionPtr s(new Session(3, QStringLiteral("Linearisation"), 0));
    s->SetFamily(2);
    s->SetTypeByte(133);
    s->SetInstrumentName(QStringLiteral("Quorel D"));
    s->SetName(QStringLiteral("Low range"));
    s->SetSerialNumber(1234);
    const OleDateTime start(2024, 3, 5, 9, 0, 0);
    s->SetStartTime(start);
    s->AddGas(LinearGas(reads, start), Session::kAppendPosition);
    s->SetEndTime(start + OleDateTimeSpan::fromSeconds(kLinearOnset + 5 * kLinearStep + 60));
    for (int n = 0; n < 5; ++n)
        s->SetHeaderWord(n, kLinearStep);
    s->SetAsExtracted(true);
    return s;
}

// A linearisation log of unit 1234: gas 0 the analysed run (reading 29 at the cal gas 30), gas 1 the
// verification run an hour later reading `verification`; the record holds the windows of both.
inline SessionPtr LinearisationLog(const std::array<int, 5>& verification)
{
    SessionPtr s = LinearSession({10, 20, 29, 40, 50});
    const OleDateTime first = s->GetGas(0)->GetStartTime();
    const OleDateTime second = first + OleDateTimeSpan::fromSeconds(3600);
    s->AddGas(LinearGas(verification, second), Session::kAppendPosition);
    s->SetEndTime(second + OleDateTimeSpan::fromSeconds(kLinearOnset + 5 * kLinearStep + 60));
    s->SetLinearisationFlag(1);
    SSNLinearParamsBlock& r = s->GetLinearParams();
    r.calStep = 2;
    r.calGas = 30;
    for (int gas = 0; gas < 2; ++gas) {
        const double start = (gas ? second : first).value();
        for (int k = 0; k < 5; ++k) {
            const std::size_t i = std::size_t(5 * gas + k);
            r.appliedLevels[i] = 10.0f * float(k + 1);
            r.windowStarts[i] = start + (160 + 120 * k) / 86400.0;
            r.windowEnds[i] = r.windowStarts[i] + 20 / 86400.0;
            r.highLines[i] = r.appliedLevels[i] * 1.2;
            r.lowLines[i] = r.appliedLevels[i] * 0.8;
        }
    }
    return s;
}

class LinearHost : public FakeGraphHost
{
public:
    LinearHost()
    {
        serviceLevel = 1;
        unit.levels = {10, 20, 30, 40, 50};
        unit.calGas = 30;
    }
    QString ConnectedSerialText() override { return connected ? unitSerial : QString(); }
    bool IsUnitConnected() override { return connected; }
    bool EnterStepIntervals(CGraphView&, std::array<std::uint16_t, 5>& intervals) override
    {
        ++intervalAsks;
        askedWith = intervals;
        if (!intervalsOk)
            return false;
        intervals = typedIntervals;
        return true;
    }
    bool CheckUnitLinearisation(CGraphView&, UnitLinearisation& out) override
    {
        ++checks;
        if (!checkOk)
            return false;
        out = unit;
        return true;
    }
    void CompleteLinearisation(CGraphView&) override { ++completions; }
    void FileFinalPhase(CGraphView&) override { ++filings; }

    QString unitSerial = QStringLiteral("QR1234");
    bool connected = true;
    bool intervalsOk = true;
    std::array<std::uint16_t, 5> typedIntervals{120, 120, 120, 120, 120};
    std::array<std::uint16_t, 5> askedWith{};
    bool checkOk = true;
    UnitLinearisation unit;
    int intervalAsks = 0, checks = 0, completions = 0, filings = 0;
};

// The graph window on a linearisation run with a LinearHost installed over the fixture's host, in the
// C locale.
struct LinearViewFixture
{
    explicit LinearViewFixture(const SessionPtr& session = LinearSession())
        : locale(QLocale()), f((QLocale::setDefault(QLocale::c()), session))
    {
    }
    ~LinearViewFixture() { QLocale::setDefault(locale); }

    QLocale locale;
    GraphViewFixture f;
    LinearHost host;
    CGraphView& view() { return *f.view; }
    SSNLinearParamsBlock& record() { return f.view->State().linear; }
};
