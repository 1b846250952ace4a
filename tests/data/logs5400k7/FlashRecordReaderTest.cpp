// The page and record reader of the 5400 and K7/Tlm/NX log memories.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "data/core/Crc16.h"
#include "data/logs/FlashRecordReader.h"
#include "tests/data/logs5400k7/FlashImageBuilder.h"

namespace {

using Fault = FlashRecordReader::Fault;
using Stamp = FlashImageBuilder::Stamp;

QByteArray Bytes(FlashRecordReader::Record r)
{
    return QByteArray(reinterpret_cast<const char*>(r.data()), qsizetype(r.size()));
}

struct FaultLog
{
    std::vector<std::pair<Fault, std::size_t>> faults;
    FlashRecordReader::FaultHandler Handler()
    {
        return [this](Fault f, std::size_t page) { faults.emplace_back(f, page); };
    }
};

// Reads every session: per session the type bytes of its records in the order read.
std::vector<std::vector<int>> ReadSessions(const QByteArray& memory, FaultLog* log = nullptr)
{
    FlashRecordReader reader;
    if (log)
        reader.SetFaultHandler(log->Handler());
    reader.Open(memory);
    std::vector<std::vector<int>> sessions;
    for (auto stamp = reader.FirstSessionStamp(); stamp; stamp = reader.FirstSessionStamp()) {
        reader.SetChannelCount((*stamp)[26]);
        std::vector<int> types{stamp->back()};
        while (auto record = reader.NextRecord())
            types.push_back(record->back());
        sessions.push_back(types);
    }
    return sessions;
}

// One session of one channel: start stamp, channel set-up, three data rows, an event, peaks, stamp.
void OneSession(FlashImageBuilder& b, std::uint16_t tag, std::uint16_t first = 100)
{
    Stamp s;
    s.rows = 3;
    b.BeginSession(tag)
        .Stamp253(s)
        .ChannelSetup({{1, 2, 3, 4, 5, 6, 0x8000}})
        .Data({first})
        .Data({std::uint16_t(first + 1)})
        .Event(20, 4, 0)
        .Data({std::uint16_t(first + 2)})
        .PeakLevels({{}})
        .Stamp254(s);
}

const std::vector<int> kOneSessionTypes{254, 251, 1, 64, 1, 1, 252, 253};

} // namespace

TEST(FlashRecordReader, RecordLengthTable)
{
    const struct
    {
        int type;
        int channels;
        std::size_t length;
    } cases[] = {{0, 1, 1},    {1, 1, 3},   {31, 1, 63},  {32, 1, 0},    {63, 1, 0},    {64, 1, 6},
                 {127, 1, 6},  {128, 1, 1}, {248, 1, 1},  {249, 1, 129}, {250, 1, 145}, {251, 2, 29},
                 {252, 6, 85}, {252, 0, 1}, {253, 1, 29}, {254, 9, 29},  {255, 1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(FlashRecordReader::RecordLength(std::uint8_t(c.type), c.channels), c.length) << c.type;
}

// The fillers are the one-byte records that are no data record (with channels, the channel records
// are longer).
TEST(FlashRecordReader, FillersAreTheOneByteRecordsThatHoldNoData)
{
    for (int type = 0; type < 256; ++type)
        EXPECT_EQ(FlashRecordReader::IsFiller(std::uint8_t(type)),
                  type > FlashRecordReader::LastDataType &&
                      FlashRecordReader::RecordLength(std::uint8_t(type), 3) == 1)
            << type;
}

TEST(FlashRecordReader, RecordsComeBackNewestFirstWithTheirBytes)
{
    FlashImageBuilder b;
    OneSession(b, 7);
    const QByteArray memory = b.Build();
    FlashRecordReader reader;
    reader.Open(memory);
    const auto stamp = reader.FirstSessionStamp();
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->size(), 29u);
    EXPECT_EQ(reader.GetPageTag(), 7);
    reader.SetChannelCount(1);
    const auto peaks = reader.NextRecord();
    ASSERT_TRUE(peaks);
    EXPECT_EQ(peaks->size(), 15u);
    const auto data = reader.NextRecord();
    ASSERT_TRUE(data);
    EXPECT_EQ(Bytes(*data), QByteArray::fromHex("660001"));
    const auto event = reader.NextRecord();
    EXPECT_EQ(Bytes(*event), QByteArray::fromHex("140000000440"));
}

TEST(FlashRecordReader, PageTagsSeparateSessionsAndFillersArePassedOver)
{
    FlashImageBuilder b;
    OneSession(b, 1, 100);
    OneSession(b, 2, 200);
    const auto sessions = ReadSessions(b.Build());
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0], kOneSessionTypes);
    EXPECT_EQ(sessions[1], kOneSessionTypes);
}

TEST(FlashRecordReader, SessionOverSeveralPagesIsReadWhole)
{
    FlashImageBuilder b;
    Stamp s;
    b.BeginSession(3);
    for (int i = 0; i < 100; ++i) // 100 x 7 bytes: three pages
        b.Data({1, 2, 3});
    b.Stamp254(s);
    ASSERT_EQ(b.PageCount(), 3);
    const auto sessions = ReadSessions(b.Build());
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].size(), 101u);
}

TEST(FlashRecordReader, DamagedPageIsReportedSkippedAndOlderSessionsKept)
{
    FlashImageBuilder b;
    OneSession(b, 1);
    OneSession(b, 2); // page 1
    OneSession(b, 3); // page 2
    QByteArray memory = b.Build();
    FlashImageBuilder::BreakCrc(memory, 1);
    FaultLog log;
    const auto sessions = ReadSessions(memory, &log);
    ASSERT_EQ(sessions.size(), 2u); // the sessions of pages 2 and 0
    ASSERT_EQ(log.faults.size(), 1u);
    EXPECT_EQ(log.faults[0], std::make_pair(Fault::BadCrc, std::size_t(256)));
}

// Pages are checked in batches as they are read (from the end of the memory): damaged pages at the
// edges of the batches and inside them are each reported once, in reading order, and only they are
// skipped.
TEST(FlashRecordReader, DamagedPagesAmongManyAreEachFoundOnce)
{
    FlashImageBuilder b;
    for (std::uint16_t tag = 1; tag <= 80; ++tag)
        OneSession(b, tag); // page tag - 1
    QByteArray memory = b.Build();
    const std::vector<std::size_t> broken{79, 48, 47, 30, 16, 15, 1, 0}; // reading order
    for (const std::size_t page : broken)
        FlashImageBuilder::BreakCrc(memory, int(page));
    FaultLog log;
    const auto sessions = ReadSessions(memory, &log);
    EXPECT_EQ(sessions.size(), 80u - broken.size());
    ASSERT_EQ(log.faults.size(), broken.size());
    for (std::size_t i = 0; i < broken.size(); ++i)
        EXPECT_EQ(log.faults[i], std::make_pair(Fault::BadCrc, broken[i] * 256)) << i;
}

TEST(FlashRecordReader, OnePageWithBadCrcGivesNoSession)
{
    FlashImageBuilder b;
    OneSession(b, 1);
    QByteArray memory = b.Build();
    FlashImageBuilder::BreakCrc(memory, 0);
    FaultLog log;
    EXPECT_TRUE(ReadSessions(memory, &log).empty());
    EXPECT_EQ(log.faults.size(), 1u);
}

TEST(FlashRecordReader, DamageInsideASessionEndsItAndTheRestIsNotTakenForAnother)
{
    FlashImageBuilder b;
    OneSession(b, 1); // page 0
    Stamp s;
    b.BeginSession(2);
    for (int i = 0; i < 100; ++i) // pages 1-3
        b.Data({1, 2, 3});
    b.Stamp254(s);
    QByteArray memory = b.Build();
    FlashImageBuilder::BreakCrc(memory, 2);
    FaultLog log;
    const auto sessions = ReadSessions(memory, &log);
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_LT(sessions[0].size(), 101u); // page 3 only
    EXPECT_EQ(sessions[1], kOneSessionTypes);
}

TEST(FlashRecordReader, ErasedPagesAreSkippedWithoutReport)
{
    FlashImageBuilder b;
    OneSession(b, 1);
    QByteArray memory = b.Build() + QByteArray(512, char(0xFF));
    FaultLog log;
    EXPECT_EQ(ReadSessions(memory, &log).size(), 1u);
    EXPECT_TRUE(log.faults.empty());
}

TEST(FlashRecordReader, BadRecordsSkipTheRestOfTheirPage)
{
    const struct
    {
        const char* name;
        std::uint8_t type; // put in the filler of the newest page, above its records
        int offset;
        Fault fault;
    } cases[] = {{"unknown type", 40, 251, Fault::UnknownEntry},
                 {"user info longer than what is left of the page", 249, 110, Fault::RecordOverrun}};
    for (const auto& c : cases) {
        FlashImageBuilder b;
        OneSession(b, 1); // page 0
        OneSession(b, 2); // page 1
        QByteArray memory = b.Build();
        // The bad type is met before the newest page's stamp, so that session is lost.
        FlashImageBuilder::Poke(memory, 1, c.offset, QByteArray(1, char(c.type)));
        FaultLog log;
        const auto sessions = ReadSessions(memory, &log);
        EXPECT_EQ(sessions.size(), 1u) << c.name;
        ASSERT_EQ(log.faults.size(), 1u) << c.name;
        EXPECT_EQ(log.faults[0], std::make_pair(c.fault, std::size_t(256))) << c.name;
    }
}

TEST(FlashRecordReader, PartialFinalPageIsDroppedAndReported)
{
    FlashImageBuilder b;
    OneSession(b, 1);
    FaultLog log;
    EXPECT_EQ(ReadSessions(b.Build() + QByteArray(44, '\x12'), &log).size(), 1u);
    ASSERT_EQ(log.faults.size(), 1u);
    EXPECT_EQ(log.faults[0], std::make_pair(Fault::PartialPage, std::size_t(256)));
}

TEST(FlashRecordReader, EmptyOrShortMemoryHasNoSession)
{
    EXPECT_TRUE(ReadSessions(QByteArray()).empty());
    EXPECT_TRUE(ReadSessions(QByteArray(255, '\0')).empty());
}

TEST(FlashRecordReader, StoredPageCrcVerifies)
{
    QByteArray page(256, '\x33');
    auto span = std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(page.data()), 256);
    EXPECT_FALSE(FlashRecordReader::PageCrcMatches(span));
    FlashRecordReader::StorePageCrc(span);
    EXPECT_TRUE(FlashRecordReader::PageCrcMatches(span));
}

TEST(FlashRecordReader, PageCrcIsTheAugmentedFormsCrc)
{
    QByteArray page(256, '\0');
    for (int i = 0; i < 256; ++i)
        page[i] = char((i * 73 + 11) & 0xFF);
    auto span = std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(page.data()), 256);
    FlashRecordReader::StorePageCrc(span);
    const std::uint16_t augmented = Crc16Finish(Crc16Update(0, span.data(), 254));
    EXPECT_EQ(std::uint8_t(page[254]), augmented & 0xFF);
    EXPECT_EQ(std::uint8_t(page[255]), augmented >> 8);
}

namespace {

// What one read gives: the record's bytes (empty for none), the position after it and why none came.
struct Step
{
    QByteArray record;
    std::size_t position = 0;
    FlashRecordReader::End end = FlashRecordReader::End::None;
    bool operator==(const Step&) const = default;
};

// Every session read record by record, or with the data records taken in runs (each run given back as
// the records NextRecord would have given, newest first); with `skipFillers` too, each page is loaded
// first and its fillers passed over, as the cut of a log memory reads it (no step for a filler then);
// with `wholePages` too, the whole pages of the same records below a run are passed over as the cut
// passes them (PassWholePages). The faults go to `log`.
std::vector<Step> ReadSteps(const QByteArray& memory, bool runs, FaultLog& log, bool skipFillers = false,
                            bool wholePages = false)
{
    FlashRecordReader reader;
    reader.SetFaultHandler(log.Handler());
    reader.Open(memory);
    std::vector<Step> steps;
    for (auto stamp = reader.FirstSessionStamp(); stamp; stamp = reader.FirstSessionStamp()) {
        reader.SetChannelCount((*stamp)[26]);
        steps.push_back({Bytes(*stamp), reader.GetPosition(), reader.LastEnd()});
        for (;;) {
            if (skipFillers) {
                if (!reader.PageLoaded() && !reader.LoadPage()) {
                    steps.push_back({QByteArray(), reader.GetPosition(), reader.LastEnd()});
                    break;
                }
                reader.SkipFillers();
                if (!reader.PageLoaded())
                    continue;
            }
            if (runs) {
                if (const auto run = reader.NextDataRun()) {
                    const std::size_t count = run->Count();
                    EXPECT_EQ(count * run->length, run->bytes.size());
                    for (std::size_t i = count; i-- > 0;)
                        steps.push_back({Bytes(run->bytes.subspan(i * run->length, run->length)),
                                         reader.GetPosition() + i * run->length, reader.LastEnd()});
                    const std::size_t pages = wholePages ? reader.PassWholePages(*run) : 0;
                    for (std::size_t p = pages; p-- > 0;) {
                        const std::size_t page = reader.GetPosition() + p * FlashRecordReader::kPageSize;
                        for (std::size_t i = count; i-- > 0;) {
                            const std::size_t at = page + i * run->length;
                            steps.push_back(
                                {memory.mid(qsizetype(at), qsizetype(run->length)), at, reader.LastEnd()});
                        }
                    }
                    continue;
                }
            }
            const auto record = reader.NextRecord();
            steps.push_back({record ? Bytes(*record) : QByteArray(), reader.GetPosition(), reader.LastEnd()});
            if (!record)
                break;
        }
    }
    return steps;
}

} // namespace

TEST(FlashRecordReader, DataRunsGiveWhatNextRecordGivesOneByOne)
{
    const auto uniform = [](FlashImageBuilder& b) {
        b.BeginSession(1).Stamp253({});
        for (int i = 0; i < 120; ++i) // 36 rows a page
            b.Data({std::uint16_t(i), 2, 3});
        b.Stamp254({});
    };
    const auto twoUniform = [](FlashImageBuilder& b) {
        for (std::uint16_t tag : {1, 2}) {
            b.BeginSession(tag).Stamp253({});
            for (int i = 0; i < 120; ++i)
                b.Data({std::uint16_t(i + tag), 2, 3});
            b.Stamp254({});
        }
    };
    const auto mixed = [](FlashImageBuilder& b) {
        OneSession(b, 4);
        b.BeginSession(5).Stamp253({}).ChannelSetup({{1, 2, 3, 4, 5, 6, 7}});
        for (int i = 0; i < 90; ++i) {
            if (i % 17 == 3)
                b.Event(std::uint32_t(i), 1, 0);
            if (i % 23 == 5)
                b.Data(std::vector<std::uint16_t>(31, std::uint16_t(i))); // the longest data record
            else if (i % 11 == 0)
                b.Data(std::vector<std::uint16_t>{}); // a data record without words
            else
                b.Data({std::uint16_t(i), std::uint16_t(i % 3 ? 7 : 8)});
        }
        b.PeakLevels({{}}).Stamp254({});
    };
    const struct
    {
        const char* name;
        void (*build)(FlashImageBuilder&);
        void (*damage)(QByteArray&);
    } cases[] = {
        {"one kind of record over pages", uniform, [](QByteArray&) {}},
        {"mixed records, events and sessions", mixed, [](QByteArray&) {}},
        {"a page with a bad CRC", uniform, [](QByteArray& m) { FlashImageBuilder::BreakCrc(m, 1); }},
        {"a data record longer than what is left of its page", uniform,
         [](QByteArray& m) { FlashImageBuilder::Poke(m, 1, 13, QByteArray(1, '\x1F')); }},
        {"an unknown type inside a run", uniform,
         [](QByteArray& m) { FlashImageBuilder::Poke(m, 2, 6 + 7 * 20, QByteArray(1, '\x28')); }},
        {"another data type inside a run", mixed,
         [](QByteArray& m) { FlashImageBuilder::Poke(m, 2, 4 + 5 * 10, QByteArray(1, '\x01')); }},
        {"two sessions of whole pages one after the other", twoUniform, [](QByteArray&) {}},
        {"a page of another session's tag among whole pages of records", uniform,
         [](QByteArray& m) { FlashImageBuilder::Poke(m, 1, 252, QByteArray(1, '\x09')); }},
        {"an erased page among whole pages", uniform,
         [](QByteArray& m) { m.replace(256, 256, QByteArray(256, char(0xFF))); }},
        {"another data type at a page's first record", uniform,
         [](QByteArray& m) { FlashImageBuilder::Poke(m, 1, 6, QByteArray(1, '\x01')); }},
        {"another data type at a full page's last record", uniform,
         [](QByteArray& m) { FlashImageBuilder::Poke(m, 1, 251, QByteArray(1, '\x02')); }},
    };
    std::size_t fillerSteps = 0;
    for (const auto& c : cases) {
        FlashImageBuilder b;
        c.build(b);
        QByteArray memory = b.Build();
        c.damage(memory);
        FaultLog oneByOne, inRuns;
        const std::vector<Step> expected = ReadSteps(memory, false, oneByOne);
        EXPECT_EQ(ReadSteps(memory, true, inRuns), expected) << c.name;
        EXPECT_EQ(inRuns.faults, oneByOne.faults) << c.name;
        EXPECT_GT(expected.size(), 20u) << c.name;
        // Loading each page first and passing over its fillers leaves out only the fillers' steps.
        std::vector<Step> withoutFillers;
        for (const Step& step : expected)
            if (step.record.size() != 1 || !FlashRecordReader::IsFiller(std::uint8_t(step.record[0])))
                withoutFillers.push_back(step);
        fillerSteps += expected.size() - withoutFillers.size();
        FaultLog skipping;
        EXPECT_EQ(ReadSteps(memory, true, skipping, true), withoutFillers) << c.name;
        EXPECT_EQ(skipping.faults, oneByOne.faults) << c.name;
        // Passing over the whole pages below a run in one step gives the same.
        FaultLog wholePages;
        EXPECT_EQ(ReadSteps(memory, true, wholePages, true, true), withoutFillers) << c.name;
        EXPECT_EQ(wholePages.faults, oneByOne.faults) << c.name;
    }
    EXPECT_GT(fillerSteps, 20u); // pages of the fixtures end in fillers
}
