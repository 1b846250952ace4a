#pragma once
// Sessions for the join tests: one gas-0 channel with chosen readings, interval, decimal places and
// start time, inside logs of downloads (flag byte 0) or of opened files (flag byte 1).

#include <vector>

#include "data/logs/Log.h"
#include "data/model/Session.h"

struct PartPlan
{
    std::vector<int> readings; // signed values; -32768 is the gap marker word
    int interval = 60;         // seconds
    int places = 0;            // gas-0 decimal places
    OleDateTime start = OleDateTime(2024, 3, 12, 8, 0, 0);
    std::uint64_t serial = 1000;
    int deviceCode = 140;
    int family = 7;
    QString parentFile = QStringLiteral("/data/run.qel");
    int openState = Session::Shown;
    int gases = 2; // gas 0 as planned, the others a flat 5
    int sensorCode = 3; // gas 0's
};

inline std::vector<int> Ramp(int count, int from = 0)
{
    std::vector<int> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out[std::size_t(i)] = from + i;
    return out;
}

inline Readings Words(const std::vector<int>& values)
{
    Readings words;
    for (int v : values)
        words.push_back(std::uint16_t(std::int16_t(v)));
    return words;
}

inline std::vector<int> Values(const Readings& words)
{
    std::vector<int> out;
    for (std::uint16_t w : words)
        out.push_back(std::int16_t(w));
    return out;
}

inline SessionPtr MakePart(const PartPlan& plan, int number = 1)
{
    SessionPtr s(new Session(number, QStringLiteral("Log"), 0));
    s->SetFamily(plan.family);
    s->SetTypeByte(plan.deviceCode);
    s->SetSerialNumber(plan.serial);
    s->SetName(QStringLiteral("Session %1").arg(number));
    s->SetParentLog(QStringLiteral("run"), plan.parentFile);
    s->SetStartTime(plan.start);
    const double seconds = double(plan.readings.size()) * plan.interval;
    const OleDateTime end = plan.start + OleDateTimeSpan::fromSeconds(seconds);
    s->SetEndTime(end);
    for (int g = 0; g < plan.gases; ++g) {
        GasPtr gas(new Gas(g == 0 ? plan.sensorCode : 3 + g, 0, plan.interval, 100, 0, 0, 0));
        const Readings words = g == 0 ? Words(plan.readings) : Readings(plan.readings.size(), 5);
        gas->SetData(plan.start, end, ReadingsPtr(new Readings(words)), plan.places, plan.family);
        gas->SetGasName(QStringLiteral("Gas %1").arg(g));
        s->AddGas(gas, Session::kAppendPosition);
    }
    s->SetOpenState(plan.openState);
    s->SetAsExtracted(true);
    return s;
}

// One log holding the planned parts in order.
inline LogPtr MakeJoinLog(const std::vector<PartPlan>& plans, int flagByte = 1,
                          const QString& name = QStringLiteral("L"))
{
    LogPtr log(new Log(name, QStringLiteral("/data/%1.qel").arg(name), flagByte));
    int number = 1;
    for (const PartPlan& p : plans)
        log->AddSession(MakePart(p, number++));
    return log;
}

inline OleDateTime At(int hour, int minute, int second = 0)
{
    return OleDateTime(2024, 3, 12, hour, minute, second);
}
