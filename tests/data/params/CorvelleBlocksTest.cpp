// The K7, Tlm and NX blocks: what differs from the 5400 blocks, the unit variant byte, the ranges
// written as 0 and the options words.

#include <gtest/gtest.h>

#include "data/params/CorvelleChCalBlock.h"
#include "data/params/CorvelleChConfigBlock.h"
#include "data/params/CorvelleHWConfigBlock.h"
#include "data/params/CorvelleOpInfoBlock.h"
#include "data/params/CorvelleUserBlock.h"
#include "tests/data/params/ImageBuilder.h"

TEST(CorvelleChConfigBlock, SixteenBitSensorCodeAndUnusedBytesWrittenAsZero)
{
    // The flags word 0x7FFE at 16 has bits 0 and 15 clear and bit 3 set. The 0xABCD at 18 is read,
    // but those bytes are written as 0. Byte 135 in the gas name reads as the digit 3.
    const QByteArray image = ImageBuilder(256)
                                 .u16(14, 0x0123)
                                 .u16(16, 0x7FFE)
                                 .u16(18, 0xABCD)
                                 .bytes(34, {'N', 'H', 135, 0})
                                 .u16(46, 1000)
                                 .withChecksum();
    CorvelleChConfigBlock block;
    ASSERT_TRUE(block.FromBytes(image));
    EXPECT_EQ(block.sensorCode, 0x0123);
    EXPECT_FALSE(block.sensorFlags[CorvelleChConfigBlock::kChannelPresent]);
    EXPECT_FALSE(block.sensorFlags[CorvelleChConfigBlock::kDualRange]);
    EXPECT_FALSE(block.sensorFlags[3]) << "only bits 0 and 15 are decoded";
    EXPECT_EQ(block.gasName, "NH3");
    EXPECT_EQ(block.upperRange, 1000);

    block.sensorFlags[CorvelleChConfigBlock::kChannelPresent] = true;
    QByteArray out;
    block.ToBytes(out);
    // Only bit 0 moves: 0x7FFE with the present flag set gives 0x7FFF, so bits 1-14 are kept from
    // the word read.
    EXPECT_EQ(Word(out, 16), 0x7FFF);
    EXPECT_EQ(Word(out, 18), 0);
    // Bytes 18-19 and 236-255 are ranges this block writes as 0, whatever they held.
    EXPECT_EQ(out.mid(236), QByteArray(20, '\0'));
    // The four gas-name bytes come back exactly as read.
    EXPECT_EQ(out.mid(34, 4), image.mid(34, 4));
}

TEST(CorvelleChCalBlock, CalibrationValuesAndDates)
{
    // Each date packs the year in the low word, then the month byte, then the day byte. 0x0F0607E7
    // is 0x07E7 = 2023, month 6, day 15, and 0x1F0407E7 is day 31 of month 4.
    const QByteArray image =
        ImageBuilder(36).u32(2, 123456).u32(14, 0x0F0607E7).u32(18, 0x1F0407E7).withChecksum();
    CorvelleChCalBlock block;
    EXPECT_EQ(block.GetName(), "CH_CAL");
    ASSERT_TRUE(block.FromBytes(image));
    EXPECT_EQ(block.calibrationValue[0], 123456);
    EXPECT_EQ(block.calibrationDate[0], OleDateTime(2023, 6, 15, 0, 0, 0));
    EXPECT_FALSE(block.calibrationDate[1].isValid()) << "31 April does not exist";
    QByteArray out;
    block.ToBytes(out);
    EXPECT_EQ(Dword(out, 18), 0x1F0407E7u) << "an impossible date read and not edited is kept";
}

TEST(CorvelleHWConfigBlock, UnitVariantDecidesByte89)
{
    // Bytes 0x02, 0x01 at 88 make word 9 read as 0x0102, while the variant comes from byte 89
    // alone. Bytes 104-127 are zeroed because this block writes them as 0.
    const QByteArray image = ImageBuilder(128).bytes(88, {0x02, 0x01}).zero(104, 24).withChecksum();
    CorvelleHWConfigBlock block;
    ASSERT_TRUE(block.FromBytes(image));
    EXPECT_EQ(block.hardwareWord9, 0x0102);
    EXPECT_EQ(block.unitVariant, 1);

    block.unitVariant = CorvelleHWConfigBlock::kVariantLowRangeNx;
    QByteArray out;
    block.ToBytes(out);
    // Byte 88 still comes from word 9's low byte, while byte 89 now holds the variant, which is 2
    // for the low range NX value.
    EXPECT_EQ(std::uint8_t(out[88]), 0x02);
    EXPECT_EQ(std::uint8_t(out[89]), 0x02);

    // With word 9 set to 0x3344, the low byte 0x44 is written and the high byte 0x33 is replaced
    // by the variant 0x02.
    block.hardwareWord9 = 0x3344;
    block.ToBytes(out);
    EXPECT_EQ(Word(out, 88), 0x0244) << "word 9's high byte gives way to the variant";
}

TEST(CorvelleHWConfigBlock, IdentityFields)
{
    // The word 0xFFE5 at 10 has bits 0 and 5 set and bit 1 clear, which matches the flags A
    // checks. The 0x0001 at 80 sets only bit 0 of flags B, which has no flag but must be written
    // back.
    const QByteArray image = ImageBuilder(128)
                                 .text(4, "K7")
                                 .u16(8, 40001)
                                 .u16(10, 0xFFE5)
                                 .text(12, "1.04")
                                 .text(24, "K7 single gas")
                                 .u32(46, 0x0F0607E7)
                                 .text(50, "Board C")
                                 .u16(80, 0x0001)
                                 .withChecksum();
    CorvelleHWConfigBlock block;
    ASSERT_TRUE(block.FromBytes(image));
    EXPECT_EQ(block.shortIdentity, "K7");
    EXPECT_EQ(block.serialNumber, 40001);
    EXPECT_TRUE(block.hardwareFlagsA[0]);
    EXPECT_FALSE(block.hardwareFlagsA[1]);
    EXPECT_FALSE(block.hardwareFlagsA[5]) << "only bits 0-4 are decoded";
    EXPECT_EQ(block.firmwareVersion, "1.04");
    EXPECT_EQ(block.identityText, "K7 single gas");
    EXPECT_EQ(block.date, OleDateTime(2023, 6, 15, 0, 0, 0));
    EXPECT_EQ(block.hardwareText, "Board C");
    EXPECT_FALSE(block.hardwareFlagsB[0]) << "bit 0 of flags B is not decoded";
    QByteArray out;
    block.ToBytes(out);
    EXPECT_EQ(Word(out, 80), 0x0001);
}

TEST(CorvelleOpInfoBlock, ExposureHalvesAndUnusedRangesZero)
{
    // The exposure is stored as two 32-bit halves, the low half at 24 and the high half at 28.
    const QByteArray image = ImageBuilder(92).u32(24, 0x89ABCDEF).u32(28, 0x01234567).withChecksum();
    CorvelleOpInfoBlock block;
    ASSERT_TRUE(block.FromBytes(image));
    EXPECT_EQ(block.gasExposureLow, 0x89ABCDEFu);
    EXPECT_EQ(block.gasExposureHigh, 0x01234567u);
    block.gasExposureLow = 0;
    block.gasExposureHigh = 0;
    QByteArray out;
    block.ToBytes(out);
    EXPECT_EQ(out.mid(16, 2), QByteArray(2, '\0'));
    // Bytes 24-35 are zero: the two cleared halves fill 24-31, and 32-35 is a range the block
    // writes as 0; the 16 bytes at 36 pass through as read.
    EXPECT_EQ(out.mid(24, 12), QByteArray(12, '\0'));
    EXPECT_EQ(out.mid(36, 16), image.mid(36, 16));
    EXPECT_EQ(out.mid(52), QByteArray(40, '\0'));
}

TEST(CorvelleUserBlock, OptionsWordsKeepTheirUndecodedBitsAndFlagsMoveOnlyTheirOwn)
{
    // OptionsA 0x0F04 at 2 has bit 2 set and bit 6 clear, and optionsB 0xF00C at 4 has bits 2 and
    // 3 set.
    const QByteArray image =
        ImageBuilder(128).u16(2, 0x0F04).u16(4, 0xF00C).text(50, "Pump house").withChecksum();
    CorvelleUserBlock block;
    ASSERT_TRUE(block.FromBytes(image));
    EXPECT_EQ(block.optionsA, 0x0F04);
    EXPECT_FALSE(block.optionsAFlags[CorvelleUserBlock::kAKeyLock]);
    EXPECT_FALSE(block.optionsAFlags[2]) << "bit 2 lives only in the whole word";
    EXPECT_TRUE(block.optionsBFlags[CorvelleUserBlock::kBFahrenheit]);
    EXPECT_TRUE(block.optionsBFlags[CorvelleUserBlock::kBNetworkTimeSync]);
    EXPECT_EQ(block.siteId, "Pump house");

    block.optionsAFlags[CorvelleUserBlock::kAKeyLock] = true;
    block.optionsBFlags[CorvelleUserBlock::kBFahrenheit] = false;
    QByteArray out;
    block.ToBytes(out);
    // Setting key lock adds 0x40 to 0x0F04, so it is bit 6. Clearing Fahrenheit takes 0x04 from
    // 0xF00C, so it is bit 2. Every other bit keeps its value from the word read.
    EXPECT_EQ(Word(out, 2), 0x0F44);
    EXPECT_EQ(Word(out, 4), 0xF008);

    block.optionsA = 0x0000; // the whole word, then the flags over it
    block.ToBytes(out);
    // Clearing the word drops bit 2 and the high bits, but key lock is still set and is written
    // over it, which leaves only 0x0040.
    EXPECT_EQ(Word(out, 2), 0x0040);
}

TEST(CorvelleUserBlock, TelemetryLevelsAndIntervals)
{
    const QByteArray image = ImageBuilder(128)
                                 .u16(12, 90)
                                 .u16(26, 55)
                                 .u16(28, 195)
                                 .u16(30, 235)
                                 .u32(32, 7200)
                                 .u16(40, 500)
                                 .withChecksum();
    CorvelleUserBlock block;
    ASSERT_TRUE(block.FromBytes(image));
    EXPECT_EQ(block.logIntervalSeconds, 90);
    EXPECT_EQ(block.telemetryAverageAlarm, 55);
    EXPECT_EQ(block.telemetryLowAlarm, 195);
    EXPECT_EQ(block.telemetryHighAlarm, 235);
    EXPECT_EQ(block.transmissionIntervalSeconds, 7200);
    EXPECT_EQ(block.calibrationLevel, 500);
}
