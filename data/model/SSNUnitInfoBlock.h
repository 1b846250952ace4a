#pragma once
// "UnitInfoBlock": the instrument of a session, in its two forms (packed, little-endian).
//
// Current form, SSNUnitInfoBlockSessVer16, 119 bytes:
//   0 u16 family | 2 u32 serial number, low half | 6 u32 serial number, high half |
//   10 u16 firmware version | 12 text100 instrument name | 112 u8 unit-info flag |
//   113 u16 calibration year | 115 u8 calibration month | 116 u8 calibration day |
//   117 u16 type byte (the device code)
// Older form, SSNUnitInfoBlock, 115 bytes, read only:
//   0 u16 family | 2 u32 serial number | 6 u16 firmware version | 8 text100 instrument name |
//   108 u8 unit-info flag | 109 u16 calibration year | 111 u8 month | 112 u8 day | 113 u16 type byte
// An invalid calibration date is written as year 0xFFFF, month and day 255.

#include <cstdint>

#include "data/model/RecordIO.h"

class SSNUnitInfoBlockSessVer16
{
public:
    static constexpr int kSize = 119;

    SSNUnitInfoBlockSessVer16() = default;
    virtual ~SSNUnitInfoBlockSessVer16() = default;

    bool ToBytes(QByteArray& out) const;
    // Reads the first 119 bytes; a shorter block is refused (false, fields unchanged).
    bool FromBytes(const QByteArray& in);

    std::uint16_t family = 0;
    std::uint32_t serialLow = 0;
    std::uint32_t serialHigh = 0;
    std::uint16_t firmwareVersion = 0;
    TextField<100> instrumentName{};
    std::uint8_t unitInfoFlag = 0;
    std::uint16_t calibrationYear = 0;
    std::uint8_t calibrationMonth = 0;
    std::uint8_t calibrationDay = 0;
    std::uint16_t typeByte = 0;

private:
    template <class Self, class V> static void Fields(Self& s, V& v)
    {
        v.field(s.family);
        v.field(s.serialLow);
        v.field(s.serialHigh);
        v.field(s.firmwareVersion);
        v.field(s.instrumentName);
        v.field(s.unitInfoFlag);
        v.field(s.calibrationYear);
        v.field(s.calibrationMonth);
        v.field(s.calibrationDay);
        v.field(s.typeByte);
    }
};

class SSNUnitInfoBlock
{
public:
    static constexpr int kSize = 115;

    SSNUnitInfoBlock() = default;
    virtual ~SSNUnitInfoBlock() = default;

    // Reads the first 115 bytes; a shorter block is refused (false, fields unchanged).
    bool FromBytes(const QByteArray& in);

    std::uint16_t family = 0;
    std::uint32_t serialNumber = 0;
    std::uint16_t firmwareVersion = 0;
    TextField<100> instrumentName{};
    std::uint8_t unitInfoFlag = 0;
    std::uint16_t calibrationYear = 0;
    std::uint8_t calibrationMonth = 0;
    std::uint8_t calibrationDay = 0;
    std::uint16_t typeByte = 0;
};
