// The K7, Tlm and NX units of SimUnits.h and the telemetry server's files of the Tlm and NX units.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/core/FileMan.h"
#include "data/core/ParameterFields.h"
#include "data/params/CorvelleHWConfigBlock.h"
#include "data/params/CorvelleOpInfoBlock.h"
#include "data/params/CorvelleUserBlock.h"
#include "data/params/TlmCommsBlock.h"
#include "tests/data/logs5400k7/DownloadFixture.h"
#include "tests/data/logs5400k7/FlashSessionLayout.h"
#include "tests/sim/LinkUnitImages.h"
#include "tests/sim/SimReadings.h"
#include "tests/sim/SimUnits.h"

namespace simunits {

namespace {

constexpr std::uint32_t kAreaStart = 0x20000;
constexpr std::uint32_t kAreaEnd = 0x60000;
constexpr int kLinkInterval = 30; // seconds

// What differs between the three models.
struct LinkPlan
{
    QByteArray gasName;
    int places = 1;
    int units = 0;
    std::uint16_t upperRange = 1000; // counts of `places`
    int alarm = 100;                 // counts: the level whose crossing the unit logs
    std::uint16_t serial = 12345;    // HW_INFO serial
    // What the relay says (IAS "SerialNumber"): a unit gives the serial its parameters hold (month and
    // year digit of the HW_INFO date, then its serial: the Bluetooth names carry the same eight
    // characters). An NX's is never asked for.
    QString serialText;
    QString folder; // the unit's folder on the telemetry server
    QByteArray site;
    bool signal = false; // a telemetry signal-strength trace
    std::uint8_t variant = 0; // HW_INFO byte 89, the telemetry type: 0 none, 2 the NX
    int (*reading)(int run, double t, Noise& n) = nullptr;
};

LinkPlan PlanOf(LinkModel model)
{
    LinkPlan p;
    switch (model) {
    case LinkModel::K7:
        p.gasName = "H2S";
        p.places = 1;
        p.upperRange = 1000; // 100.0 ppm
        p.alarm = 50; // 5.0 ppm
        p.serial = 12345;
        p.serialText = QStringLiteral("09312345");
        p.site = "Digester 2";
        p.reading = [](int run, double t, Noise& n) { return 2 * int(HydrogenSulphide(run).At(t)) + 3 + n.Next(2); };
        break;
    case LinkModel::Tlm:
        p.gasName = "CO";
        p.places = 0;
        p.upperRange = 500; // 500 ppm
        p.alarm = 25;
        p.serial = 4567;
        p.serialText = QStringLiteral("09304567");
        p.folder = QStringLiteral("TL004567");
        p.site = "Tunnel portal";
        p.signal = true;
        p.variant = 1; // a telemetry unit: held to 30 minutes or more between transmissions
        p.reading = [](int run, double t, Noise& n) {
            return int(std::lround(CarbonMonoxide(run).At(t) / 10.0)) + 2 + n.Next(1);
        };
        break;
    case LinkModel::NX:
        p.gasName = "NO2";
        p.places = 2;
        p.units = 0;
        p.upperRange = 2000; // 20.00 ppm
        p.alarm = 150; // 1.50 ppm
        p.serial = 777;
        p.serialText = QStringLiteral("09300777");
        p.folder = QStringLiteral("NX000777");
        p.site = "Plant room";
        p.signal = true;
        p.variant = CorvelleHWConfigBlock::kVariantLowRangeNx;
        p.reading = [](int run, double t, Noise& n) { return int(Ammonia(run).At(t)) + 20 + n.Next(3); };
        break;
    }
    return p;
}

struct LinkSession : FlashSessionLayout
{
    FlashImageBuilder::Peak peak;
    bool withPeaks = true;
    void WriteTo(FlashImageBuilder& b) const
    {
        b.BeginSession(tag).Stamp253(stamp);
        WriteRowsAndEvents(b);
        if (withPeaks)
            b.PeakLevels({peak});
        b.Stamp254(stamp);
    }
};

// One session: rows of the channel, the temperature (tenths of a degree), the battery (thousandths
// of a volt) and, on telemetry units, the signal strength (%); the unit switched on, the alarm level
// crossed.
LinkSession MakeSession(const LinkPlan& p, int run, const RunTime& r, std::uint16_t tag, Noise& noise)
{
    LinkSession s;
    s.tag = tag;
    s.stamp.flags = std::uint8_t(0x08 | 0x10 | (p.signal ? 0x80 : 0));
    s.stamp.interval = kLinkInterval;
    s.stamp.year = r.start.date().year();
    s.stamp.month = r.start.date().month();
    s.stamp.day = r.start.date().day();
    s.stamp.hour = r.start.time().hour();
    s.stamp.minute = r.start.time().minute();
    s.stamp.second = r.start.time().second();
    s.stamp.rows = std::uint32_t(r.samples);
    s.stamp.secondsToEnd = std::uint32_t(r.samples * kLinkInterval);
    s.stamp.channels = 1;
    s.events.push_back({0, 0, 15}); // instrument switched on
    bool above = false;
    int peak = -1, peakAt = 0;
    for (int k = 0; k < r.samples; ++k) {
        const double t = double(k) / r.samples;
        const int v = std::clamp(p.reading(run, t, noise), 0, int(p.upperRange));
        std::vector<std::uint16_t> row{std::uint16_t(v), std::uint16_t(Temperature(run, t)),
                                       std::uint16_t(4100 - int(300 * t))};
        if (p.signal) // the mobile signal, drifting slowly
            row.push_back(std::uint16_t(62 + int(std::lround(12 * std::sin(6.28 * t * 3))) + noise.Next(2)));
        s.rows.push_back(row);
        if (v > peak) {
            peak = v;
            peakAt = k;
        }
        // The alarm sounds at the level and clears once the reading is back below four fifths of it.
        if (v >= p.alarm && !above) {
            s.events.push_back({std::uint32_t(k * kLinkInterval), 0, 0}); // high alarm, channel 0
            above = true;
        } else if (v < p.alarm * 4 / 5) {
            above = false;
        }
    }
    s.peak.a = std::uint16_t(peak);
    s.peak.secondsA = std::uint32_t(peakAt * kLinkInterval);
    return s;
}

std::vector<LinkSession> Sessions(LinkModel model, int sessions, const QDateTime& now, bool withPeaks,
                                  const QDateTime& logStart = {})
{
    const LinkPlan p = PlanOf(model);
    Noise noise(int(model) * 17 + 3);
    std::vector<LinkSession> out;
    for (int s = 0; s < sessions; ++s) {
        LinkSession one = MakeSession(p, s, Schedule(s, sessions, now, kLinkInterval, logStart),
                                      std::uint16_t(0x0101 * (s + 1)), noise);
        one.withPeaks = withPeaks;
        out.push_back(one);
    }
    return out;
}

QByteArray Memory(const std::vector<LinkSession>& sessions)
{
    FlashImageBuilder b;
    for (const LinkSession& s : sessions)
        s.WriteTo(b);
    return b.Build();
}

// The unit's blocks 0-5 with the model's identity and settings.
std::map<int, QByteArray> Blocks(LinkModel model)
{
    const LinkPlan p = PlanOf(model);
    fixture::UnitK7 k7;
    k7.serial = p.serial;
    k7.firmware = "2.30";
    k7.year = 2023;
    k7.month = 9;
    k7.day = 4;
    k7.siteId = p.site;
    k7.channel = fixture::Channel{true, false, false, p.places, p.units, p.gasName, p.upperRange};
    SimLinkUnit scratch(FamilyOf(model));
    linkfixture::PutBlocks(scratch, k7);
    std::map<int, QByteArray> blocks;
    for (int id = 0; id <= 5; ++id)
        blocks[id] = scratch.Block(id);

    CorvelleHWConfigBlock hw;
    hw.FromBytes(blocks[0]);
    hw.unitVariant = p.variant;
    hw.hardwareByte1 = model == LinkModel::K7 ? 0 : 1; // GPS fitted on the telemetry units
    hw.ToBytes(blocks[0]);
    fixture::PutText(blocks[0], 50, QByteArray(16, '\0'));
    fixture::PutText(blocks[0], 50, ModelName(model).toLatin1() + " Portable");
    ParameterFields::StoreChecksum(blocks[0]);

    CorvelleUserBlock user;
    user.FromBytes(blocks[1]);
    user.logIntervalSeconds = kLinkInterval;
    user.optionsAFlags[CorvelleUserBlock::kARollingLog] = true;
    user.optionsAFlags[CorvelleUserBlock::kALogTemperature] = true;
    user.optionsAFlags[CorvelleUserBlock::kALogBatteryVoltage] = true;
    user.optionsAFlags[CorvelleUserBlock::kALogSignalStrength] = p.signal;
    user.calibrationLevel = 250;
    user.userWord1 = 180; // days from one user calibration to the next (the last: CH_CAL, 45 days ago)
    if (p.signal) {
        user.telemetryHighAlarm = 350;
        user.telemetryAverageAlarm = 200;
        user.telemetryLowAlarm = 100;
        user.transmissionIntervalSeconds = 3600;
    }
    user.ToBytes(blocks[1]);

    QByteArray cal = blocks[3];
    const QDate calibrated = QDate::currentDate().addDays(-45);
    fixture::PutU32(cal, 18, FlashImageBuilder::PackDate(calibrated.year(), calibrated.month(), calibrated.day()));
    ParameterFields::StoreChecksum(cal);
    blocks[3] = cal;

    if (model != LinkModel::K7) {
        // The unit's last position, for "Locate": latitude and longitude as doubles in OP_INFO.
        CorvelleOpInfoBlock op;
        op.FromBytes(blocks[4]);
        const double position[2] = {model == LinkModel::Tlm ? 51.4775 : 53.4808, model == LinkModel::Tlm ? -0.0014 : -2.2426};
        std::memcpy(op.operatingValues.data(), position, sizeof position);
        op.ToBytes(blocks[4]);

        TlmCommsBlock commu;
        commu.FromBytes(QByteArray(TlmCommsBlock::kImageSize, '\0'));
        commu.ftpServer = QStringLiteral("127.0.0.1");
        commu.ftpUser = QStringLiteral("tlm");
        commu.apn = QStringLiteral("telemetry.example");
        commu.alarmNumber1 = QStringLiteral("+441234567890");
        commu.alarmNumber2 = QStringLiteral("+441234567891");
        QByteArray image;
        commu.ToBytes(image);
        blocks[5] = image;
    } else {
        blocks.erase(5);
    }
    return blocks;
}

} // namespace

QString ModelName(LinkModel model)
{
    switch (model) {
    case LinkModel::K7:
        return QStringLiteral("K7");
    case LinkModel::Tlm:
        return QStringLiteral("Tlm");
    case LinkModel::NX:
        return QStringLiteral("NX");
    }
    return {};
}

QString RelayName(LinkModel model)
{
    return model == LinkModel::K7 ? QStringLiteral("Corvelle") : ModelName(model);
}

SimLinkUnit::Family FamilyOf(LinkModel model)
{
    switch (model) {
    case LinkModel::K7:
        return SimLinkUnit::Family::K7;
    case LinkModel::Tlm:
        return SimLinkUnit::Family::Tlm;
    case LinkModel::NX:
        return SimLinkUnit::Family::NX;
    }
    return SimLinkUnit::Family::K7;
}

QByteArray LinkFlashLog(LinkModel model, int sessions, const QDateTime& now, const QDateTime& logStart)
{
    return Memory(Sessions(model, std::max(sessions, 0), now, true, logStart));
}

void Load(SimLinkUnit& unit, LinkModel model, int sessions, const QDateTime& now, const QDateTime& logStart)
{
    const LinkPlan p = PlanOf(model);
    for (const auto& [id, image] : Blocks(model))
        unit.SetBlock(id, image);
    unit.SetSerialText(p.serialText);
    if (model == LinkModel::NX) // an NX unit's serial and protocol version are never read
        unit.SetExpectedProof(0, QByteArray(10, '\0'));
    // The log wraps: its newest third lies at the start of the area, the rest below its end.
    const QByteArray log = LinkFlashLog(model, sessions, now, logStart);
    unit.SetFlashLog(log, kAreaStart, kAreaEnd, kAreaStart + std::uint32_t(log.size() / 3 / 256 * 256));
    QByteArray clock(8, '\0');
    clock[0] = char(now.date().year() & 0xFF);
    clock[1] = char(now.date().year() >> 8);
    clock[2] = char(now.date().month());
    clock[3] = char(now.date().day());
    clock[4] = char(now.time().hour());
    clock[5] = char(now.time().minute());
    clock[6] = char(now.time().second());
    unit.SetClockRecord(clock);
    unit.SetClockRunning(true);
}

QByteArray LinkConfigFile(LinkModel model)
{
    FileMan file(140);
    static const char* names[] = {"HW_INFO", "USER", "CH_CONFIG", "CH_CAL", "OP_INFO", "COMMU"};
    for (const auto& [id, image] : Blocks(model))
        file.AddBlock(QString::fromLatin1(names[id]), image);
    QByteArray out;
    file.Serialize(out);
    return out;
}

std::vector<TelemetryFile> TelemetryFiles(const QDateTime& now)
{
    std::vector<TelemetryFile> files;
    for (LinkModel model : {LinkModel::Tlm, LinkModel::NX}) {
        const LinkPlan p = PlanOf(model);
        const QString unit = p.folder;
        const QString folder = unit + QLatin1Char('/');
        // Each day's transmission: the runs of that day joined one after the other, each begun with a
        // page mark of its own (the unit's telemetry log; no peak records).
        const std::vector<LinkSession> runs = Sessions(model, 3, now, false);
        for (int day = 0; day < 2; ++day) {
            FlashImageBuilder b;
            for (int r = day; r < int(runs.size()); r += 2)
                runs[std::size_t(r)].WriteTo(b);
            const QDate sent = now.date().addDays(day - 1);
            files.push_back({folder + unit + sent.toString(QStringLiteral("_MMdd")) + QStringLiteral(".log"), b.Build()});
        }
        files.push_back({folder + unit + QStringLiteral(".cfg"), LinkConfigFile(model)});
        const QDateTime backup = now.addDays(-30);
        files.push_back({folder + backup.toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss_")) + unit + QStringLiteral(".cfg"),
                         LinkConfigFile(model)});
        QByteArray text;
        for (int d = 3; d >= 0; --d)
            text += now.addDays(-d).toString(QStringLiteral("yyyy-MM-dd 06:00:12")).toLatin1() +
                    " connected, signal 62%, " + QByteArray::number(2 + d) + " files sent\n";
        files.push_back({folder + QStringLiteral("LOG.TXT"), text});
    }
    return files;
}

TelemetryDayLog MakeTelemetryDayLog(LinkModel model, const std::vector<RunTime>& runs, bool oneMark)
{
    const LinkPlan p = PlanOf(model);
    Noise noise(int(model) * 17 + 3);
    TelemetryDayLog day;
    day.folder = p.folder;
    day.places = p.places;
    day.alarm = p.alarm;
    FlashImageBuilder b;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        LinkSession s = MakeSession(p, int(r), runs[r], std::uint16_t(0x0101 * (oneMark ? 1 : r + 1)), noise);
        s.withPeaks = false; // the unit's telemetry log has no peak records
        s.WriteTo(b);
        LoggedRun logged;
        logged.start = runs[r].start;
        logged.interval = s.stamp.interval;
        logged.secondsToEnd = s.stamp.secondsToEnd;
        for (const std::vector<std::uint16_t>& row : s.rows)
            logged.readings.push_back(row.front());
        for (const FlashSessionLayout::Ev& e : s.events)
            logged.events.push_back({e.seconds, e.code, e.kind});
        day.runs.push_back(std::move(logged));
    }
    day.bytes = b.Build();
    return day;
}

} // namespace simunits
