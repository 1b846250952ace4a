/*
 * Runs one typed suite over both parameter-block bases, using DatedBlock, a 10-byte block, to
 * exercise each base's date packing and checksum helpers. The base operations themselves refuse. A
 * read followed by a write must give back the same image, including the word with no decoded
 * member. A bad checksum is recorded but the block still loads, and every built image gets a fresh
 * checksum. Wrong sizes are refused with no state change, and an erased date is written back as
 * 0xFEFEFFFF.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "data/core/CommonParameterBlock.h"
#include "data/core/CorvelleCommonParameterBlock.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

// Neither pointer converts to the other, so neither base derives from the other.
static_assert(!std::is_convertible_v<CommonParameterBlock*, CorvelleCommonParameterBlock*> &&
                  !std::is_convertible_v<CorvelleCommonParameterBlock*, CommonParameterBlock*>,
              "a block of one family is never handled through the other family's base");

namespace {

// A small fixed-size block in the shape every derived block follows:
//   0-1 checksum, 2-5 packed date (decoded), 6-9 a word with no decoded member (kept as read)
template <class Base> class DatedBlock : public Base
{
public:
    static constexpr int kSize = 10;
    DatedBlock() : Base(QStringLiteral("DATED")) {}

    bool FromBytes(const QByteArray& image) override
    {
        // The size check comes before any member changes, which is why a refused image leaves the
        // date and the checksum mark as they were.
        if (image.size() != kSize)
            return false;
        // The whole read image is kept so that ToBytes can start from it, and bytes 6-9 survive a
        // round trip.
        m_raw = image;
        // Written with this-> because Base is a template parameter, so its members are not found
        // otherwise. The checksum result is only recorded, and decoding goes on either way.
        this->RecordChecksum(image);
        date = Base::UnpackDate(ByteReader(image).u32At(2));
        return true;
    }
    bool ToBytes(QByteArray& image) override
    {
        ByteWriter w;
        // Before any read, the image starts as ten zero bytes.
        w.bytes(m_raw.isEmpty() ? QByteArray(kSize, '\0') : m_raw);
        // The date is written over the kept bytes, so the member's current value wins over what
        // was read.
        w.u32At(2, Base::PackDate(date));
        image = w.take();
        // The checksum is stored last, so it covers the final bytes 2-9.
        Base::StoreChecksum(image);
        return true;
    }

    OleDateTime date;

private:
    QByteArray m_raw;
};

// The helper writes 2 + 4 + 4 = 10 bytes, kSize, with the checksum filled into bytes 0-1. Flipping
// bit 0 of byte 0 is enough to spoil the checksum.
QByteArray image(std::uint32_t packedDate, std::uint32_t kept, bool goodChecksum)
{
    ByteWriter w;
    w.u16(0);
    w.u32(packedDate);
    w.u32(kept);
    QByteArray bytes = w.take();
    ParameterFields::StoreChecksum(bytes);
    if (!goodChecksum)
        bytes[0] = char(bytes[0] ^ 0x01);
    return bytes;
}

} // namespace

template <class Base> class ParameterBlockBases : public ::testing::Test
{
};
using Bases = ::testing::Types<CommonParameterBlock, CorvelleCommonParameterBlock>;
TYPED_TEST_SUITE(ParameterBlockBases, Bases);

TYPED_TEST(ParameterBlockBases, BaseOperationsRefuseAndLeaveTheImage)
{
    TypeParam base;
    EXPECT_TRUE(base.GetName().isEmpty());
    QByteArray bytes("keep", 4);
    EXPECT_FALSE(base.ToBytes(bytes));
    EXPECT_EQ(bytes, QByteArray("keep", 4));
    EXPECT_FALSE(base.FromBytes(bytes));
    EXPECT_TRUE(base.ChecksumMatched());
}

TYPED_TEST(ParameterBlockBases, ReadWriteKeepsUndecodedFieldsAndRecomputesTheChecksum)
{
    DatedBlock<TypeParam> block;
    EXPECT_EQ(block.GetName(), "DATED");
    // 0x0F0607E7 is stored as E7 07 06 0F: year 0x07E7 = 2023, month 6, day 15.
    const QByteArray in = image(0x0F0607E7, 0xDEADBEEF, true);
    ASSERT_TRUE(block.FromBytes(in));
    EXPECT_TRUE(block.ChecksumMatched());
    QByteArray out;
    ASSERT_TRUE(block.ToBytes(out));
    EXPECT_EQ(out, in);
}

TYPED_TEST(ParameterBlockBases, MismatchedChecksumIsRecordedNotRefused)
{
    DatedBlock<TypeParam> block;
    const QByteArray bad = image(0x0F0607E7, 0x01020304, false);
    ASSERT_TRUE(block.FromBytes(bad));
    EXPECT_FALSE(block.ChecksumMatched());
    EXPECT_EQ(block.date, OleDateTime(2023, 6, 15, 0, 0, 0)) << "the bytes are used as read";
    QByteArray out;
    ASSERT_TRUE(block.ToBytes(out));
    // Only bytes 0-1 differ, because the rebuilt checksum replaces the spoiled one.
    EXPECT_EQ(out.mid(2), bad.mid(2));
    EXPECT_TRUE(ParameterFields::ChecksumMatches(out)) << "a built image carries a fresh checksum";

    ASSERT_TRUE(block.FromBytes(out));
    EXPECT_TRUE(block.ChecksumMatched()) << "the next good image clears the mark";
}

TYPED_TEST(ParameterBlockBases, WrongSizeIsRefusedAndNothingChanges)
{
    DatedBlock<TypeParam> block;
    ASSERT_TRUE(block.FromBytes(image(0x0F0607E7, 0, true)));
    for (int size : {0, 9, 11}) {
        // Sizes one below and one above kSize, plus the empty image.
        EXPECT_FALSE(block.FromBytes(QByteArray(size, '\x55'))) << size;
        EXPECT_EQ(block.date, OleDateTime(2023, 6, 15, 0, 0, 0));
        EXPECT_TRUE(block.ChecksumMatched());
    }
}

TYPED_TEST(ParameterBlockBases, ErasedDateIsWrittenBackAsFEFEFFFF)
{
    DatedBlock<TypeParam> block;
    ASSERT_TRUE(block.FromBytes(image(0xFFFFFFFF, 0, true)));
    EXPECT_FALSE(block.date.isValid());
    QByteArray out;
    ASSERT_TRUE(block.ToBytes(out));
    // An erased field does not come back as 0xFFFFFFFF: its invalid date packs as 0xFEFEFFFF.
    EXPECT_EQ(ByteReader(out).u32At(2), 0xFEFEFFFFu);
}
