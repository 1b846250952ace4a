#include "data/logs/FlashReadings.h"

#include <cstring>
#include <utility>

FlashReadings::FlashReadings(std::span<const FlashReadingRun> newestFirst, BlockArenaPtr arena)
    : m_runs(newestFirst), m_arena(std::move(arena))
{
    for (const FlashReadingRun& run : m_runs) {
        m_bytes += run.count * run.size;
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
    readings.m_whole = {reinterpret_cast<const std::uint8_t*>(bytes.constData()), 1, readings.m_bytes,
                        readings.m_bytes};
    return readings;
}

bool FlashReadings::EveryRecordHolds(std::size_t size) const
{
    if (m_isWhole)
        return m_bytes == size;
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
