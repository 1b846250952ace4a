// Every block: an image read and written with no edit comes back byte for byte (checksum recomputed);
// an image of the wrong size is refused and leaves the block as it was; a block never read writes
// zeros; ranges the block writes as 0 are 0 whatever was read.

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "data/params/CorvelleChCalBlock.h"
#include "data/params/CorvelleChConfigBlock.h"
#include "data/params/CorvelleHWConfigBlock.h"
#include "data/params/CorvelleOpInfoBlock.h"
#include "data/params/CorvelleUserBlock.h"
#include "data/params/QR5400ChCalBlock.h"
#include "data/params/QR5400ChCfgBlock.h"
#include "data/params/QR5400ErrorBlock.h"
#include "data/params/QR5400HWCfgBlock.h"
#include "data/params/QR5400OpInfoBlock.h"
#include "data/params/QR5400SourceLinkBlock.h"
#include "data/params/QR5400UnitIDBlock.h"
#include "data/params/QR5400UserChSettingsBlock.h"
#include "data/params/QR5400UserSettingsBlock.h"
#include "data/params/TlmCommsBlock.h"
#include "tests/data/params/ImageBuilder.h"

namespace {

// One block under test, reached through the operations both bases share.
struct AnyBlock
{
    std::function<bool(const QByteArray&)> fromBytes;
    std::function<bool(QByteArray&)> toBytes;
    std::function<QString()> name;
    std::function<bool()> checksumMatched;
    // Shares ownership of the block with its type erased; each lambda holds the same pointer, so
    // the block lives as long as any copy of this struct or its functions.
    std::shared_ptr<void> keep;
};

// Each call makes a fresh default-constructed block of type B, so no state carries from one case
// or seed to the next.
template <class B> AnyBlock Make()
{
    auto b = std::make_shared<B>();
    return {[b](const QByteArray& i) { return b->FromBytes(i); },
            [b](QByteArray& i) { return b->ToBytes(i); }, [b] { return b->GetName(); },
            [b] { return b->ChecksumMatched(); }, b};
}

struct Case
{
    const char* label;
    std::function<AnyBlock()> make;
    const char* name;
    // The only image length the block accepts; an image one byte shorter or longer is refused.
    int size;
    // Whether bytes 0-1 hold the checksum that ParameterFields::StoreChecksum computes; the LINK
    // image is used raw.
    bool checksum;
    // Ranges given as (offset, count) that the block writes as 0; for example {236, 20} covers
    // bytes 236 to 255 of the K7 CH_CONFIG image.
    std::vector<std::pair<int, int>> writtenAsZero;
};

const std::vector<Case>& Cases()
{
    // Built once and shared by every test. Labels differ from names because both families have
    // blocks named CH_CAL, CH_CONFIG, HW_INFO, OP_INFO and USER.
    static const std::vector<Case> cases = {
        {"5400 INST_INFO", Make<QR5400UnitIDBlock>, "INST_INFO", 48, true, {{3, 1}}},
        {"5400 HW_INFO", Make<QR5400HWCfgBlock>, "HW_INFO", 54, true, {}},
        {"5400 OP_INFO", Make<QR5400OpInfoBlock>, "OP_INFO", 96, true, {}},
        {"5400 USER", Make<QR5400UserSettingsBlock>, "USER", 158, true, {}},
        {"5400 CH_CONFIG", Make<QR5400ChCfgBlock>, "CH_CONFIG", 236, true, {}},
        {"5400 CH_CAL", Make<QR5400ChCalBlock>, "CH_CAL", 36, true, {}},
        {"5400 CH_USER", Make<QR5400UserChSettingsBlock>, "CH_USER", 24, true, {}},
        {"5400 LINK", Make<QR5400SourceLinkBlock>, "LINK", 32, false, {}},
        {"K7 CH_CAL", Make<CorvelleChCalBlock>, "CH_CAL", 36, true, {}},
        {"K7 CH_CONFIG", Make<CorvelleChConfigBlock>, "CH_CONFIG", 256, true, {{18, 2}, {236, 20}}},
        {"K7 HW_INFO", Make<CorvelleHWConfigBlock>, "HW_INFO", 128, true, {{104, 24}}},
        {"K7 OP_INFO", Make<CorvelleOpInfoBlock>, "OP_INFO", 92, true, {{16, 2}, {32, 4}, {52, 40}}},
        {"K7 USER", Make<CorvelleUserBlock>, "USER", 128, true, {}},
        {"Tlm COMMU", Make<TlmCommsBlock>, "COMMU", 512, true, {}},
    };
    return cases;
}

} // namespace

TEST(ParameterBlocks, UneditedImagesComeBackByteForByte)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.label);
        // Four seeds give every byte four different pattern values, so a byte the block does not
        // carry through is likely to differ in at least one run.
        for (std::uint8_t seed : {0, 7, 0x80, 0xFF}) {
            ImageBuilder builder(c.size, seed);
            // Zeroed before the checksum is stored, since the block writes these bytes as 0 and
            // the round trip would otherwise differ there.
            for (auto [offset, count] : c.writtenAsZero)
                builder.zero(offset, count);
            const QByteArray image = c.checksum ? builder.withChecksum() : builder.raw();
            AnyBlock block = c.make();
            EXPECT_EQ(block.name(), QString::fromLatin1(c.name));
            ASSERT_TRUE(block.fromBytes(image));
            EXPECT_TRUE(block.checksumMatched());
            // Starts non-empty so that the equality check shows the write replaces the whole array
            // instead of appending to it or leaving old bytes.
            QByteArray out("left over");
            ASSERT_TRUE(block.toBytes(out));
            EXPECT_EQ(out.toHex(' '), image.toHex(' ')) << "seed " << int(seed);
            // A second write gives the same bytes again.
            QByteArray again;
            // Writing again into a fresh array checks that a write does not change what the block
            // holds.
            block.toBytes(again);
            EXPECT_EQ(again, image);
        }
    }
}

TEST(ParameterBlocks, RangesWrittenAsZeroAreZeroWhateverWasRead)
{
    for (const Case& c : Cases()) {
        if (c.writtenAsZero.empty())
            continue;
        SCOPED_TRACE(c.label);
        // Not zeroed first: the block reads non-zero bytes in its zero ranges, and the write must
        // still put 0 there.
        const QByteArray image = ImageBuilder(c.size, 0xA5).withChecksum();
        AnyBlock block = c.make();
        ASSERT_TRUE(block.fromBytes(image));
        QByteArray out;
        block.toBytes(out);
        QByteArray expected = image;
        for (auto [offset, count] : c.writtenAsZero)
            expected.replace(offset, count, QByteArray(count, '\0'));
        // Zeroing changes the checksummed bytes, so the expected checksum is computed again over
        // the edited image.
        ParameterFields::StoreChecksum(expected);
        EXPECT_EQ(out.toHex(' '), expected.toHex(' '));
    }
}

TEST(ParameterBlocks, WrongSizeIsRefusedAndTheBlockKeepsItsContent)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.label);
        ImageBuilder builder(c.size, 3);
        for (auto [offset, count] : c.writtenAsZero)
            builder.zero(offset, count);
        const QByteArray image = c.checksum ? builder.withChecksum() : builder.raw();
        AnyBlock block = c.make();
        ASSERT_TRUE(block.fromBytes(image));
        // Seed 99 differs from the seed-3 image, so a refused read that still changed the block
        // would show in the final write.
        for (int size : {0, 1, c.size - 1, c.size + 1}) {
            const QByteArray other = ImageBuilder(size, 99).raw();
            EXPECT_FALSE(block.fromBytes(other)) << "size " << size;
        }
        QByteArray out;
        block.toBytes(out);
        EXPECT_EQ(out, image);
    }
}

TEST(ParameterBlocks, ABlockNeverReadWritesZerosAndItsChecksum)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.label);
        AnyBlock block = c.make();
        QByteArray out;
        ASSERT_TRUE(block.toBytes(out));
        // A block never read holds all zero bytes. Blocks with a checksum store it in bytes 0-1,
        // computed over those zeros.
        QByteArray expected(c.size, '\0');
        if (c.checksum)
            ParameterFields::StoreChecksum(expected);
        EXPECT_EQ(out, expected);
    }
}

TEST(ParameterBlocks, ABadChecksumIsRecordedNotRefusedAndRecomputedOnWrite)
{
    for (const Case& c : Cases()) {
        if (!c.checksum)
            continue;
        SCOPED_TRACE(c.label);
        ImageBuilder builder(c.size, 11);
        for (auto [offset, count] : c.writtenAsZero)
            builder.zero(offset, count);
        AnyBlock block = c.make();
        // The image has byte 0 flipped with 0x5A; the read still succeeds and only records that
        // the checksum differed.
        ASSERT_TRUE(block.fromBytes(builder.withBadChecksum()));
        EXPECT_FALSE(block.checksumMatched());
        QByteArray out;
        block.toBytes(out);
        // Every byte except the checksum comes back as read, and the checksum is written correct
        // again.
        EXPECT_EQ(out, builder.withChecksum());
    }
}

TEST(ParameterBlocks, ErrorBlockHoldsAnySizeUnchanged)
{
    // The error block takes any length, 0 included, and gives the bytes back unchanged with no
    // checksum; out starts as "x" to show the write replaces it.
    for (int size : {0, 1, 2, 37, 300}) {
        const QByteArray image = ImageBuilder(size, 5).raw();
        QR5400ErrorBlock block;
        EXPECT_EQ(block.GetName(), "ERROR");
        ASSERT_TRUE(block.FromBytes(image));
        QByteArray out("x");
        ASSERT_TRUE(block.ToBytes(out));
        EXPECT_EQ(out, image);
    }
}
