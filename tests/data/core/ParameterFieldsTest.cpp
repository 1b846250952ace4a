/*
 * Tests the static helpers of ParameterFields with tables of labelled cases. Dates pack into four
 * little-endian bytes: a 16-bit year, then the month, then the day. Times unpack from hour, minute
 * and second bytes into a fraction of a day. Masked bit fields are read and written, and text is
 * moved in and out of fixed-width byte fields. The two-byte checksum kept at the start of an image
 * is stored and checked. Invalid dates and times also carry the value 0.0.
 */
#include <gtest/gtest.h>

#include <array>

#include "data/core/ParameterFields.h"

namespace {

// The helpers are static, so deriving only gives them the shorter prefix Fields::.
struct Fields : ParameterFields
{
}; // the helpers are static; this only names them briefly

// Assembles a word from bytes given in memory order, lowest first: le(0xE7, 0x07, 0x06, 0x0F) is
// 0x0F0607E7.
std::uint32_t le(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3)
{
    return std::uint32_t(b0) | std::uint32_t(b1) << 8 | std::uint32_t(b2) << 16 | std::uint32_t(b3) << 24;
}

} // namespace

TEST(ParameterFields, PackDate)
{
    struct Case
    {
        const char* what;
        OleDateTime date;
        std::uint32_t packed;
    };
    // Every date that cannot be packed, whether by invalid status or by a value with no calendar
    // form, expects bytes FF FF FE FE, which is 0xFEFEFFFF. The status decides this even when a
    // usable value is present.
    const Case cases[] = {
        {"15 June 2023", OleDateTime(2023, 6, 15, 0, 0, 0), le(0xE7, 0x07, 0x06, 0x0F)},
        {"time of day dropped", OleDateTime(2023, 6, 15, 13, 45, 10), le(0xE7, 0x07, 0x06, 0x0F)},
        {"31 December 9999", OleDateTime(9999, 12, 31, 0, 0, 0), le(0x0F, 0x27, 12, 31)},
        {"invalid date", OleDateTime::invalid(), le(0xFF, 0xFF, 0xFE, 0xFE)},
        {"invalid status with a value", OleDateTime(45000.0, OleDateTime::Invalid), 0xFEFEFFFFu},
        {"valid value with no calendar form", OleDateTime(-1e7), 0xFEFEFFFFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fields::PackDate(c.date), c.packed) << c.what;
}

TEST(ParameterFields, UnpackDate)
{
    struct Case
    {
        const char* what;
        std::uint32_t packed;
        int year, month, day; // 0: invalid
    };
    // Unpacking checks the calendar: 29 February is accepted in 2024 but not in 2023, and 31
    // April, month 13 and year 0 are refused, as are all-ones and all-zero words.
    const Case cases[] = {
        {"15 June 2023", le(0xE7, 0x07, 0x06, 0x0F), 2023, 6, 15},
        {"29 February 2024", le(0xE8, 0x07, 2, 29), 2024, 2, 29},
        {"31 April 2023", le(0xE7, 0x07, 0x04, 0x1F), 0, 0, 0},
        {"29 February 2023", le(0xE7, 0x07, 2, 29), 0, 0, 0},
        {"month 13", le(0xE7, 0x07, 13, 1), 0, 0, 0},
        {"year 0", le(0, 0, 1, 1), 0, 0, 0},
        {"erased field", 0xFFFFFFFFu, 0, 0, 0},
        {"all zero", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const OleDateTime d = Fields::UnpackDate(c.packed);
        if (c.year == 0) {
            EXPECT_FALSE(d.isValid()) << c.what;
            EXPECT_EQ(d.value(), 0.0) << c.what;
        } else {
            ASSERT_TRUE(d.isValid()) << c.what;
            EXPECT_EQ(d, OleDateTime(c.year, c.month, c.day, 0, 0, 0)) << c.what;
        }
    }
}

TEST(ParameterFields, ErasedDateComesBackAsFEFEFFFF)
{
    // An erased word unpacks as invalid and so packs back as 0xFEFEFFFF, not 0xFFFFFFFF, whereas a
    // real date survives the round trip bit for bit.
    EXPECT_EQ(Fields::PackDate(Fields::UnpackDate(0xFFFFFFFFu)), 0xFEFEFFFFu);
    const std::uint32_t real = le(0xE7, 0x07, 0x06, 0x0F);
    EXPECT_EQ(Fields::PackDate(Fields::UnpackDate(real)), real);
}

TEST(ParameterFields, UnpackTime)
{
    struct Case
    {
        const char* what;
        std::uint32_t packed;
        int seconds; // -1: invalid
    };
    // Byte 0 is the hour, byte 1 the minute and byte 2 the second: 0x0A, 0x17, 0x1E gives
    // 10:23:30, that is 37410 s. Byte 3 is never looked at.
    const Case cases[] = {
        {"10:23:30", le(0x0A, 0x17, 0x1E, 0x00), 10 * 3600 + 23 * 60 + 30},
        {"midnight", 0, 0},
        {"23:59:59", le(23, 59, 59, 0), 86399},
        {"top byte ignored", le(1, 0, 0, 0xAA), 3600},
        {"hour 24", le(0x18, 0x3B, 0x00, 0x00), -1},
        {"minute 60", le(1, 60, 0, 0), -1},
        {"second 60", le(1, 0, 60, 0), -1},
    };
    for (const Case& c : cases) {
        const OleDateTime t = Fields::UnpackTime(c.packed);
        if (c.seconds < 0) {
            EXPECT_FALSE(t.isValid()) << c.what;
            EXPECT_EQ(t.value(), 0.0) << c.what;
        } else {
            ASSERT_TRUE(t.isValid()) << c.what;
            // The value is a fraction of a day: 23:59:59 is 86399 / 86400. The tolerance allows
            // for floating-point rounding.
            EXPECT_NEAR(t.value(), c.seconds / 86400.0, 1e-9) << c.what;
            EXPECT_EQ(t.hour() * 3600 + t.minute() * 60 + t.second(), c.seconds) << c.what;
        }
    }
}

TEST(ParameterFields, GetBits)
{
    struct Case
    {
        std::uint32_t value, mask, result;
    };
    // The masked bits are shifted down to the mask's lowest set bit: 0x34 & 0xF0 = 0x30, shifted
    // right by 4, gives 3. A zero mask gives 0.
    const Case cases[] = {
        {0x0034, 0x00F0, 3},         {0x0034, 0x000F, 4}, {0xFFFF, 0, 0},
        {0xFFFFFFFF, 0x80000000, 1}, {0x0100, 0x0100, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fields::GetBits(c.value, c.mask), c.result) << std::hex << c.value << " mask " << c.mask;
}

TEST(ParameterFields, SetBits)
{
    struct Case
    {
        std::uint16_t word, mask;
        std::uint32_t value;
        std::uint16_t result;
    };
    // The mask's bits are cleared, then the value is shifted to the mask's lowest bit and ORed in.
    // For example, 0x00FF with mask 0x0030 becomes 0x00CF, and ORing in 2 << 4 gives 0x00EF. With
    // value 7, the result 0x0070 reaches bit 6, outside the mask. For 0x1F << 12 only 16 bits
    // remain, 0xF000.
    const Case cases[] = {
        {0x00FF, 0x0030, 2, 0x00EF},    {0x1234, 0x0000, 7, 0x1234}, // mask 0: unchanged
        {0x0000, 0x8000, 1, 0x8000},    {0x0000, 0x0030, 7, 0x0070}, // not cut to the mask's width
        {0x0FFF, 0xF000, 0x1F, 0xFFFF},                              // cut to 16 bits
    };
    for (const Case& c : cases) {
        std::uint16_t word = c.word;
        Fields::SetBits(word, c.mask, c.value);
        EXPECT_EQ(word, c.result) << std::hex << c.word << " mask " << c.mask << " value " << c.value;
    }
}

TEST(ParameterFields, BytesToString)
{
    const std::uint8_t abc[12] = {'A', 'B', 'C'};
    // Reading stops at the first NUL, so the trailing zero bytes of the field are not part of the
    // text.
    EXPECT_EQ(Fields::BytesToString(abc, 12), "ABC");
    const std::uint8_t full[12] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 'A', 'B'};
    EXPECT_EQ(Fields::BytesToString(full, 12), "1234567890AB");
    // With no NUL in it, the text is exactly the width of the span.
    EXPECT_EQ(Fields::BytesToString(std::span<const std::uint8_t>(full, 4)), "1234") << "ends at the width";
    EXPECT_EQ(Fields::BytesToString(full, 0), "");
}

TEST(ParameterFields, StringToBytes)
{
    struct Case
    {
        const char* what;
        QString text;
        std::size_t width;
        QByteArray field; // the field afterwards, prefilled with 'x'
    };
    // The text is written as UTF-8 and cut at the width without splitting a character. A NUL
    // follows only if there is room, and bytes after it keep their old values. For example, "AB" +
    // Ä (C3 84) in 3 bytes gives AB and a NUL, since Ä needs two bytes.
    const Case cases[] = {
        {"short text: NUL, then the old bytes", "AB", 6, QByteArray("AB\0xxx", 6)},
        {"empty text", "", 3, QByteArray("\0xx", 3)},
        {"text one shorter than the field", "ABCDE", 6, QByteArray("ABCDE\0", 6)},
        {"text as wide as the field: no NUL", "ABCDEF", 6, "ABCDEF"},
        {"longer text is cut", "ABCDEFGHIJ", 6, "ABCDEF"},
        {"a two-byte character is not split", QString::fromUtf8("AB\xC3\x84"), 3, QByteArray("AB\0", 3)},
        {"a two-byte character that fits", QString::fromUtf8("AB\xC3\x84"), 4, "AB\xC3\x84"},
    };
    for (const Case& c : cases) {
        // Prefilling with 'x' makes every byte the call does not touch visible.
        QByteArray field(qsizetype(c.width), 'x');
        Fields::StringToBytes(c.text, reinterpret_cast<std::uint8_t*>(field.data()), c.width);
        EXPECT_EQ(field, c.field) << c.what;
    }
}

TEST(ParameterFields, StoreChecksumAndChecksumMatches)
{
    QByteArray two("\x01\x02", 2);
    Fields::StoreChecksum(two);
    // An image with nothing after the checksum bytes is left as it was and still reported as
    // matching.
    EXPECT_EQ(two, QByteArray("\x01\x02", 2)) << "2-byte image unchanged";
    EXPECT_TRUE(Fields::ChecksumMatches(two));

    QByteArray three("\0\0A", 3);
    Fields::StoreChecksum(three);
    // The checksum covers the bytes from offset 2 on and is stored with its low byte first.
    EXPECT_EQ(three, QByteArray("\xE5\x58"
                                "A",
                                3))
        << "CRC of the byte at offset 2, low byte first";
    EXPECT_TRUE(Fields::ChecksumMatches(three));

    QByteArray image = QByteArray(2, '\0') + "123456789";
    Fields::StoreChecksum(image);
    // The checksum of "123456789" is 0x31C3, stored as C3 31.
    EXPECT_EQ(image.left(2), QByteArray("\xC3\x31", 2));
    image[5] = 'x';
    // Changing a single data byte is enough to make the stored checksum stop matching.
    EXPECT_FALSE(Fields::ChecksumMatches(image));
}
