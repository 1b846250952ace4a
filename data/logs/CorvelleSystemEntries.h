#pragma once
// What the records of one session of a K7, Tlm or NX log memory say. The record layouts are those of
// the 5400 log memory (QR5400SystemEntries.h): the session stamp (flags bit 3 temperature, bit 4
// battery volts, bit 7 telemetry signal strength), the peak levels and the channel set-up.

#include <array>

#include <QByteArray>

#include "data/core/CorvelleCommonParameterBlock.h"
#include "data/logs/QR5400SystemEntries.h"

class CorvelleSystemEntries : public CorvelleCommonParameterBlock
{
public:
    // False for a missing record or any size other than 29; otherwise fills the stamp fields.
    bool ParseSessionStamp(const QByteArray* record) { return stamp.Read(record); }
    // False for a missing record or a size other than channel count x 14 + 1 (the channel count of the
    // stamp parsed before; above 6 refused); otherwise fills the peak table.
    bool ParsePeakLevels(const QByteArray* record)
    {
        return ReadFlashPeakLevels(record, stamp.channelCount, peaks);
    }
    // The same rule for the channel set-up record (the source of the channel traces' data types).
    bool ParseChannelSetup(const QByteArray* record)
    {
        return ReadFlashChannelSetup(record, stamp.channelCount, channelSetup);
    }

    FlashSessionStamp stamp;
    std::array<FlashPeakLevel, kFlashMaxChannels> peaks{};
    std::array<FlashChannelSetup, kFlashMaxChannels> channelSetup{};
};
