#pragma once
// "SessionInfoBlock": the session's identity and times, 1750 bytes, packed, little-endian.
//
//   offset  width    field
//   0       u16      alarm count
//   2       u16      error flags (low 16 bits)
//   4       text100  log name
//   104     f64      start time (OLE date)
//   112     f64      end time (OLE date)
//   120     text100  original log name
//   220     text500  parent log file
//   720     f64      created time (OLE date)
//   728     text500  session name
//   1228    text20   software version
//   1248    text500  user message
//   1748    u8       1 when the session is no longer as extracted, else 0
//   1749    u8       linearisation flag
// The older 1749-byte form lacks the last byte. Text fields: 8-bit text in the code page of the
// selected language, ending at the first NUL (or filling the field).

#include <cstdint>

#include "data/model/RecordIO.h"

class SSNInfoBlock
{
public:
    static constexpr int kSize = 1750;
    static constexpr int kOlderSize = 1749;

    SSNInfoBlock() = default;
    virtual ~SSNInfoBlock() = default;

    // Replaces `out` with the 1750-byte record. Always true.
    bool ToBytes(QByteArray& out) const;
    // Exactly 1750 bytes read the linearisation flag; any other size of 1749 bytes or more takes it as
    // 0; fewer are refused (false, fields unchanged).
    bool FromBytes(const QByteArray& in);

    std::uint16_t alarmCount = 0;
    std::uint16_t errorFlags = 0;
    TextField<100> logName{};
    double startTime = 0.0;
    double endTime = 0.0;
    TextField<100> originalLogName{};
    TextField<500> parentLogFile{};
    double createdTime = 0.0;
    TextField<500> sessionName{};
    TextField<20> softwareVersion{};
    TextField<500> userMessage{};
    std::uint8_t modified = 0;
    std::uint8_t linearisationFlag = 0;

private:
    template <class Self, class V> static void Fields(Self& s, V& v)
    {
        v.field(s.alarmCount);
        v.field(s.errorFlags);
        v.field(s.logName);
        v.field(s.startTime);
        v.field(s.endTime);
        v.field(s.originalLogName);
        v.field(s.parentLogFile);
        v.field(s.createdTime);
        v.field(s.sessionName);
        v.field(s.softwareVersion);
        v.field(s.userMessage);
        v.field(s.modified);
    }
};
