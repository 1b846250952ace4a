#include "data/logs/LogWorker5400SortRecord.h"

#include <cstring>

namespace {

QByteArray ToBytes(FlashRecordReader::Record record)
{
    return QByteArray(reinterpret_cast<const char*>(record.data()), qsizetype(record.size()));
}

const char* RecordName(std::uint8_t type)
{
    switch (type) {
    case FlashRecordReader::UserInfo:
        return "USER_INFO";
    case FlashRecordReader::LelSetup:
        return "LEL_SETUP";
    case FlashRecordReader::PeakLevels:
        return "PEAK_LEVELS";
    case FlashRecordReader::ChannelSetup:
        return "CHANNEL_SETUP";
    case FlashRecordReader::SessionStamp:
        return "SESSION_STAMP";
    default:
        return nullptr;
    }
}

constexpr std::size_t kStampChannelCount = 26; // byte of the session stamp

} // namespace

LogWorker5400Session::LogWorker5400Session(std::size_t readingsLimit)
    : m_readings(new std::uint8_t[readingsLimit]), m_size(readingsLimit), m_front(readingsLimit)
{
}

void LogWorker5400Session::Begin()
{
    m_records.RemoveAllBlocks();
    m_events.RemoveAllBlocks();
    m_front = m_size;
    m_readingsCut = false;
}

void LogWorker5400Session::PrependReadings(FlashRecordReader::Record words)
{
    if (m_readingsCut)
        return; // an older record than one already dropped: dropped too, so rows stay whole
    if (words.size() > m_front) {
        m_readingsCut = true;
        return;
    }
    m_front -= words.size();
    if (!words.empty())
        std::memcpy(m_readings.get() + m_front, words.data(), words.size());
}

QByteArray LogWorker5400Session::Finish()
{
    ContainerWriter container = m_records.Writer();
    container.AddBlock(QStringLiteral("EVENTS"), m_events.Writer());
    const std::uint8_t* readings = m_readings.get() + m_front;
    const std::size_t size = m_size - m_front;
    container.AddBlock(QStringLiteral("DATA"), size,
                       [readings, size](ByteSink& sink) { return sink.Write(readings, size); });
    QByteArray out;
    container.Write(out);
    return out;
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
    const char* name = RecordName(type);
    if (!name)
        return;
    session.Records().AddBlock(QString::fromLatin1(name), ToBytes(record));
    if (type == FlashRecordReader::SessionStamp && record.size() > kStampChannelCount)
        reader.SetChannelCount(record[kStampChannelCount]);
}

FileMan LogWorker5400CutSessions(const QByteArray& download, const QByteArray& flash,
                                 std::size_t readingsLimit, const FlashRecordReader::FaultHandler& onFault)
{
    FileMan outer;
    outer.AddBlock(QStringLiteral("PARAMS"), download);

    FlashRecordReader reader;
    reader.SetFaultHandler(onFault);
    reader.Open(flash);
    LogWorker5400Session session(readingsLimit);
    for (auto stamp = reader.FirstSessionStamp(); stamp; stamp = reader.FirstSessionStamp()) {
        session.Begin();
        LogWorker5400SortRecord(session, reader, *stamp);
        while (const auto record = reader.NextRecord())
            LogWorker5400SortRecord(session, reader, *record);
        outer.AddBlock(QStringLiteral("SESSION"), session.Finish());
    }
    return outer;
}
