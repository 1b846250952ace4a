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
// Threads: one worker run owns the collector, the readings buffer and the containers.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <QByteArray>

#include "data/core/FileMan.h"
#include "data/logs/FlashRecordReader.h"

// Readings limits of one session, bytes.
constexpr std::size_t k5400ReadingsLimit = 1048576; // 524,288 words over all traces
constexpr std::size_t kK7ReadingsLimit = 16777216;  // 8,388,608 words over all traces

// The readings of every session of one worker run, in one buffer of the log memory's size (a reading
// byte is a log-memory byte, so the sessions' readings together never need more), allocated once and
// not filled. It is filled from its end: the records are read newest first, so each session's
// readings come out in their recorded order, the newest session's at the end, each older session's
// just in front of the one read before it. The session containers' "DATA" blocks borrow their bytes.
class LogWorker5400Readings
{
public:
    explicit LogWorker5400Readings(std::size_t capacity);
    ~LogWorker5400Readings();
    LogWorker5400Readings(const LogWorker5400Readings&) = delete;
    LogWorker5400Readings& operator=(const LogWorker5400Readings&) = delete;

    std::size_t Front() const { return m_front; }
    const std::uint8_t* At(std::size_t offset) const { return m_bytes + offset; }
    // Puts `words` in front of the readings held; false (nothing written) when they do not fit.
    bool Prepend(FlashRecordReader::Record words)
    {
        if (words.size() > m_front)
            return false;
        m_front -= words.size();
        if (!words.empty())
            std::memcpy(m_bytes + m_front, words.data(), words.size());
        return true;
    }

    // Puts the readings of a run of data records (their type bytes dropped) in front of those held, in
    // memory order; the caller has checked that they fit.
    void PrependRun(FlashRecordReader::DataRun run);

private:
    // m_front to the capacity written. A whole log memory's size takes a large block (huge pages,
    // reused by the next parse soon after: platform/LargeBlocks.h) instead of thousands of page
    // faults.
    std::uint8_t* m_bytes;
    std::size_t m_capacity;
    std::size_t m_front;
};

// The records of the session being read; its readings go in front of those of the sessions read
// before it in the run's readings buffer.
class LogWorker5400Session
{
public:
    LogWorker5400Session(LogWorker5400Readings& readings, std::size_t readingsLimit);

    // Empties the session's records and events; its readings start at the buffer's front.
    void Begin();
    // The session container ("SESSION" block) of the records filed since Begin: the records, "EVENTS"
    // and "DATA", whose bytes are borrowed from the readings buffer (no copy of the readings; the
    // buffer must outlive the container).
    FileMan Finish();
    // True when a data record of this session did not fit its readings limit: it and every older
    // data record of the session were dropped (the newest readings, which fix the times, are kept).
    bool ReadingsCut() const { return m_readingsCut; }
    std::size_t ReadingBytes() const { return m_end - m_readings.Front(); }

    FileMan& Records() { return m_records; }
    FileMan& Events() { return m_events; }
    // The record without its type byte.
    void PrependReadings(FlashRecordReader::Record words)
    {
        if (m_readingsCut)
            return; // an older record than one already dropped: dropped too, so rows stay whole
        if (words.size() > m_limit - ReadingBytes() || !m_readings.Prepend(words))
            m_readingsCut = true;
    }

    // The records of a run, newest first: those that fit, then the rest dropped as above.
    void PrependReadings(FlashRecordReader::DataRun run)
    {
        if (m_readingsCut)
            return;
        const std::size_t words = run.length - 1;
        const std::size_t count = run.Count();
        std::size_t fit = count;
        if (words != 0)
            fit = std::min(count, std::min(m_limit - ReadingBytes(), m_readings.Front()) / words);
        if (fit != 0)
            m_readings.PrependRun({run.bytes.last(fit * run.length), run.length});
        if (fit != count)
            m_readingsCut = true;
    }

private:
    LogWorker5400Readings& m_readings;
    FileMan m_records;
    FileMan m_events;
    std::size_t m_limit;
    std::size_t m_end = 0; // the buffer offset where this session's readings end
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

// The session containers of a whole log memory, newest first as found, and the readings buffer their
// "DATA" blocks borrow from (kept alive with them).
struct LogWorker5400Cut
{
    std::unique_ptr<LogWorker5400Readings> readings;
    std::vector<FileMan> sessions;
};

// Reads the whole log memory: one session container per session stamp found. Faults of the memory go
// to `onFault`.
LogWorker5400Cut LogWorker5400CutSessionContainers(const QByteArray& flash, std::size_t readingsLimit,
                                                   const FlashRecordReader::FaultHandler& onFault);

// The same cut in byte form: the outer container with "PARAMS" = `download` (the download's bytes) and
// one "SESSION" per session container (the form Session::ParseImage5400/ParseImageK7 read).
FileMan LogWorker5400CutSessions(const QByteArray& download, const QByteArray& flash,
                                 std::size_t readingsLimit, const FlashRecordReader::FaultHandler& onFault);
