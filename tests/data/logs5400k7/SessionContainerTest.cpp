// The session container that the 5400 and K7 workers build, and the parsers' byte-form entry.
#include <gtest/gtest.h>

#include "data/logs/LogWorker5400SortRecord.h"
#include "data/model/Session.h"
#include "tests/data/logs5400k7/DownloadFixture.h"

namespace {

using Stamp = FlashImageBuilder::Stamp;

QByteArray OneSessionMemory(std::uint16_t first, int rows)
{
    Stamp s;
    s.rows = std::uint32_t(rows);
    s.secondsToEnd = std::uint32_t(rows) * s.interval;
    FlashImageBuilder b;
    b.BeginSession(1).Stamp253(s).ChannelSetup({{0, 0, 0, 0, 0, 0, 0x8000}}).UserInfo("Unit");
    for (int r = 0; r < rows; ++r)
        b.Data({std::uint16_t(first + r)});
    b.Event(5, 2, 6).Event(9, 3, 6).PeakLevels({{}}).Stamp254(s);
    return b.Build();
}

QByteArray Serialized(const FileMan& f)
{
    QByteArray out;
    f.Serialize(out);
    return out;
}

} // namespace

TEST(SessionContainer, LayoutOfOneSession)
{
    const QByteArray memory = OneSessionMemory(100, 3);
    const FileMan outer = LogWorker5400CutSessions(QByteArray("download"), memory, k5400ReadingsLimit, {});
    ASSERT_EQ(outer.GetBlockCount(), 2);
    EXPECT_EQ(*outer.FindBlockData(QStringLiteral("PARAMS")), QByteArray("download"));
    FileMan session;
    ASSERT_TRUE(session.Parse(*outer.FindBlockData(QStringLiteral("SESSION"))));
    QStringList names;
    for (int i = 0; i < session.GetBlockCount(); ++i)
        names << session.GetBlockAt(i)->GetName();
    // Records in the order found (newest first), then the events and the readings.
    EXPECT_EQ(names,
              (QStringList{"SESSION_STAMP", "PEAK_LEVELS", "USER_INFO", "CHANNEL_SETUP", "EVENTS", "DATA"}));
    EXPECT_EQ(*session.FindBlockData(QStringLiteral("DATA")), QByteArray::fromHex("640065006600"));
    FileMan events;
    ASSERT_TRUE(events.Parse(*session.FindBlockData(QStringLiteral("EVENTS"))));
    ASSERT_EQ(events.CountBlocks(QStringLiteral("EVENT")), 2);
    EXPECT_EQ(events.GetBlockAt(0)->GetData(), QByteArray::fromHex("090000000346")); // the newest first
}

TEST(SessionContainer, ReadingsBeyondTheLimitDropTheOldestRecords)
{
    const QByteArray memory = OneSessionMemory(100, 5);
    const FileMan outer = LogWorker5400CutSessions(QByteArray(), memory, 5, {}); // room for two words
    FileMan session;
    ASSERT_TRUE(session.Parse(*outer.FindBlockData(QStringLiteral("SESSION"))));
    EXPECT_EQ(*session.FindBlockData(QStringLiteral("DATA")), QByteArray::fromHex("67006800"));
}

TEST(SessionContainer, EachSessionOfARunKeepsItsOwnReadings)
{
    // Three sessions, one of them past the limit: each session's readings are its own records' words,
    // read where they lie in the log memory, and the byte form holds the same containers with the
    // readings joined in "DATA" after "EVENTS".
    FlashImageBuilder b;
    for (std::uint16_t tag = 1; tag <= 3; ++tag) {
        Stamp s;
        s.rows = 2u + tag;
        s.secondsToEnd = s.rows * s.interval;
        b.BeginSession(tag).Stamp253(s);
        for (std::uint32_t r = 0; r < s.rows; ++r)
            b.Data({std::uint16_t(100 * tag + r)});
        b.PeakLevels({{}}).Stamp254(s);
    }
    const QByteArray memory = b.Build();
    LogWorker5400Cut cut = LogWorker5400CutSessionContainers(memory, 8, {}); // four words a session
    ASSERT_EQ(cut.sessions.size(), 3u);
    ASSERT_EQ(cut.readings.size(), 3u);
    EXPECT_EQ(cut.readings[0].Joined(),
              QByteArray::fromHex("2d012e012f013001")); // session 3's newest four of five
    EXPECT_EQ(cut.readings[1].Joined(), QByteArray::fromHex("c800c900ca00cb00"));
    EXPECT_EQ(cut.readings[2].Joined(), QByteArray::fromHex("640065006600"));
    EXPECT_EQ(cut.readings[0].Bytes(), 8u);
    EXPECT_EQ(cut.sessions[0].FindBlockData(QStringLiteral("DATA")), nullptr);
    const FileMan outer = LogWorker5400CutSessions(QByteArray("d"), memory, 8, {});
    ASSERT_EQ(outer.CountBlocks(QStringLiteral("SESSION")), 3);
    for (int i = 0; i < 3; ++i) {
        FileMan& session = cut.sessions[std::size_t(i)];
        session.AddBlock(QStringLiteral("DATA"), cut.readings[std::size_t(i)].Joined());
        EXPECT_EQ(*outer.FindBlockData(QStringLiteral("SESSION"), i), Serialized(session)) << i;
    }
}

TEST(SessionContainer, ByteFormParsersFindTheirSession)
{
    const QByteArray download = fixture::Download5400(OneSessionMemory(100, 3));
    FileMan parsed;
    ASSERT_TRUE(parsed.Parse(download));
    const FileMan outer = LogWorker5400CutSessions(download, *parsed.FindBlockData(QStringLiteral("FLASH")),
                                                   k5400ReadingsLimit, {});
    const boost::shared_ptr<QByteArray> bytes(new QByteArray(Serialized(outer)));
    Session session(1, QStringLiteral("Unit"), 0);
    ASSERT_TRUE(session.ParseImage5400(bytes, 0));
    EXPECT_EQ(*session.GetGas(0)->GetReadings(), (Readings{100, 101, 102}));
    EXPECT_EQ(session.GetEventCount(), 2);
    Session missing(2, QStringLiteral("Unit"), 0);
    EXPECT_FALSE(missing.ParseImage5400(bytes, 1));
    EXPECT_FALSE(missing.ParseImageK7(boost::shared_ptr<QByteArray>(new QByteArray("junk")), 0));

    const QByteArray k7 = fixture::DownloadK7(OneSessionMemory(7, 3));
    ASSERT_TRUE(parsed.Parse(k7));
    const FileMan outerK7 =
        LogWorker5400CutSessions(k7, *parsed.FindBlockData(QStringLiteral("FLASH")), kK7ReadingsLimit, {});
    Session sessionK7(1, QStringLiteral("Unit"), 0);
    ASSERT_TRUE(
        sessionK7.ParseImageK7(boost::shared_ptr<QByteArray>(new QByteArray(Serialized(outerK7))), 0));
    EXPECT_EQ(*sessionK7.GetGas(0)->GetReadings(), (Readings{7, 8, 9}));
}

TEST(SessionContainer, ReadingsLimitEndsARunOfRecordsAtTheLastOneThatFits)
{
    // Oldest first: two one-word rows, then twenty three-word rows on the same page. Newest first, the
    // limit takes whole three-word rows while they fit; the rest of the run and the older one-word rows
    // (which would fit) are dropped, so the rows kept stay whole.
    Stamp s;
    FlashImageBuilder b;
    b.BeginSession(1).Stamp253(s).Data({1}).Data({2});
    for (std::uint16_t r = 0; r < 20; ++r)
        b.Data({r, 0x100, 0x200});
    b.Stamp254(s);
    const QByteArray memory = b.Build();
    const struct
    {
        std::size_t limit;
        int rowsKept;
    } cases[] = {{0, 0}, {5, 0}, {6, 1}, {47, 7}, {48, 8}, {120, 20}, {121, 20}};
    for (const auto& c : cases) {
        const LogWorker5400Cut cut = LogWorker5400CutSessionContainers(memory, c.limit, {});
        ASSERT_EQ(cut.sessions.size(), 1u);
        QByteArray expected;
        for (int r = 20 - c.rowsKept; r < 20; ++r)
            expected += QByteArray::fromHex(QByteArray::number(r, 16).rightJustified(2, '0') + "0000010002");
        EXPECT_EQ(cut.readings[0].Joined(), expected) << c.limit;
    }
    // With room for all: the one-word rows come first.
    const LogWorker5400Cut all = LogWorker5400CutSessionContainers(memory, 124, {});
    EXPECT_EQ(all.readings[0].Joined().left(4), QByteArray::fromHex("01000200"));
}

// Runs of every data record length (0 to 31 words; several records of one type follow each other on a
// page, and runs cross pages): the readings are every record's words in recorded order, type bytes
// dropped, nothing more and nothing less.
TEST(SessionContainer, ReadingsOfRunsOfEveryRecordLength)
{
    for (int words = 0; words <= FlashRecordReader::LastDataType; ++words) {
        Stamp s;
        FlashImageBuilder b;
        b.BeginSession(1).Stamp253(s);
        QByteArray expected;
        std::uint16_t next = std::uint16_t(0x0101 * words);
        for (int record = 0; record < 40; ++record) {
            std::vector<std::uint16_t> row;
            for (int w = 0; w < words; ++w, ++next) {
                row.push_back(next);
                expected += char(next & 0xFF);
                expected += char(next >> 8);
            }
            b.Data(row);
        }
        b.Stamp254(s);
        const QByteArray memory = b.Build();
        const LogWorker5400Cut cut = LogWorker5400CutSessionContainers(memory, kK7ReadingsLimit, {});
        ASSERT_EQ(cut.sessions.size(), 1u) << words;
        EXPECT_EQ(cut.readings[0].Joined(), expected) << words << " words";
    }
}
