#include "data/logs/LogWorker5400SortRecord.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/LargeBlocks.h"

namespace {

QByteArray ToBytes(FlashRecordReader::Record record)
{
    return QByteArray(reinterpret_cast<const char*>(record.data()), qsizetype(record.size()));
}

// The block name of a record type; empty for a type that is not filed under a name. The names are
// literals, so a record filed costs no allocation for its name.
QString RecordName(std::uint8_t type)
{
    switch (type) {
    case FlashRecordReader::UserInfo:
        return QStringLiteral("USER_INFO");
    case FlashRecordReader::LelSetup:
        return QStringLiteral("LEL_SETUP");
    case FlashRecordReader::PeakLevels:
        return QStringLiteral("PEAK_LEVELS");
    case FlashRecordReader::ChannelSetup:
        return QStringLiteral("CHANNEL_SETUP");
    case FlashRecordReader::SessionStamp:
        return QStringLiteral("SESSION_STAMP");
    default:
        return {};
    }
}

constexpr std::size_t kStampChannelCount = 26; // byte of the session stamp

// Copies `count` records of Words + 1 bytes (words, then the type byte) to `to` without their type bytes.
// A size known when compiled makes each copy a few moves instead of a call. Every record but the last
// is copied as Wide bytes (Words rounded up to 8 or 16) where that stays within the next record on
// both sides: one wide move instead of several, its extra bytes (this record's type byte and the next
// record's first bytes) written where the next record's words go at once after. The last is copied
// exactly, so nothing outside the records and their destination is read or written.
template <std::size_t Words>
void CopyRecordWords(std::uint8_t* to, const std::uint8_t* from, std::size_t count)
{
    constexpr std::size_t Wide = Words <= 8 ? 8 : (Words <= 16 ? 16 : Words);
    constexpr bool overlap = Words != 0 && Wide <= 2 * Words; // the next record covers the extra bytes
    std::size_t i = 0;
    if constexpr (overlap)
        for (; i + 1 < count; ++i, to += Words, from += Words + 1)
            std::memcpy(to, from, Wide);
    for (; i < count; ++i, to += Words, from += Words + 1)
        std::memcpy(to, from, Words);
}

using CopyRecords = void (*)(std::uint8_t*, const std::uint8_t*, std::size_t);

// By data record type (0-31): the copy of records of type x 2 word bytes.
template <std::size_t... Types>
constexpr std::array<CopyRecords, sizeof...(Types)> MakeCopies(std::index_sequence<Types...>)
{
    return {&CopyRecordWords<Types * 2>...};
}
constexpr auto kCopyByType = MakeCopies(std::make_index_sequence<FlashRecordReader::LastDataType + 1>());

} // namespace

LogWorker5400Readings::LogWorker5400Readings(std::size_t capacity)
    : m_bytes(static_cast<std::uint8_t*>(capacity >= largeblocks::kLargeBytes
                                             ? largeblocks::Allocate(capacity)
                                             : ::operator new(std::max<std::size_t>(capacity, 1)))),
      m_capacity(capacity), m_front(capacity)
{
}

LogWorker5400Readings::~LogWorker5400Readings()
{
    if (m_capacity >= largeblocks::kLargeBytes)
        largeblocks::Free(m_bytes, m_capacity);
    else
        ::operator delete(m_bytes);
}

void LogWorker5400Readings::PrependRun(FlashRecordReader::DataRun run)
{
    const std::size_t count = run.Count();
    const std::size_t words = run.length - 1;
    m_front -= count * words;
    kCopyByType[words / 2](m_bytes + m_front, run.bytes.data(), count);
}

LogWorker5400Session::LogWorker5400Session(LogWorker5400Readings& readings, std::size_t readingsLimit)
    : m_readings(readings), m_limit(readingsLimit), m_end(readings.Front())
{
}

void LogWorker5400Session::Begin()
{
    m_records.RemoveAllBlocks();
    m_events.RemoveAllBlocks();
    m_end = m_readings.Front();
    m_readingsCut = false;
}

FileMan LogWorker5400Session::Finish()
{
    // The records' blocks become the container's (moved, not copied); Begin starts the next session
    // with an empty list again.
    FileMan container = std::move(m_records);
    m_records = FileMan();
    QByteArray events;
    m_events.Serialize(events);
    container.AddBlock(QStringLiteral("EVENTS"), events);
    const std::size_t front = m_readings.Front();
    container.AddBlock(QStringLiteral("DATA"),
                       QByteArray::fromRawData(reinterpret_cast<const char*>(m_readings.At(front)),
                                               qsizetype(m_end - front)));
    return container;
}

void LogWorker5400SortRecord(LogWorker5400Session& session, FlashRecordReader& reader,
                             FlashRecordReader::Record record)
{
    if (record.empty())
        return;
    const std::uint8_t type = record.back();
    if (type <= FlashRecordReader::LastDataType) {
        session.PrependReadings(record.first(record.size() - 1));
        return;
    }
    if (type >= FlashRecordReader::FirstEventType && type <= FlashRecordReader::LastEventType) {
        session.Events().AddBlock(QStringLiteral("EVENT"), ToBytes(record));
        return;
    }
    const QString name = RecordName(type);
    if (name.isEmpty())
        return;
    session.Records().AddBlock(name, ToBytes(record));
    if (type == FlashRecordReader::SessionStamp && record.size() > kStampChannelCount)
        reader.SetChannelCount(record[kStampChannelCount]);
}

LogWorker5400Cut LogWorker5400CutSessionContainers(const QByteArray& flash, std::size_t readingsLimit,
                                                   const FlashRecordReader::FaultHandler& onFault)
{
    LogWorker5400Cut cut;
    cut.readings = std::make_unique<LogWorker5400Readings>(std::size_t(flash.size()));
    FlashRecordReader reader;
    reader.SetFaultHandler(onFault);
    reader.Open(flash);
    LogWorker5400Session session(*cut.readings, readingsLimit);
    for (auto stamp = reader.FirstSessionStamp(); stamp; stamp = reader.FirstSessionStamp()) {
        session.Begin();
        LogWorker5400SortRecord(session, reader, *stamp);
        for (;;) {
            // Nearly every record is a data record of the same type as the one before it: the rest of
            // a page's run of them goes in one step.
            if (const auto run = reader.NextDataRun()) {
                session.PrependReadings(*run);
                continue;
            }
            const auto record = reader.NextRecord();
            if (!record)
                break;
            LogWorker5400SortRecord(session, reader, *record);
        }
        cut.sessions.push_back(session.Finish());
    }
    return cut;
}

FileMan LogWorker5400CutSessions(const QByteArray& download, const QByteArray& flash,
                                 std::size_t readingsLimit, const FlashRecordReader::FaultHandler& onFault)
{
    const LogWorker5400Cut cut = LogWorker5400CutSessionContainers(flash, readingsLimit, onFault);
    FileMan outer;
    outer.AddBlock(QStringLiteral("PARAMS"), download);
    for (const FileMan& session : cut.sessions) {
        QByteArray bytes;
        session.Serialize(bytes); // a copy of the readings: the outer form owns its bytes
        outer.AddBlock(QStringLiteral("SESSION"), bytes);
    }
    return outer;
}
