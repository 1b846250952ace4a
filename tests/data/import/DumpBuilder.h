/*
 * Each test sets the fields it needs and calls Build. Build writes the header fields at fixed
 * offsets in a zeroed 2524-byte block, little endian. It then appends the event records, the
 * sample rows and, for families 2 and 3, the peak trailer, in that order. Faults come from
 * changing the marker, from the count overrides, or from the caller cutting the returned bytes.
 */
#pragma once
// Builds ".log" memory-dump files for the tests: a header with the given identity, channel records,
// event records, sample rows and (families 2 and 3) the peak trailer. Named faults: a marker other
// than 351, a file cut short, counts that point past the end.

#include <bit>
#include <cstdint>
#include <vector>

#include <QByteArray>

// The temperature is written only when the temperature channel is present, and the STEL and TWA
// values only when stelTwa is set.
struct DumpRow
{
    float temperature = 0.0f;
    float gas = 0.0f;
    float stel = 0.0f;
    float twa = 0.0f;
};

// Each event takes six bytes: a four-byte seconds field, then the type and the code.
struct DumpEvent
{
    std::int32_t seconds = 0;
    std::uint8_t type = 0;
    std::uint8_t code = 0;
};

// Bytes 4 and 6 of a channel record are left zero, and the range is written at bytes 7-10.
struct DumpChannel
{
    std::uint8_t present = 0;
    std::uint8_t sensorIndex = 0;
    std::uint8_t unitsCode = 0;
    std::uint8_t dataType = 0;
    std::uint8_t places = 0;
    float range = 0.0f;
};

struct DumpBuilder
{
    std::uint16_t marker = 351;
    std::uint16_t firmware = 0x0203;
    std::int16_t deviceCode = 130;
    std::uint32_t serial = 0xC0FFEE01;
    QByteArray source = "source.bin";
    DumpChannel temperature{};
    DumpChannel gas{0, 3, 0, 0, 1, 100.0f};
    bool stelTwa = false;
    std::vector<DumpEvent> events;
    std::vector<DumpRow> rows;
    QByteArray instrumentName = "Type B unit";
    std::uint16_t interval = 60;
    // The month is stored counting from zero, so 2 gives March.
    std::uint8_t start[6] = {24, 2, 15, 10, 30, 0}; // 15 March 2024 10:30:00
    float peakGas = 0.0f, peakStel = 0.0f, peakTwa = 0.0f;
    std::uint32_t peakGasMoment = 0, peakStelMoment = 0;
    // Counts written instead of the real ones (faults).
    std::int16_t eventCountOverride = -32768;
    std::int32_t rowCountOverride = -1;
    // A flag is needed here because any int32 can be a written count. The event count uses -32768
    // as its "no override" mark instead, so that value itself can never be written as a count.
    bool useRowCountOverride = false;

    // Codes below 128 give family 1, codes 128 to 134 family 2, codes 135 and 137 family 3, and
    // all others family 1. The default code, 130, is family 2, so a default dump carries the peak
    // trailer.
    static int Family(std::int16_t code)
    {
        if (code < 128)
            return 1;
        if (code <= 134)
            return 2;
        if (code == 135 || code == 137)
            return 3;
        return 1;
    }

    QByteArray Build() const
    {
        // Bytes that no field sets stay 0. Texts are copied without a terminator, so a text
        // shorter than its field is followed by zeros.
        QByteArray b(2524, '\0');
        auto u8 = [&](int at, std::uint8_t v) { b[at] = char(v); };
        auto u16 = [&](int at, std::uint16_t v) {
            b[at] = char(v & 0xFF);
            b[at + 1] = char(v >> 8);
        };
        auto u32 = [&](int at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                b[at + i] = char(std::uint8_t(v >> (8 * i)));
        };
        auto text = [&](int at, const QByteArray& t) {
            for (int i = 0; i < t.size(); ++i)
                b[at + i] = t[i];
        };
        auto channel = [&](int at, const DumpChannel& c) {
            u8(at, c.present);
            u8(at + 1, c.sensorIndex);
            u8(at + 2, c.unitsCode);
            u8(at + 3, c.dataType);
            u8(at + 5, c.places);
            // The float's IEEE bit pattern is written as a 32-bit word.
            u32(at + 7, std::bit_cast<std::uint32_t>(c.range));
        };
        u16(0, marker);
        u16(2, firmware);
        // A negative device code is stored as its 16-bit two's complement.
        u16(4, std::uint16_t(deviceCode));
        u32(6, serial);
        text(10, source);
        channel(70, temperature);
        channel(205, gas);
        u8(1698, stelTwa ? 1 : 0);
        u16(1699,
            std::uint16_t(eventCountOverride != -32768 ? eventCountOverride : std::int16_t(events.size())));
        u32(1701, std::uint32_t(useRowCountOverride ? rowCountOverride : std::int32_t(rows.size())));
        text(1705, instrumentName);
        u16(2422, interval);
        for (int i = 0; i < 6; ++i)
            u8(2424 + i, start[i]);

        auto put32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                b.append(char(std::uint8_t(v >> (8 * i))));
        };
        auto putF = [&](float f) { put32(std::bit_cast<std::uint32_t>(f)); };
        for (const DumpEvent& e : events) {
            put32(std::uint32_t(e.seconds));
            b.append(char(e.type));
            b.append(char(e.code));
        }
        for (const DumpRow& r : rows) {
            // Each row starts with a fixed four-byte word before its floats. A default row is 8
            // bytes; the temperature adds 4 and stelTwa adds 8.
            put32(0xDEADBEEF);
            if (temperature.present)
                putF(r.temperature);
            putF(r.gas);
            if (stelTwa) {
                putF(r.stel);
                putF(r.twa);
            }
        }
        const int family = Family(deviceCode);
        // The trailer holds the gas peak and its moment (8 bytes), plus STEL peak, STEL moment and
        // TWA peak (12 bytes) when stelTwa is set.
        if (family == 2 || family == 3) {
            putF(peakGas);
            put32(peakGasMoment);
            if (stelTwa) {
                putF(peakStel);
                put32(peakStelMoment);
                putF(peakTwa);
            }
        }
        return b;
    }
};
