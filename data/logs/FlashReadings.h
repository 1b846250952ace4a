#pragma once
// The readings of one logged session where they lie: runs of data records in the log memory (each
// record its readings, then its type byte), or one contiguous block (the "DATA" block of a session
// container's byte form). The parsers split them into the gases' arrays straight from there, so the
// readings are not first gathered into a block of their own.
//
// Ownership: borrows every byte it names (the log memory, or the block); they must outlive it. It may
// hold the arena the gases' arrays are to be taken from (the arrays of one download share one block).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include <QByteArray>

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

private:
    std::span<const FlashReadingRun> m_runs; // newest first
    FlashReadingRun m_whole;                 // the contiguous form's one run
    bool m_isWhole = false;
    std::size_t m_bytes = 0;
    std::optional<std::size_t> m_recordSize; // of the runs' records, when they all hold the same
    bool m_mixedRecords = false;
    BlockArenaPtr m_arena;
};
