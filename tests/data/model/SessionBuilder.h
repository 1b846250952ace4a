#pragma once
// Builds sessions for the storage tests: every member the session file carries set to a value of
// its own.

#include "data/model/Session.h"

// A family-2 session (device code 129) with `gases` gases of `readings` readings each (every gas
// with one alarm and one plain event), `events` session events and one joined part.
inline SessionPtr BuildSession(int gases = 2, int events = 3, int readings = 10)
{
    SessionPtr s(new Session(4, QStringLiteral("Unit 12"), 1));
    s->SetFamily(2);
    s->SetTypeByte(129);
    s->SetSerialNumber(0x0000000500000007ull);
    s->SetFirmwareVersion(312);
    s->SetInstrumentName(QStringLiteral("QD Logger"));
    s->SetUnitInfoFlag(1);
    s->SetCalibrationDate(OleDateTime(2021, 7, 14, 0, 0, 0));
    s->SetAlarmCount(2);
    s->SetErrorFlags(0x15);
    s->SetLogName(QStringLiteral("Renamed log"));
    s->SetParentLog(QStringLiteral("parent text"), QStringLiteral("/data/unit12.qel"));
    s->SetCreatedTime(OleDateTime(2021, 8, 1, 9, 30, 0));
    s->SetName(QStringLiteral("Morning run"));
    s->SetSoftwareVersion(QStringLiteral("1.1.0"));
    s->SetUserMessage(QStringLiteral("Call 555"));
    s->SetLinearisationFlag(1);
    s->SetFilePath(QStringLiteral("/data/morning.qrg"));
    for (int i = 0; i < events; ++i)
        s->AddLoggedEvent(EventPtr(new Event(8 + i, 0, OleDateTime(2021, 8, 1, 10, i, 0), 2)));
    for (int g = 0; g < gases; ++g) {
        GasPtr gas(new Gas(3 + g, g % 2, 30, std::uint16_t(500 + g), 0, 0, g % 2));
        Readings words(static_cast<std::size_t>(readings));
        for (int i = 0; i < readings; ++i)
            words[std::size_t(i)] = std::uint16_t((i * 7 + g) & 0x7FFF);
        if (readings > 2)
            words[1] = 0xFFF6; // a negative reading
        gas->SetData(OleDateTime(2021, 8, 1, 10, 0, 0), OleDateTime(2021, 8, 1, 11, 0, g),
                     ReadingsPtr(new Readings(words)), 1, 2);
        gas->SetAlarmLevels(100, 20, 150, 10);
        gas->SetPeakHigh(std::int16_t(123 + g), 600);
        gas->SetPeakLow(-4, 300);
        gas->SetOriginText(QStringLiteral("origin %1").arg(g));
        gas->SetGasName(QStringLiteral("name %1").arg(g));
        gas->SetSerialWord(0xABCD0000u + std::uint32_t(g));
        gas->SetJoined(1);
        gas->SetJoinedSampleTotal(1000 + g);
        gas->SetJoinedSampleCount(900 + g);
        gas->AddEvent(EventPtr(new Event(1, 0, OleDateTime(2021, 8, 1, 10, 5, g), 2))); // alarm
        gas->AddEvent(EventPtr(new Event(9, 3, OleDateTime(2021, 8, 1, 10, 6, g), 2))); // event
        s->AddGas(gas, 1000);
    }
    s->SetJoinedPartSerials({7});
    s->SetJoinedPartDeviceCodes({QStringLiteral("129")});
    return s;
}
