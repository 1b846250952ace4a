#pragma once
// Builds 5400 and K7/Tlm/NX log memories ("FLASH") and downloads for the tests and the benchmark.
//
// Sessions are written forwards in time, as a unit writes them: BeginSession starts a fresh page with
// the session's tag; each record is packed into the current page and a record that does not fit starts
// a new page of the same tag (the rest of the old page is 0xFF filler); Build closes every page with its
// CRC-16. The reader meets the records backwards. Named faults work on the built memory.

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include <QByteArray>
#include <QString>

#include "data/core/FileMan.h"
#include "data/logs/FlashRecordReader.h"

class FlashImageBuilder
{
public:
    struct Stamp
    {
        std::uint8_t flags = 0;
        std::uint8_t state = 0;
        std::uint16_t interval = 10;
        int year = 2024, month = 5, day = 17, hour = 9, minute = 30, second = 0;
        std::uint32_t rows = 0;
        std::uint32_t secondsToEnd = 0;
        std::uint8_t channels = 1;
    };

    static QByteArray U16(std::uint16_t v)
    {
        const char b[2] = {char(v & 0xFF), char(v >> 8)};
        return QByteArray(b, 2);
    }
    static QByteArray U32(std::uint32_t v)
    {
        const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
        return QByteArray(b, 4);
    }
    static std::uint32_t PackDate(int year, int month, int day)
    {
        return std::uint32_t(day) << 24 | std::uint32_t(month) << 16 | std::uint32_t(year);
    }
    static std::uint32_t PackTime(int hour, int minute, int second)
    {
        return std::uint32_t(hour) | std::uint32_t(minute) << 8 | std::uint32_t(second) << 16;
    }

    // The 29-byte record; `type` 254 closes a run, 253 starts one.
    static QByteArray StampRecord(const Stamp& s, std::uint8_t type = 254)
    {
        QByteArray r;
        r += char(s.flags);
        r += char(s.state);
        r += U16(s.interval);
        r += U32(PackDate(s.year, s.month, s.day));
        r += U32(PackTime(s.hour, s.minute, s.second));
        r += U32(s.rows);
        r += U32(s.secondsToEnd);
        r += U32(0x11223344); // stamp value 1
        r += U16(0x5566);     // stamp value 2
        r += char(s.channels);
        r += char(0x77); // stamp value 3
        r += char(type);
        return r;
    }

    FlashImageBuilder& BeginSession(std::uint16_t tag)
    {
        m_tag = tag;
        NewPage();
        return *this;
    }
    FlashImageBuilder& Record(const QByteArray& record)
    {
        if (m_fill + std::size_t(record.size()) > FlashRecordReader::kRecordBytes)
            NewPage();
        std::copy(record.begin(), record.end(), m_pages.end() - 256 + qsizetype(m_fill));
        m_fill += std::size_t(record.size());
        return *this;
    }
    FlashImageBuilder& Data(std::initializer_list<std::uint16_t> words) { return Data(std::vector(words)); }
    FlashImageBuilder& Data(const std::vector<std::uint16_t>& words)
    {
        QByteArray r;
        for (std::uint16_t w : words)
            r += U16(w);
        r += char(words.size());
        return Record(r);
    }
    FlashImageBuilder& Event(std::uint32_t seconds, std::uint8_t code, std::uint8_t kind)
    {
        return Record(U32(seconds) + char(code) + char(0x40 | (kind & 0x3F)));
    }
    // Seven words per channel: the given words, then the type 252.
    FlashImageBuilder& ChannelSetup(const std::vector<std::array<std::uint16_t, 7>>& channels)
    {
        QByteArray r;
        for (const auto& c : channels)
            for (std::uint16_t w : c)
                r += U16(w);
        r += char(252);
        return Record(r);
    }
    struct Peak
    {
        std::uint16_t a = 0;
        std::uint32_t secondsA = 0;
        std::uint16_t b = 0;
        std::uint32_t secondsB = 0;
        std::uint16_t c = 0;
    };
    FlashImageBuilder& PeakLevels(const std::vector<Peak>& peaks)
    {
        QByteArray r;
        for (const Peak& p : peaks)
            r += U16(p.a) + U32(p.secondsA) + U16(p.b) + U32(p.secondsB) + U16(p.c);
        r += char(251);
        return Record(r);
    }
    // 128 text bytes (NUL-padded when shorter), then the type 249.
    FlashImageBuilder& UserInfo(const QByteArray& text)
    {
        QByteArray r = text.left(128);
        r.append(QByteArray(128 - r.size(), '\0'));
        r += char(249);
        return Record(r);
    }
    FlashImageBuilder& Stamp254(const Stamp& s) { return Record(StampRecord(s, 254)); }
    FlashImageBuilder& Stamp253(const Stamp& s) { return Record(StampRecord(s, 253)); }

    // The memory with every page's CRC.
    QByteArray Build() const
    {
        QByteArray memory = m_pages;
        for (qsizetype p = 0; p + 256 <= memory.size(); p += 256)
            FlashRecordReader::StorePageCrc(
                std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(memory.data()) + p, 256));
        return memory;
    }
    int PageCount() const { return int(m_pages.size() / 256); }

    // Named faults on a built memory.
    static void BreakCrc(QByteArray& memory, int page)
    {
        memory[page * 256 + 254] = char(memory[page * 256 + 254] ^ 0x5A);
    }
    // Puts `bytes` at `offset` of `page` and repairs the CRC (a well-checked page with a bad record).
    static void Poke(QByteArray& memory, int page, int offset, const QByteArray& bytes)
    {
        std::copy(bytes.begin(), bytes.end(), memory.begin() + page * 256 + offset);
        FlashRecordReader::StorePageCrc(
            std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(memory.data()) + page * 256, 256));
    }

private:
    void NewPage()
    {
        m_pages.append(QByteArray(256, char(0xFF)));
        const qsizetype at = m_pages.size() - 256 + 252;
        m_pages[at] = char(m_tag & 0xFF);
        m_pages[at + 1] = char(m_tag >> 8);
        m_fill = 0;
    }

    QByteArray m_pages;
    std::size_t m_fill = FlashRecordReader::kRecordBytes; // no page yet
    std::uint16_t m_tag = 0;
};

// A download container: "FLASH" and the given parameter blocks, with the family's device code.
inline QByteArray BuildDownload(std::uint8_t deviceCode, const QByteArray& flash,
                                const std::vector<std::pair<QString, QByteArray>>& blocks)
{
    FileMan download(deviceCode);
    for (const auto& [name, bytes] : blocks)
        download.AddBlock(name, bytes);
    download.AddBlock(QStringLiteral("FLASH"), flash);
    QByteArray out;
    download.Serialize(out);
    return out;
}
