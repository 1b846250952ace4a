#include <gtest/gtest.h>

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

TEST(ByteReader, ReadsLittleEndianAndStopsAtTheEnd)
{
    const std::uint8_t bytes[] = {0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFF};
    ByteReader r(bytes, sizeof bytes);
    EXPECT_EQ(r.u16(), 0x1234);
    EXPECT_EQ(r.u32(), 0x12345678u);
    EXPECT_EQ(r.remaining(), 1u);
    EXPECT_THROW(r.u16(), ByteReader::OutOfRange);
    EXPECT_EQ(r.pos(), 6u) << "a refused read leaves the cursor where it was";
    EXPECT_EQ(r.i8(), -1);
    EXPECT_TRUE(r.atEnd());
    std::uint8_t b = 0;
    EXPECT_FALSE(r.tryU8(b));
}

TEST(ByteReader, FixedOffsetReadsAreCheckedWithoutOverflow)
{
    const std::uint8_t bytes[] = {1, 2, 3, 4};
    const ByteReader r(bytes, sizeof bytes);
    EXPECT_EQ(r.u16At(2), 0x0403);
    EXPECT_EQ(r.u16BeAt(2), 0x0304);
    EXPECT_THROW(r.u16At(3), ByteReader::OutOfRange);
    EXPECT_THROW(r.u32At(SIZE_MAX - 1), ByteReader::OutOfRange);
    EXPECT_THROW(r.sliceAt(1, SIZE_MAX), ByteReader::OutOfRange);
    EXPECT_TRUE(r.has(4, 0));
    EXPECT_FALSE(r.has(5, 0));
    EXPECT_EQ(r.sliceAt(4, 0).size(), 0u);
}

TEST(ByteReader, EmptySpanRefusesEveryRead)
{
    ByteReader r;
    EXPECT_THROW(r.u8(), ByteReader::OutOfRange);
    EXPECT_NO_THROW(r.seek(0));
    EXPECT_THROW(r.seek(1), ByteReader::OutOfRange);
}

TEST(ByteWriter, WritesAtOffsetsAndRoundTripsThroughTheReader)
{
    ByteWriter w;
    w.u16(0xBEEF);
    w.f64(-1.25);
    w.u32At(20, 0xDEADBEEF); // grows zero-filled
    ASSERT_EQ(w.size(), 24u);
    const QByteArray bytes = w.data();
    ByteReader r(bytes);
    EXPECT_EQ(r.u16(), 0xBEEF);
    EXPECT_DOUBLE_EQ(r.f64(), -1.25);
    EXPECT_EQ(r.u8At(10), 0);
    EXPECT_EQ(r.u32At(20), 0xDEADBEEFu);
}

TEST(ByteWriter, ExtendHandsOutRoomAtTheEnd)
{
    ByteWriter w;
    w.u8(0xAA);
    const std::span<std::uint8_t> room = w.extend(3);
    ASSERT_EQ(room.size(), 3u);
    room[0] = 1;
    room[1] = 2;
    room[2] = 3;
    w.u8(0xBB);
    EXPECT_EQ(w.data(), QByteArray::fromHex("aa010203bb"));
    EXPECT_TRUE(w.extend(0).empty());
    EXPECT_EQ(w.size(), 5u);
}
