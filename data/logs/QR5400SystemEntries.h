#pragma once
// What the records of one session of a 5400 log memory say (FlashRecordReader.h gives the page and
// record format). The record decoders here are shared with the K7/Tlm/NX entries
// (CorvelleSystemEntries.h), whose records have the same layouts.
//
// Session stamp, 29 bytes (offsets from the record's first byte, little-endian):
//   0   session flags: bit 2 STEL and TWA traces logged (5400), bit 3 temperature trace, bit 4 battery
//       volts trace, bit 7 telemetry signal strength trace (K7/Tlm/NX)
//   1   session state (the 5400 uses a session only when it is 0)
//   2   log interval, seconds (16-bit)
//   4   start date, packed (ParameterFields::UnpackDate);  8 start time, packed (UnpackTime)
//   12  number of rows of readings (32-bit)
//   16  seconds from the start to the end of the session (32-bit)
//   20  stamp value 1 (32-bit); 24 stamp value 2 (16-bit): kept, not used
//   26  channel count;  27 stamp value 3 (kept, not used);  28 type 254
// Channel set-up, channel count x 14 + 1 bytes: per channel seven 16-bit words (high latching level,
//   high non-latching level, low latching level, low non-latching level, STEL level, TWA level,
//   options: bit 15 the channel is logged, bits 0-1 the logged value as a data-type code).
// Peak levels, channel count x 14 + 1 bytes: per channel value A (16-bit), seconds A (32-bit), value B
//   (16-bit), seconds B (32-bit), value C (16-bit).
// LEL set-up, 145 bytes: six 32-bit values (0-23), six 20-byte names (24-143).
// User information, 129 bytes: a 128-byte UTF-8 text (ends at its first NUL or after 128 bytes).
//
// The tables hold six channels; a channel count above 6 makes the per-channel parses refuse the record.

#include <array>
#include <cstdint>
#include <span>

#include <QByteArray>
#include <QString>

#include "data/core/CommonParameterBlock.h"
#include "platform/OleDateTime.h"

constexpr int kFlashMaxChannels = 6;

struct FlashSessionStamp
{
    static constexpr int kSize = 29;
    // Bits of `flags`: the traces the session logged besides the channels' reading traces.
    static constexpr int kFlagStelTwa = 1 << 2;     // 5400: STEL and TWA traces (where the channel has them)
    static constexpr int kFlagTemperature = 1 << 3; // "Temp"
    static constexpr int kFlagVolts = 1 << 4;       // "Volts" (the battery)
    static constexpr int kFlagSignal = 1 << 7;      // K7/Tlm/NX: telemetry signal strength
    std::uint8_t flags = 0;
    std::uint8_t state = 0;
    std::uint16_t logInterval = 0; // seconds
    std::uint32_t packedDate = 0;
    std::uint32_t packedTime = 0;
    OleDateTime start = OleDateTime::invalid();
    std::uint32_t rows = 0;
    std::uint32_t secondsToEnd = 0;
    std::uint32_t value1 = 0;
    std::uint16_t value2 = 0;
    std::uint8_t channelCount = 0;
    std::uint8_t value3 = 0;

    // False (nothing changed) for a missing record or any size other than 29.
    bool Read(const QByteArray* record);
    // One calendar date and time from the date part and the time part; invalid when either part is
    // invalid or the combination does not exist.
    static OleDateTime CombineStart(std::uint32_t packedDate, std::uint32_t packedTime);
};

struct FlashPeakLevel
{
    std::int16_t valueA = 0;
    std::uint32_t secondsA = 0;
    std::int16_t valueB = 0;
    std::uint32_t secondsB = 0;
    std::int16_t valueC = 0;
};

using FlashChannelSetup = std::array<std::uint16_t, 7>;
enum FlashChannelSetupWord
{
    HighLatching = 0,
    HighNonLatching = 1,
    LowLatching = 2,
    LowNonLatching = 3,
    StelLevel = 4,
    TwaLevel = 5,
    Options = 6
};

// Per-channel record decoders: false for a missing record, a channel count above 6, or a size other
// than channel count x 14 + 1.
bool ReadFlashChannelSetup(const QByteArray* record, int channelCount,
                           std::array<FlashChannelSetup, kFlashMaxChannels>& out);
bool ReadFlashPeakLevels(const QByteArray* record, int channelCount,
                         std::array<FlashPeakLevel, kFlashMaxChannels>& out);

class QR5400SystemEntries : public CommonParameterBlock
{
public:
    static constexpr int kLelSetupSize = 145;
    static constexpr int kUserInfoSize = 129;

    // Each: false for a missing record or one of the wrong length; otherwise fills its entries.
    bool ParseSessionStamp(const QByteArray* record) { return stamp.Read(record); }
    bool ParseChannelSetup(const QByteArray* record)
    {
        return ReadFlashChannelSetup(record, stamp.channelCount, channelSetup);
    }
    bool ParsePeakLevels(const QByteArray* record)
    {
        return ReadFlashPeakLevels(record, stamp.channelCount, peaks);
    }
    bool ParseLelSetup(const QByteArray* record);
    bool ParseUserInfo(const QByteArray* record);

    FlashSessionStamp stamp;
    std::array<FlashChannelSetup, kFlashMaxChannels> channelSetup{};
    std::array<FlashPeakLevel, kFlashMaxChannels> peaks{};
    std::array<std::int32_t, 6> lelValues{};
    std::array<QString, 6> lelNames;
    QString userInfo;
};
