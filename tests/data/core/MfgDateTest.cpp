/*
 * Checks that TypeDMfgDateEncMethod maps one-byte codes and year-month dates onto each other in
 * both directions, and that TypeARange gives the expected full scale for each sensor code. The
 * listed pairs are decoded and re-encoded, all 256 byte values must decode to valid dates that
 * encode back, and dates the code cannot name must be invalid and encode as -1.
 */
#include <gtest/gtest.h>

#include "data/core/TypeARange.h"
#include "data/core/TypeDMfgDateEncMethod.h"

using kestrane::utils::devices::SMfgDate;
using kestrane::utils::devices::TypeARange;
using kestrane::utils::devices::TypeDMfgDateEncMethod;

namespace {

struct CodeCase
{
    int code;
    int year, month;
};

// Codes and dates that name each other both ways.
const CodeCase kCodes[] = {
    {0x5A, 2004, 10}, // old scheme, L = 10
    {0x00, 2015, 1},  // new scheme
    {0x4E, 2016, 7},  // H = 4, L = 14
    {0xFF, 2020, 4},  {0xF0, 2020, 1},  {0xFC, 2014, 12}, {0x01, 1999, 1},
    {0x0D, 2015, 2},  {0x2F, 2015, 12}, {0x30, 2016, 1},
};

} // namespace

TEST(TypeDMfgDateEncMethod, DecodeAndEncodeTheListedCodes)
{
    const TypeDMfgDateEncMethod method;
    for (const CodeCase& c : kCodes) {
        const SMfgDate d = method.Decode(std::uint8_t(c.code));
        EXPECT_EQ(d.year, c.year) << std::hex << c.code;
        EXPECT_EQ(d.month, c.month) << std::hex << c.code;
        // Encode returns an int rather than a byte, so -1 can mark a date with no code.
        EXPECT_EQ(method.Encode(SMfgDate(c.year, c.month)), c.code) << c.year << "-" << c.month;
    }
}

TEST(TypeDMfgDateEncMethod, EveryByteDecodesToAValidDateThatEncodesBack)
{
    const TypeDMfgDateEncMethod method;
    // Since Encode(Decode(c)) must equal c for every c, no two codes may decode to the same date.
    for (int code = 0; code < 256; ++code) {
        const SMfgDate d = method.Decode(std::uint8_t(code));
        EXPECT_TRUE(d.IsValid()) << code;
        EXPECT_EQ(method.Encode(d), code) << code;
    }
}

TEST(TypeDMfgDateEncMethod, DatesOutsideTheCodeEncodeAsMinusOne)
{
    const TypeDMfgDateEncMethod method;
    // The list covers a default-built SMfgDate, months 0 and 13, and dates just after April 2020
    // and just before January 1999, the latest and earliest listed dates.
    const SMfgDate invalid[] = {{2020, 5}, {2020, 12}, {1998, 6}, {2020, 0}, {2010, 13}, {2021, 1}, {}};
    for (const SMfgDate& d : invalid) {
        EXPECT_FALSE(d.IsValid()) << d.year << "-" << d.month;
        EXPECT_EQ(method.Encode(d), -1) << d.year << "-" << d.month;
    }
}

TEST(TypeARange, FullScaleBySensorCode)
{
    struct Case
    {
        std::initializer_list<int> codes;
        int fullScale;
    };
    const Case cases[] = {
        {{1, 4, 19, 20}, 50},
        {{3, 5}, 200},
        {{10, 11, 13, 17, 18, 25, 26, 27, 29}, 100},
        {{12, 14, 15, 21}, 20},
        {{22}, 2},
        {{23, 24, 30}, 25},
        {{0, 2, 6, 7, 8, 9, 16, 28, 31, -1, 255}, 1000},
    };
    // Every code in no smaller group, including -1 and 255, expects 1000.
    const TypeARange range;
    for (const Case& c : cases)
        for (int code : c.codes)
            EXPECT_EQ(range.GetFullScale(code), c.fullScale) << "sensor code " << code;
}
