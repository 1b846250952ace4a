#pragma once
// Sessions for the graph tests: gases of chosen data types and lengths with readings that rise and
// fall, a gap marker where asked, and distinct names, ranges and colours.

#include <cmath>

#include "data/model/Session.h"

struct GasPlan
{
    int dataType = 0; // 0 instantaneous, 4 STEL, 5 TWA
    int readings = 100;
    int interval = 30; // seconds
    std::uint16_t range = 100;
    int startMinutes = 0; // after the session start
    int gapAt = -1;       // index of a gap marker (followed by its two jump words)
    QString name;
    int sensorCode = -1; // -1: 3 + the gas's position (distinct names)
};

inline SessionPtr BuildGraphSession(const std::vector<GasPlan>& gases, int family = 6, int deviceCode = 140,
                                    const OleDateTime& start = OleDateTime(2024, 3, 12, 8, 0, 0))
{
    SessionPtr s(new Session(3, QStringLiteral("Site survey"), 0));
    s->SetFamily(family);
    s->SetTypeByte(deviceCode);
    s->SetInstrumentName(QStringLiteral("Quorel 5400"));
    s->SetName(QStringLiteral("Tank entry"));
    s->SetSerialNumber(1234);
    s->SetStartTime(start);
    int longest = 0;
    for (std::size_t g = 0; g < gases.size(); ++g) {
        const GasPlan& plan = gases[g];
        GasPtr gas(new Gas(plan.sensorCode >= 0 ? plan.sensorCode : int(3 + g), plan.dataType, plan.interval,
                           plan.range, 0, 0, 0));
        Readings words(std::size_t(plan.readings));
        for (int i = 0; i < plan.readings; ++i) {
            const double phase = double(i) / 300.0 + double(g);
            words[std::size_t(i)] =
                std::uint16_t(std::lround((std::sin(phase) + 1.2) * 20.0 * (1 + int(g) % 3)));
        }
        if (plan.gapAt >= 0 && plan.gapAt + 2 < plan.readings) {
            words[std::size_t(plan.gapAt)] = Gas::kMarkerWord;
            words[std::size_t(plan.gapAt + 1)] = 0;
            words[std::size_t(plan.gapAt + 2)] = 3;
        }
        const OleDateTime gs = start + OleDateTimeSpan::fromSeconds(plan.startMinutes * 60.0);
        gas->SetData(gs, gs + OleDateTimeSpan::fromSeconds(double(plan.readings) * plan.interval),
                     ReadingsPtr(new Readings(words)), 0, family);
        gas->SetGasName(plan.name.isEmpty() ? QStringLiteral("Gas %1").arg(g) : plan.name);
        gas->SetOriginText(QStringLiteral("unit 1234"));
        gas->SetSerialWord(1234);
        gas->SetAlarmLevels(50, 20, 60, 10);
        s->AddGas(gas, Session::kAppendPosition);
        longest = std::max(longest, plan.readings * plan.interval);
    }
    s->SetEndTime(start + OleDateTimeSpan::fromSeconds(double(longest)));
    s->SetAsExtracted(true); // as downloaded: readings convert with their gap markers
    return s;
}
