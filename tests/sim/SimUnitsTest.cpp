// The simulated units read as a user would expect them to: each log parses into its sessions with the
// gases, interval, peaks, events and day change its unit holds; the clock runs; a Type D unit logs an
// exposure after a preparation and after new factors; a Type A unit's log header follows its
// registers.
#include <algorithm>
#include <thread>

#include <gtest/gtest.h>

#include "comms/FirmwareDate.h"
#include "comms/link/MeridaneTrelvixLink.h"
#include "comms/modbus/Unit5300.h"
#include "data/core/FileMan.h"
#include "data/logs/Log.h"
#include "data/model/Event.h"
#include "data/model/Gas.h"
#include "data/model/ModelTime.h"
#include "data/model/Session.h"
#include "tables/NameTables.h"
#include "tests/data/logs/ParsedLog.h"
#include "tests/data/logs5400k7/FlashLogRun.h"
#include "tests/platform/ScopedTimeZone.h"
#include "tests/sim/SimModbusServer.h"
#include "tests/sim/SimUnits.h"

using namespace simunits;

namespace {

const QDateTime kNow(QDate(2024, 5, 17), QTime(14, 20, 30));

class SimUnits : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res")); }
};

std::vector<int> ReadingsOf(const GasPtr& g)
{
    return std::vector<int>(g->GetReadings()->begin(), g->GetReadings()->end());
}

ParsedLog ParseSerial(const SerialUnit& u)
{
    return ParseLogImage(u.model == SerialModel::TypeA ? &Log::ProcessImageTypeA : &Log::ProcessImageTypeBCD,
                         QStringLiteral("sim"), QStringLiteral("/tmp/sim.qel"), u.memory);
}

// The reply of the unit to `command`, the command consumed whole.
QByteArray Ask(SimQuorelLogger& unit, const QByteArray& command)
{
    QByteArray pending = command;
    QByteArray out;
    while (!pending.isEmpty()) {
        const std::optional<QByteArray> r = unit.Respond(pending);
        if (!r)
            break;
        out += *r;
    }
    return out;
}

} // namespace

TEST_F(SimUnits, SerialLogsHoldTheirGasesIntervalsPeaksEventsAndADayChange)
{
    struct Case
    {
        SerialModel model;
        int sessions;   // sessions the log parses into
        int gases;      // traces of an ordinary session
        int tempGas;    // the index of the temperature or battery trace
        double lowest;  // its readings lie in [lowest, highest]
        double highest;
        int interval;   // seconds: one its main page's log-interval list offers
    } const cases[] = {
        {SerialModel::TypeA, 3, 2, 1, 15, 30, 60},     // CO, temperature
        {SerialModel::TypeB, 3, 7, 6, 15, 30, 60},     // CO with STEL and TWA, H2S, O2, LEL, temperature
        {SerialModel::TypeC, 3, 3, 2, 3.5, 4.2, 60},   // CH4, O2, battery volts
        {SerialModel::TypeD, 4, 3, 2, 15, 30, 600},    // NH3, H2S, temperature; and the exposure
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ModelName(c.model).toStdString());
        const SerialUnit u = MakeSerialUnit(c.model, 3, kNow);
        ASSERT_EQ(u.memory.size(), 65536);
        const ParsedLog parsed = ParseSerial(u);
        ASSERT_EQ(parsed.log->GetSessionCount(), c.sessions) << parsed.messages.join("|").toStdString();
        bool dayChange = false, alarm = false;
        for (int i = 1; i <= 3; ++i) {
            const SessionPtr s = parsed.log->GetSession(i);
            ASSERT_EQ(s->GetGasCount(), c.gases) << i;
            EXPECT_EQ(s->GetErrorFlags(), 0u) << i;
            const GasPtr first = s->GetGas(0);
            EXPECT_EQ(first->GetLogInterval(), c.interval) << i;
            dayChange = dayChange || s->GetStartTime().toQDateTime().date() != s->GetEndTime().toQDateTime().date();
            // Every sample of the temperature or battery trace is one: no word of another trace in it.
            const GasPtr t = s->GetGas(c.tempGas);
            for (int w : ReadingsOf(t)) {
                const double v = t->ScaledWordValue(std::uint16_t(w));
                ASSERT_GE(v, c.lowest) << i;
                ASSERT_LE(v, c.highest) << i;
            }
            const std::vector<int> r = ReadingsOf(first);
            const int max = *std::max_element(r.begin(), r.end());
            EXPECT_GT(max, 0) << i;
            if (c.model != SerialModel::TypeA) {
                EXPECT_EQ(first->GetPeakHighValue(), max) << i; // the peak record agrees with the readings
                alarm = alarm || first->GetAllEventCount() > 0;
            } else {
                alarm = alarm || first->GetAllEventCount() > 0;
            }
        }
        EXPECT_TRUE(dayChange);
        EXPECT_TRUE(alarm);
        // The newest ordinary session ends half an hour before now.
        const OleDateTime end = parsed.log->GetSession(3)->GetGas(0)->GetLastSampleTime();
        EXPECT_NEAR((OleDateTime(kNow.date().year(), kNow.date().month(), kNow.date().day(), kNow.time().hour(),
                                 kNow.time().minute(), 0) -
                     end)
                        .totalMinutes(),
                    30, 1);
    }
}

TEST_F(SimUnits, TypeBTracesAreTheChannelsOfItsMask)
{
    const ParsedLog parsed = ParseSerial(MakeSerialUnit(SerialModel::TypeB, 2, kNow));
    const SessionPtr s = parsed.log->GetSession(1);
    ASSERT_EQ(s->GetGasCount(), 7);
    const int dataTypes[7] = {0, 4, 5, 0, 0, 0, 0};
    for (int g = 0; g < 7; ++g)
        EXPECT_EQ(s->GetGas(g)->GetDataType(), dataTypes[g]) << g;
    // Oxygen stays about 20.9 %VOL, with no sawtooth between traces.
    for (int w : ReadingsOf(s->GetGas(4)))
        ASSERT_NEAR(s->GetGas(4)->ScaledWordValue(std::uint16_t(w)), 20.5, 1.5);
    EXPECT_GT(s->GetGas(0)->GetPeakHigh(), 35.0f); // the high alarm level was crossed
    EXPECT_GT(s->GetLoggedEventCount(), 0);      // switched on, alarms acknowledged
}

TEST_F(SimUnits, TypeBcdGasChannelsCarryTheUnitsDecimalPlacesInTheirOwnRecords)
{
    // The parameter editor reads each channel's decimal places from its own record (bits 6-7 of
    // record byte 2); the log reads channel 1's for every trace. A unit keeps them alike.
    for (SerialModel model : {SerialModel::TypeB, SerialModel::TypeC, SerialModel::TypeD}) {
        const QByteArray m = MakeSerialUnit(model, 1, kNow).memory;
        const int places = std::uint8_t(m.at(302)) >> 6;
        for (int ch = 2; ch <= 11; ++ch) {
            const int record = 200 + 100 * ch;
            if (std::uint8_t(m.at(record)) == 0)
                continue; // no sensor
            EXPECT_EQ(std::uint8_t(m.at(record + 2)) >> 6, places)
                << ModelName(model).toStdString() << " " << ch;
        }
    }
}

TEST_F(SimUnits, TypeARegistersAreItsLogHeaderAndWritesReachTheLog)
{
    const SerialUnit u = MakeSerialUnit(SerialModel::TypeA, 3, kNow);
    ASSERT_EQ(u.registers, u.memory.left(256));
    SimQuorelLogger unit(SimQuorelLogger::Family::TypeA);
    Load(unit, u, kNow);
    EXPECT_EQ(Ask(unit, "#0?").mid(7, 3), "001"); // carbon monoxide
    EXPECT_EQ(Ask(unit, "#060#009!"), ">>OK\rz"); // interval 60 -> 96 s, low byte
    EXPECT_EQ(Ask(unit, "#9?").mid(7, 3), "060");
    EXPECT_EQ(std::uint8_t(unit.Memory().at(9)), 60);
    // A cleared log reads as empty in the registers and in the memory.
    Ask(unit, "#0#7!");
    Ask(unit, "#0#8!");
    EXPECT_EQ(Ask(unit, "#7?").mid(7, 3), "000");
    EXPECT_EQ(unit.Memory().mid(7, 2), QByteArray(2, '\0'));
}

TEST_F(SimUnits, ClockRunsFromWhereItWasSet)
{
    SimQuorelLogger unit(SimQuorelLogger::Family::TypeBCD);
    unit.SetClock(2024, 12, 31, 23, 59, 59);
    EXPECT_EQ(unit.Clock(), (std::array<int, 6>{2024, 12, 31, 23, 59, 59})); // stopped by default
    unit.SetClockRunning(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(unit.Clock(), (std::array<int, 6>{2025, 1, 1, 0, 0, 0}));
    EXPECT_EQ(Ask(unit, "^"), "T: 000, 000, 000, 001, 001, 026");
    // Set by the program, it runs on from the new time.
    Ask(unit, "#025#006#010#008#030#000*");
    EXPECT_EQ(unit.Clock(), (std::array<int, 6>{2024, 6, 10, 8, 30, 0}));

    SimLinkUnit link(SimLinkUnit::Family::Tlm);
    link.SetClockRecord(QByteArray::fromHex("E807050F0A1E3B00")); // 2024-05-15 10:30:59
    link.SetClockRunning(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(link.ClockRecord().toHex(), QByteArray("e807050f0a1f0000"));
}

TEST_F(SimUnits, TypeDLogsAnExposureAfterAPreparationAndAfterNewFactors)
{
    const SerialUnit u = MakeSerialUnit(SerialModel::TypeD, 2, kNow);
    SimQuorelLogger unit(SimQuorelLogger::Family::TypeBCD);
    Load(unit, u, kNow);
    // The unit as the linearisation reads it: prepared, flat factors, the plan's levels.
    EXPECT_EQ(Ask(unit, "#127?").mid(9, 3), "001");
    EXPECT_EQ(Ask(unit, "#387?").mid(9, 3), "000");
    EXPECT_EQ(Ask(unit, "#388?").mid(9, 3), "128");
    EXPECT_EQ(Ask(unit, "#317?").mid(9, 3), "144"); // 400 = 0x190
    const ParsedLog before = ParseSerial(MakeSerialUnit(SerialModel::TypeD, 2, kNow));
    ASSERT_EQ(before.log->GetSessionCount(), 3);
    const SessionPtr exposure = before.log->GetSession(3);
    EXPECT_EQ(exposure->GetGas(0)->GetLogInterval(), 1);
    // The steps read through the sensor's own response, within the 20 % the analysis allows.
    const std::vector<int> r = ReadingsOf(exposure->GetGas(0));
    const LinearPlan plan;
    for (int s = 0; s < 5; ++s) {
        const int at = 120 + 180 * s + 150; // well inside the step
        ASSERT_LT(at, int(r.size()));
        EXPECT_NEAR(r[std::size_t(at)], TypeDResponse(plan.points[s], 32768), 3) << s;
        EXPECT_NEAR(double(r[std::size_t(at)]) / plan.points[s], 1.0, 0.2) << s;
    }

    // A new preparation: another exposure, the newest session.
    Ask(unit, "#157#8$\r\n#158#7$\r\n");
    ParsedLog after = ParseLogImage(&Log::ProcessImageTypeBCD, "sim", "/tmp/sim.qel", unit.Memory());
    ASSERT_EQ(after.log->GetSessionCount(), 4);
    // New factors (the unit's response at each level), then the date: the next exposure reads the
    // applied levels.
    QByteArray writes;
    for (int s = 0; s < 5; ++s) {
        const int factor = int(32768.0 * TypeDResponse(plan.points[s], 32768) / plan.points[s]);
        writes += QByteArray("#") + QByteArray::number(387 + 2 * s) + "#" + QByteArray::number(factor % 256) +
                  "$\r\n#" + QByteArray::number(388 + 2 * s) + "#" + QByteArray::number(factor / 256) + "$\r\n";
    }
    Ask(unit, writes + "#397#17$\r\n#398#5$\r\n#399#25$\r\n");
    after = ParseLogImage(&Log::ProcessImageTypeBCD, "sim", "/tmp/sim.qel", unit.Memory());
    ASSERT_EQ(after.log->GetSessionCount(), 5);
    const std::vector<int> corrected = ReadingsOf(after.log->GetSession(5)->GetGas(0));
    for (int s = 0; s < 5; ++s)
        EXPECT_NEAR(corrected[std::size_t(120 + 180 * s + 150)], plan.points[s], 4) << s;
}

TEST_F(SimUnits, LinkLogsParseIntoSessionsWithTheirTracesAndEvents)
{
    struct Case
    {
        LinkModel model;
        int gases; // channel, temperature, volts (and signal strength)
    } const cases[] = {{LinkModel::K7, 3}, {LinkModel::Tlm, 4}, {LinkModel::NX, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ModelName(c.model).toStdString());
        SimLinkUnit unit(FamilyOf(c.model));
        Load(unit, c.model, 3, kNow);
        EXPECT_FALSE(unit.Block(0).isEmpty());
        EXPECT_EQ(unit.Block(5).isEmpty(), c.model == LinkModel::K7);
        // The download the link would deliver: the blocks and the FLASH log.
        FileMan download(140);
        static const char* names[] = {"HW_INFO", "USER", "CH_CONFIG", "CH_CAL", "OP_INFO", "COMMU"};
        for (int id = 0; id <= 5; ++id)
            if (!unit.Block(id).isEmpty())
                download.AddBlock(QString::fromLatin1(names[id]), unit.Block(id));
        download.AddBlock(QStringLiteral("FLASH"), LinkFlashLog(c.model, 3, kNow));
        QByteArray bytes;
        download.Serialize(bytes);
        FlashLogRun run(bytes, true);
        ASSERT_EQ(run.log->GetSessionCount(), 3) << run.messages.join("|").toStdString();
        EXPECT_TRUE(run.boxes.isEmpty()) << run.boxes.join("|").toStdString();
        bool dayChange = false;
        for (int i = 1; i <= 3; ++i) {
            const SessionPtr s = run.Session(i);
            ASSERT_EQ(s->GetGasCount(), c.gases) << i;
            EXPECT_EQ(s->GetGas(0)->GetLogInterval(), 30);
            EXPECT_GT(s->GetGas(0)->GetAllEventCount(), 0) << i; // the alarm level crossed
            EXPECT_GT(s->GetLoggedEventCount(), 0) << i;      // switched on
            dayChange = dayChange || s->GetStartTime().toQDateTime().date() != s->GetEndTime().toQDateTime().date();
            for (int w : ReadingsOf(s->GetGas(1)))
                ASSERT_NEAR(s->GetGas(1)->ScaledWordValue(std::uint16_t(w)), 21, 4) << i; // degrees C
        }
        EXPECT_TRUE(dayChange);
    }
}

// The simulated logs run on the unit's own clock, which has no zone: laid from a start
// (trelvix-sim --log-start) or ending before now, a session over the night the clocks change in the
// zone of the machine that made it keeps its wall-clock times, no hour lost or doubled.
TEST_F(SimUnits, LogsRunOnTheUnitsClockAcrossASummerTimeChange)
{
    struct Case
    {
        const char* zone;
        QDate day; // the night of a change in that zone
    } const zones[] = {
        {"Europe/London", QDate(2026, 3, 29)},   // 01:00 GMT -> 02:00 BST: an hour skipped
        {"Europe/Berlin", QDate(2026, 10, 25)},  // 03:00 CEST -> 02:00 CET: an hour twice
        {"Australia/Sydney", QDate(2026, 4, 5)}, // 03:00 AEDT -> 02:00 AEST
        {"America/New_York", QDate(2026, 3, 8)}, // 02:00 EST -> 03:00 EDT
    };
    struct Unit
    {
        const char* name;
        std::function<ParsedLog(const QDateTime& now, const QDateTime& logStart)> parse;
        int interval;
        int firstAfter; // seconds from the session's start to its first reading
    } const units[] = {
        {"Type A",
         [](const QDateTime& now, const QDateTime& t) {
             return ParseSerial(MakeSerialUnit(SerialModel::TypeA, 2, now, t));
         },
         60, 0},
        {"Type B",
         [](const QDateTime& now, const QDateTime& t) {
             return ParseSerial(MakeSerialUnit(SerialModel::TypeB, 2, now, t));
         },
         60, 0},
        {"K7",
         [](const QDateTime& now, const QDateTime& t) {
             SimLinkUnit unit(FamilyOf(LinkModel::K7));
             Load(unit, LinkModel::K7, 2, now, t);
             FileMan download(140);
             static const char* names[] = {"HW_INFO", "USER", "CH_CONFIG", "CH_CAL", "OP_INFO"};
             for (int id = 0; id <= 4; ++id)
                 download.AddBlock(QString::fromLatin1(names[id]), unit.Block(id));
             download.AddBlock(QStringLiteral("FLASH"), LinkFlashLog(LinkModel::K7, 2, now, t));
             QByteArray bytes;
             download.Serialize(bytes);
             FlashLogRun run(bytes, true);
             return ParsedLog{std::move(run.log), run.messages};
         },
         30, 30}, // a K7 session's first row is logged one interval after it was switched on
    };
    struct Session
    {
        int number;
        QDateTime begun; // on the unit's clock
        int hours;
    };
    for (const Case& z : zones) {
        const ScopedTimeZone zone(z.zone);
        const struct
        {
            const char* how;
            QDateTime now, logStart;
            std::vector<Session> sessions;
        } logs[] = {
            // From 00:30 on the night of the change: eight hours, then three hours the next night.
            {"laid from a start",
             kNow,
             QDateTime(z.day, QTime(0, 30), Qt::UTC),
             {{1, QDateTime(z.day, QTime(0, 30)), 8}, {2, QDateTime(z.day.addDays(1), QTime(0, 30)), 3}}},
            // Made the morning after (this machine's local time): the older session from 20:30 the
            // evening before the change, over it.
            {"ending before now",
             QDateTime(z.day.addDays(1), QTime(10, 0)),
             QDateTime(),
             {{1, QDateTime(z.day.addDays(-1), QTime(20, 30)), 8}}},
        };
        for (const auto& log : logs) {
            for (const Unit& u : units) {
                SCOPED_TRACE(std::string(z.zone) + " " + u.name + ", " + log.how);
                const ParsedLog parsed = u.parse(log.now, log.logStart);
                ASSERT_EQ(parsed.log->GetSessionCount(), 2) << parsed.messages.join("|").toStdString();
                for (const Session& s : log.sessions) {
                    const GasPtr g = parsed.log->GetSession(s.number)->GetGas(0);
                    const QDate d = s.begun.date();
                    const QTime t = s.begun.time();
                    const OleDateTime begun(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
                    const int last = u.firstAfter + s.hours * 3600 - u.interval; // seconds after it began
                    const struct
                    {
                        OleDateTime got, want;
                    } times[] = {{g->GetStartTime(), begun + ModelTime::SecondsSpan(u.firstAfter)},
                                 {g->GetLastSampleTime(), begun + ModelTime::SecondsSpan(last)}};
                    for (const auto& w : times)
                        EXPECT_TRUE(ModelTime::NearlyEqual(w.got, w.want))
                            << s.number << ": " << w.got.format("%Y-%m-%d %H:%M:%S").toStdString() << ", not "
                            << w.want.format("%Y-%m-%d %H:%M:%S").toStdString();
                }
            }
        }
    }
}

// HW_INFO byte 89 is the telemetry type: 0 on a unit without telemetry, 2 on the NX, and a telemetry
// type (neither 0 nor 3, the unsupported one) on the Tlm, which the main page then holds to at least
// 30 minutes between transmissions.
TEST_F(SimUnits, LinkUnitsCarryTheirTelemetryType)
{
    struct Case
    {
        LinkModel model;
        bool telemetry;
    } const cases[] = {{LinkModel::K7, false}, {LinkModel::Tlm, true}, {LinkModel::NX, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ModelName(c.model).toStdString());
        SimLinkUnit unit(FamilyOf(c.model));
        Load(unit, c.model, 2, kNow);
        const QByteArray hw = unit.Block(0);
        ASSERT_GT(hw.size(), 89);
        const auto type = std::uint8_t(hw[89]);
        EXPECT_EQ(type != 0, c.telemetry) << int(type);
        EXPECT_NE(type, 3);
        if (c.model == LinkModel::NX) {
            EXPECT_EQ(type, 2);
        }
    }
}

TEST_F(SimUnits, The5300LogAndTheTelemetryLogsParse)
{
    FileMan raw;
    ASSERT_TRUE(raw.Parse(Raw5300Download(3, kNow)));
    EXPECT_EQ(raw.GetVersion(), 136);
    const ParsedLog parsed = ParseLogImage(&Log::ProcessImage5300, QStringLiteral("sim"), QStringLiteral("/tmp/5300.qel"),
                                           *raw.FindBlockData(QStringLiteral("RawDataDumpBlock")));
    ASSERT_EQ(parsed.log->GetSessionCount(), 3) << parsed.messages.join("|").toStdString();
    const SessionPtr s = parsed.log->GetSession(1);
    ASSERT_EQ(s->GetGasCount(), 4);
    EXPECT_EQ(s->GetSerialNumber(), std::uint64_t(k5300Serial));
    EXPECT_EQ(s->GetGas(1)->GetLogInterval(), 60);
    EXPECT_EQ(s->GetGas(1)->GetHighNonLatchingAlarm(), 50);

    // Each telemetry day log gives the runs it holds, each a session, with the unit's configuration:
    // the older day's file the first and the newest run, the newer day's the middle one.
    int logs = 0;
    const QString older = kNow.date().addDays(-1).toString(QStringLiteral("_MMdd")) + QStringLiteral(".log");
    for (const TelemetryFile& f : TelemetryFiles(kNow)) {
        if (!f.path.endsWith(QLatin1String(".log")))
            continue;
        ++logs;
        QByteArray image = f.bytes;
        ASSERT_TRUE(MeridaneTrelvixLink::RepairJoinedLog(image)) << f.path.toStdString();
        FileMan download;
        ASSERT_TRUE(download.Parse(LinkConfigFile(f.path.startsWith(QLatin1String("TL")) ? LinkModel::Tlm : LinkModel::NX)));
        download.AddBlock(QStringLiteral("FLASH"), image);
        QByteArray bytes;
        download.Serialize(bytes);
        FlashLogRun run(bytes, true);
        EXPECT_EQ(run.log->GetSessionCount(), f.path.endsWith(older) ? 2 : 1)
            << f.path.toStdString() << run.messages.join("|").toStdString();
    }
    EXPECT_EQ(logs, 4);
}

// The 5300 tells its serial, firmware and build date in registers 0 to 31 as a real unit does: the
// service page shows a build date, not the date that stands for firmware that told none.
TEST_F(SimUnits, The5300IdentityReadsAsTheLinkDecodesIt)
{
    SimModbusServer server;
    Load(server);
    QByteArray registers;
    for (int r = 0; r < unit5300::kIdentityRegisters; ++r)
        registers.append(char(server.Register(r)));
    const unit5300::Identity id = unit5300::DecodeIdentity(registers);
    EXPECT_EQ(id.serial, k5300Serial);
    EXPECT_EQ(id.firmwareVersion, k5300Firmware);
    EXPECT_NE(id.buildDate, comms::NoFirmwareDate());
    EXPECT_EQ(id.buildDate, OleDateTime(2024, 3, 1, 12, 0, 0));
}
