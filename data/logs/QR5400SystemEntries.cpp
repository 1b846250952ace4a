/*
 * Decodes the fixed-layout records of one log-memory session into plain fields, read little-endian
 * at fixed offsets through ByteReader. The session stamp must be parsed first, because its channel
 * count sets the expected size of the channel set-up and peak-level records. Each decoder checks
 * the record's exact length first and returns false before writing anything when it does not
 * match.
 */
#include "data/logs/QR5400SystemEntries.h"

#include "data/core/ParameterFields.h"
#include "platform/ByteReader.h"

namespace {

// Each channel's share of a per-channel record: seven 16-bit words. The record's one extra byte,
// its type, follows the last channel.
constexpr std::size_t kChannelBytes = 14;

bool ChannelRecordFits(const QByteArray* record, int channelCount)
{
    // Refuses a null record and any count outside 0 to 6, so out[c] stays inside the six-entry
    // tables. The size must be count x 14 + 1; for example, 3 channels need 43 bytes. A count of 0
    // accepts a 1-byte record and writes nothing.
    return record && channelCount >= 0 && channelCount <= kFlashMaxChannels &&
           std::size_t(record->size()) == std::size_t(channelCount) * kChannelBytes + 1;
}

} // namespace

bool FlashSessionStamp::Read(const QByteArray* record)
{
    if (!record || record->size() != kSize)
        return false;
    const ByteReader r(*record);
    flags = r.u8At(0);
    state = r.u8At(1);
    logInterval = r.u16At(2);
    packedDate = r.u32At(4);
    packedTime = r.u32At(8);
    // Derived from both packed parts together. It is OleDateTime::invalid() when the fields do not
    // form a real date and time, for example month 13.
    start = CombineStart(packedDate, packedTime);
    rows = r.u32At(12);
    secondsToEnd = r.u32At(16);
    value1 = r.u32At(20);
    value2 = r.u16At(24);
    channelCount = r.u8At(26);
    value3 = r.u8At(27);
    return true;
}

OleDateTime FlashSessionStamp::CombineStart(std::uint32_t packedDate, std::uint32_t packedTime)
{
    // The fields of the two parts (ParameterFields::UnpackDate and UnpackTime), converted once: the
    // calendar conversion refuses exactly what either part would, so no part is made on its own.
    const int year = int(packedDate & 0xFFFF);         // bits 0-15
    const int month = int((packedDate >> 16) & 0xFF);  // bits 16-23
    const int day = int((packedDate >> 24) & 0xFF);    // bits 24-31
    const int hour = int(packedTime & 0xFF);           // bits 0-7
    const int minute = int((packedTime >> 8) & 0xFF);  // bits 8-15
    const int second = int((packedTime >> 16) & 0xFF); // bits 16-23
    OleDateTime start;
    if (!start.setDateTime(year, month, day, hour, minute, second))
        return OleDateTime::invalid();
    return start;
}

bool ReadFlashChannelSetup(const QByteArray* record, int channelCount,
                           std::array<FlashChannelSetup, kFlashMaxChannels>& out)
{
    if (!ChannelRecordFits(record, channelCount))
        return false;
    const ByteReader r(*record);
    for (int c = 0; c < channelCount; ++c)
        for (int w = 0; w < 7; ++w)
            out[c][w] = r.u16At(kChannelBytes * c + 2 * w);
    return true;
}

bool ReadFlashPeakLevels(const QByteArray* record, int channelCount,
                         std::array<FlashPeakLevel, kFlashMaxChannels>& out)
{
    if (!ChannelRecordFits(record, channelCount))
        return false;
    const ByteReader r(*record);
    for (int c = 0; c < channelCount; ++c) {
        const std::size_t at = kChannelBytes * c;
        // The three values are the unsigned words read back as signed 16-bit numbers, at offsets
        // 0, 6 and 12 of the channel's 14 bytes. The 32-bit seconds are at 2 and 8.
        out[c].valueA = std::int16_t(r.u16At(at));
        out[c].secondsA = r.u32At(at + 2);
        out[c].valueB = std::int16_t(r.u16At(at + 6));
        out[c].secondsB = r.u32At(at + 8);
        out[c].valueC = std::int16_t(r.u16At(at + 12));
    }
    return true;
}

bool QR5400SystemEntries::ParseLelSetup(const QByteArray* record)
{
    if (!record || record->size() != kLelSetupSize)
        return false;
    const ByteReader r(*record);
    for (int i = 0; i < 6; ++i) {
        lelValues[i] = std::int32_t(r.u32At(4 * i));
        // Name i is the 20-byte slice at 24 + 20i, after the six 4-byte values. For example, name
        // 5 spans bytes 124-143, and byte 144 is not read.
        lelNames[i] = ParameterFields::BytesToString(r.sliceAt(24 + 20 * i, 20));
    }
    return true;
}

bool QR5400SystemEntries::ParseUserInfo(const QByteArray* record)
{
    if (!record || record->size() != kUserInfoSize)
        return false;
    // 128 bytes of UTF-8 ending at the first NUL or at the field's end (byte 128 is the type).
    const qsizetype nul = record->indexOf('\0');
    // A NUL at byte 10 gives 10 bytes of text. With no NUL before byte 128, all 128 bytes are
    // taken, so a zero type byte at 128 does not shorten the text.
    const qsizetype length = nul >= 0 && nul < 128 ? nul : 128;
    userInfo = QString::fromUtf8(record->constData(), length);
    return true;
}
