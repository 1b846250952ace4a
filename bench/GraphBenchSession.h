#pragma once
// The large session of the graph benchmarks: 20 gases of 1,000,000 readings each (a wave with a
// spike and a gap marker in each), as a downloaded session.

#include <cmath>

#include "data/model/Session.h"

inline SessionPtr LargeGraphSession(int gases = 20, int readings = 1000000)
{
    SessionPtr s(new Session(1, QStringLiteral("Bench"), 0));
    s->SetFamily(6);
    s->SetTypeByte(140);
    s->SetInstrumentName(QStringLiteral("Quorel 5400"));
    const OleDateTime start(2024, 1, 1, 0, 0, 0);
    s->SetStartTime(start);
    for (int g = 0; g < gases; ++g) {
        GasPtr gas(new Gas(3 + g, 0, 10, std::uint16_t(100 * (1 + g % 5)), 0, 0, 0));
        ReadingsPtr words(new Readings(std::size_t(readings)));
        for (std::size_t i = 0; i < words->size(); ++i)
            (*words)[i] = std::uint16_t(std::lround(200.0 + 150.0 * std::sin(double(i) / 5000.0 + g)));
        (*words)[std::size_t(readings / 3)] = 4000;             // a one-reading spike
        (*words)[std::size_t(readings / 2)] = Gas::kMarkerWord; // a gap marker and its jump words
        (*words)[std::size_t(readings / 2 + 1)] = 0;
        (*words)[std::size_t(readings / 2 + 2)] = 6;
        gas->SetData(start, start + OleDateTimeSpan::fromSeconds(10.0 * readings), words, 0, 6);
        gas->SetGasName(QStringLiteral("Gas %1").arg(g + 1));
        s->AddGas(gas, Session::kAppendPosition);
    }
    s->SetEndTime(start + OleDateTimeSpan::fromSeconds(10.0 * readings));
    s->SetAsExtracted(true);
    return s;
}
