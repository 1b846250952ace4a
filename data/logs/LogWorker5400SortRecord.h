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
// In memory the readings are not in the container: they stay in the log memory, named by the cut's
// FlashReadings, and each session's records are split into columns as soon as the session is read
// (FlashReadings.h); the byte form joins them into "DATA". The records' blocks borrow their bytes from the
// log memory, and every session's "EVENTS" container lies in one buffer the cut holds (written once
// the whole memory is read, at its final size), so filing a record costs no copy of it.
//
// Threads: one worker run owns the collector, the runs and the containers.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>

#include "data/core/FileMan.h"
#include "data/logs/FlashReadings.h"
#include "data/logs/FlashRecordReader.h"

// Readings limits of one session, bytes.
constexpr std::size_t k5400ReadingsLimit = 1048576; // 524,288 words over all traces
constexpr std::size_t kK7ReadingsLimit = 16777216;  // 8,388,608 words over all traces

// The records of the session being read. Its readings stay in the log memory: the session keeps where
// its runs of data records lie (FlashReadings.h), appended to the cut's list of runs, newest first; its
// event records are appended to the cut's list of events in the order read.
class LogWorker5400Session
{
public:
    LogWorker5400Session(std::vector<FlashReadingRun>& runs, std::vector<QByteArrayView>& events,
                         std::size_t readingsLimit);

    // Empties the session's records; its runs and events start at the ends of the cut's lists.
    void Begin();
    // The session container ("SESSION" block) of the records filed since Begin, without its "EVENTS"
    // (the events from FirstEvent() to the end of the cut's list); its readings are the runs from
    // FirstRun() to the end of the cut's list.
    FileMan Finish();
    std::size_t FirstRun() const { return m_firstRun; }
    std::size_t FirstEvent() const { return m_firstEvent; }
    // True when a data record of this session did not fit its readings limit: it and every older
    // data record of the session were dropped (the newest readings, which fix the times, are kept).
    bool ReadingsCut() const { return m_readingsCut; }

    FileMan& Records() { return m_records; }
    // An event record (type byte included), for the session's "EVENTS".
    void AddEvent(FlashRecordReader::Record record)
    {
        m_events.emplace_back(reinterpret_cast<const char*>(record.data()), qsizetype(record.size()));
    }
    // One data record of `record.size()` bytes of readings (its type byte follows them).
    void PrependReadings(FlashRecordReader::Record words)
    {
        if (m_readingsCut)
            return; // an older record than one already dropped: dropped too, so rows stay whole
        if (words.size() > m_limit - m_bytes) {
            m_readingsCut = true;
            return;
        }
        if (words.empty())
            return; // a record without readings
        Prepend({words.data(), 1, words.size() + 1, words.size()});
        m_bytes += words.size();
    }

    // The records of a run, newest first: those that fit, then the rest dropped as above.
    void PrependReadings(FlashRecordReader::DataRun run)
    {
        if (m_readingsCut)
            return;
        const std::size_t words = run.length - 1;
        const std::size_t count = run.Count();
        // As many as fit in what is left of the limit (a division only when not all of them do).
        std::size_t fit = count;
        if (words != 0 && count * words > m_limit - m_bytes)
            fit = (m_limit - m_bytes) / words;
        if (fit != 0 && words != 0) {
            Prepend({run.bytes.last(fit * run.length).data(), fit, run.length, words});
            m_bytes += fit * words;
        }
        if (fit != count)
            m_readingsCut = true;
    }

    // `pages` whole pages of records of `length` bytes (type byte included), one after another from
    // `lowest` up, read newest first (the highest first): each page one run, as PrependReadings would
    // take them page by page.
    void PrependWholePages(const std::uint8_t* lowest, std::size_t pages, std::size_t length)
    {
        const std::size_t count = FlashRecordReader::kRecordBytes / length;
        const std::size_t words = length - 1;
        const std::size_t perPage = count * words;
        if (m_readingsCut || perPage == 0 || pages * perPage > m_limit - m_bytes) {
            for (std::size_t p = pages; p-- > 0;)
                PrependReadings(FlashRecordReader::DataRun{
                    {lowest + p * FlashRecordReader::kPageSize, FlashRecordReader::kRecordBytes},
                    length,
                    count});
            return;
        }
        // All of them fit; no page's run joins the one above it (the page's tag and CRC lie between).
        for (std::size_t p = pages; p-- > 0;)
            m_runs.push_back({lowest + p * FlashRecordReader::kPageSize, count, length, words});
        m_bytes += pages * perPage;
    }

private:
    // Records that end where the session's newest-first last run begins, of its size, extend it (a
    // page's newest record, read on its own, and the rest of the page's run become one run).
    void Prepend(const FlashReadingRun& older)
    {
        if (m_runs.size() > m_firstRun) {
            FlashReadingRun& newer = m_runs.back();
            if (newer.stride == older.stride && newer.size == older.size &&
                older.bytes + older.count * older.stride == newer.bytes) {
                newer.bytes = older.bytes;
                newer.count += older.count;
                return;
            }
        }
        m_runs.push_back(older);
    }

    std::vector<FlashReadingRun>& m_runs;
    std::vector<QByteArrayView>& m_events; // in the log memory, in the order read
    FileMan m_records;
    std::size_t m_limit;
    std::size_t m_firstRun = 0;
    std::size_t m_firstEvent = 0;
    std::size_t m_bytes = 0; // readings held since Begin
    bool m_readingsCut = false;
};

// Files one record of a session:
//   data record (0-31)   its readings (type byte dropped) in front of those already held
//   event record (64-127) an "EVENT" block of the session's events
//   249-252, 254          a block under the record's name, borrowing the record's bytes from the log
//                         memory; a session stamp also sets the reader's
//                         channel count from its byte 26
//   anything else         ignored
void LogWorker5400SortRecord(LogWorker5400Session& session, FlashRecordReader& reader,
                             FlashRecordReader::Record record);

// The session containers of a whole log memory, newest first as found, and where each session's
// readings lie in the log memory (`readings[i]` is `sessions[i]`'s; they name runs held in `runs`).
// Borrows the log memory: it must outlive the cut. Moved, never copied (the readings name `runs`).
struct LogWorker5400Cut
{
    LogWorker5400Cut() = default;
    LogWorker5400Cut(LogWorker5400Cut&&) = default;
    LogWorker5400Cut& operator=(LogWorker5400Cut&&) = default;
    LogWorker5400Cut(const LogWorker5400Cut&) = delete;
    LogWorker5400Cut& operator=(const LogWorker5400Cut&) = delete;

    std::vector<FileMan> sessions;
    std::vector<FlashReadings> readings;
    std::vector<FlashReadingRun> runs;
    // The block the sessions' gases take their readings arrays from (the readings and their columns
    // share it with them).
    BlockArenaPtr readingsArena;
    // Every session's "EVENTS" container, one after another; the sessions' "EVENTS" blocks borrow it.
    QByteArray eventBlocks;
};

// Reads the whole log memory: one session container per session stamp found. Faults of the memory go
// to `onFault`. The cut borrows `flash` (a temporary is refused).
LogWorker5400Cut LogWorker5400CutSessionContainers(const QByteArray& flash, std::size_t readingsLimit,
                                                   const FlashRecordReader::FaultHandler& onFault);
LogWorker5400Cut LogWorker5400CutSessionContainers(QByteArray&& flash, std::size_t readingsLimit,
                                                   const FlashRecordReader::FaultHandler& onFault) = delete;

// The same cut in byte form: the outer container with "PARAMS" = `download` (the download's bytes) and
// one "SESSION" per session container with its readings joined in a "DATA" block after "EVENTS" (the
// form Session::ParseImage5400/ParseImageK7 read).
FileMan LogWorker5400CutSessions(const QByteArray& download, const QByteArray& flash,
                                 std::size_t readingsLimit, const FlashRecordReader::FaultHandler& onFault);
