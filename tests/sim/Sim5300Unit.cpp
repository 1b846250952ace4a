// The 5300 of SimUnits.h: one memory whose first 8192 bytes are the parameter image the Modbus
// server holds and whose ring is the log written to a raw download file.
#include <algorithm>
#include <cmath>

#include "data/core/FileMan.h"
#include "tests/data/logs/Memory5300Builder.h"
#include "tests/sim/SimModbusServer.h"
#include "tests/sim/SimReadings.h"
#include "tests/sim/SimUnits.h"

namespace simunits {

namespace {

constexpr int kInterval5300 = 60;
constexpr int kImage5300 = 8192;

// Channel record of channel c in the parameter image (alarms and logging).
int Block(int channel, int field)
{
    return 256 + 64 * channel + field;
}

Time5300 TimeOf(const QDateTime& t)
{
    return Time5300{t.date().year(),  t.date().month(), t.date().day(),
                    t.time().hour(), t.time().minute(), t.time().second()};
}

// Channels: 0 the temperature (no sensor), 1 carbon monoxide 0-500 ppm (STEL and TWA), 2 oxygen
// 0-25.0 %VOL, 3 carbon dioxide 0-5.00 %VOL.
Memory5300Builder Builder(int sessions, const QDateTime& now)
{
    Memory5300Builder b;
    b.serial = std::uint16_t(k5300Serial);
    b.firmware = std::uint16_t(k5300Firmware);
    b.name = "Boiler house";
    const QDate cal = now.date().addDays(-60);
    b.calDay = std::uint8_t(cal.day());
    b.calMonth = std::uint8_t(cal.month());
    b.calYear = std::uint8_t(cal.year() - 2000);
    const std::uint8_t index[7] = {0, 1, 7, 84, 0, 0, 0};
    const std::uint8_t gas[7] = {0, 3, 1, 8, 0, 0, 0};
    const std::uint16_t range[7] = {500, 500, 250, 500, 0, 0, 0};
    const std::uint8_t unitsPlaces[7] = {std::uint8_t(5 << 2 | 1 << 6), 0 << 2, std::uint8_t(1 << 2 | 1 << 6),
                                         std::uint8_t(1 << 2 | 2 << 6), 0, 0, 0};
    std::copy(std::begin(index), std::end(index), b.sensorIndex);
    std::copy(std::begin(gas), std::end(gas), b.sensorCode);
    std::copy(std::begin(range), std::end(range), b.range);
    std::copy(std::begin(unitsPlaces), std::end(unitsPlaces), b.unitsPlaces);
    auto bcd = [](int v) { return std::uint8_t((v / 10) << 4 | (v % 10)); };
    b.clock[0] = bcd(now.time().second());
    b.clock[1] = bcd(now.time().minute());
    b.clock[2] = bcd(now.time().hour());
    b.clock[3] = bcd(now.date().day());
    b.clock[4] = 0;
    b.clock[5] = bcd(now.date().month());
    b.clock[6] = bcd(now.date().year() - 2000);

    Noise noise(53);
    for (int s = 0; s < sessions; ++s) {
        const RunTime r = Schedule(s, sessions, now, kInterval5300);
        Run5300Spec run;
        run.interval = kInterval5300;
        run.sampleCount = std::uint32_t(r.samples);
        int peaks[4] = {0, 0, 0, 0};
        for (int k = 0; k < r.samples; ++k) {
            const double t = double(k) / r.samples;
            const int values[4] = {11000 + Temperature(s, t),
                                   int(std::lround(CarbonMonoxide(s).At(t) / 10.0)) + 2 + noise.Next(1),
                                   209 - int(OxygenDip(s).At(t)) + noise.Next(1),
                                   4 + int(Methane(s).At(t) / 4) + noise.Next(1)};
            for (int c = 0; c < 4; ++c) {
                const int v = std::max(c == 0 ? 10000 : 0, values[c]);
                run.data.push_back(std::uint16_t(v));
                peaks[c] = std::max(peaks[c], c == 0 ? v - 11000 : v);
            }
        }
        const QDateTime last = r.start.addSecs(qint64(r.samples - 1) * kInterval5300);
        run.lastSample = TimeOf(last);
        run.end = TimeOf(last.addSecs(20));
        for (int c = 0; c < 4; ++c) {
            Channel5300 ch;
            ch.channel = c;
            ch.peak = std::uint16_t(peaks[c]);
            const std::uint16_t alarms[4][6] = {{0, 0, 0, 0, 0xA000, 0xC710},
                                                {50, 0, 100, 0, 0xA000 + 35, 0xC710 + 20},
                                                {235, 0, 0, 195, 0xA000, 0xC710},
                                                {400, 0, 0, 0, 0xA000 + 300, 0xC710 + 200}};
            std::copy(std::begin(alarms[c]), std::end(alarms[c]), ch.alarms);
            run.channels.push_back(ch);
        }
        b.runs.push_back(run);
    }
    return b;
}

// The parameter fields the editor's pages show, over the memory's header.
void PutParameters(QByteArray& m)
{
    auto u8 = [&](int at, int v) { m[at] = char(v & 0xFF); };
    auto u16 = [&](int at, int v) {
        u8(at, v);
        u8(at + 1, v >> 8);
    };
    auto label = [&](int ch, const char* text) {
        for (int i = 0; i < 3; ++i)
            u8(1014 + 32 * ch + i, text[i]);
    };
    label(0, "T\0\0");
    label(1, "CO\0");
    label(2, "O2\0");
    label(3, "CO2");
    for (int ch = 4; ch < 7; ++ch)
        label(ch, "???");
    // Carbon monoxide: logged, instantaneous; high 50 / 100, STEL 35, TWA 20 over 15 minutes.
    u8(Block(1, 0), 0x80);
    u16(Block(1, 1), 50);
    u16(Block(1, 3), 100);
    u16(Block(1, 9), 35);
    u16(Block(1, 11), 20);
    u16(Block(1, 13), 250); // calibration level
    u8(Block(1, 15), 15);
    // Oxygen: logged; high 23.5, low 19.5 latching.
    u8(Block(2, 0), 0x80);
    u16(Block(2, 1), 235);
    u16(Block(2, 7), 195);
    u16(Block(2, 13), 209);
    u8(Block(2, 15), 15);
    // Carbon dioxide: logged; high 4.00, STEL 3.00, TWA 2.00 over 15 minutes.
    u8(Block(3, 0), 0x80);
    u16(Block(3, 3), 400);
    u16(Block(3, 9), 300);
    u16(Block(3, 11), 200);
    u16(Block(3, 13), 250);
    u8(Block(3, 15), 15);
    // Main page: logging interval 60 s, backlight, site text.
    u8(64, 0x2B);
    u16(68, kInterval5300);
    u8(135, 30);
    u16(136, 720);
}

} // namespace

void Load(SimModbusServer& server)
{
    const QByteArray memory = Builder(2, QDateTime::currentDateTime()).Build();
    QByteArray image = memory.left(kImage5300);
    PutParameters(image);
    server.SetImage(image);
    // The build date as the unit's registers 16 to 30 hold it: month name, day, year, hour, minutes.
    server.SetIdentity(136, k5300Serial, k5300Firmware, "Mar012024 12:00");
}

QByteArray Raw5300Download(int sessions, const QDateTime& now)
{
    QByteArray memory = Builder(std::max(sessions, 2), now).Build();
    QByteArray header = memory.left(kImage5300);
    PutParameters(header);
    memory.replace(0, kImage5300, header);
    FileMan file(136);
    file.AddBlock(QStringLiteral("RawDataDumpBlock"), memory);
    QByteArray out;
    file.Serialize(out);
    return out;
}

} // namespace simunits
