// Gas storage: the gas container of the session container and the older archive form.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include <boost/make_shared.hpp>

#include "data/core/BlockCopier.h"
#include "data/core/ContainerView.h"
#include "data/model/FamilyCodes.h"
#include "data/model/Gas.h"
#include "data/model/ModelTime.h"
#include "data/model/SSNEventsBlock.h"
#include "data/model/SSNGasInfoBlock.h"
#include "platform/ArchiveStream.h"
#include "platform/ByteReader.h"
#include "platform/LargeBlocks.h"

namespace {

constexpr QLatin1String kInfoBlock("GasInfoBlock");
constexpr QLatin1String kReadingsBlock("GasReadingsBlock");
constexpr QLatin1String kEventBlock("GasEventBlock");

// Every word in order, 2 bytes little-endian: one bulk write of the array on a little-endian machine.
bool WriteWords(ByteSink& sink, const Readings& words)
{
    if constexpr (std::endian::native == std::endian::little) {
        return sink.Write(words.data(), words.size() * sizeof(std::uint16_t));
    } else {
        std::array<std::uint8_t, 8192> chunk;
        for (std::size_t i = 0; i < words.size();) {
            const std::size_t n = std::min(words.size() - i, chunk.size() / 2);
            for (std::size_t k = 0; k < n; ++k) {
                chunk[2 * k] = std::uint8_t(words[i + k] & 0xFF);
                chunk[2 * k + 1] = std::uint8_t(words[i + k] >> 8);
            }
            if (!sink.Write(chunk.data(), 2 * n))
                return false;
            i += n;
        }
        return true;
    }
}

// The little-endian words of `block` (length / 2 of them: an odd trailing byte carries no word) as a
// new array, each word written into it once: the array is made at its capacity without being zeroed,
// its pages made present in one call (largeblocks::Populate), and the words appended. From memory,
// words at an even address on a little-endian machine go in one bulk copy; otherwise, and from a file,
// through a small buffer that stays in the processor's cache, a few thousand words at a time. Null
// when `copier` cannot read the block.
ReadingsPtr WordsFromBlock(QByteArrayView block, const BlockCopier* copier)
{
    const std::size_t n = std::size_t(block.size()) / 2;
    const ReadingsPtr words = boost::make_shared<Readings>();
    words->reserve(n);
    largeblocks::Populate(words->data(), n * sizeof(std::uint16_t));
    if constexpr (std::endian::native == std::endian::little) {
        if (!copier && reinterpret_cast<std::uintptr_t>(block.data()) % alignof(std::uint16_t) == 0) {
            const auto* aligned = reinterpret_cast<const std::uint16_t*>(block.data());
            words->assign(aligned, aligned + n); // within the capacity: no new allocation
            return words;
        }
    }
    const MemoryBlockCopier memory;
    const BlockCopier& from = copier ? *copier : memory;
    std::array<std::uint16_t, 16384> chunk; // 32 KiB
    for (std::size_t i = 0; i < n;) {
        const std::size_t k = std::min(n - i, chunk.size());
        if (!from.Copy(block.sliced(qsizetype(2 * i), qsizetype(2 * k)), chunk.data()))
            return ReadingsPtr();
        if constexpr (std::endian::native != std::endian::little) {
            for (std::size_t j = 0; j < k; ++j)
                chunk[j] = std::uint16_t((chunk[j] >> 8) | (chunk[j] << 8));
        }
        words->insert(words->end(), chunk.data(), chunk.data() + k);
        i += k;
    }
    return words;
}

} // namespace

ContainerWriter Gas::StorageWriter() const
{
    // Version byte: the gas's family (low 8 bits); kind 0.
    ContainerWriter container{std::uint8_t(m_family & 0xFF)};
    QByteArray bytes;
    WriteInfoBlock(bytes);
    container.AddBlock(kInfoBlock, bytes);
    const ReadingsPtr words = m_readings ? m_readings : ReadingsPtr(new Readings);
    container.AddBlock(kReadingsBlock, std::uint64_t(words->size()) * 2,
                       [words](ByteSink& sink) { return WriteWords(sink, *words); });
    WriteEventBlock(bytes);
    container.AddBlock(kEventBlock, bytes);
    return container;
}

bool Gas::SaveToBlock(QByteArray& out) const
{
    return StorageWriter().Write(out);
}

bool Gas::WriteInfoBlock(QByteArray& out) const
{
    SSNGasInfoBlock r;
    r.sensorCode = std::uint8_t(m_sensorCode);
    r.dataType = std::uint8_t(m_dataType);
    r.start = ModelTime::StoredValue(m_start);
    r.end = ModelTime::StoredValue(m_end);
    r.logInterval = std::uint16_t(m_logInterval);
    r.decimalPlaces = std::uint8_t(m_decimalPlaces);
    r.highPeakValue = m_peakHigh;
    r.highPeakSeconds = m_peakHighSeconds;
    r.lowPeakValue = m_peakLow;
    r.lowPeakSeconds = m_peakLowSeconds;
    r.highNonLatchingAlarm = m_highNonLatching;
    r.highLatchingAlarm = m_highLatching;
    r.lowNonLatchingAlarm = m_lowNonLatching;
    r.lowLatchingAlarm = m_lowLatching;
    r.range = m_range;
    r.unitsCode = std::uint16_t(m_unitsCode);
    r.family = std::uint32_t(m_family);
    TextToBytes(m_originText, r.originText.data(), int(r.originText.size()));
    TextToBytes(m_storedName, r.storedName.data(), int(r.storedName.size()));
    r.serialWord = m_serialWord;
    r.noSensor = m_noSensor ? 1 : 0;
    r.extraFlag = std::uint8_t(m_extraFlag);
    r.familyByte = std::uint8_t(m_family);
    r.joined = std::uint8_t(m_joined);
    r.joinedSampleTotal = std::uint32_t(m_joinedSampleTotal);
    r.joinedSampleCount = std::uint32_t(m_joinedSampleCount);
    return r.ToBytes(out);
}

bool Gas::WriteReadingsBlock(QByteArray& out) const
{
    // Every word in order, 2 bytes little-endian; no count.
    const Readings empty;
    const Readings& words = m_readings ? *m_readings : empty;
    QByteArray bytes(qsizetype(words.size() * 2), Qt::Uninitialized);
    MemorySink sink(bytes.data(), std::size_t(bytes.size()));
    WriteWords(sink, words);
    out = std::move(bytes);
    return true;
}

bool Gas::WriteEventBlock(QByteArray& out) const
{
    return SSNEventsBlock::FromEvents(m_events).ToBytes(out);
}

bool Gas::LoadFromBlock(QByteArrayView bytes, int kind, const BlockCopier* copier)
{
    // Read in place: the blocks are borrowed from `bytes`, only the readings are copied.
    ContainerView container;
    if (!container.Parse(bytes))
        return false;
    QByteArrayView infoView, readingsView, eventsView;
    if (!container.FindBlockData(kInfoBlock, infoView) ||
        !container.FindBlockData(kReadingsBlock, readingsView) ||
        !container.FindBlockData(kEventBlock, eventsView))
        return false;
    const QByteArray info = ContainerView::Borrow(infoView);
    const QByteArray events = ContainerView::Borrow(eventsView);
    // Check the records before anything of the gas changes.
    SSNGasInfoBlock infoCheck;
    SSNEventsBlock eventCheck;
    if (!infoCheck.FromBytes(info) || infoCheck.decimalPlaces > kMaxDecimalPlaces ||
        !eventCheck.FromBytesOfKind(events, kind))
        return false;

    // The readings are read before anything of the gas changes too: a copier reading a file can fail.
    const ReadingsPtr words = WordsFromBlock(readingsView, copier);
    if (!words)
        return false;

    m_family = FamilyFromStored(container.GetVersion());
    ClearEvents();
    if (!ReadInfoBlock(info))
        return false;
    m_readings = words;
    ForgetTimeline();
    return ReadEventBlock(events, kind);
}

bool Gas::ReadInfoBlock(const QByteArray& block)
{
    SSNGasInfoBlock r;
    if (!r.FromBytes(block) || r.decimalPlaces > kMaxDecimalPlaces)
        return false; // a places byte past any scale: a damaged record
    m_sensorCode = r.sensorCode;
    m_dataType = r.dataType;
    m_start = ModelTime::DateFromStoredValue(r.start);
    m_end = ModelTime::DateFromStoredValue(r.end);
    m_logInterval = r.logInterval;
    SetDecimalPlaces(r.decimalPlaces);
    m_peakHigh = r.highPeakValue;
    m_peakHighSeconds = r.highPeakSeconds;
    m_peakLow = r.lowPeakValue;
    m_peakLowSeconds = r.lowPeakSeconds;
    m_highNonLatching = r.highNonLatchingAlarm;
    m_highLatching = r.highLatchingAlarm;
    m_lowNonLatching = r.lowNonLatchingAlarm;
    m_lowLatching = r.lowLatchingAlarm;
    m_range = r.range;
    m_unitsCode = r.unitsCode;
    m_originText = TextFromBytes(r.originText.data(), int(r.originText.size()));
    m_storedName = TextFromBytes(r.storedName.data(), int(r.storedName.size()));
    m_serialWord = r.serialWord;
    m_noSensor = (r.noSensor & 1) != 0;
    m_extraFlag = r.extraFlag;
    m_family = FamilyFromStored(r.familyByte); // the 32-bit family field is not read
    m_joined = r.joined;
    m_joinedSampleTotal = int(r.joinedSampleTotal);
    m_joinedSampleCount = int(r.joinedSampleCount);
    return true;
}

bool Gas::ReadReadingsBlock(const QByteArray& block)
{
    // length / 2 words; an odd trailing byte carries no word. The word count is taken from the
    // block's length, so the copy stays inside it.
    m_readings = WordsFromBlock(block, nullptr); // from memory: never null
    ForgetTimeline();
    return true;
}

bool Gas::ReadEventBlock(const QByteArray& block, int kind)
{
    std::vector<EventPtr> events;
    if (!SSNEventsBlock::ReadEvents(block, kind, m_family, events))
        return false;
    for (const EventPtr& event : events)
        AddEvent(event);
    return true;
}

void Gas::Serialize(ArchiveStream& ar)
{
    const int w = m_formatVersion;
    m_sensorCode = ar.u8();
    m_noSensor = m_sensorCode == 0;
    m_dataType = ar.u8();
    m_start = ar.dateFields();
    m_end = ar.dateFields();
    m_logInterval = ar.u16();
    const int places = ar.u8();
    if (places > kMaxDecimalPlaces)
        throw ArchiveStream::Exception("archive: decimal places past any scale");
    SetDecimalPlaces(places);
    m_peakHigh = ar.i16();
    m_peakHighSeconds = ar.u32();
    if (w >= 4) {
        m_peakLow = ar.i16();
        m_peakLowSeconds = ar.u32();
    }
    m_highLatching = ar.u16();
    m_highNonLatching = ar.u16();
    m_lowLatching = ar.u16();
    m_lowNonLatching = ar.u16();
    m_range = ar.u16();
    m_unitsCode = ar.u8();
    m_family = int(ar.u32());

    ClearEvents();
    const int events = w < 14 ? ar.u8() : ar.u16();
    for (int i = 0; i < events; ++i) {
        const std::uint32_t a = ar.u32();
        const std::uint32_t b = ar.u32();
        AddEvent(EventPtr(new Event(a, b, m_family)));
    }
    const std::uint32_t count = ar.u32();
    const std::vector<std::uint16_t> words = ar.words(count); // checked against the bytes left
    if (!m_readings)
        m_readings.reset(new Readings);
    m_readings->insert(m_readings->end(), words.begin(), words.end());
    ForgetTimeline();

    m_timeOffset = ar.date();
    m_extraFlag = ar.u16();
    if (w >= 3)
        m_originText = ar.zeroTerminatedText();
    m_archiveLinearValues.clear();
    if (w > 8) {
        for (int i = 0; i < 25; ++i)
            m_archiveLinearValues.push_back(ar.f64());
        m_serialWord = ar.u32();
        m_archiveLinearWord = ar.u32();
    }
    if (w > 9) {
        for (int i = 0; i < 6; ++i)
            m_archiveLinearValues.push_back(ar.f64());
    }
    if (w > 10)
        m_storedName = ar.zeroTerminatedText();
    if (w > 12) {
        m_joined = ar.u16() & 1;
        m_joinedSampleTotal = int(ar.u32());
        m_joinedSampleCount = int(ar.u32());
    }
}
