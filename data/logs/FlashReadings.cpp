/*
 * Describes a session's readings as runs of log-memory records or as one borrowed block, and
 * copies them into one block or splits them into one column per word. The constructor totals the
 * bytes and notes whether every non-empty run holds the same record size, which EveryRecordHolds
 * answers from. SplitRecordColumns builds the columns that SetColumns stores and TakeColumns hands
 * over once.
 */
#include "data/logs/FlashReadings.h"

#include <array>
#include <cstring>
#include <utility>

#include <boost/make_shared.hpp>

#include "data/logs/ReadingRowSplit.h"

FlashReadings::FlashReadings(std::span<const FlashReadingRun> newestFirst, BlockArenaPtr arena)
    : m_runs(newestFirst), m_arena(std::move(arena))
{
    for (const FlashReadingRun& run : m_runs) {
        m_bytes += run.count * run.size;
        // Empty runs add no bytes and neither set nor contradict the record size.
        if (run.count == 0)
            continue;
        if (!m_recordSize)
            m_recordSize = run.size;
        else if (*m_recordSize != run.size)
            m_mixedRecords = true;
    }
}

FlashReadings FlashReadings::Whole(const QByteArray& bytes)
{
    FlashReadings readings;
    readings.m_isWhole = true;
    readings.m_bytes = std::size_t(bytes.size());
    // The block becomes one run of one record whose readings and stride are the whole block.
    readings.m_whole = {reinterpret_cast<const std::uint8_t*>(bytes.constData()), 1, readings.m_bytes,
                        readings.m_bytes};
    return readings;
}

bool FlashReadings::EveryRecordHolds(std::size_t size) const
{
    if (m_isWhole)
        return m_bytes == size;
    // With no non-empty run the size stays unknown, so any size passes.
    return !m_mixedRecords && m_recordSize.value_or(size) == size;
}

QByteArray FlashReadings::Joined() const
{
    QByteArray joined(qsizetype(m_bytes), Qt::Uninitialized);
    auto* to = reinterpret_cast<std::uint8_t*>(joined.data());
    ForEachRun([&to](const FlashReadingRun& run) {
        if (run.size == 0)
            return;
        const std::uint8_t* from = run.bytes;
        for (std::size_t i = 0; i < run.count; ++i, from += run.stride, to += run.size)
            std::memcpy(to, from, run.size);
    });
    return joined;
}

std::vector<ReadingsPtr> FlashReadings::TakeColumns(std::size_t words, std::size_t rows) const
{
    // Any mismatch with what the parse asks for keeps the columns and returns none.
    if (m_columns.empty() || m_columns.size() != words || m_columns.front()->size() != rows)
        return {};
    return std::exchange(m_columns, {});
}

std::vector<ReadingsPtr> SplitRecordColumns(std::span<const FlashReadingRun> newestFirst,
                                            const BlockArenaPtr& arena)
{
    std::size_t size = 0;
    std::size_t records = 0;
    for (const FlashReadingRun& run : newestFirst) {
        if (run.count == 0)
            continue;
        if (size != 0 && run.size != size)
            return {};
        size = run.size;
        records += run.count;
    }
    // A data record holds at most 31 words.
    constexpr std::size_t kMaxWords = 31;
    const std::size_t words = size / 2;
    // `size` is the readings bytes of a record (type byte excluded): 61 is odd and refused, 62
    // gives 31 words and is kept, 64 gives 32 words and is refused.
    if (records == 0 || words == 0 || size % 2 != 0 || words > kMaxWords)
        return {};
    std::vector<ReadingsPtr> columns;
    columns.reserve(words);
    std::array<std::uint16_t*, kMaxWords> to{};
    for (std::size_t w = 0; w < words; ++w) {
        columns.push_back(boost::make_shared<Readings>(records, Readings::allocator_type(arena)));
        to[w] = columns.back()->data();
    }
    SplitRunsInto(newestFirst, words, to.data());
    return columns;
}
