/*
 * Tests that each session record type reads its fields from fixed, packed little-endian byte
 * offsets and writes them back unchanged. Each test builds a buffer with MarkerBytes, parses it
 * with FromBytes, and checks fields against ValueAt, SameBytes or Bits taken at the same offsets.
 * RoundTrip then checks that ToBytes reproduces the input. The tests also cover older, shorter
 * layouts, and check that input of a rejected length returns false while leaving the record's
 * earlier field values in place.
 */
#include <gtest/gtest.h>

#include "data/model/SSNEventsBlock.h"
#include "data/model/SSNGasInfoBlock.h"
#include "data/model/SSNGraphOptionsBlock.h"
#include "data/model/SSNGraphTraceBlocks.h"
#include "data/model/SSNInfoBlock.h"
#include "data/model/SSNJoinedSessionBlock.h"
#include "data/model/SSNLinearParamsBlock.h"
#include "data/model/SSNQuickInfoBlock.h"
#include "data/model/SSNT90Block.h"
#include "data/model/SSNUnitInfoBlock.h"
#include "tests/data/model/RecordFixture.h"

namespace {

// Serializes through ToBytes. A false return is recorded as a non-fatal failure, but the buffer is
// still returned, so comparing it with the input checks both the success flag and the bytes.
template <class Record> QByteArray RoundTrip(const Record& r)
{
    QByteArray out;
    EXPECT_TRUE(r.ToBytes(out));
    return out;
}

} // namespace

// The full form packs every field with no padding: 2+2+100+8+8+100+500+8+500+20+500 bytes reach
// offset 1748, where modified sits, and the flag byte follows at 1749.
TEST(SessionRecords, InfoBlockFieldsAndSizes)
{
    const QByteArray bytes = MarkerBytes(SSNInfoBlock::kSize);
    SSNInfoBlock r;
    ASSERT_TRUE(r.FromBytes(bytes));
    EXPECT_EQ(r.alarmCount, ValueAt<std::uint16_t>(bytes, 0));
    EXPECT_EQ(r.errorFlags, ValueAt<std::uint16_t>(bytes, 2));
    EXPECT_TRUE(SameBytes(r.logName, bytes, 4, 100));
    EXPECT_EQ(Bits(r.startTime), ValueAt<std::uint64_t>(bytes, 104));
    EXPECT_EQ(Bits(r.endTime), ValueAt<std::uint64_t>(bytes, 112));
    EXPECT_TRUE(SameBytes(r.originalLogName, bytes, 120, 100));
    EXPECT_TRUE(SameBytes(r.parentLogFile, bytes, 220, 500));
    EXPECT_EQ(Bits(r.createdTime), ValueAt<std::uint64_t>(bytes, 720));
    EXPECT_TRUE(SameBytes(r.sessionName, bytes, 728, 500));
    EXPECT_TRUE(SameBytes(r.softwareVersion, bytes, 1228, 20));
    EXPECT_TRUE(SameBytes(r.userMessage, bytes, 1248, 500));
    EXPECT_EQ(r.modified, std::uint8_t(bytes[1748]));
    EXPECT_EQ(r.linearisationFlag, std::uint8_t(bytes[1749]));
    EXPECT_EQ(RoundTrip(r), bytes);

    // The older 1749-byte form reads the linearisation flag as 0.
    SSNInfoBlock older;
    // Seeding the flag with 9 shows that a 1749-byte read actively clears it rather than leaving
    // the old value.
    older.linearisationFlag = 9;
    ASSERT_TRUE(older.FromBytes(bytes.left(1749)));
    EXPECT_EQ(older.linearisationFlag, 0);
    EXPECT_EQ(older.modified, std::uint8_t(bytes[1748]));
    // Writing always emits the flag byte, so a 1749-byte input comes back as 1750 bytes ending in
    // a zero.
    EXPECT_EQ(RoundTrip(older), bytes.left(1749) + QByteArray(1, '\0'));

    // Shorter blocks are refused and change nothing.
    SSNInfoBlock refused;
    // A 1748-byte buffer ends before the modified byte, so it is refused, and the sentinel 77 must
    // survive the failed read.
    refused.alarmCount = 77;
    EXPECT_FALSE(refused.FromBytes(bytes.left(1748)));
    EXPECT_EQ(refused.alarmCount, 77);
}

// Sizes 1751 and 2000 are accepted, yet the flag still reads 0 even though byte 1749 is 1. Only an
// exact length of 1750 yields the stored flag.
TEST(SessionRecords, InfoBlockTakesTheLinearisationFlagOnlyFromA1750ByteBlock)
{
    struct Case
    {
        int size;
        int flag;
    } cases[] = {{1749, 0}, {1750, 1}, {1751, 0}, {2000, 0}};
    for (const auto& c : cases) {
        QByteArray bytes = MarkerBytes(c.size);
        // A 1749-byte buffer has no index 1749, so only the longer sizes get the flag byte set.
        if (c.size > 1749)
            bytes[1749] = 1;
        SSNInfoBlock r;
        r.linearisationFlag = 9;
        ASSERT_TRUE(r.FromBytes(bytes)) << c.size;
        EXPECT_EQ(r.linearisationFlag, c.flag) << c.size;
        // The modified byte at 1748 is read the same way for every accepted size.
        EXPECT_EQ(r.modified, std::uint8_t(bytes[1748])) << c.size;
    }
}

// The newer form stores the serial as two 32-bit words at 2 and 6. That shifts every later field 4
// bytes further than in the older form, for example instrumentName at 12 versus 8 and typeByte at
// 117 versus 113.
TEST(SessionRecords, UnitInfoBothForms)
{
    const QByteArray bytes = MarkerBytes(SSNUnitInfoBlockSessVer16::kSize);
    SSNUnitInfoBlockSessVer16 r;
    ASSERT_TRUE(r.FromBytes(bytes));
    EXPECT_EQ(r.family, ValueAt<std::uint16_t>(bytes, 0));
    EXPECT_EQ(r.serialLow, ValueAt<std::uint32_t>(bytes, 2));
    EXPECT_EQ(r.serialHigh, ValueAt<std::uint32_t>(bytes, 6));
    EXPECT_EQ(r.firmwareVersion, ValueAt<std::uint16_t>(bytes, 10));
    EXPECT_TRUE(SameBytes(r.instrumentName, bytes, 12, 100));
    EXPECT_EQ(r.unitInfoFlag, std::uint8_t(bytes[112]));
    // calibrationYear starts at the odd offset 113, so fields are read unaligned.
    EXPECT_EQ(r.calibrationYear, ValueAt<std::uint16_t>(bytes, 113));
    EXPECT_EQ(r.calibrationMonth, std::uint8_t(bytes[115]));
    EXPECT_EQ(r.calibrationDay, std::uint8_t(bytes[116]));
    EXPECT_EQ(r.typeByte, ValueAt<std::uint16_t>(bytes, 117));
    EXPECT_EQ(RoundTrip(r), bytes);
    SSNUnitInfoBlockSessVer16 shortOne;
    // typeByte spans 117..118, so a 118-byte buffer is one byte short and must be refused.
    EXPECT_FALSE(shortOne.FromBytes(bytes.left(118)));

    const QByteArray old = MarkerBytes(SSNUnitInfoBlock::kSize, 3);
    SSNUnitInfoBlock o;
    ASSERT_TRUE(o.FromBytes(old));
    EXPECT_EQ(o.family, ValueAt<std::uint16_t>(old, 0));
    EXPECT_EQ(o.serialNumber, ValueAt<std::uint32_t>(old, 2));
    EXPECT_EQ(o.firmwareVersion, ValueAt<std::uint16_t>(old, 6));
    EXPECT_TRUE(SameBytes(o.instrumentName, old, 8, 100));
    EXPECT_EQ(o.unitInfoFlag, std::uint8_t(old[108]));
    EXPECT_EQ(o.calibrationYear, ValueAt<std::uint16_t>(old, 109));
    EXPECT_EQ(o.calibrationMonth, std::uint8_t(old[111]));
    EXPECT_EQ(o.calibrationDay, std::uint8_t(old[112]));
    EXPECT_EQ(o.typeByte, ValueAt<std::uint16_t>(old, 113));
    SSNUnitInfoBlock oldShort;
    // Here typeByte spans 113..114, so 114 bytes is one byte short.
    EXPECT_FALSE(oldShort.FromBytes(old.left(114)));
}

// V1 entries are 12 bytes (code 2, type 2, time 8), so 24 bytes give 2 entries. V0 entries are two
// 32-bit words (8 bytes), so the same 24 bytes give 3.
TEST(SessionRecords, EventsBlockSizeRules)
{
    const QByteArray bytes = MarkerBytes(24);
    SSNEventsBlock r;
    ASSERT_TRUE(r.FromBytesV1(bytes));
    ASSERT_EQ(r.eventsV1.size(), 2u);
    EXPECT_EQ(r.eventsV1[1].code, ValueAt<std::uint16_t>(bytes, 12));
    EXPECT_EQ(r.eventsV1[1].type, ValueAt<std::uint16_t>(bytes, 14));
    EXPECT_EQ(Bits(r.eventsV1[1].time), ValueAt<std::uint64_t>(bytes, 16));
    EXPECT_EQ(RoundTrip(r), bytes);

    // Parsing V0 into the same record fills eventsV0 while the earlier eventsV1 list stays in
    // place, which the later size checks rely on.
    ASSERT_TRUE(r.FromBytesV0(bytes));
    ASSERT_EQ(r.eventsV0.size(), 3u);
    EXPECT_EQ(r.eventsV0[2].wordA, ValueAt<std::uint32_t>(bytes, 16));
    EXPECT_EQ(r.eventsV0[2].wordB, ValueAt<std::uint32_t>(bytes, 20));

    // 20 bytes is neither a multiple of 12 nor of 8, so both reads refuse, and both lists keep
    // their earlier sizes.
    EXPECT_FALSE(r.FromBytesV0(bytes.left(20)));
    EXPECT_FALSE(r.FromBytesV1(bytes.left(20)));
    EXPECT_EQ(r.eventsV0.size(), 3u); // unchanged
    EXPECT_EQ(r.eventsV1.size(), 2u);

    // Zero bytes is a valid V1 block of zero events, not an error.
    ASSERT_TRUE(r.FromBytesV1(QByteArray()));
    EXPECT_TRUE(r.eventsV1.empty());
}

// Each entry is 104 bytes: a 100-byte name followed by a signed 32-bit number at offset 100.
TEST(SessionRecords, JoinedSessionBlock)
{
    const QByteArray bytes = MarkerBytes(2 * 104);
    SSNJoinedSessionBlock r;
    ASSERT_TRUE(r.FromBytes(bytes));
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_TRUE(SameBytes(r.entries[1].name, bytes, 104, 100));
    // The name array has an element past the 100 copied bytes, and it reads as 0.
    EXPECT_EQ(r.entries[1].name[100], 0);
    EXPECT_EQ(r.entries[1].number, ValueAt<std::int32_t>(bytes, 204));
    EXPECT_EQ(RoundTrip(r), bytes);

    // Here a trailing partial entry is dropped rather than refused: 105 bytes give 1 entry, and
    // 103 bytes give an empty, accepted list.
    ASSERT_TRUE(r.FromBytes(bytes.left(105)));
    EXPECT_EQ(r.entries.size(), 1u);
    ASSERT_TRUE(r.FromBytes(bytes.left(103)));
    EXPECT_TRUE(r.entries.empty());
}

// The full form has a 4-byte serialWord at 649, ending at 665. The older form stores a 2-byte
// serial there, so every later field sits 2 bytes lower and that form ends at 663.
TEST(SessionRecords, GasInfoBothForms)
{
    const QByteArray bytes = MarkerBytes(SSNGasInfoBlock::kSize);
    SSNGasInfoBlock r;
    ASSERT_TRUE(r.FromBytes(bytes));
    EXPECT_EQ(r.sensorCode, std::uint8_t(bytes[0]));
    EXPECT_EQ(r.dataType, std::uint8_t(bytes[1]));
    EXPECT_EQ(Bits(r.start), ValueAt<std::uint64_t>(bytes, 2));
    EXPECT_EQ(Bits(r.end), ValueAt<std::uint64_t>(bytes, 10));
    EXPECT_EQ(r.logInterval, ValueAt<std::uint16_t>(bytes, 18));
    EXPECT_EQ(r.decimalPlaces, std::uint8_t(bytes[20]));
    EXPECT_EQ(r.highPeakValue, ValueAt<std::int16_t>(bytes, 21));
    EXPECT_EQ(r.highPeakSeconds, ValueAt<std::uint32_t>(bytes, 23));
    EXPECT_EQ(r.lowPeakValue, ValueAt<std::int16_t>(bytes, 27));
    EXPECT_EQ(r.lowPeakSeconds, ValueAt<std::uint32_t>(bytes, 29));
    EXPECT_EQ(r.highNonLatchingAlarm, ValueAt<std::uint16_t>(bytes, 33));
    EXPECT_EQ(r.highLatchingAlarm, ValueAt<std::uint16_t>(bytes, 35));
    EXPECT_EQ(r.lowNonLatchingAlarm, ValueAt<std::uint16_t>(bytes, 37));
    EXPECT_EQ(r.lowLatchingAlarm, ValueAt<std::uint16_t>(bytes, 39));
    EXPECT_EQ(r.range, ValueAt<std::uint16_t>(bytes, 41));
    EXPECT_EQ(r.unitsCode, ValueAt<std::uint16_t>(bytes, 43));
    EXPECT_EQ(r.family, ValueAt<std::uint32_t>(bytes, 45));
    EXPECT_TRUE(SameBytes(r.originText, bytes, 49, 500));
    EXPECT_TRUE(SameBytes(r.storedName, bytes, 549, 100));
    EXPECT_EQ(r.serialWord, ValueAt<std::uint32_t>(bytes, 649));
    EXPECT_EQ(r.noSensor, std::uint8_t(bytes[653]));
    EXPECT_EQ(r.extraFlag, std::uint8_t(bytes[654]));
    EXPECT_EQ(r.familyByte, std::uint8_t(bytes[655]));
    EXPECT_EQ(r.joined, std::uint8_t(bytes[656]));
    EXPECT_EQ(r.joinedSampleTotal, ValueAt<std::uint32_t>(bytes, 657));
    EXPECT_EQ(r.joinedSampleCount, ValueAt<std::uint32_t>(bytes, 661));
    EXPECT_EQ(RoundTrip(r), bytes);

    QByteArray older = MarkerBytes(SSNGasInfoBlock::kOlderSize, 11);
    // Bytes 0x34 then 0x12 must read as 0x1234, proving the short serial is little-endian and
    // widened into serialWord.
    older[649] = char(0x34);
    older[650] = char(0x12);
    SSNGasInfoBlock o;
    ASSERT_TRUE(o.FromBytes(older));
    EXPECT_EQ(o.serialWord, 0x1234u);
    EXPECT_EQ(o.noSensor, std::uint8_t(older[651]));
    EXPECT_EQ(o.extraFlag, std::uint8_t(older[652]));
    EXPECT_EQ(o.familyByte, std::uint8_t(older[653]));
    EXPECT_EQ(o.joined, std::uint8_t(older[654]));
    EXPECT_EQ(o.joinedSampleTotal, ValueAt<std::uint32_t>(older, 655));
    EXPECT_EQ(o.joinedSampleCount, ValueAt<std::uint32_t>(older, 659));
    EXPECT_TRUE(SameBytes(o.storedName, older, 549, 100));

    SSNGasInfoBlock refused;
    refused.range = 5;
    // 664 is longer than the older form yet shorter than the full one and is still refused, so the
    // older layout is not chosen just because the length reaches it. The sentinel range of 5
    // survives both refusals.
    EXPECT_FALSE(refused.FromBytes(bytes.left(664)));
    EXPECT_FALSE(refused.FromBytes(bytes.left(100)));
    EXPECT_EQ(refused.range, 5);
}

// After the counts, 20 data types occupy 125..144 and 20 sensor codes 145..164. A 500-byte path, a
// single zero byte at 665, then 20 names of 20 bytes fill 666..1065, making 1066 bytes in all.
TEST(SessionRecords, QuickInfoBlock)
{
    const QByteArray bytes = MarkerBytes(SSNQuickInfoBlock::kSize);
    SSNQuickInfoBlock r;
    ASSERT_TRUE(r.FromBytes(bytes));
    EXPECT_EQ(r.firstWord, ValueAt<std::uint16_t>(bytes, 0));
    EXPECT_EQ(r.typeByte, ValueAt<std::uint16_t>(bytes, 2));
    EXPECT_TRUE(SameBytes(r.sessionName, bytes, 4, 100));
    EXPECT_EQ(Bits(r.startTime), ValueAt<std::uint64_t>(bytes, 104));
    EXPECT_EQ(Bits(r.endTime), ValueAt<std::uint64_t>(bytes, 112));
    EXPECT_EQ(r.eventCount, ValueAt<std::uint16_t>(bytes, 120));
    EXPECT_EQ(r.alarmCount, ValueAt<std::uint16_t>(bytes, 122));
    EXPECT_EQ(r.gasCount, std::uint8_t(bytes[124]));
    EXPECT_EQ(r.dataTypes[19], std::uint8_t(bytes[144]));
    EXPECT_EQ(r.sensorCodes[0], std::uint8_t(bytes[145]));
    EXPECT_EQ(r.sensorCodes[19], std::uint8_t(bytes[164]));
    EXPECT_TRUE(SameBytes(r.filePath, bytes, 165, 500));
    EXPECT_EQ(r.zeroByte, std::uint8_t(bytes[665]));
    EXPECT_TRUE(SameBytes(r.gasNames[0], bytes, 666, 20));
    EXPECT_TRUE(SameBytes(r.gasNames[19], bytes, 666 + 19 * 20, 20));
    EXPECT_EQ(RoundTrip(r), bytes);
    // 1065 bytes stops one short of the last gas name, so the read fails.
    EXPECT_FALSE(SSNQuickInfoBlock().FromBytes(bytes.left(1065)));
}

// partA takes 6 bytes (two bytes plus a 32-bit concentration). partB packs three 16-bit incline
// times, a 32-bit concentration, three 16-bit decline times and another 32-bit concentration into
// 6..25.
TEST(SessionRecords, T90Block)
{
    const QByteArray bytes = MarkerBytes(SSNT90Block::kSize);
    SSNT90Block r;
    ASSERT_TRUE(r.FromBytes(bytes));
    EXPECT_EQ(r.partA.direction, std::uint8_t(bytes[0]));
    EXPECT_EQ(r.partA.traceIndex, std::uint8_t(bytes[1]));
    EXPECT_EQ(r.partA.appliedConcentration, ValueAt<std::uint32_t>(bytes, 2));
    EXPECT_EQ(r.partB.incline50, ValueAt<std::uint16_t>(bytes, 6));
    EXPECT_EQ(r.partB.incline90, ValueAt<std::uint16_t>(bytes, 10));
    EXPECT_EQ(r.partB.inclineConcentration, ValueAt<std::uint32_t>(bytes, 12));
    EXPECT_EQ(r.partB.decline50, ValueAt<std::uint16_t>(bytes, 16));
    EXPECT_EQ(r.partB.decline10, ValueAt<std::uint16_t>(bytes, 20));
    EXPECT_EQ(r.partB.declineConcentration, ValueAt<std::uint32_t>(bytes, 22));
    EXPECT_EQ(RoundTrip(r), bytes);

    SSNT90Block written;
    written.partA = {2, 1, 500};
    // The aggregate order follows the field order, so 20 lands in incline80 and 50 in decline20.
    // Those two fields are checked only through this write-and-read cycle.
    written.partB = {10, 20, 30, 500, 40, 50, 60, 700};
    SSNT90Block back;
    ASSERT_TRUE(back.FromBytes(RoundTrip(written)));
    EXPECT_EQ(back.partA.direction, 2);
    EXPECT_EQ(back.partA.traceIndex, 1);
    EXPECT_EQ(back.partA.appliedConcentration, 500u);
    EXPECT_EQ(back.partB.incline50, 10);
    EXPECT_EQ(back.partB.incline80, 20);
    EXPECT_EQ(back.partB.incline90, 30);
    EXPECT_EQ(back.partB.inclineConcentration, 500u);
    EXPECT_EQ(back.partB.decline50, 40);
    EXPECT_EQ(back.partB.decline20, 50);
    EXPECT_EQ(back.partB.decline10, 60);
    EXPECT_EQ(back.partB.declineConcentration, 700u);
}

// Ten-element arrays follow each other without gaps. Flags take 2..21, 16-bit intervals 22..41,
// 32-bit levels and factors 42..121, four 64-bit arrays 122..441, and 16-bit label indexes
// 442..461, then calStep, calGas and labelCount reach 470.
TEST(SessionRecords, LinearParamsBlockKeepsEveryByte)
{
    const QByteArray bytes = MarkerBytes(SSNLinearParamsBlock::kSize);
    SSNLinearParamsBlock r;
    ASSERT_TRUE(r.FromBytes(bytes));
    EXPECT_EQ(r.reserved, std::uint8_t(bytes[0]));
    EXPECT_EQ(r.phase, std::uint8_t(bytes[1]));
    EXPECT_EQ(r.toleranceFlags[0], std::uint8_t(bytes[2]));
    EXPECT_EQ(r.factorFlags[9], std::uint8_t(bytes[21]));
    EXPECT_EQ(r.stepIntervals[0], ValueAt<std::uint16_t>(bytes, 22));
    EXPECT_EQ(r.stepIntervals[4], ValueAt<std::uint16_t>(bytes, 30));
    EXPECT_EQ(Bits(r.appliedLevels[0]), ValueAt<std::uint32_t>(bytes, 42));
    EXPECT_EQ(Bits(r.appliedLevels[4]), ValueAt<std::uint32_t>(bytes, 58));
    EXPECT_EQ(Bits(r.factors[0]), ValueAt<std::uint32_t>(bytes, 82));
    EXPECT_EQ(Bits(r.windowStarts[0]), ValueAt<std::uint64_t>(bytes, 122));
    EXPECT_EQ(Bits(r.lowLines[0]), ValueAt<std::uint64_t>(bytes, 202));
    EXPECT_EQ(Bits(r.highLines[0]), ValueAt<std::uint64_t>(bytes, 282));
    EXPECT_EQ(Bits(r.windowEnds[0]), ValueAt<std::uint64_t>(bytes, 362));
    EXPECT_EQ(Bits(r.windowEnds[9]), ValueAt<std::uint64_t>(bytes, 434));
    EXPECT_EQ(r.labelIndexes[0], ValueAt<std::uint16_t>(bytes, 442));
    EXPECT_EQ(r.calStep, ValueAt<std::uint16_t>(bytes, 462));
    EXPECT_EQ(Bits(r.calGas), ValueAt<std::uint32_t>(bytes, 464));
    EXPECT_EQ(r.labelCount, ValueAt<std::uint16_t>(bytes, 468));
    EXPECT_EQ(RoundTrip(r), bytes);

    SSNLinearParamsBlock zero;
    QByteArray zeros;
    // A default record must serialize to exactly 470 zero bytes. The ToBytes result is not checked
    // here.
    zero.ToBytes(zeros);
    EXPECT_EQ(zeros, QByteArray(470, '\0'));
    EXPECT_FALSE(zero.FromBytes(bytes.left(469)));
}

// The overlay and separate font groups share one layout, each with labelFace 1010 bytes into the
// group (1078+1010=2088, 2588+1010=3598). The second group ends at 4098, so 4097 bytes is refused.
TEST(SessionRecords, GraphOptionsBlock)
{
    const QByteArray bytes = MarkerBytes(SSNGraphOptionsBlock::kSize);
    SSNGraphOptionsBlock r;
    ASSERT_TRUE(r.FromBytes(bytes));
    EXPECT_EQ(r.gasActionFlag, std::uint8_t(bytes[0]));
    EXPECT_EQ(Bits(r.gasActionLevel), ValueAt<std::uint64_t>(bytes, 2));
    EXPECT_EQ(Bits(r.readingSum), ValueAt<std::uint64_t>(bytes, 26));
    EXPECT_EQ(r.percentAboveGasAction, ValueAt<std::uint16_t>(bytes, 34));
    EXPECT_TRUE(SameBytes(r.mainTitle, bytes, 36, 500));
    EXPECT_TRUE(SameBytes(r.subTitle, bytes, 536, 500));
    EXPECT_EQ(r.showGasStatistics, std::uint8_t(bytes[1036]));
    EXPECT_EQ(r.plotMethod, std::uint8_t(bytes[1044]));
    EXPECT_EQ(r.timeAxisMode, std::uint8_t(bytes[1057]));
    EXPECT_EQ(Bits(r.relativeStart), ValueAt<std::uint64_t>(bytes, 1058));
    EXPECT_EQ(r.displayAlarms, std::uint8_t(bytes[1066]));
    EXPECT_EQ(r.hasStelOrTwa, std::uint8_t(bytes[1067]));
    EXPECT_EQ(r.stelChannel, std::uint8_t(bytes[1069]));
    EXPECT_EQ(r.graphBackColour, std::uint8_t(bytes[1070]));
    EXPECT_EQ(r.gradientMode, std::uint8_t(bytes[1077]));
    EXPECT_EQ(r.overlayFonts.size, std::uint8_t(bytes[1078]));
    EXPECT_EQ(r.overlayFonts.mainTitle.underline, std::uint8_t(bytes[1081]));
    EXPECT_TRUE(SameBytes(r.overlayFonts.mainTitleFace, bytes, 1082, 500));
    EXPECT_EQ(r.overlayFonts.subTitle.bold, std::uint8_t(bytes[1582]));
    EXPECT_TRUE(SameBytes(r.overlayFonts.labelFace, bytes, 2088, 500));
    EXPECT_EQ(r.separateFonts.size, std::uint8_t(bytes[2588]));
    EXPECT_TRUE(SameBytes(r.separateFonts.labelFace, bytes, 3598, 500));
    EXPECT_EQ(RoundTrip(r), bytes);
    EXPECT_FALSE(SSNGraphOptionsBlock().FromBytes(bytes.left(4097)));
}

TEST(SessionRecords, TraceMainBlockReadsSignedExtremes)
{
    QByteArray bytes = MarkerBytes(SSNGraphTraceMainBlock::kSize);
    bytes[2] = 1; // the second flag keeps bit 0
    // A value of -70000 does not fit in 16 bits, so a correct read proves highest and lowest are
    // signed 32-bit fields.
    PutAt<std::int32_t>(bytes, 3, -5);
    PutAt<std::int32_t>(bytes, 15, -70000);
    PutAt<double>(bytes, 27, -2.5);
    SSNGraphTraceMainBlock r;
    ASSERT_TRUE(r.FromBytes(bytes));
    EXPECT_EQ(r.displaySetting, std::uint8_t(bytes[0]));
    EXPECT_EQ(r.hidden, std::uint8_t(bytes[1]));
    EXPECT_TRUE(r.secondFlag);
    EXPECT_EQ(r.highest, -5);
    EXPECT_EQ(Bits(r.highestTime), ValueAt<std::uint64_t>(bytes, 7));
    EXPECT_EQ(r.lowest, -70000);
    EXPECT_EQ(Bits(r.lowestTime), ValueAt<std::uint64_t>(bytes, 19));
    // With a start of -2.5 the value is kept and marked valid.
    EXPECT_EQ(r.relativeStart, -2.5);
    EXPECT_TRUE(r.relativeStartValid);
    EXPECT_EQ(Bits(r.timeOffset), ValueAt<std::uint64_t>(bytes, 35));
    EXPECT_EQ(r.colourCode, std::uint8_t(bytes[43]));
    EXPECT_EQ(r.annotationCode, std::uint8_t(bytes[44]));
    EXPECT_EQ(r.gasIndex, std::uint8_t(bytes[45]));
    EXPECT_TRUE(SameBytes(r.shortName, bytes, 46, 500));
    EXPECT_TRUE(SameBytes(r.name, bytes, 546, 500));
    EXPECT_EQ(RoundTrip(r), bytes);

    // Both of these starts, re-parsed into the same record, leave relativeStartValid false, unlike
    // -2.5 above.
    for (double start : {3615897.5, -3615898.0}) {
        PutAt<double>(bytes, 27, start);
        ASSERT_TRUE(r.FromBytes(bytes));
        EXPECT_FALSE(r.relativeStartValid) << start;
    }
    // The name field runs 546..1045, so the block needs 1046 bytes and 1045 is refused.
    EXPECT_FALSE(SSNGraphTraceMainBlock().FromBytes(bytes.left(1045)));
}

TEST(SessionRecords, TraceRangeZoomAndLabelBlocks)
{
    // The range block is one type byte and two doubles, 17 bytes. Both 16 and 18 are refused, so
    // the length must match exactly.
    const QByteArray range = MarkerBytes(SSNGraphTraceRangeBlock::kSize);
    SSNGraphTraceRangeBlock r;
    ASSERT_TRUE(r.FromBytes(range));
    EXPECT_EQ(r.rangeType, std::uint8_t(range[0]));
    EXPECT_EQ(Bits(r.userMaximum), ValueAt<std::uint64_t>(range, 1));
    EXPECT_EQ(Bits(r.userMinimum), ValueAt<std::uint64_t>(range, 9));
    EXPECT_EQ(RoundTrip(r), range);
    SSNGraphTraceRangeBlock kept;
    kept.rangeType = 3;
    kept.userMaximum = 9.5;
    EXPECT_FALSE(kept.FromBytes(MarkerBytes(16)));
    EXPECT_FALSE(kept.FromBytes(MarkerBytes(18)));
    // Both refused reads leave the preset rangeType and userMaximum unchanged.
    EXPECT_EQ(kept.rangeType, 3);
    EXPECT_EQ(kept.userMaximum, 9.5);

    // Zoom entries are four doubles (32 bytes). 69 bytes yield 2 entries, the 5 spare bytes are
    // ignored, and writing gives back only the first 64.
    const QByteArray zoom = MarkerBytes(2 * 32 + 5);
    SSNGraphTraceZoomBlock z;
    ASSERT_TRUE(z.FromBytes(zoom));
    ASSERT_EQ(z.entries.size(), 2u);
    EXPECT_EQ(Bits(z.entries[1].xMin), ValueAt<std::uint64_t>(zoom, 32));
    EXPECT_EQ(Bits(z.entries[1].yMax), ValueAt<std::uint64_t>(zoom, 56));
    EXPECT_EQ(RoundTrip(z), zoom.left(64));

    // Each label is 1032 bytes: 32 bytes of packed fields, then two 500-byte texts at 32 and 532.
    const QByteArray labels = MarkerBytes(2 * 1032);
    SSNGraphTraceLabelBlock l;
    ASSERT_TRUE(l.FromBytes(labels));
    ASSERT_EQ(l.labels.size(), 2u);
    const auto& second = l.labels[1];
    const int b = 1032;
    EXPECT_EQ(second.pointIndex, ValueAt<std::uint16_t>(labels, b + 0));
    EXPECT_EQ(second.byteField, std::uint8_t(labels[b + 2]));
    EXPECT_EQ(Bits(second.xValue), ValueAt<std::uint64_t>(labels, b + 3));
    EXPECT_EQ(Bits(second.yValue), ValueAt<std::uint64_t>(labels, b + 11));
    EXPECT_EQ(second.xOffset, ValueAt<std::int16_t>(labels, b + 19));
    EXPECT_EQ(second.yOffset, ValueAt<std::int16_t>(labels, b + 21));
    EXPECT_EQ(second.eventDetailFlag, std::uint8_t(labels[b + 23]));
    EXPECT_EQ(second.productionLabelFlag, std::uint8_t(labels[b + 26]));
    EXPECT_EQ(second.slotNumber, ValueAt<std::uint16_t>(labels, b + 27));
    EXPECT_EQ(second.lastField, ValueAt<std::uint16_t>(labels, b + 29));
    EXPECT_EQ(second.subsetIndex, std::uint8_t(labels[b + 31]));
    EXPECT_TRUE(SameBytes(second.text, labels, b + 32, 500));
    EXPECT_TRUE(SameBytes(second.secondText, labels, b + 532, 500));
    EXPECT_EQ(RoundTrip(l), labels);
    // 1031 bytes cannot hold one label, so the read succeeds with an empty list.
    ASSERT_TRUE(l.FromBytes(labels.left(1031)));
    EXPECT_TRUE(l.labels.empty());
}
