// Rules shared by the 5400 and K7/Tlm/NX log parsers.
#include <gtest/gtest.h>

#include "data/core/ParameterFields.h"
#include "data/logs/ParseImage5400Rules.h"
#include "data/logs/ParseImageK7.h"
#include "data/logs/QR5400SystemEntries.h"

TEST(FlashParseRules, VersionTextsAreReadAsExactDecimals)
{
    const struct
    {
        const char* text;
        int number;
    } cases[] = {{"1.05", 105}, {"1.13", 113}, {"2.5", 250}, {"3", 300},  {" 1.137", 113},  {"0.07", 7},
                 {".5", 50},    {"abc", 0},    {"", 0},      {"V1.2", 0}, {"999999", 65535}};
    for (const auto& c : cases)
        EXPECT_EQ(VersionTextToNumber(QString::fromLatin1(c.text)), c.number) << c.text;
}

TEST(FlashParseRules, LeadingDigitsOf5400Firmware)
{
    const struct
    {
        const char* text;
        int number;
    } cases[] = {{"1.13", 1}, {"113a", 113}, {" 42", 42}, {"", 0}, {"V2", 0}, {"1234567", 65535}};
    for (const auto& c : cases)
        EXPECT_EQ(LeadingDigitsValue(QString::fromLatin1(c.text)), c.number) << c.text;
}

TEST(FlashParseRules, ReadingRowsAndTheRowCount)
{
    const struct
    {
        const char* name;
        int dataBytes;
        int gases;
        std::uint32_t stampRows;
        std::size_t read;
        std::uint32_t rowCount;
    } cases[] = {
        {"exactly the stamp's rows", 3 * 2 * 2, 2, 3, 3, 2},
        {"more rows than the stamp", 4 * 2 * 2, 2, 3, 3, 3},
        {"fewer rows than the stamp", 2 * 2 * 2, 2, 5, 2, 1},
        {"a partial last row is not read", 2 * 2 * 2 + 3, 2, 5, 2, 1},
        {"partial row after the stamp's rows", 3 * 2 * 2 + 1, 2, 3, 3, 3},
        {"empty data", 0, 2, 3, 0, 0},
        {"no gases", 12, 0, 3, 0, 0},
        {"stamp of no rows", 8, 2, 0, 0, 0},
    };
    for (const auto& c : cases) {
        QByteArray data;
        for (int i = 0; i < c.dataBytes; ++i)
            data += char(i);
        const ReadingRows rows = SplitReadingRows(data, c.gases, c.stampRows);
        EXPECT_EQ(rows.rowCount, c.rowCount) << c.name;
        ASSERT_EQ(rows.perGas.size(), std::size_t(c.gases)) << c.name;
        for (const auto& g : rows.perGas)
            EXPECT_EQ(g->size(), c.read) << c.name;
    }
    // Words are little-endian, one per gas per row.
    const ReadingRows rows = SplitReadingRows(QByteArray::fromHex("0100020003000400"), 2, 2);
    EXPECT_EQ(*rows.perGas[0], (Readings{1, 3}));
    EXPECT_EQ(*rows.perGas[1], (Readings{2, 4}));
}

// Every gas count (those split with a row size known when compiled and the others), at any alignment
// of the data: gas g's word r is row r's word g.
TEST(FlashParseRules, ReadingRowsSplitPerGasAtEveryGasCount)
{
    for (int gases = 1; gases <= 13; ++gases) {
        for (const int misalign : {0, 1}) {
            const std::uint32_t rows = 37;
            QByteArray data(misalign, char(0x55));
            for (std::uint32_t r = 0; r < rows; ++r)
                for (int g = 0; g < gases; ++g) {
                    const int word = 0x1234 + int(r) * 0x101 + g * 0x3F;
                    data += char(word & 0xFF);
                    data += char(word >> 8);
                }
            data += char(0x77); // a partial row, never read
            const QByteArray rowsOnly =
                QByteArray::fromRawData(data.constData() + misalign, data.size() - misalign);
            const ReadingRows split = SplitReadingRows(rowsOnly, gases, rows);
            ASSERT_EQ(split.perGas.size(), std::size_t(gases));
            EXPECT_EQ(split.rowCount, rows) << gases;
            for (int g = 0; g < gases; ++g) {
                Readings expected;
                for (std::uint32_t r = 0; r < rows; ++r)
                    expected.push_back(std::uint16_t(0x1234 + int(r) * 0x101 + g * 0x3F));
                EXPECT_EQ(*split.perGas[std::size_t(g)], expected) << gases << " gases, gas " << g;
            }
        }
    }
}

// Readings split straight from runs of data records in the log memory (each record its words, then
// its type byte; runs apart, as on separate pages) give what the readings joined into one block give:
// every gas count, one row a record (split in place, eight records a step for three gases) and records
// that are not one row each (joined first), with the stamp's rows ending the reading mid-run.
TEST(FlashParseRules, ReadingRowsFromRecordsInTheLogMemory)
{
    const std::vector<std::size_t> runSizes{1, 7, 8, 9, 36, 17, 3, 16};
    for (int gases = 1; gases <= 13; ++gases) {
        for (const int recordWords : {gases, 1, gases + 1}) {
            QByteArray memory;
            std::vector<std::pair<int, std::size_t>> places; // (offset, records) in recorded order
            int word = 0x0101;
            for (const std::size_t count : runSizes) {
                memory += QByteArray(5, char(0xEE)); // what lies between runs
                places.emplace_back(int(memory.size()), count);
                for (std::size_t r = 0; r < count; ++r) {
                    for (int w = 0; w < recordWords; ++w, word += 0x0203) {
                        memory += char(word & 0xFF);
                        memory += char((word >> 8) & 0xFF);
                    }
                    memory += char(recordWords); // the type byte
                }
            }
            memory += QByteArray(5, char(0xEE));
            const auto* base = reinterpret_cast<const std::uint8_t*>(memory.constData());
            std::vector<FlashReadingRun> newestFirst;
            for (auto it = places.rbegin(); it != places.rend(); ++it)
                newestFirst.push_back({base + it->first, it->second, std::size_t(recordWords) * 2 + 1,
                                       std::size_t(recordWords) * 2});
            const FlashReadings readings(newestFirst);
            const QByteArray joined = readings.Joined();
            ASSERT_EQ(std::size_t(joined.size()), readings.Bytes());
            const std::uint32_t allRows = std::uint32_t(readings.Bytes() / (2 * std::size_t(gases)));
            for (const std::uint32_t stampRows : {allRows, allRows + 4, allRows / 2 + 3, 12u, 0u}) {
                const ReadingRows inPlace = SplitReadingRows(readings, gases, stampRows);
                const ReadingRows fromBlock = SplitReadingRows(joined, gases, stampRows);
                EXPECT_EQ(inPlace.rowCount, fromBlock.rowCount) << gases << " " << recordWords;
                ASSERT_EQ(inPlace.perGas.size(), std::size_t(gases));
                for (int g = 0; g < gases; ++g)
                    EXPECT_EQ(*inPlace.perGas[std::size_t(g)], *fromBlock.perGas[std::size_t(g)])
                        << gases << " gases, " << recordWords << " words a record, " << stampRows
                        << " rows, gas " << g;
            }
        }
    }
    // The joined readings are the records' words in recorded order, type bytes dropped.
    const QByteArray memory = QByteArray::fromHex("0100020001ee0300040001");
    const auto* base = reinterpret_cast<const std::uint8_t*>(memory.constData());
    const std::vector<FlashReadingRun> newestFirst{{base + 6, 1, 5, 4}, {base, 1, 5, 4}};
    EXPECT_EQ(FlashReadings(newestFirst).Joined(), QByteArray::fromHex("0100020003000400"));
    EXPECT_EQ(FlashReadings().Bytes(), 0u);
    EXPECT_TRUE(SplitReadingRows(FlashReadings(), 3, 10).perGas[2]->empty());
}

// The cut splits each session's records into columns (one per word of a record) as it reads them: a
// parse whose rows are the records, every one of them read, takes those arrays as its gases' (once);
// any other parse (another gas count, fewer rows in the stamp, a second parse of the same readings)
// splits the records itself. Either way each gas gets what the readings joined into one block give.
TEST(FlashParseRules, RecordColumnsOfTheCutAreTakenOnlyWhenEveryRecordIsOneRowRead)
{
    const std::vector<std::size_t> runSizes{1, 7, 8, 9, 36, 17, 3, 16};
    for (int recordWords = 1; recordWords <= 13; ++recordWords) {
        QByteArray memory;
        std::vector<std::pair<int, std::size_t>> places; // (offset, records) in recorded order
        int word = 0x0101;
        for (const std::size_t count : runSizes) {
            memory += QByteArray(5, char(0xEE));
            places.emplace_back(int(memory.size()), count);
            for (std::size_t r = 0; r < count; ++r) {
                for (int w = 0; w < recordWords; ++w, word += 0x0203) {
                    memory += char(word & 0xFF);
                    memory += char((word >> 8) & 0xFF);
                }
                memory += char(recordWords);
            }
        }
        const auto* base = reinterpret_cast<const std::uint8_t*>(memory.constData());
        std::vector<FlashReadingRun> newestFirst;
        for (auto it = places.rbegin(); it != places.rend(); ++it)
            newestFirst.push_back({base + it->first, it->second, std::size_t(recordWords) * 2 + 1,
                                   std::size_t(recordWords) * 2});
        const std::uint32_t records = 97; // the sum of runSizes
        for (const int gases : {recordWords, recordWords + 1, 1}) {
            for (const std::uint32_t stampRows : {records, records + 4, records - 1, 12u, 0u}) {
                FlashReadings readings(newestFirst);
                const std::vector<ReadingsPtr> columns = SplitRecordColumns(newestFirst, {});
                ASSERT_EQ(columns.size(), std::size_t(recordWords));
                readings.SetColumns(columns);
                const QByteArray joined = readings.Joined();
                for (const bool first : {true, false}) {
                    const ReadingRows split = SplitReadingRows(readings, gases, stampRows);
                    const ReadingRows fromBlock = SplitReadingRows(joined, gases, stampRows);
                    EXPECT_EQ(split.rowCount, fromBlock.rowCount);
                    ASSERT_EQ(split.perGas.size(), std::size_t(gases));
                    const bool taken = first && gases == recordWords && stampRows >= records;
                    for (int g = 0; g < gases; ++g) {
                        const ReadingsPtr& got = split.perGas[std::size_t(g)];
                        EXPECT_EQ(*got, *fromBlock.perGas[std::size_t(g)])
                            << recordWords << " words a record, " << gases << " gases, " << stampRows
                            << " rows, first parse " << first << ", gas " << g;
                        EXPECT_EQ(std::size_t(g) < columns.size() && got == columns[std::size_t(g)], taken)
                            << recordWords << " words a record, " << gases << " gases, " << stampRows
                            << " rows, first parse " << first << ", gas " << g;
                    }
                }
            }
        }
    }
    // Records of two sizes give no columns; neither do no records.
    const QByteArray memory = QByteArray::fromHex("0100020002ee030001");
    const auto* base = reinterpret_cast<const std::uint8_t*>(memory.constData());
    const std::vector<FlashReadingRun> mixed{{base + 6, 1, 3, 2}, {base, 1, 5, 4}};
    EXPECT_TRUE(SplitRecordColumns(mixed, {}).empty());
    EXPECT_TRUE(SplitRecordColumns({}, {}).empty());
}

// Three gases a record (one channel, temperature and volts: the common K7 session), split in steps of
// sixteen and eight rows with the rest taken again: every run length up to 50 records, from records
// (type byte after each row) and from one block, gives each gas its own words in recorded order.
TEST(FlashParseRules, ThreeGasRowsAtEveryRunLength)
{
    const auto word = [](std::size_t r, int g) {
        return std::uint16_t(0x0102 + r * 0x0305 + std::size_t(g) * 0x4000);
    };
    for (std::size_t rows = 0; rows <= 50; ++rows) {
        QByteArray records(3, char(0xEE)); // what lies before the run
        QByteArray block;
        for (std::size_t r = 0; r < rows; ++r) {
            for (int g = 0; g < 3; ++g) {
                const std::uint16_t w = word(r, g);
                records += char(w & 0xFF);
                records += char(w >> 8);
                block += char(w & 0xFF);
                block += char(w >> 8);
            }
            records += char(3); // the type byte
        }
        records += QByteArray(3, char(0xEE));
        const FlashReadingRun run{reinterpret_cast<const std::uint8_t*>(records.constData()) + 3, rows, 7, 6};
        const FlashReadings fromRecords(std::span<const FlashReadingRun>(&run, rows != 0 ? 1 : 0));
        for (const FlashReadings* readings : {&fromRecords, static_cast<const FlashReadings*>(nullptr)}) {
            const ReadingRows split = readings ? SplitReadingRows(*readings, 3, std::uint32_t(rows))
                                               : SplitReadingRows(block, 3, std::uint32_t(rows));
            ASSERT_EQ(split.perGas.size(), 3u);
            for (int g = 0; g < 3; ++g) {
                Readings expected;
                for (std::size_t r = 0; r < rows; ++r)
                    expected.push_back(word(r, g));
                EXPECT_EQ(*split.perGas[std::size_t(g)], expected)
                    << rows << " rows, gas " << g << (readings ? " from records" : " from a block");
            }
        }
    }
}

TEST(FlashParseRules, ChannelEventsStayOnTheirChannel)
{
    // Channel 0: no gas (absent or not logged); channel 1: three traces from gas 0; channel 2: one trace,
    // gas 3.
    const std::vector<ChannelTraces> channels{{-1, 0}, {0, 3}, {3, 1}};
    const struct
    {
        int kind, code, gas;
    } cases[] = {{1, 4, 1}, {1, 5, 2},  {1, 33, 0}, {1, 0, 0},  {2, 4, 3},
                 {2, 5, 3}, {2, 33, 3}, {0, 4, -1}, {3, 0, -1}, {5, 1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(ChannelEventGasIndex(channels, c.kind, c.code), c.gas) << c.kind << "/" << c.code;
}

TEST(FlashParseRules, WhichChannelEventsAsk)
{
    // Traces on channels 0 and 2 (gases 0 and 1), none on channel 1; then a "Temp" gas: 3 gases.
    const std::vector<ChannelTraces> channels{{0, 1}, {-1, 0}, {1, 1}};
    const struct
    {
        int kind, family;
        bool asks;
    } cases[] = {{0, 6, false}, {2, 6, false}, {1, 6, true},  {3, 6, true}, {5, 6, true},
                 {0, 7, false}, {2, 7, false}, {1, 7, false}, {3, 7, true}, {5, 7, true}};
    for (const auto& c : cases)
        EXPECT_EQ(ChannelEventAsks(channels, 3, c.kind, c.family), c.asks)
            << c.kind << " family " << c.family;
}

TEST(FlashParseRules, K7SerialNumberFromTheHardwareDate)
{
    OleDateTime march2019;
    ASSERT_TRUE(march2019.setDate(2019, 3, 14));
    EXPECT_EQ(K7SerialNumber(march2019, 12345), 3912345u);
    OleDateTime december2020;
    ASSERT_TRUE(december2020.setDate(2020, 12, 1));
    EXPECT_EQ(K7SerialNumber(december2020, 7), 12000007u);
    // An invalid date counts as month -1 and year -1; the number is kept in 32 bits.
    EXPECT_EQ(K7SerialNumber(OleDateTime::invalid(), 12345), std::uint64_t(std::uint32_t(-1100000 + 12345)));
}

TEST(FlashParseRules, SessionStampStartCombinesDateAndTime)
{
    const auto pack = [](int y, int m, int d) {
        return std::uint32_t(d) << 24 | std::uint32_t(m) << 16 | std::uint32_t(y);
    };
    const auto time = [](int h, int mi, int s) {
        return std::uint32_t(h) | std::uint32_t(mi) << 8 | std::uint32_t(s) << 16;
    };
    const OleDateTime start = FlashSessionStamp::CombineStart(pack(2024, 5, 17), time(9, 30, 15));
    ASSERT_TRUE(start.isValid());
    EXPECT_EQ(start, OleDateTime(2024, 5, 17, 9, 30, 15));
    EXPECT_FALSE(FlashSessionStamp::CombineStart(pack(2024, 2, 30), time(9, 30, 15)).isValid());
    EXPECT_FALSE(FlashSessionStamp::CombineStart(pack(2024, 5, 17), time(24, 0, 0)).isValid());
}

// The start made in one conversion is the one made from the date part and the time part, each
// unpacked and checked on its own, over the edges of every field.
TEST(FlashParseRules, SessionStampStartIsThatOfItsTwoParts)
{
    const auto fromParts = [](std::uint32_t packedDate, std::uint32_t packedTime) {
        const OleDateTime date = ParameterFields::UnpackDate(packedDate);
        const OleDateTime time = ParameterFields::UnpackTime(packedTime);
        OleDateTime start = OleDateTime::invalid();
        if (date.isValid() && time.isValid() &&
            !start.setDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(),
                               time.second()))
            start = OleDateTime::invalid();
        return start;
    };
    int valid = 0;
    for (std::uint32_t year :
         {0u, 99u, 100u, 1899u, 1900u, 1999u, 2000u, 2024u, 2100u, 9999u, 10000u, 65535u})
        for (std::uint32_t month : {0u, 1u, 2u, 6u, 12u, 13u, 255u})
            for (std::uint32_t day : {0u, 1u, 28u, 29u, 30u, 31u, 32u, 255u})
                for (std::uint32_t hour : {0u, 1u, 23u, 24u, 255u})
                    for (std::uint32_t minute : {0u, 59u, 60u})
                        for (std::uint32_t second : {0u, 30u, 59u, 60u, 255u}) {
                            const std::uint32_t date = day << 24 | month << 16 | year;
                            const std::uint32_t time = hour | minute << 8 | second << 16 | 0xAB000000u;
                            const OleDateTime expected = fromParts(date, time);
                            const OleDateTime start = FlashSessionStamp::CombineStart(date, time);
                            ASSERT_EQ(start.isValid(), expected.isValid())
                                << year << '-' << month << '-' << day << ' ' << hour << ':' << minute << ':'
                                << second;
                            ASSERT_EQ(start.value(), expected.value());
                            valid += start.isValid();
                        }
    EXPECT_GT(valid, 1000); // the table reaches valid starts, not only refusals
}

TEST(FlashParseRules, RecordsOfTheWrongLengthAreRefused)
{
    QR5400SystemEntries e;
    const QByteArray stamp29(29, '\0');
    EXPECT_FALSE(e.ParseSessionStamp(nullptr));
    const QByteArray stamp28(28, '\0');
    EXPECT_FALSE(e.ParseSessionStamp(&stamp28));
    QByteArray stamp = stamp29;
    stamp[26] = 2; // two channels
    ASSERT_TRUE(e.ParseSessionStamp(&stamp));
    const QByteArray setup29(29, '\0'), setup15(15, '\0'), lel(145, '\0'), user128(128, 'x');
    EXPECT_TRUE(e.ParseChannelSetup(&setup29));
    EXPECT_FALSE(e.ParseChannelSetup(&setup15));
    EXPECT_FALSE(e.ParsePeakLevels(&setup15));
    EXPECT_TRUE(e.ParseLelSetup(&lel));
    EXPECT_FALSE(e.ParseUserInfo(&user128));
    stamp[26] = 7; // more channels than the tables hold
    ASSERT_TRUE(e.ParseSessionStamp(&stamp));
    const QByteArray setup99(99, '\0');
    EXPECT_FALSE(e.ParseChannelSetup(&setup99));
}

TEST(FlashParseRules, UserInformationOf128BytesWithoutNul)
{
    QR5400SystemEntries e;
    QByteArray record(128, 'A');
    record[0] = char(0xC3); // "é" in UTF-8 takes bytes 0-1
    record[1] = char(0xA9);
    record += char(249);
    ASSERT_TRUE(e.ParseUserInfo(&record));
    EXPECT_EQ(e.userInfo.size(), 127);
    EXPECT_EQ(e.userInfo.left(2), QString::fromUtf8("\xC3\xA9"
                                                    "A"));
    QByteArray plain(128, 'B');
    plain += char(249);
    ASSERT_TRUE(e.ParseUserInfo(&plain));
    EXPECT_EQ(e.userInfo, QString(128, QLatin1Char('B')));
}
