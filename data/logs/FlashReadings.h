#pragma once
// The readings of one logged session where they lie: runs of data records in the log memory (each
// record its readings, then its type byte), or one contiguous block (the "DATA" block of a session
// container's byte form). The parsers split them into the gases' arrays straight from there, so the
// readings are not first gathered into a block of their own.
//
// The cut of the log memory also splits a session's records into one array per word of a record
// ("columns") right after it has read them, while they are still in the cache, so the parse does not
// read the log memory a second time: a parse whose rows are the records (as many gases as a record has
// words, every record read) takes those arrays as its gases' (TakeColumns).
//
// Ownership: borrows every byte it names (the log memory, or the block); they must outlive it. It may
// hold the arena the gases' arrays are to be taken from (the arrays of one download share one block),
// and the columns until they are taken. Moved, never copied (the columns go to one session).
// Threads: one worker run.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <QByteArray>

#include "data/model/Readings.h"
#include "platform/BlockArena.h"

// `count` records of `stride` bytes from `bytes`, each record's readings its first `size` bytes.
struct FlashReadingRun
{
    const std::uint8_t* bytes = nullptr;
    std::size_t count = 0;
    std::size_t stride = 0;
    std::size_t size = 0;
};

class FlashReadings
{
public:
    FlashReadings() = default;
    FlashReadings(FlashReadings&&) = default;
    FlashReadings& operator=(FlashReadings&&) = default;
    FlashReadings(const FlashReadings&) = delete;
    FlashReadings& operator=(const FlashReadings&) = delete;
    // Runs found newest first (the log memory is read from its end): the readings are the runs'
    // records in the reverse order of `newestFirst`, each run's records in memory order.
    explicit FlashReadings(std::span<const FlashReadingRun> newestFirst, BlockArenaPtr arena = {});
    // One contiguous block of readings.
    static FlashReadings Whole(const QByteArray& bytes);

    // Bytes of readings over all records.
    std::size_t Bytes() const { return m_bytes; }
    bool IsWhole() const { return m_isWhole; }
    // True when every record holds exactly `size` bytes of readings (no records: true).
    bool EveryRecordHolds(std::size_t size) const;

    // Calls `f(const FlashReadingRun&)` for every run, in recorded order (oldest first).
    template <class F> void ForEachRun(F&& f) const
    {
        if (m_isWhole) {
            f(m_whole);
            return;
        }
        for (auto it = m_runs.rbegin(); it != m_runs.rend(); ++it)
            f(*it);
    }

    // The readings in one block, in recorded order (the "DATA" block of the byte form).
    QByteArray Joined() const;

    // Where the arrays the readings are split into take their storage from (null: each its own).
    const BlockArenaPtr& Arena() const { return m_arena; }

    // The records' split into columns (SplitRecordColumns), for the parse to take.
    void SetColumns(std::vector<ReadingsPtr> columns) { m_columns = std::move(columns); }
    // The columns when there are `words` of them of `rows` words each, handed over once (the readings
    // keep none after); else none, and the parse splits the records itself. Not const in effect: the
    // columns leave the readings (one worker run parses a session's readings).
    std::vector<ReadingsPtr> TakeColumns(std::size_t words, std::size_t rows) const;

private:
    std::span<const FlashReadingRun> m_runs; // newest first
    FlashReadingRun m_whole;                 // the contiguous form's one run
    bool m_isWhole = false;
    std::size_t m_bytes = 0;
    std::optional<std::size_t> m_recordSize; // of the runs' records, when they all hold the same
    bool m_mixedRecords = false;
    BlockArenaPtr m_arena;
    mutable std::vector<ReadingsPtr> m_columns; // taken by TakeColumns
};

// The records of the runs (found newest first, as FlashReadings takes them) split into one array per
// word of a record, oldest record first: column w holds word w of every record. None when the runs hold
// no record or records of more than one size. The arrays come from `arena` while it has room.
std::vector<ReadingsPtr> SplitRecordColumns(std::span<const FlashReadingRun> newestFirst,
                                            const BlockArenaPtr& arena);
