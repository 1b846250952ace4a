#pragma once
// "SessionQuickInfoBlock": a summary of one session that file lists show without loading it,
// 1066 bytes, packed, little-endian.
//
//   0 u16 (not filled by the session writer; it writes 0) | 2 u16 type byte (device code) |
//   4 text100 session name | 104 f64 start | 112 f64 end | 120 u16 event count | 122 u16 alarm count |
//   124 u8 gas count | 125 20 x u8 data-type codes | 145 20 x u8 display sensor codes |
//   165 text500 file path | 665 u8 0 | 666 20 x text20 display names of the gases
// Room for 20 gases; entries past the gas count are not filled.

#include <array>
#include <cstdint>

#include "data/model/RecordIO.h"

class SSNQuickInfoBlock
{
public:
    static constexpr int kSize = 1066;
    static constexpr int kMaxGases = 20;

    SSNQuickInfoBlock() = default;
    virtual ~SSNQuickInfoBlock() = default;

    bool ToBytes(QByteArray& out) const;
    // Reads the first 1066 bytes; a shorter block is refused (false, fields unchanged).
    bool FromBytes(const QByteArray& in);

    std::uint16_t firstWord = 0;
    std::uint16_t typeByte = 0;
    TextField<100> sessionName{};
    double startTime = 0.0;
    double endTime = 0.0;
    std::uint16_t eventCount = 0;
    std::uint16_t alarmCount = 0;
    std::uint8_t gasCount = 0;
    std::array<std::uint8_t, kMaxGases> dataTypes{};
    std::array<std::uint8_t, kMaxGases> sensorCodes{};
    TextField<500> filePath{};
    std::uint8_t zeroByte = 0;
    std::array<TextField<20>, kMaxGases> gasNames{};

private:
    template <class Self, class V> static void Fields(Self& s, V& v)
    {
        v.field(s.firstWord);
        v.field(s.typeByte);
        v.field(s.sessionName);
        v.field(s.startTime);
        v.field(s.endTime);
        v.field(s.eventCount);
        v.field(s.alarmCount);
        v.field(s.gasCount);
        v.field(s.dataTypes);
        v.field(s.sensorCodes);
        v.field(s.filePath);
        v.field(s.zeroByte);
        for (auto& name : s.gasNames)
            v.field(name);
    }
};
