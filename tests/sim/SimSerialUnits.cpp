// The serial loggers of SimUnits.h: Type A to D memories whose header, parameters and log agree.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "data/core/TypeDMfgDateEncMethod.h"
#include "tests/data/logs/TypeAImageBuilder.h"
#include "tests/data/logs/TypeBCDImageBuilder.h"
#include "tests/sim/SimUnits.h"
#include "tests/sim/SimReadings.h"

namespace simunits {

namespace {

constexpr int kMemory = 65536;
constexpr int kRingStart = 8192; // where the unit began writing its ring

void Put8(QByteArray& m, int at, int v)
{
    m[at] = char(v & 0xFF);
}
void Put16(QByteArray& m, int at, int v)
{
    m[at] = char(v & 0xFF);
    m[at + 1] = char((v >> 8) & 0xFF);
}
int Get16(const QByteArray& m, int at)
{
    return std::uint8_t(m.at(at)) | std::uint8_t(m.at(at + 1)) << 8;
}

BcdTime BcdOf(const QDateTime& t)
{
    return BcdTime{t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(),
                   t.time().second()};
}

// ---- Type A --------------------------------------------------------------------------------------

constexpr int kTypeASerial = 10061234; // "QR10061234"

SerialUnit MakeTypeA(int sessions, const QDateTime& now, const QDateTime& logStart)
{
    constexpr int interval = 60;
    TypeAImageBuilder b;
    b.deviceCode = 1; // carbon monoxide 0-500 ppm
    b.serial = kTypeASerial;
    b.name = "Pump room";
    b.places = 1; // readings are logged in tenths; shown with one decimal
    const QDate cal = now.date().addDays(-60);
    b.calYear = std::uint8_t(cal.year() - 2007);
    b.calMonth = std::uint8_t(cal.month());
    b.calDay = std::uint8_t(cal.day());
    b.firmware = 7;
    b.startOffset = 0x1000;
    Noise noise(11);
    for (int s = 0; s < sessions; ++s) {
        const RunTime r = Schedule(s, sessions, now, interval, logStart);
        const GasProfile co = CarbonMonoxide(s);
        TypeARunSpec run;
        for (int k = 0; k < r.samples; ++k) {
            const double t = double(k) / r.samples;
            // Tenths of a ppm, and tenths of a degree Celsius.
            const int tenths = std::max(0, int(std::lround(co.At(t))) + 15 + noise.Next(4));
            // An event word before the sample it belongs to: on the oldest run, a low battery near its
            // end (event 2). The unit logs no event for its alarm level (35.0 ppm), which the plumes
            // cross.
            if (s == 0 && k == r.samples - 20)
                run.words.push_back(0x3F02);
            run.words.push_back(std::uint16_t(tenths));
            run.words.push_back(std::uint16_t(11000 + Temperature(s, t)));
        }
        const QDateTime last = r.start.addSecs(qint64(r.samples - 1) * interval);
        run.close = TypeAClose{last.date().year(), last.date().month(),  last.date().day(),
                               last.time().hour(), last.time().minute(), last.time().second(),
                               interval};
        b.runs.push_back(run);
    }
    SerialUnit u;
    u.model = SerialModel::TypeA;
    u.interval = interval;
    u.sessions = sessions;
    u.madeAt = now;
    u.logStart = logStart;
    u.memory = b.Build();
    // Parameters the log header does not carry (the 84-byte image's addresses).
    QByteArray& m = u.memory;
    Put16(m, 9, interval);  // logging interval, seconds
    Put8(m, 14, 0);         // rolling log
    Put16(m, 15, 500);      // calibration level 50.0
    Put8(m, 145, 1);        // temperature logged
    Put8(m, 157, 0);        // key lock off
    Put8(m, 211, 1);        // auto start
    const QDate due = now.date().addDays(120), factoryDue = now.date().addDays(300);
    Put8(m, 227, factoryDue.year() - 2007); // authorised (factory) calibration due
    Put8(m, 228, factoryDue.month());
    Put8(m, 229, factoryDue.day());
    Put8(m, 230, due.year() - 2007); // user calibration due
    Put8(m, 231, due.month());
    Put8(m, 232, due.day());
    u.registers = m.left(256);
    return u;
}

// ---- Type B, C, D ------------------------------------------------------------------------------

struct ChannelPlan
{
    int channel;        // 1-11
    int sensor;         // sensor index of the unit's table (block byte 0)
    int gasCode;        // gas code (block byte 1, bits 3-7)
    int units;          // units code
    int range;          // full scale in counts
    bool stelTwa = false;
    std::function<int(int run, double t, Noise&)> reading; // counts
    int high = -1, low = -1; // the channel's alarm levels in counts; -1: the plan's
};

struct BcdPlan
{
    int deviceCode = 128;
    int model = 1; // byte 300: channel 1's sensor, the serial number's prefix
    int typeDPrefix = 0;
    int dateCode = 0x46; // June, year digit 3
    int running = 42;
    QByteArray name;
    int places = 1;
    int channelZeroUnits = 5; // degrees C (Type C: volts)
    int channelZeroWord = 11215;
    int high = 350, low = 200, stel = 350, twa = 250, stelMinutes = 15;
    std::vector<ChannelPlan> channels;
};

int ChannelZero(const BcdPlan& p, int run, double t, Noise& noise)
{
    if (p.channelZeroUnits == 7) // battery: 4.10 V running down over the run
        return 11000 + 410 - int(25 * t) - (run % 2) * 5;
    return 11000 + Temperature(run, t) + noise.Next(1);
}

// One run of `plan` from `r`, with the events the readings make: the unit switched on, the high alarm
// level crossed on each gas, the STEL level crossed, the alarms acknowledged.
BcdRunSpec BcdRun(const BcdPlan& plan, int run, const RunTime& r, int interval, Noise& noise)
{
    BcdRunSpec out;
    out.interval = interval;
    out.mask = 1;
    int wordsPerSample = 1;
    for (const ChannelPlan& c : plan.channels) {
        out.mask |= std::uint16_t(1 << c.channel);
        if (c.stelTwa)
            out.stelFlags |= std::uint16_t(1 << c.channel);
        wordsPerSample += c.stelTwa ? 3 : 1;
    }
    struct Track
    {
        int peak = -1, peakAt = 0, stelPeak = 0, stelAt = 0, twa = 0;
        bool above = false, stelAbove = false;
        std::vector<int> history;
        long sum = 0;
    };
    std::vector<Track> tracks(plan.channels.size());
    const int stelSamples = std::max(1, plan.stelMinutes * 60 / interval);
    const int twaSamples = std::max(1, 8 * 3600 / interval);
    auto timeOf = [&](int k) { return r.start.addSecs(qint64(k) * interval); };
    auto event = [&](int k, int code, int type) {
        out.events.emplace_back(k * wordsPerSample, BcdEventSpec{code, type, BcdOf(timeOf(k))});
    };
    event(0, 0, 15); // instrument switched on
    int acknowledgeAt = -1;
    for (int k = 0; k < r.samples; ++k) {
        const double t = double(k) / r.samples;
        out.data.push_back(std::uint16_t(ChannelZero(plan, run, t, noise)));
        for (std::size_t i = 0; i < plan.channels.size(); ++i) {
            const ChannelPlan& c = plan.channels[i];
            Track& tr = tracks[i];
            const int v = std::clamp(c.reading(run, t, noise), 0, std::min(c.range, 9999));
            out.data.push_back(std::uint16_t(v));
            if (v > tr.peak) {
                tr.peak = v;
                tr.peakAt = k;
            }
            // Each channel's alarm sounds at its own high level and clears once the reading is back
            // below four fifths of it.
            const int high = c.high >= 0 ? c.high : plan.high;
            if (v >= high && !tr.above) {
                event(k, 0, c.channel); // the channel's alarm
                acknowledgeAt = k + 5;
                tr.above = true;
            } else if (v < high * 4 / 5) {
                tr.above = false;
            }
            if (!c.stelTwa)
                continue;
            tr.history.push_back(v);
            tr.sum += v;
            const int n = int(tr.history.size());
            long window = 0;
            for (int j = std::max(0, n - stelSamples); j < n; ++j)
                window += tr.history[std::size_t(j)];
            const int stel = int(window / stelSamples);
            const int twa = int(tr.sum / twaSamples);
            out.data.push_back(std::uint16_t(0xA000 + stel));
            out.data.push_back(std::uint16_t(0xC711 + twa));
            if (stel > tr.stelPeak) {
                tr.stelPeak = stel;
                tr.stelAt = k;
            }
            if (stel >= plan.stel && plan.stel > 0 && !tr.stelAbove) {
                event(k, 4, c.channel); // STEL alarm
                tr.stelAbove = true;
            } else if (stel < plan.stel * 4 / 5) {
                tr.stelAbove = false;
            }
            tr.twa = twa;
        }
        if (k == acknowledgeAt)
            event(k, 2, 15); // alarms acknowledged
    }
    const QDateTime last = timeOf(r.samples - 1);
    out.lastSample = BcdOf(last);
    out.end = BcdOf(last.addSecs(20));
    const int toEnd = int(last.secsTo(last.addSecs(20)));
    for (std::size_t i = 0; i < plan.channels.size(); ++i) {
        const Track& tr = tracks[i];
        BcdPeak p;
        p.value = std::uint16_t(std::max(tr.peak, 0));
        p.seconds = std::uint32_t((r.samples - 1 - tr.peakAt) * interval + toEnd);
        p.stel = std::uint16_t(0xA000 + tr.stelPeak);
        p.stelSeconds = std::uint32_t((r.samples - 1 - tr.stelAt) * interval + toEnd);
        p.twa = std::uint16_t(0xC711 + tr.twa);
        out.peaks.push_back(p);
    }
    return out;
}

// The header of a Type B-D unit: identity, parameters and channel records as the log parser, the
// comms and the parameter editor read them.
QByteArray BcdHeader(const BcdPlan& p, int interval, const QDateTime& now)
{
    QByteArray m(kMemory, '\0');
    Put8(m, 0, p.deviceCode);
    Put8(m, 1, 21); // firmware
    Put8(m, 2, p.typeDPrefix);
    Put8(m, 3, p.dateCode);
    Put16(m, 4, p.running);
    const QDate cal = now.date().addDays(-60);
    Put8(m, 24, cal.day());
    Put8(m, 25, cal.month());
    Put8(m, 26, cal.year() - 1999);
    Put8(m, 30, 0);   // rolling log, no key lock, watchdog off
    Put8(m, 36, 30);  // watchdog seconds
    Put8(m, 38, 10);  // backlight seconds
    Put16(m, 40, interval);
    for (int k = 0; k < p.name.size() && k < 63; ++k)
        m[42 + k] = p.name[k];
    for (int k = 0; k < 5; ++k)
        Put16(m, 147 + 2 * k, 180);
    // Channel 0: temperature (Type C: battery volts), logged.
    Put8(m, 200, 0);
    Put8(m, 201, 0);
    Put8(m, 202, p.channelZeroUnits == 7 ? 5 << 2 : p.channelZeroUnits << 2);
    Put8(m, 204, 0x80);
    Put16(m, 206, p.channelZeroUnits == 7 ? 700 : 500);
    const QDate due = now.date().addDays(120);
    Put8(m, 230, due.year() - 1999); // user calibration due
    Put8(m, 231, due.month());
    Put8(m, 232, due.day());
    for (const ChannelPlan& c : p.channels) {
        const int block = 200 + 100 * c.channel;
        Put8(m, block + 0, c.sensor);
        Put8(m, block + 1, c.gasCode << 3);
        Put8(m, block + 2, c.units << 2 | p.places << 6); // the unit's decimal places, as on channel 1
        Put8(m, block + 3, c.stelTwa ? 2 : 0);
        Put8(m, block + 4, 0x80); // logged, instantaneous
        Put16(m, block + 6, c.range);
        Put16(m, block + 8, c.high >= 0 ? c.high : p.high);
        Put16(m, block + 10, c.low >= 0 ? c.low : p.low);
        Put16(m, block + 12, p.stel);
        Put8(m, block + 14, p.stelMinutes);
        Put16(m, block + 15, p.twa);
        Put16(m, block + 17, c.range / 2); // calibration level
    }
    Put8(m, 300, p.model);
    Put8(m, 302, (std::uint8_t(m.at(302)) & 0x3F) | p.places << 6);
    Put16(m, 306, p.channels.empty() ? 0 : p.channels.front().range); // the sensor's overflow
    return m;
}

// Lays the runs as the unit's ring from kRingStart and sets the write address and word count.
void LayRing(QByteArray& m, const std::vector<BcdRunSpec>& runs)
{
    QByteArray ring;
    for (const BcdRunSpec& r : runs)
        ring += BcdRunBytes(r);
    m.replace(4096, kMemory - 4096, QByteArray(kMemory - 4096, '\0'));
    int p = kRingStart;
    int last = p;
    for (qsizetype k = 0; k < ring.size(); ++k) {
        m[p] = ring[k];
        if (k % 2 == 0)
            last = p;
        if (++p >= kMemory)
            p = 4096;
    }
    Put16(m, 20, last);
    Put16(m, 22, int(std::min<qsizetype>(ring.size() / 2, (kMemory - 4096) / 2)));
}

BcdPlan TypeBPlan()
{
    BcdPlan p;
    p.deviceCode = 128;
    p.model = 1;
    p.name = "North shaft";
    p.channels = {
        {1, 1, 3, 0, 5000, true, [](int run, double t, Noise& n) { return int(CarbonMonoxide(run).At(t)) + 15 + n.Next(4); }},
        {2, 3, 4, 0, 500, false, [](int run, double t, Noise& n) { return int(HydrogenSulphide(run).At(t)) + n.Next(2); }},
        {3, 5, 1, 1, 250, false, [](int run, double t, Noise& n) { return 209 - int(OxygenDip(run).At(t)) + n.Next(1); }},
        {4, 6, 2, 2, 1000, false, [](int run, double t, Noise& n) { return int(Flammable(run).At(t)) + n.Next(2); }},
    };
    // Each gas's own alarm levels, in tenths: CO takes the plan's 35.0 / 20.0 ppm.
    p.channels[1].high = 100; // H2S 10.0 / 5.0 ppm
    p.channels[1].low = 50;
    p.channels[2].high = 235; // O2 23.5 / 19.5 %VOL
    p.channels[2].low = 195;
    p.channels[3].high = 200; // flammable 20.0 / 10.0 %LEL
    p.channels[3].low = 100;
    return p;
}

BcdPlan TypeCPlan()
{
    BcdPlan p;
    p.deviceCode = 135;
    p.model = 25; // the methanometer's sensor: Type C
    p.name = "Longwall 3";
    p.places = 2;
    p.channelZeroUnits = 7;
    p.high = 125; // 1.25 %VOL
    p.low = 100;
    p.stel = 0;
    p.twa = 0;
    p.channels = {
        {1, 25, 2, 1, 500, false, [](int run, double t, Noise& n) { return int(Methane(run).At(t)) + 8 + n.Next(2); }},
        {2, 5, 1, 1, 2500, false, [](int run, double t, Noise& n) { return 2090 - int(OxygenDip(run).At(t) * 10) + n.Next(3); }},
    };
    p.channels[1].high = 2350; // O2 23.50 / 19.50 %VOL
    p.channels[1].low = 1950;
    return p;
}

BcdPlan TypeDPlan()
{
    BcdPlan p;
    p.deviceCode = 133;
    p.model = 10; // ammonia 0-100 ppm: the low-range sensor
    p.typeDPrefix = 0;
    p.dateCode = kestrane::utils::devices::TypeDMfgDateEncMethod().Encode({2018, 6});
    p.running = 42;
    p.name = "Prepare Mode";
    p.high = 250;
    p.low = 150;
    p.stel = 350;
    p.channels = {
        {1, 10, 12, 0, 1000, false, [](int run, double t, Noise& n) { return int(Ammonia(run).At(t)) + n.Next(3); }},
        {2, 3, 4, 0, 500, false, [](int run, double t, Noise& n) { return int(HydrogenSulphide(run).At(t)) + n.Next(2); }},
    };
    p.channels[1].high = 100; // H2S 10.0 / 5.0 ppm
    p.channels[1].low = 50;
    return p;
}

// ---- Type D linearisation ---------------------------------------------------------------------

LinearPlan PlanOf(const QByteArray& m)
{
    LinearPlan p;
    p.calGas = std::uint16_t(Get16(m, 317));
    for (int k = 0; k < 5; ++k) {
        p.points[k] = std::uint16_t(Get16(m, 377 + 2 * k));
        p.intervals[k] = std::uint16_t(Get16(m, 147 + 2 * k));
    }
    return p;
}

void PutPlan(QByteArray& m, const LinearPlan& p)
{
    Put16(m, 317, p.calGas);
    for (int k = 0; k < 5; ++k) {
        Put16(m, 377 + 2 * k, p.points[k]);
        Put16(m, 147 + 2 * k, p.intervals[k]);
        Put16(m, 387 + 2 * k, 32768); // flat factors
    }
    Put8(m, 127, 1); // prepared
    Put8(m, 157, 8);
    Put8(m, 158, 7);
}

// The five-step exposure the unit logs after a preparation or a factor write, ending at `end`: two
// minutes of clean air, each applied level for its step interval, then two minutes of clean air, one
// sample a second, the readings following the gas with a 15-second lag.
BcdRunSpec ExposureRun(const BcdPlan& plan, const QByteArray& m, const QDateTime& end, Noise& noise)
{
    const LinearPlan lp = PlanOf(m);
    std::vector<int> target;
    for (int k = 0; k < 120; ++k)
        target.push_back(0);
    for (int s = 0; s < 5; ++s) {
        const int factor = Get16(m, 387 + 2 * s);
        const int reading = TypeDResponse(lp.points[s], factor ? factor : 32768);
        for (int k = 0; k < std::max<int>(lp.intervals[s], 40); ++k)
            target.push_back(reading);
    }
    for (int k = 0; k < 120; ++k)
        target.push_back(0);
    const int samples = int(target.size());
    RunTime r{end.addSecs(-(samples - 1)), samples};
    BcdPlan one = plan;
    double level = 0;
    std::size_t at = 0;
    // Channel 1 follows the gas; channel 2 stays near zero.
    one.channels[0].reading = [&](int, double, Noise& n) {
        level += (target[std::min(at, target.size() - 1)] - level) / 15.0;
        ++at;
        return std::max(0, int(std::lround(level)) + n.Next(1));
    };
    one.channels[1].reading = [](int, double, Noise& n) { return std::max(0, n.Next(1)); };
    BcdRunSpec run = BcdRun(one, 0, r, 1, noise);
    return run;
}

class TypeDUnit
{
public:
    TypeDUnit(BcdPlan plan, std::vector<BcdRunSpec> runs) : m_plan(std::move(plan)), m_runs(std::move(runs)) {}

    // A write the program made: after a preparation (157 then 158) or a factor write (the date, 399
    // last) the unit logs an exposure as its newest run.
    void OnWrite(int address, QByteArray& m)
    {
        if (address != 158 && address != 399)
            return;
        if (address == 158 && std::uint8_t(m.at(157)) != 8)
            return;
        m_runs.push_back(ExposureRun(m_plan, m, QDateTime::currentDateTime(), m_noise));
        // The ring holds what fits: drop the oldest runs first.
        while (m_runs.size() > 1 && RingWords() > (kMemory - 4096 - kRingStart) / 2)
            m_runs.erase(m_runs.begin());
        LayRing(m, m_runs);
    }

private:
    int RingWords() const
    {
        qsizetype bytes = 0;
        for (const BcdRunSpec& r : m_runs)
            bytes += BcdRunBytes(r).size();
        return int(bytes / 2);
    }
    BcdPlan m_plan;
    std::vector<BcdRunSpec> m_runs;
    Noise m_noise{97};
};

SerialUnit MakeBcd(SerialModel model, int sessions, const QDateTime& now, const QDateTime& logStart,
                   std::vector<BcdRunSpec>* runsOut = nullptr)
{
    const BcdPlan plan = model == SerialModel::TypeC ? TypeCPlan() : model == SerialModel::TypeD ? TypeDPlan() : TypeBPlan();
    // The Type D (device code 133) logs at 10 minutes, the shortest its log-interval list offers; its
    // linearisation exposures are logged every second in the prepared mode.
    const int interval = model == SerialModel::TypeD ? 600 : 60;
    SerialUnit u;
    u.model = model;
    u.interval = interval;
    u.sessions = sessions;
    u.madeAt = now;
    u.logStart = logStart;
    u.memory = BcdHeader(plan, interval, now);
    Noise noise(int(model) * 31 + 5);
    std::vector<BcdRunSpec> runs;
    for (int s = 0; s < sessions; ++s)
        runs.push_back(BcdRun(plan, s, Schedule(s, sessions, now, interval, logStart), interval, noise));
    if (model == SerialModel::TypeD) {
        PutPlan(u.memory, LinearPlan{});
        runs.push_back(ExposureRun(plan, u.memory, now.addSecs(-300), noise));
    }
    LayRing(u.memory, runs);
    if (runsOut)
        *runsOut = runs;
    return u;
}

} // namespace

int TypeDResponse(int level, int factor)
{
    // The sensor reads high at the bottom of its range and low at the top (about +9 % at 10.0 ppm,
    // -12 % at 80.0 ppm); the unit divides by its factor (32768 = 1.0).
    const double raw = level * (1.0 + 0.12 * (1.0 - level / 400.0));
    return int(std::lround(raw * 32768.0 / factor));
}

QString ModelName(SerialModel model)
{
    switch (model) {
    case SerialModel::TypeA:
        return QStringLiteral("Type A");
    case SerialModel::TypeB:
        return QStringLiteral("Type B");
    case SerialModel::TypeC:
        return QStringLiteral("Type C");
    case SerialModel::TypeD:
        return QStringLiteral("Type D");
    }
    return {};
}

SimQuorelLogger::Family FamilyOf(SerialModel model)
{
    return model == SerialModel::TypeA ? SimQuorelLogger::Family::TypeA : SimQuorelLogger::Family::TypeBCD;
}

SerialUnit MakeSerialUnit(SerialModel model, int sessions, const QDateTime& now, const QDateTime& logStart)
{
    sessions = std::max(sessions, 0);
    return model == SerialModel::TypeA ? MakeTypeA(sessions, now, logStart)
                                       : MakeBcd(model, sessions, now, logStart);
}

SerialUnit MakeEdgeTypeB(const QDateTime& now)
{
    const BcdPlan plan = TypeBPlan();
    constexpr int interval = 60;
    SerialUnit u;
    u.model = SerialModel::TypeB;
    u.interval = interval;
    u.madeAt = now;
    u.memory = BcdHeader(plan, interval, now);
    // Each sample: channel 0, CO with its STEL and TWA words, H2S, O2, flammable (counts).
    struct Sample
    {
        int co, h2s, o2, lel;
    };
    std::vector<BcdRunSpec> runs;
    int day = int(kEdgeRuns);
    auto run = [&](const std::vector<Sample>& samples, bool withH2S, const std::vector<int>& alarmsAt) {
        BcdRunSpec r;
        r.interval = interval;
        r.mask = withH2S ? 0x1F : 0x1B;
        r.stelFlags = 0x02;
        const int words = withH2S ? 6 : 5;
        const QDateTime start(now.date().addDays(-day--), QTime(9, 0));
        auto at = [&](int k) { return start.addSecs(qint64(k) * interval); };
        r.events.emplace_back(0, BcdEventSpec{0, 15, BcdOf(at(0))});
        for (int k : alarmsAt)
            r.events.emplace_back(k * words, BcdEventSpec{0, 1, BcdOf(at(k))});
        int peaks[4] = {0, 0, 0, 0};
        int peakAt[4] = {0, 0, 0, 0};
        for (std::size_t k = 0; k < samples.size(); ++k) {
            const Sample& s = samples[k];
            r.data.push_back(std::uint16_t(11000 + 215));
            const int values[4] = {s.co, s.h2s, s.o2, s.lel};
            for (int g = 0; g < 4; ++g) {
                if (g == 1 && !withH2S)
                    continue;
                const int v = values[g];
                r.data.push_back(std::uint16_t(v < 0 ? 32768 + v : v));
                if (g == 0) {
                    r.data.push_back(std::uint16_t(0xA000 + std::max(v, 0) / 2));
                    r.data.push_back(std::uint16_t(0xC711 + std::max(v, 0) / 4));
                }
                if (v > peaks[g]) {
                    peaks[g] = v;
                    peakAt[g] = int(k);
                }
            }
        }
        const QDateTime last = at(int(samples.size()) - 1);
        r.lastSample = BcdOf(last);
        r.end = BcdOf(last.addSecs(20));
        const int n = int(samples.size());
        for (int g = 0; g < 4; ++g) {
            if (g == 1 && !withH2S)
                continue;
            BcdPeak p;
            p.value = std::uint16_t(peaks[g]);
            p.seconds = std::uint32_t((n - 1 - peakAt[g]) * interval + 20);
            p.stel = std::uint16_t(0xA000 + (g == 0 ? peaks[0] / 2 : 0));
            p.stelSeconds = p.seconds;
            p.twa = std::uint16_t(0xC711 + (g == 0 ? peaks[0] / 4 : 0));
            r.peaks.push_back(p);
        }
        runs.push_back(r);
    };
    // 1: one reading; 2: two readings.
    run({{120, 5, 209, 3}}, true, {});
    run({{120, 5, 209, 3}, {130, 6, 208, 4}}, true, {});
    // 3: a flat line of zeros on every gas.
    run(std::vector<Sample>(30, Sample{0, 0, 0, 0}), true, {});
    // 4: every gas climbing to its full scale and past it (CO 500.0 ppm of 500.0, then 999.9).
    {
        std::vector<Sample> s;
        for (int k = 0; k < 30; ++k) {
            const int f = k < 10 ? k * 10 : k < 20 ? 100 : 199;
            s.push_back({std::min(5000 * f / 100, 9999), std::min(500 * f / 100, 9999), std::min(250 * f / 100, 9999),
                         std::min(1000 * f / 100, 9999)});
        }
        run(s, true, {});
    }
    // 5: oxygen (and H2S) reading below zero.
    {
        std::vector<Sample> s;
        for (int k = 0; k < 30; ++k)
            s.push_back({20, k < 15 ? -k : -15 + (k - 15), 5 - k, 2});
        run(s, true, {});
    }
    // 6: H2S switched off (not logged).
    {
        std::vector<Sample> s;
        for (int k = 0; k < 30; ++k)
            s.push_back({100 + 5 * k, 0, 209, 2});
        run(s, false, {});
    }
    // 7: an alarm in the first and in the last reading.
    {
        std::vector<Sample> s;
        for (int k = 0; k < 30; ++k)
            s.push_back({k == 0 || k == 29 ? 400 : 50, 1, 209, 2});
        run(s, true, {0, 29});
    }
    u.sessions = int(runs.size());
    LayRing(u.memory, runs);
    return u;
}

void Load(SimQuorelLogger& logger, const SerialUnit& u, const QDateTime& now)
{
    logger.SetMemory(u.memory);
    for (int a = 0; a < u.registers.size(); ++a)
        logger.SetRegister(a, std::uint8_t(u.registers.at(a)));
    logger.SetClock(now.date().year(), now.date().month(), now.date().day(), now.time().hour(),
                    now.time().minute(), now.time().second());
    logger.SetClockRunning(true);
    if (u.model == SerialModel::TypeA) {
        // The log header is the registers: what the program writes shows in the next download.
        logger.SetWriteHook([](int address, int value, QByteArray& memory) {
            if (address >= 0 && address < 256)
                memory[address] = char(value);
        });
    } else if (u.model == SerialModel::TypeD) {
        // The runs as MakeBcd laid them (the same readings again), for the unit to log more after them.
        std::vector<BcdRunSpec> runs;
        MakeBcd(SerialModel::TypeD, u.sessions, u.madeAt, u.logStart, &runs);
        auto unit = std::make_shared<TypeDUnit>(TypeDPlan(), std::move(runs));
        logger.SetWriteHook([unit](int address, int, QByteArray& m) { unit->OnWrite(address, m); });
    }
}

} // namespace simunits
