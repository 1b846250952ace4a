#include "data/logs/LogWorker5400SortRecord.h"

#include <span>
#include <utility>
#include <vector>

#include <QByteArrayView>

#include "data/core/ContainerWriter.h"
#include "platform/ByteWriter.h"

namespace {

// The record's bytes, borrowed from the log memory (no copy; the cut must not outlive the memory).
QByteArray BorrowedBytes(FlashRecordReader::Record record)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(record.data()), qsizetype(record.size()));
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
constexpr std::size_t kSessionBlocks = 6;      // the five named record types and "EVENTS"

// Gives every session container its "EVENTS": a container (of the session container's version and
// kind) of one "EVENT" block per event record, each written once into the cut's one buffer, sized
// first, which the blocks borrow.
void AddEventBlocks(LogWorker5400Cut& cut, std::span<const QByteArrayView> events,
                    const std::vector<std::pair<std::size_t, std::size_t>>& spans)
{
    const QByteArrayView name("EVENT");
    const auto sessionEvents = [&](std::size_t i) {
        return events.subspan(spans[i].first, spans[i].second - spans[i].first);
    };
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < cut.sessions.size(); ++i)
        total += ContainerWriter::SameNamedBlocksSize(name, sessionEvents(i));
    ByteWriter out{std::size_t(total)};
    std::vector<std::pair<std::size_t, std::size_t>> placed; // offset and size of each container
    placed.reserve(cut.sessions.size());
    for (std::size_t i = 0; i < cut.sessions.size(); ++i) {
        const std::size_t at = out.size();
        const FileMan& session = cut.sessions[i];
        ContainerWriter::AppendSameNamedBlocks(out, session.GetVersion(), session.GetKind(), name,
                                               sessionEvents(i));
        placed.emplace_back(at, out.size() - at); // empty when it would not fit
    }
    cut.eventBlocks = out.take();
    for (std::size_t i = 0; i < cut.sessions.size(); ++i)
        cut.sessions[i].AddBlock(QStringLiteral("EVENTS"),
                                 QByteArray::fromRawData(cut.eventBlocks.constData() + placed[i].first,
                                                         qsizetype(placed[i].second)));
}

} // namespace

LogWorker5400Session::LogWorker5400Session(std::vector<FlashReadingRun>& runs,
                                           std::vector<QByteArrayView>& events, std::size_t readingsLimit)
    : m_runs(runs), m_events(events), m_limit(readingsLimit), m_firstRun(runs.size()),
      m_firstEvent(events.size())
{
}

void LogWorker5400Session::Begin()
{
    m_records.RemoveAllBlocks();
    m_records.ReserveBlocks(kSessionBlocks); // one list a session, grown no more
    m_firstRun = m_runs.size();
    m_firstEvent = m_events.size();
    m_bytes = 0;
    m_readingsCut = false;
}

FileMan LogWorker5400Session::Finish()
{
    // The records' blocks become the container's (moved, not copied); Begin starts the next session
    // with an empty list again.
    FileMan container = std::move(m_records);
    m_records = FileMan();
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
        session.AddEvent(record);
        return;
    }
    const QString name = RecordName(type);
    if (name.isEmpty())
        return;
    session.Records().AddBlock(name, BorrowedBytes(record));
    if (type == FlashRecordReader::SessionStamp && record.size() > kStampChannelCount)
        reader.SetChannelCount(record[kStampChannelCount]);
}

LogWorker5400Cut LogWorker5400CutSessionContainers(const QByteArray& flash, std::size_t readingsLimit,
                                                   const FlashRecordReader::FaultHandler& onFault)
{
    LogWorker5400Cut cut;
    // Where each session's runs and events begin and end in cut.runs and `events` (which grow while the
    // memory is read).
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::vector<std::pair<std::size_t, std::size_t>> eventSpans;
    std::vector<QByteArrayView> events;
    FlashRecordReader reader;
    reader.SetFaultHandler(onFault);
    reader.Open(flash);
    // About one run a page (a page's data records of one type go in one run), and a second one on a page
    // where an event or another record splits them (one page in 18 of a K7 log memory); more is grown
    // into, which copies every run held.
    const std::size_t pages = std::size_t(flash.size()) / FlashRecordReader::kPageSize;
    cut.runs.reserve(pages + pages / 4 + 64);
    LogWorker5400Session session(cut.runs, events, readingsLimit);
    // One block for every session's readings arrays, made before the memory is read: the readings are
    // split into it as each session is cut (SplitRecordColumns). The readings of the whole memory are
    // fewer bytes than the memory (each page's tag and CRC, each record's type byte); a session's arrays
    // start on the arena's boundary, and what does not fit goes to the heap.
    cut.readingsArena = std::make_shared<BlockArena>(pages * FlashRecordReader::kPageSize);
    // Each session's records split into columns, in the order of cut.sessions.
    std::vector<std::vector<ReadingsPtr>> columns;
    for (auto stamp = reader.FirstSessionStamp(); stamp; stamp = reader.FirstSessionStamp()) {
        session.Begin();
        LogWorker5400SortRecord(session, reader, *stamp);
        for (;;) {
            // Nearly every record is a data record of the same type as the one before it: a page's run
            // of them goes in one step. The page is loaded first for that (as NextRecord would load it,
            // with the same end when it cannot be), so its first record needs no step of its own.
            if (!reader.PageLoaded() && !reader.LoadPage())
                break;
            reader.SkipFillers(); // filed as nothing
            if (!reader.PageLoaded())
                continue;
            if (const auto run = reader.NextDataRun()) {
                session.PrependReadings(*run);
                // The whole pages of the same records below it (a session's pages between its events),
                // passed over in one step.
                if (const std::size_t pages = reader.PassWholePages(*run))
                    session.PrependWholePages(run->bytes.data() - pages * FlashRecordReader::kPageSize, pages,
                                              run->length);
                continue;
            }
            const auto record = reader.NextRecord();
            if (!record)
                break;
            LogWorker5400SortRecord(session, reader, *record);
        }
        cut.sessions.push_back(session.Finish());
        spans.emplace_back(session.FirstRun(), cut.runs.size());
        // The session's records were read just now and are still in the cache.
        columns.push_back(SplitRecordColumns(
            std::span<const FlashReadingRun>(cut.runs).subspan(session.FirstRun()), cut.readingsArena));
        eventSpans.emplace_back(session.FirstEvent(), events.size());
    }
    cut.readings.reserve(spans.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const auto [first, end] = spans[i];
        cut.readings.emplace_back(std::span<const FlashReadingRun>(cut.runs).subspan(first, end - first),
                                  cut.readingsArena);
        cut.readings.back().SetColumns(std::move(columns[i]));
    }
    AddEventBlocks(cut, events, eventSpans);
    return cut;
}

FileMan LogWorker5400CutSessions(const QByteArray& download, const QByteArray& flash,
                                 std::size_t readingsLimit, const FlashRecordReader::FaultHandler& onFault)
{
    LogWorker5400Cut cut = LogWorker5400CutSessionContainers(flash, readingsLimit, onFault);
    FileMan outer;
    outer.AddBlock(QStringLiteral("PARAMS"), download);
    for (std::size_t i = 0; i < cut.sessions.size(); ++i) {
        FileMan& session = cut.sessions[i];
        session.AddBlock(QStringLiteral("DATA"), cut.readings[i].Joined());
        QByteArray bytes;
        session.Serialize(bytes);
        outer.AddBlock(QStringLiteral("SESSION"), bytes);
    }
    return outer;
}
