#pragma once
// Type A memory images for the tests, laid out from the instrument's memory map: a 256-byte header,
// a ring of words from 256 to 65535 (erased words 0xFFFF), runs of reading and event words each closed
// by the four-word record T0..T3, and note records after the memory.
// Named faults: a closing record with a bad last byte or T1 bit 14 set, an impossible month.
#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

struct TypeAClose
{
    int year = 2020, month = 6, day = 15, hour = 12, minute = 30, second = 0;
    int interval = 60;
    bool t1Bit14 = false;         // fault: the run is dropped
    std::uint8_t lastByte = 0x80; // fault: anything else drops the run
};

struct TypeARunSpec
{
    std::vector<std::uint16_t> words; // readings and event words (0x3F01, 0x3F02) in written order
    TypeAClose close;
};

inline std::vector<std::uint16_t> TypeAClosingWords(const TypeAClose& c)
{
    const std::uint16_t t0 =
        std::uint16_t(0x8000 | ((c.year - 2007) & 0x7F) << 8 | ((c.interval >> 8) & 0xFF));
    const std::uint16_t t1 =
        std::uint16_t(0x8000 | (c.t1Bit14 ? 0x4000 : 0) | (c.interval & 0xFF) << 6 | (c.second & 0x3F));
    const std::uint16_t t2 =
        std::uint16_t(0x8000 | (c.minute & 0x3F) << 9 | (c.hour & 0x1F) << 4 | (c.month & 0x0F));
    const std::uint16_t t3 = std::uint16_t(c.lastByte << 8 | (c.day & 0x1F));
    return {t0, t1, t2, t3};
}

class TypeAImageBuilder
{
public:
    std::uint8_t deviceCode = 5;
    std::int32_t serial = 123456;
    QByteArray name = "Type A unit";
    std::uint8_t fahrenheit = 0, places = 1, calYear = 13, calMonth = 3, calDay = 14, firmware = 7;
    int startOffset = 0x1000; // ring offset of the first word written
    int countOverride = -1;   // header word count written instead of the real one
    int endOverride = -1;
    std::vector<TypeARunSpec> runs;

    // The ring offset after `p` (the ring runs on from 65534 to 256).
    static int Next(int p) { return p == 0xFFFE ? 256 : p + 2; }

    QByteArray Build(int* endOut = nullptr, int* countOut = nullptr) const
    {
        QByteArray m(65536, char(0xFF));
        QByteArray header(256, '\0');
        auto put8 = [&](int at, int v) { header[at] = char(v); };
        auto put16 = [&](int at, int v) {
            header[at] = char(v & 0xFF);
            header[at + 1] = char((v >> 8) & 0xFF);
        };
        put8(0, deviceCode);
        for (int k = 0; k < 4; ++k)
            header[1 + k] = char(std::uint32_t(serial) >> (8 * k));
        for (int k = 0; k < name.size() && k < 64; ++k)
            header[65 + k] = name[k];
        put8(146, fahrenheit);
        put8(156, places);
        put8(158, calYear);
        put8(159, calMonth);
        put8(160, calDay);
        put8(162, firmware);

        int p = startOffset;
        int last = p;
        int count = 0;
        for (const TypeARunSpec& run : runs) {
            std::vector<std::uint16_t> words = run.words;
            for (std::uint16_t w : TypeAClosingWords(run.close))
                words.push_back(w);
            for (std::uint16_t w : words) {
                m[p] = char(w & 0xFF);
                m[p + 1] = char(w >> 8);
                last = p;
                p = Next(p);
                ++count;
            }
        }
        put16(5, endOverride >= 0 ? endOverride : last);
        put16(7, countOverride >= 0 ? countOverride : count);
        m.replace(0, 256, header);
        if (endOut)
            *endOut = last;
        if (countOut)
            *countOut = count;
        return m;
    }
};

// One note record: "/*PM", the text, "PM*/", the run number and the record's length, 16 bits each.
inline QByteArray TypeANoteRecord(const QString& text, int run)
{
    QByteArray r;
    auto unit = [&](int v) {
        r.append(char(v & 0xFF));
        r.append(char((v >> 8) & 0xFF));
    };
    for (QChar c : QStringLiteral("/*PM"))
        unit(c.unicode());
    for (QChar c : text)
        unit(c.unicode() & 0xFF);
    for (QChar c : QStringLiteral("PM*/"))
        unit(c.unicode());
    unit(run);
    unit(r.size() + 2);
    return r;
}

// The "#SESSIONDATA#" trailer: marker, four header bytes (N high at 27, low at 28), N bytes of
// store-folder text as 16-bit characters, the session records, then the trailer's length.
inline QByteArray SessionDataTrailer(const QString& storeFolder, const QByteArray& records)
{
    QByteArray t;
    for (QChar c : QStringLiteral("#SESSIONDATA#")) {
        t.append(char(c.unicode() & 0xFF));
        t.append(char(c.unicode() >> 8));
    }
    const int n = int(storeFolder.size()) * 2;
    t.append(char(0));
    t.append(char(n >> 8));
    t.append(char(n & 0xFF));
    t.append(char(0));
    for (QChar c : storeFolder) {
        t.append(char(c.unicode() & 0xFF));
        t.append(char(c.unicode() >> 8));
    }
    t.append(records);
    const int length = int(t.size()) + 2;
    t.append(char(length & 0xFF));
    t.append(char(length >> 8));
    return t;
}
