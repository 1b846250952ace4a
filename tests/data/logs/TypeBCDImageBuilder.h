#pragma once
// Type B-D memory images for the tests, laid out from the instrument's memory map: a 4096-byte header
// with one 100-byte block per channel, then a ring of words holding runs. A run is: data words (each
// sample the channel-0 word first, then one word per gas trace) with event records between them, the
// time record, one 14-byte peak record per logged gas channel, and the nine-word closing record.
// Named faults: a time record without its 0xFF byte, a closing record with a bad marker byte.
#include <cstdint>
#include <vector>

#include <QByteArray>

struct BcdTime
{
    int year = 2020, month = 6, day = 15, hour = 12, minute = 30, second = 20;
};

// The year code of a year: year - 2007 for 2007-2014, year - 1999 for 2007 and earlier years above 7.
inline int BcdYearCode(int year)
{
    return year >= 2007 && year <= 2014 ? year - 2007 : year - 1999;
}

// Day, year code and second, minute and month, hour: six bytes, each tagged with `tag` on the bytes at
// odd offsets of the record they sit in (0x40 for time and event records, 0x80 for closing records).
inline QByteArray BcdDateBytes(const BcdTime& t, std::uint8_t tag)
{
    QByteArray b(6, '\0');
    b[0] = char(tag | (t.day & 0x1F));
    b[1] = char(BcdYearCode(t.year) | (t.second & 1) << 7);
    b[2] = char(tag | ((t.second >> 1) & 0x3F));
    b[3] = char((t.minute & 0x3F) | (t.month & 3) << 6);
    b[4] = char(tag | ((t.month >> 2) & 3));
    b[5] = char(t.hour & 0x1F);
    return b;
}

struct BcdPeak
{
    std::uint16_t value = 0;
    std::uint32_t seconds = 0;
    std::uint16_t stel = 0xA000;
    std::uint32_t stelSeconds = 0;
    std::uint16_t twa = 0xC711;
};

struct BcdEventSpec
{
    int code = 0, type = 1;
    BcdTime time;
};

struct BcdRunSpec
{
    std::vector<std::uint16_t> data;                  // data words, in written order
    std::vector<std::pair<int, BcdEventSpec>> events; // event record inserted before data word index
    BcdTime end;                                      // time record: the run's end
    BcdTime lastSample;                               // closing record
    int interval = 60;
    std::uint16_t mask = 0x0002; // channel mask (bit 0 channel 0)
    std::uint16_t typeBit0 = 0, typeBit1 = 0;
    std::uint16_t stelFlags = 0;   // bit c: channel c also logged STEL and TWA
    std::vector<BcdPeak> peaks;    // one per logged gas channel (default peaks when fewer)
    bool badTimeRecord = false;    // fault: the time record's first byte is not 0xFF
    bool badClosingMarker = false; // fault: the closing record's last byte is 0x7F
};

inline QByteArray BcdRunBytes(const BcdRunSpec& r)
{
    QByteArray b;
    auto word = [&](std::uint16_t w) {
        b.append(char(w & 0xFF));
        b.append(char(w >> 8));
    };
    for (std::size_t i = 0; i <= r.data.size(); ++i) {
        for (const auto& [at, e] : r.events) {
            if (std::size_t(at) != i)
                continue;
            b.append(char(e.code << 4 | e.type));
            b.append(BcdDateBytes(e.time, 0x40));
            b.append(char(0x40));
        }
        if (i < r.data.size())
            word(r.data[i]);
    }
    // Time record.
    b.append(char(r.badTimeRecord ? 0x00 : 0xFF));
    b.append(BcdDateBytes(r.end, 0x40));
    b.append(char(0x40));
    // Peak records, one per logged gas channel.
    int gasChannels = 0;
    for (int c = 1; c <= 11; ++c)
        gasChannels += (r.mask >> c) & 1;
    for (int q = 0; q < gasChannels; ++q) {
        const BcdPeak p = q < int(r.peaks.size()) ? r.peaks[std::size_t(q)] : BcdPeak{};
        word(p.value);
        word(std::uint16_t(p.seconds));
        word(std::uint16_t(p.seconds >> 16));
        word(p.stel);
        word(std::uint16_t(p.stelSeconds));
        word(std::uint16_t(p.stelSeconds >> 16));
        word(p.twa);
    }
    // Closing record W0..W8.
    b.append(char(0x00));
    b.append(BcdDateBytes(r.lastSample, 0x80));
    b.append(char(0x80));
    b.append(char(r.interval & 0xFF));
    b.append(char(0x80 | (r.stelFlags >> 1 & 0x1F)));
    b.append(char((r.interval >> 8) & 0xFF));
    b.append(char(0x80 | (r.stelFlags >> 6 & 0x1F)));
    word(std::uint16_t(0x8000 | (r.mask & 0x0FFF)));
    word(std::uint16_t(0x8000 | (r.typeBit0 & 0x0FFF)));
    word(std::uint16_t(0x8000 | (r.typeBit1 & 0x0FFF)));
    if (r.badClosingMarker)
        b[b.size() - 1] = char(0x7F);
    return b;
}

struct BcdChannel
{
    int sensor = 3, units = 0, range = 100;
    // The channel's own alarm levels (bytes 8, 10, 12 and 15 of its block); -1 leaves them 0, and
    // channel 1's are the builder's highAlarm ... twaAlarm.
    int high = -1, low = -1, stel = -1, twa = -1;
};

class TypeBCDImageBuilder
{
public:
    std::uint8_t deviceCode = 128;
    std::uint8_t firmware = 21, typeDPrefix = 0, mfgDate = 0x35;
    std::uint16_t running = 42;
    std::uint8_t calDay = 10, calMonth = 2, calYear = 20;
    QByteArray name = "Type B unit";
    std::uint8_t model = 51;
    std::uint8_t placesByte = 0x40; // byte 302: bits 6-7 decimal places of the gas traces
    std::uint8_t channelZeroUnits = 5;
    std::uint16_t highAlarm = 50, lowAlarm = 20, stelAlarm = 35, twaAlarm = 25;
    std::uint16_t typeDTable[5] = {1, 2, 3, 4, 5};
    BcdChannel channels[12];
    int memoryBytes = 65536;
    int startOffset = 8192; // ring offset of the first byte written
    int countOverride = -1, endOverride = -1;
    std::vector<BcdRunSpec> runs;

    QByteArray Build() const
    {
        QByteArray m(memoryBytes, '\0');
        auto put8 = [&](int at, int v) { m[at] = char(v); };
        auto put16 = [&](int at, int v) {
            m[at] = char(v & 0xFF);
            m[at + 1] = char((v >> 8) & 0xFF);
        };
        put8(0, deviceCode);
        put8(1, firmware);
        put8(2, typeDPrefix);
        put8(3, mfgDate);
        put16(4, running);
        put8(24, calDay);
        put8(25, calMonth);
        put8(26, calYear);
        for (int k = 0; k < name.size() && k < 64; ++k)
            m[42 + k] = name[k];
        for (int k = 0; k < 5; ++k)
            put16(147 + 2 * k, typeDTable[k]);
        for (int c = 0; c < 12; ++c) {
            const int block = 200 + 100 * c;
            put8(block + 1, channels[c].sensor << 3);
            put8(block + 2, (c == 0 ? channelZeroUnits : channels[c].units) << 2);
            put16(block + 6, channels[c].range);
            for (const auto& [offset, level] :
                 {std::pair{8, channels[c].high}, std::pair{10, channels[c].low},
                  std::pair{12, channels[c].stel}, std::pair{15, channels[c].twa}})
                if (level >= 0)
                    put16(block + offset, level);
        }
        put8(300, model);
        put8(302, (m[302] & 0x3F) | placesByte);
        put16(308, highAlarm);
        put16(310, lowAlarm);
        put16(312, stelAlarm);
        put16(315, twaAlarm);

        QByteArray ring;
        for (const BcdRunSpec& r : runs)
            ring += BcdRunBytes(r);
        int p = startOffset;
        int last = p;
        for (qsizetype k = 0; k < ring.size(); ++k) {
            m[p] = ring[k];
            if (k % 2 == 0)
                last = p;
            if (++p >= memoryBytes)
                p = 4096;
        }
        put16(20, endOverride >= 0 ? endOverride : last);
        put16(22, countOverride >= 0 ? countOverride : int(ring.size() / 2));
        return m;
    }
};
