// The rules of the memory-dump file as tables: families, years, scaling, ranges, required size.

#include <gtest/gtest.h>

#include "data/logs/ImportRawDumpRules.h"

using namespace RawDump;

// Codes 128 to 134 give family 2, 135 and 137 give family 3, and every other code here, negatives
// and 136 included, gives family 1.
TEST(RawDumpRules, DeviceCodesGiveFamilies)
{
    struct
    {
        std::int16_t code;
        int family;
    } const cases[] = {{-5, 1},  {0, 1},   {127, 1}, {128, 2}, {130, 2}, {134, 2},  {135, 3},
                       {136, 1}, {137, 3}, {138, 1}, {139, 1}, {200, 1}, {32767, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(FamilyFromDeviceCode(c.code), c.family) << c.code;
}

TEST(RawDumpRules, YearBytesAndStart)
{
    // Byte 96 reads as 1996, while 0, 95 and 255 are added to 2000.
    EXPECT_EQ(YearFromByte(95), 2095);
    EXPECT_EQ(YearFromByte(96), 1996);
    EXPECT_EQ(YearFromByte(0), 2000);
    EXPECT_EQ(YearFromByte(255), 2155);
    // The bytes are year, month, day, hour, minute and second, and the month counts from zero.
    const std::uint8_t january[6] = {24, 0, 31, 23, 59, 59};
    EXPECT_EQ(StartFromBytes(january), OleDateTime(2024, 1, 31, 23, 59, 59));
    const std::uint8_t impossible[6] = {24, 1, 30, 0, 0, 0}; // 30 February
    EXPECT_FALSE(StartFromBytes(impossible).isValid());
    const std::uint8_t badMonth[6] = {24, 12, 1, 0, 0, 0};
    EXPECT_FALSE(StartFromBytes(badMonth).isValid());
}

TEST(RawDumpRules, ScalingRoundsGasValuesAndCutsPeaks)
{
    // Rounding goes half away from zero and cutting goes toward zero, and negatives wrap to 16
    // bits: -22.5 rounds to -23, stored as 65513, and cuts to -22, stored as 65514.
    struct
    {
        float value;
        int factor;
        std::uint16_t rounded;
        std::uint16_t cut;
    } const cases[] = {
        {21.35f, 10, 214, 213},
        {-2.25f, 10, 65513, 65514},
        {7.0f, 10, 70, 70},
        {7.0f, 1, 7, 7},
        {1.29f, 10, 13, 12},
        {0.0f, 100, 0, 0},
        {-0.4f, 1, 0, 0},
        {0.5f, 1, 1, 0},
        {70000.0f, 1, 70000 & 0xFFFF, 70000 & 0xFFFF},
        {1e30f, 1000, 0, 0},
        {-1e30f, 10, 0, 0},
    };
    // 70000 keeps its low 16 bits, 4464, while 1e30 and -1e30 give 0.
    for (const auto& c : cases) {
        EXPECT_EQ(ScaleRounded(c.value, c.factor), c.rounded) << c.value << " x " << c.factor;
        EXPECT_EQ(ScaleCut(c.value, c.factor), c.cut) << c.value << " x " << c.factor;
    }
    EXPECT_EQ(ScaleRounded(std::numeric_limits<float>::quiet_NaN(), 10), 0);
    EXPECT_EQ(ScaleCut(std::numeric_limits<float>::infinity(), 10), 0);
}

TEST(RawDumpRules, FactorsByPlacesAndFamily)
{
    // The factor is 10 to the power of the places, except that family 1 with no places still
    // scales by 10.
    EXPECT_EQ(GasFactor(0, 1), 10);
    EXPECT_EQ(GasFactor(0, 2), 1);
    EXPECT_EQ(GasFactor(0, 3), 1);
    EXPECT_EQ(GasFactor(1, 1), 10);
    EXPECT_EQ(GasFactor(2, 2), 100);
    EXPECT_EQ(GasFactor(3, 3), 1000);
    EXPECT_EQ(PeakFactor(0), 1);
    EXPECT_EQ(PeakFactor(1), 10);
    EXPECT_EQ(PeakFactor(3), 1000);
}

TEST(RawDumpRules, Ranges)
{
    // Units 5 and 6 force 500 and 1700. A gas range is divided by 10 to the places, and one below
    // 1 becomes 200.
    EXPECT_EQ(TemperatureRange(5, 80.0f), 500.0f);
    EXPECT_EQ(TemperatureRange(6, 80.0f), 1700.0f);
    EXPECT_EQ(TemperatureRange(0, 80.0f), 80.0f);
    EXPECT_EQ(GasRange(2, 0.5f), 200.0f);
    EXPECT_EQ(GasRange(1, 1000.0f), 100.0f);
    EXPECT_EQ(GasRange(0, 0.2f), 200.0f);
    EXPECT_EQ(GasRange(3, 25000.0f), 25.0f);
    EXPECT_EQ(RangeWord(99.9f), 99);
    EXPECT_EQ(RangeWord(70000.0f), 70000 & 0xFFFF);
}

TEST(RawDumpRules, RequiredSizeCountsEventsRowsAndTrailer)
{
    EXPECT_EQ(RowSize(false, false), 8u);
    EXPECT_EQ(RowSize(true, false), 12u);
    EXPECT_EQ(RowSize(true, true), 20u);
    // 2524 bytes come before events and rows, and each event takes 6 bytes, so 2 events and 3 rows
    // of 12 add 12 + 36.
    EXPECT_EQ(RequiredSize(1, 0, 0, false, false), 2524u);
    EXPECT_EQ(RequiredSize(1, 2, 3, true, false), 2524u + 12 + 36);
    EXPECT_EQ(RequiredSize(2, 0, 1, false, false), 2524u + 8 + 8);
    EXPECT_EQ(RequiredSize(3, 0, 1, false, true), 2524u + 16 + 20);
    // A negative count gives 0, and the largest counts are summed without 32-bit overflow.
    EXPECT_EQ(RequiredSize(1, -1, 0, false, false), 0u);
    EXPECT_EQ(RequiredSize(1, 0, -1, false, false), 0u);
    EXPECT_EQ(RequiredSize(1, 32767, 2147483647, true, true), 2524u + 6u * 32767 + 20ull * 2147483647);
}
