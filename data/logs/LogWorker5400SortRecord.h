#pragma once
// Cutting the log memory of a 5400 or K7/Tlm/NX download into sessions (the steps both workers share).
//
// The session container handed to the parsers (named-block containers, FileMan.h):
//   outer:     "PARAMS" = the whole download container, then one "SESSION" per session in the order
//              found (the newest first, since the memory is read from its end)
//   "SESSION": "SESSION_STAMP", "CHANNEL_SETUP", "PEAK_LEVELS", "LEL_SETUP", "USER_INFO" (each record as
//              read, type byte included, in the order found; the parsers use occurrence 0), then
//              "EVENTS" (a container of one "EVENT" block per event record, in the order read, that is
//              newest first; present even when empty), then "DATA" (the session's readings in their
//              recorded order).
//
// Threads: one worker run owns the collector and the containers.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <QByteArray>

#include "data/core/FileMan.h"
#include "data/logs/FlashRecordReader.h"

// Readings limits of one session, bytes.
constexpr std::size_t k5400ReadingsLimit = 1048576; // 524,288 words over all traces
constexpr std::size_t kK7ReadingsLimit = 16777216;  // 8,388,608 words over all traces

// The records of the session being read. The readings buffer is filled from its end (records are read
// newest first), so the readings come out in their recorded order; it is allocated once per worker run
// (not filled: only the part the records have written is read) and reused for every session.
class LogWorker5400Session
{
public:
    explicit LogWorker5400Session(std::size_t readingsLimit);

    // Empties the session's records, events and readings.
    void Begin();
    // The session container ("SESSION" block) of the records filed since Begin, written in one pass
    // (the readings are copied once, from the buffer into the container).
    QByteArray Finish();
    // True when a data record of this session did not fit the readings buffer: it and every older
    // data record of the session were dropped (the newest readings, which fix the times, are kept).
    bool ReadingsCut() const { return m_readingsCut; }
    std::size_t ReadingBytes() const { return m_size - m_front; }

    FileMan& Records() { return m_records; }
    FileMan& Events() { return m_events; }
    void PrependReadings(FlashRecordReader::Record words); // the record without its type byte

private:
    FileMan m_records;
    FileMan m_events;
    std::unique_ptr<std::uint8_t[]> m_readings; // m_size bytes; the readings are m_front..m_size
    std::size_t m_size;
    std::size_t m_front;
    bool m_readingsCut = false;
};

// Files one record of a session:
//   data record (0-31)   its readings (type byte dropped) in front of those already held
//   event record (64-127) an "EVENT" block of the session's events
//   249-252, 254          a block under the record's name; a session stamp also sets the reader's
//                         channel count from its byte 26
//   anything else         ignored
void LogWorker5400SortRecord(LogWorker5400Session& session, FlashRecordReader& reader,
                             FlashRecordReader::Record record);

// Reads the whole log memory: the outer container with "PARAMS" = `download` (the download's bytes) and
// one "SESSION" per session stamp found. Faults of the memory go to `onFault`.
FileMan LogWorker5400CutSessions(const QByteArray& download, const QByteArray& flash,
                                 std::size_t readingsLimit, const FlashRecordReader::FaultHandler& onFault);
