/*
 * Exercises Session's decoders for logger memory: BCD bytes, year codes, seven-byte Type B-D event
 * records, four-word 5300 events and sample words, and which channel events go with which gas. The
 * 5300 sample path involves the most steps. Accept5300Word turns a raw word into a stored value
 * according to the data type. Store5300Samples writes one row across all gases into sample buffers
 * that fill from the back. Grow5300Buffers adds zero words in front when a row lies past the
 * buffers. Store5300Samples needs at least as many sample buffers as gases and throws otherwise.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "data/model/Session.h"

namespace {

// A 7-byte Type B-D event record.
std::vector<std::uint8_t> BcdRecord(int code, int type, int day, int yearCode, int second, int minute,
                                    int month, int hour)
{
    // Byte 0 packs the code into the high nibble and the type into the low one (code 3 and type 14
    // give 0x3E). The second's low bit rides in bit 7 of the year byte and the rest of the second
    // in byte 3. The month's low two bits sit above the minute in byte 4, and the rest of the
    // month is in byte 5.
    return {std::uint8_t(code << 4 | type),
            std::uint8_t(day),
            std::uint8_t(yearCode | (second & 1) << 7),
            std::uint8_t(second >> 1),
            std::uint8_t(minute | (month & 3) << 6),
            std::uint8_t(month >> 2),
            std::uint8_t(hour)};
}

GasPtr GasOfType(int dataType, int sensor = 3)
{
    return GasPtr(new Gas(sensor, dataType, 60, 100, 0, 0, 0));
}

} // namespace

TEST(SessionDecoders, DecodeBcd)
{
    // The high nibble is the tens and the low nibble the units: 0x59 is 5 x 10 + 9.
    EXPECT_EQ(Session::DecodeBcd(0x59), 59);
    EXPECT_EQ(Session::DecodeBcd(0x00), 0);
    EXPECT_EQ(Session::DecodeBcd(0x10), 10);
}

TEST(SessionDecoders, YearCodes)
{
    // The top bit of the code byte is ignored, so 0x80 | 12 reads as 12. Codes 0 to 7 give 2007
    // plus the code (7 gives 2014). From 8 on, the year is 1999 plus the code (8 gives 2007, 12
    // gives 2011, 127 gives 2126).
    struct Case
    {
        std::uint8_t byte;
        int year;
    } cases[] = {{0, 2007}, {7, 2014}, {8, 2007}, {12, 2011}, {127, 2126}, {0x80 | 12, 2011}, {0x80, 2007}};
    Session s(1, QString(), 0);
    for (const auto& c : cases) {
        // The code is read at offset 1, past a leading 0xAA, and the same call also sets the
        // working year.
        const std::uint8_t image[] = {0xAA, c.byte};
        EXPECT_EQ(s.SetYearFromCode(image, 1), c.year) << int(c.byte);
        EXPECT_EQ(s.GetWorkingYear(), c.year);
    }
    const std::uint8_t image[] = {1};
    // An offset past a one-byte image gives -1.
    EXPECT_EQ(s.SetYearFromCode(image, 1), -1);
}

TEST(SessionDecoders, TypeBCDEventRecords)
{
    // By the rule above, year codes 10, 13 and 3 are 2009, 2012 and 2010. A 29 February in a year
    // without one rolls on to 1 March, while month 13 and 31 April give an invalid time instead of
    // a rolled date.
    struct Case
    {
        int yearCode, month, day;
        OleDateTime expected;
    } cases[] = {
        {10, 2, 29, OleDateTime(2009, 3, 1, 13, 45, 51)},  // 2009 has no 29 February
        {13, 2, 29, OleDateTime(2012, 2, 29, 13, 45, 51)}, // 2012 has
        {3, 12, 31, OleDateTime(2010, 12, 31, 13, 45, 51)},
        {3, 13, 1, OleDateTime::invalid()},
        {3, 4, 31, OleDateTime::invalid()},
    };
    for (const auto& c : cases) {
        Session s(1, QString(), 0);
        s.SetFamily(2);
        auto rec = BcdRecord(3, 14, c.day, c.yearCode, 51, 45, c.month, 13);
        rec.insert(rec.begin(), 0xEE); // the record at position 1
        s.AddTypeBCDEvent(rec, 1);
        ASSERT_EQ(s.GetEvents().size(), 1u);
        EventPtr e = s.GetEvent(0);
        EXPECT_EQ(e->GetCode(), 3);
        EXPECT_EQ(e->GetType(), 14);
        // The event takes its family from the session, which was set to 2 above.
        EXPECT_EQ(e->GetFamily(), 2);
        EXPECT_EQ(e->GetTime().isValid(), c.expected.isValid());
        if (c.expected.isValid()) {
            EXPECT_EQ(e->GetTime(), c.expected);
        }
        EXPECT_EQ(s.GetLoggedEventCount(), 0); // no counter changes
    }
    EXPECT_EQ(BcdRecord(3, 14, 1, 1, 0, 0, 1, 0)[0], 0x3E);
}

TEST(SessionDecoders, TypeBCDEventOutsideTheImageDoesNothing)
{
    Session s(1, QString(), 0);
    const auto rec = BcdRecord(3, 14, 1, 3, 0, 0, 1, 0);
    // A seven-byte record at offset 1 runs one byte past its end, six bytes at offset 0 are one
    // byte short, and the largest offset, whose end would wrap, reads nothing either; only the
    // full record at 0 makes an event.
    s.AddTypeBCDEvent(rec, 1);
    s.AddTypeBCDEvent(std::span<const std::uint8_t>(rec.data(), 6), 0);
    s.AddTypeBCDEvent(rec, std::size_t(-1));
    EXPECT_TRUE(s.GetEvents().empty());
    s.AddTypeBCDEvent(rec, 0);
    EXPECT_EQ(s.GetEvents().size(), 1u);
}

TEST(SessionDecoders, Add5300EventNeedsFourWords)
{
    Session s(1, QString(), 0);
    s.SetFamily(4);
    // word A = 0x0E3E 0x0A1E (code 3, type 14, hour 14, day 10, second 30); word B = 0x0020 0x0305.
    const std::uint16_t words[] = {0x0E3E, 0x0A1E, 0x0020, 0x0305, 0x1111};
    // Of the three calls, only the one given 3 makes an event; 2 and 5 make none. Word A joins the
    // first two words with the high word first, and word B joins the next two.
    s.Add5300Event(words, 2);
    EXPECT_TRUE(s.GetEvents().empty());
    s.Add5300Event(words, 5);
    EXPECT_TRUE(s.GetEvents().empty());
    s.Add5300Event(words, 3);
    ASSERT_EQ(s.GetEvents().size(), 1u);
    EXPECT_EQ(s.GetEvent(0)->GetWordA(), 0x0E3E0A1Eu);
    EXPECT_EQ(s.GetEvent(0)->GetWordB(), 0x00200305u);
    EXPECT_EQ(s.GetEvent(0)->GetTime(), OleDateTime(2005, 3, 10, 14, 32, 30));
}

TEST(SessionDecoders, Accept5300Words)
{
    // Data type 4 accepts 0xA000 to 0xC70F and stores the word minus 0xA000 (0xC70F gives 9999).
    // Type 5 accepts 50960 and up, minus 50960 (65535 gives 14575). Type 0 keeps 0 to 9999 as they
    // are; for a no-sensor first gas it instead accepts 10000 to 11502 minus 11000 (10000 gives
    // -1000) and refuses 9999. Types 1 and 3 store the word minus 32768 (24576 gives -8192). Type
    // 6 refuses.
    struct Case
    {
        int dataType;
        bool noSensorFirst;
        std::uint16_t word;
        bool accepted;
        std::int16_t value;
    } cases[] = {
        {4, false, 0xA005, true, 5},    {4, false, 0x9FFF, false, 0}, {4, false, 0xC70F, true, 9999},
        {4, false, 0xC710, false, 0},   {5, false, 50960, true, 0},   {5, false, 65535, true, 14575},
        {5, false, 50959, false, 0},    {0, false, 9999, true, 9999}, {0, false, 10000, false, 0},
        {3, false, 24576, true, -8192}, {1, false, 32767, true, -1},  {2, false, 24575, false, 0},
        {0, true, 10000, true, -1000},  {0, true, 11502, true, 502},  {0, true, 11503, false, 0},
        {0, true, 9999, false, 0},      {6, false, 5, false, 0},
    };
    for (const auto& c : cases) {
        // For a refused word only the result is checked; its value is not compared.
        std::uint16_t v = 0;
        EXPECT_EQ(Session::Accept5300Word(c.word, c.dataType, c.noSensorFirst, v), c.accepted)
            << c.dataType << " " << c.word;
        if (c.accepted) {
            EXPECT_EQ(std::int16_t(v), c.value) << c.dataType << " " << c.word;
        }
    }
}

TEST(SessionDecoders, ChannelEventFitsGasByDataTypeAndCode)
{
    struct Case
    {
        int dataType;
        int code;
        bool fits;
    } cases[] = {
        {4, 4, true}, {3, 4, false}, {5, 4, false},                // STEL alarm: the STEL trace only
        {5, 5, true}, {4, 5, false}, {0, 5, false},                // TWA alarm: the TWA trace only
        {0, 0, true}, {3, 3, true},  {4, 3, false}, {5, 0, false}, // codes 0-3: reading traces
        {0, 6, true}, {4, 9, true},  {5, 6, false},                // codes 6 and above: every trace but TWA
    };
    for (const auto& c : cases)
        EXPECT_EQ(Session::ChannelEventFitsGas(c.dataType, c.code), c.fits) << c.dataType << " " << c.code;
}

TEST(SessionDecoders, Store5300SamplesFromTheBack)
{
    Session s(1, QString(), 0);
    s.SetFamily(4);
    s.AddGas(GasOfType(0, 0), 1000); // no-sensor first gas
    s.AddGas(GasOfType(4), 1000);
    // One buffer per gas, each 100 words long; rows are stored from the back, so row 0 goes to
    // index 99.
    s.AddSampleBuffer(100);
    s.AddSampleBuffer(100);

    const std::uint16_t row0[] = {10001, 0xA007};
    // Row 0 from the words at position 0: 10001 on the no-sensor first gas is 10001 - 11000 =
    // -999, and 0xA007 on the type 4 gas is 7.
    EXPECT_TRUE(s.Store5300Samples(row0, 0, 0));
    EXPECT_EQ(s.GetSampleBuffer(0)->at(99), std::uint16_t(-999));
    EXPECT_EQ(s.GetSampleBuffer(1)->at(99), 7);

    const std::uint16_t row150[] = {0xEEEE, 11005, 0xA001, 0};
    // Row 150 lies past 100 words, so both buffers grow to 200 with zero words in front. Row 0
    // moves to index 199, and row 150 lands at 199 - 150 = 49. The words start at position 1, so
    // 0xEEEE is skipped: 11005 gives 5 and 0xA001 gives 1.
    EXPECT_TRUE(s.Store5300Samples(row150, 1, 150));
    EXPECT_EQ(s.GetSampleBuffer(0)->size(), 200u);
    EXPECT_EQ(s.GetSampleBuffer(1)->size(), 200u);
    EXPECT_EQ(s.GetSampleBuffer(0)->at(49), 5);
    EXPECT_EQ(s.GetSampleBuffer(1)->at(49), 1);
    EXPECT_EQ(s.GetSampleBuffer(0)->at(199), std::uint16_t(-999)); // row 0 stays the last word
    EXPECT_EQ(s.GetSampleBuffer(0)->at(0), 0);

    // A refused word leaves its place; the others are still stored.
    const std::uint16_t bad[] = {11503, 0xA009};
    // Row 1 is index 198: the first gas's place keeps its 0 and the second gas gets 9.
    EXPECT_FALSE(s.Store5300Samples(bad, 0, 1));
    EXPECT_EQ(s.GetSampleBuffer(0)->at(198), 0);
    EXPECT_EQ(s.GetSampleBuffer(1)->at(198), 9);

    // Positions outside the stream.
    EXPECT_FALSE(s.Store5300Samples(bad, -1, 0));
    // Position 1 leaves one word for two gases, and neither this call nor the one at -1 stores
    // anything, as the last two words of buffer 0 show.
    EXPECT_FALSE(s.Store5300Samples(bad, 1, 0));
    EXPECT_EQ(s.GetSampleBuffer(0)->lastWords(2), (Readings{0, std::uint16_t(-999)}));
}

TEST(SessionDecoders, Store5300SamplesNeedsGasesAndBuffers)
{
    const std::uint16_t words[] = {1, 2, 3};
    Session none(1, QString(), 0);
    // With no gas, with gases but no buffer, or with fewer buffers than gases, the call throws
    // std::invalid_argument instead of returning false.
    EXPECT_THROW(none.Store5300Samples(words, 0, 0), std::invalid_argument);
    Session noBuffer(1, QString(), 0);
    noBuffer.AddGas(GasOfType(0), 1000);
    EXPECT_THROW(noBuffer.Store5300Samples(words, 0, 0), std::invalid_argument);
    Session fewBuffers(1, QString(), 0);
    fewBuffers.AddGas(GasOfType(0), 1000);
    fewBuffers.AddGas(GasOfType(0), 1000);
    fewBuffers.AddSampleBuffer(10);
    EXPECT_THROW(fewBuffers.Store5300Samples(words, 0, 0), std::invalid_argument);
}

TEST(SessionDecoders, GrowingPutsZeroWordsInFront)
{
    Session s(1, QString(), 0);
    SampleBufferPtr b = s.AddSampleBuffer(2);
    b->set(0, 5);
    b->set(1, 6);
    // Growing adds 100 zero words in front, so 2 words become 102 and the old words move to
    // indexes 100 and 101; words() shows the same order as at().
    s.Grow5300Buffers();
    ASSERT_EQ(b->size(), 102u);
    EXPECT_EQ(b->at(0), 0);
    EXPECT_EQ(b->at(100), 5);
    EXPECT_EQ(b->at(101), 6);
    EXPECT_EQ(b->words().size(), 102u);
    EXPECT_EQ(b->words()[100], 5);
}
