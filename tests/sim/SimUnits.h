#pragma once
// The units trelvix-sim serves and the application's road tests drive: for each family a unit whose
// identity, parameters and log agree with each other, with logs that end shortly before `now`.
//
// Serial loggers (Type A to D): the unit's 64 KB memory (for Type B-D also its parameter image and
// registers; for Type A the 256 registers beside it, the same bytes as the log header). Every log
// holds `sessions` runs (at least 2) a day apart, the older ones over a midnight, with events and
// peaks taken from the readings:
//   Type A   device code 1 (carbon monoxide 0-500 ppm, logged in tenths) with the temperature
//            logged, plumes over its 35.0 ppm alarm level, a low battery event on the oldest run;
//   Type B   device code 128, four gases (CO 0-500.0 ppm with STEL and TWA, H2S 0-50.0 ppm,
//            O2 0-25.0 %VOL, flammable 0-100.0 %LEL) and the temperature, alarm levels 20.0 / 35.0,
//            STEL 35.0, the alarm events where the readings cross them;
//   Type C   device code 135 (model 25), methane 0-5.00 %VOL and oxygen 0-25.00 %VOL with the
//            battery volts;
//   Type D   device code 133 (model 10), ammonia 0-100.0 ppm (the low-range sensor) and H2S with the
//            temperature, prepared for low-range linearisation: its newest run is the five-step gas
//            exposure the unit logged after the preparation. The unit answers the linearisation
//            reads and writes from its memory; a new preparation (parameters 157 and 158 written) or
//            new factors (the date, parameter 399, written) make it log another exposure, read
//            through the factors it holds, as the next run (TypeDLinearisationHook).
// The clock runs from `now`.
//
// Link units (K7, Tlm, NX behind the relay): parameter blocks 0-4 (and 5 "COMMU" for Tlm and NX),
// a FLASH log of `sessions` sessions of one channel with the temperature and battery volts (and the
// signal strength on a Tlm), with alarm and system events, laid as a ring ending below the write
// address; a running clock.
//
// The 5300: its 8192-byte parameter image (three gas channels) and identity for the Modbus server,
// and the unit's log memory as a raw download file (the log cannot be reached over Modbus).
//
// The telemetry server's folders: a Tlm and an NX unit, each with its configuration file (".cfg"),
// a dated backup of it, day logs of the runs sent that day (".log") and a text log ("LOG.TXT").

#include <cstdint>
#include <functional>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "tests/sim/SimLinkUnit.h"
#include "tests/sim/SimQuorelLogger.h"
#include "tests/sim/SimReadings.h"

class SimModbusServer;

namespace simunits {

enum class SerialModel
{
    TypeA,
    TypeB,
    TypeC,
    TypeD
};

struct SerialUnit
{
    SerialModel model = SerialModel::TypeB;
    QByteArray memory;    // 65536 bytes
    QByteArray registers; // Type A: 256 bytes; empty for Type B-D (their registers are the memory)
    int interval = 60;    // seconds between samples of the ordinary runs
    int sessions = 0;     // ordinary runs (a Type D unit's exposure comes on top)
    QDateTime madeAt;     // the `now` the log was made for
    QDateTime logStart;   // when its oldest run began on its own clock (invalid: the runs end before now)
};

// The model's name as the program shows it ("Type A" ...).
QString ModelName(SerialModel model);
// With `logStart` valid the runs begin there, a day apart, on the unit's own clock (Schedule).
SerialUnit MakeSerialUnit(SerialModel model, int sessions, const QDateTime& now,
                          const QDateTime& logStart = {});
// A Type B unit whose log holds runs at the edges of what a log can hold, one a day, oldest first:
// one reading; two readings; a flat line of zeros; every gas climbing to its full scale and past it;
// oxygen and H2S below zero; H2S switched off; an alarm in the first and in the last reading.
inline constexpr int kEdgeRuns = 7;
SerialUnit MakeEdgeTypeB(const QDateTime& now);
// Puts `u` into `logger` (made for the model's family), sets its clock to `now` and lets it run, and
// installs the unit's write behaviour: a Type A unit keeps its log header equal to its registers, a
// Type D unit logs its linearisation exposures.
void Load(SimQuorelLogger& logger, const SerialUnit& u, const QDateTime& now);
SimQuorelLogger::Family FamilyOf(SerialModel model);

// The Type D linearisation values the unit is prepared with (counts, one decimal place).
struct LinearPlan
{
    std::uint16_t calGas = 400;
    std::uint16_t points[5] = {100, 200, 400, 600, 800};
    std::uint16_t intervals[5] = {180, 180, 180, 180, 180};
};
inline constexpr int kTypeDSerial = 100618042; // session serial number; the comms read "QR100618042"
// The reading a Type D unit logs for an applied level (counts) through `factor` (32768: flat): the
// low-range sensor's own response, corrected by the factor.
int TypeDResponse(int level, int factor);

// ---- Link units.
enum class LinkModel
{
    K7,
    Tlm,
    NX
};
QString ModelName(LinkModel model);
// The unit's infrared name at the relay ("Corvelle", "Tlm", "NX").
QString RelayName(LinkModel model);
SimLinkUnit::Family FamilyOf(LinkModel model);
// Blocks, FLASH log, identity and a running clock set to `now`; `logStart` as for MakeSerialUnit.
void Load(SimLinkUnit& unit, LinkModel model, int sessions, const QDateTime& now,
          const QDateTime& logStart = {});
// The FLASH log alone (oldest byte first), and the parameter blocks as a ".cfg" container (version
// 140) as a Tlm or NX unit sends them to the telemetry server.
QByteArray LinkFlashLog(LinkModel model, int sessions, const QDateTime& now, const QDateTime& logStart = {});
QByteArray LinkConfigFile(LinkModel model);

// ---- The 5300.
inline constexpr int k5300Serial = 5317;
inline constexpr int k5300Firmware = 152; // hundredths: 1.52
void Load(SimModbusServer& server);
// The unit's log memory as a raw download file (".qel" container, version 136).
QByteArray Raw5300Download(int sessions, const QDateTime& now);

// ---- The telemetry server.
struct TelemetryFile
{
    QString path; // relative to the server's root
    QByteArray bytes;
};
std::vector<TelemetryFile> TelemetryFiles(const QDateTime& now);

// A day's log of a Tlm or NX unit as the unit sends it to the server: the runs that begin at
// `runs[k].start` (on the unit's own clock, `samples` readings each) one after the other, each begun
// with a page mark of its own (with `oneMark`, all with the same mark), and what the unit logged in
// each run.
struct LoggedRun
{
    QDateTime start; // the run's start stamp
    int interval = 0; // seconds
    std::uint32_t secondsToEnd = 0; // from the start stamp to the run's closing record
    std::vector<std::uint16_t> readings; // the channel's words, oldest first
    struct Event
    {
        std::uint32_t seconds; // from the first reading
        std::uint8_t code, kind;
    };
    std::vector<Event> events; // the unit switched on; the alarm level crossed
};
struct TelemetryDayLog
{
    QString folder; // the unit's folder on the server ("TL004567")
    int places = 0; // decimal places of the channel's words
    int alarm = 0;  // the channel's alarm level, words
    QByteArray bytes;
    std::vector<LoggedRun> runs;
};
TelemetryDayLog MakeTelemetryDayLog(LinkModel model, const std::vector<RunTime>& runs, bool oneMark = false);

} // namespace simunits
