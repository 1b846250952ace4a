#pragma once
// 5300 memory images for the tests, laid out from the unit's memory map: header and clock area
// (8224 bytes), then the logging ring. The ring is built oldest word first (runs of data rows, event
// records and filler, the closing record with its peak and alarm records, the time record); the header's
// write position and word count are set so that the ring needs no unrolling.
// Named faults: a closing-record word among the data, rows that stop short of the sample count.
#include <cstdint>
#include <vector>

#include <QByteArray>

struct Time5300
{
    int year = 2021, month = 4, day = 9, hour = 8, minute = 15, second = 30;
};

struct Channel5300
{
    int channel = 0; // 0-6
    int dataType = 0;
    bool stelTwa = false;
    std::uint16_t peak = 0, peakLowOrStel = 0xA000, twa = 0xC710;
    std::uint16_t alarms[6] = {40, 10, 60, 5, 0xA000 + 30, 0xC710 + 20};
};

struct Run5300Spec
{
    std::vector<std::uint16_t> data; // rows, event records and filler, oldest first
    Time5300 end;                    // time record
    Time5300 lastSample;             // closing record
    std::uint32_t sampleCount = 0;
    std::uint16_t interval = 10;
    std::vector<Channel5300> channels;
};

inline std::vector<std::uint16_t> Words5300(const Run5300Spec& r)
{
    std::vector<std::uint16_t> w = r.data;
    auto time = [&](const Time5300& t, std::uint16_t top) {
        w.push_back(std::uint16_t(top | (t.hour & 0x1F) << 8 | 0xFF));
        w.push_back(std::uint16_t(top | (t.day & 0x1F) << 8 | (t.second & 0x3F)));
        w.push_back(std::uint16_t(top | (t.minute & 0x3F)));
        w.push_back(std::uint16_t(top | (t.month & 0x0F) << 8 | ((t.year - 2000) & 0x3F)));
    };
    time(r.lastSample, 0x8000);
    w.push_back(std::uint16_t(r.sampleCount & 0xFFFF));
    w.push_back(std::uint16_t(r.sampleCount >> 16));
    w.push_back(0);
    w.push_back(0);
    w.push_back(r.interval);
    std::uint16_t mask = 0, bit0 = 0, bit1 = 0, stel = 0;
    for (const Channel5300& c : r.channels) {
        mask |= 1 << c.channel;
        bit0 |= (c.dataType & 1) << c.channel;
        bit1 |= ((c.dataType >> 1) & 1) << c.channel;
        stel |= (c.stelTwa ? 1 : 0) << c.channel;
    }
    w.push_back(mask);
    w.push_back(bit0);
    w.push_back(bit1);
    w.push_back(stel);
    for (const Channel5300& c : r.channels) // peak records, 7 words
        for (std::uint16_t v : {c.peak, std::uint16_t(100), std::uint16_t(0), c.peakLowOrStel,
                                std::uint16_t(200), std::uint16_t(0), c.twa})
            w.push_back(v);
    for (const Channel5300& c : r.channels) // alarm records, 6 words
        for (std::uint16_t v : c.alarms)
            w.push_back(v);
    time(r.end, 0x4000);
    return w;
}

class Memory5300Builder
{
public:
    std::uint16_t serial = 5301, firmware = 52;
    QByteArray name = "Unit 5300";
    std::uint8_t calDay = 1, calMonth = 2, calYear = 21;
    std::uint8_t sensorIndex[7] = {1, 2, 3, 4, 5, 6, 7};
    std::uint8_t sensorCode[7] = {3, 4, 5, 6, 7, 8, 9};
    std::uint8_t labelCodes[7][3] = {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3},
                                     {1, 2, 3}, {1, 2, 3}, {1, 2, 3}};
    std::uint16_t range[7] = {100, 100, 100, 100, 100, 100, 100};
    std::uint8_t unitsPlaces[7] = {0 << 2 | 1 << 6, 0, 0, 0, 0, 0, 0};
    std::uint8_t clock[7] = {0x59, 0x59, 0x23, 0x31, 0x00, 0x12, 0x19}; // seconds .. year, BCD
    std::vector<Run5300Spec> runs;
    std::vector<std::uint16_t> leadingFiller; // erased words before the first run

    QByteArray Build(std::uint32_t* wordsOut = nullptr) const
    {
        QByteArray h(8224, '\0');
        auto put8 = [&](int at, int v) { h[at] = char(v); };
        auto put16 = [&](int at, int v) {
            h[at] = char(v & 0xFF);
            h[at + 1] = char((v >> 8) & 0xFF);
        };
        auto put32 = [&](int at, std::uint32_t v) {
            for (int k = 0; k < 4; ++k)
                h[at + k] = char(v >> (8 * k));
        };
        put8(0, 136);
        put16(3, serial);
        put16(14, firmware);
        for (int k = 0; k < name.size() && k < 64; ++k)
            h[71 + k] = name[k];
        put8(780, calDay);
        put8(781, calMonth);
        put8(782, calYear);
        for (int c = 0; c < 7; ++c) {
            put8(768 + 32 * c, sensorIndex[c]);
            put8(769 + 32 * c, sensorCode[c]);
            put16(1004 + 32 * c, range[c]);
            put8(1011 + 32 * c, unitsPlaces[c]);
            for (int k = 0; k < 3; ++k)
                put8(1014 + 32 * c + k, labelCodes[c][k]);
        }
        for (int k = 0; k < 7; ++k)
            put8(8192 + 2 + k, clock[k]);

        std::vector<std::uint16_t> words = leadingFiller;
        for (const Run5300Spec& r : runs)
            for (std::uint16_t w : Words5300(r))
                words.push_back(w);
        QByteArray ring;
        for (std::uint16_t w : words) {
            ring.append(char(w & 0xFF));
            ring.append(char(w >> 8));
        }
        ring.append(QByteArray(2, char(0xFF))); // one erased word after the write position
        const std::uint32_t length = std::uint32_t(ring.size());
        put8(9, 24); // 16 MB memory
        // Unrolled order already: t <= w cuts the ring at w + 2 = L and moves nothing.
        put32(32, length - 2);
        put32(36, length / 2 - 1);
        if (wordsOut)
            *wordsOut = std::uint32_t(words.size());
        return h + ring;
    }
};
