// The link object's arithmetic: groups, FLASH pieces, the ring's records, write orders, block CRC.
#include <gtest/gtest.h>

#include "comms/link/LinkRules.h"

using namespace linkrules;

TEST(LinkRules, FamilyGroups)
{
    const struct
    {
        int overIrDA;
        const char* model;
        const char* bt;
        Group group;
    } cases[] = {{1, "Corvelle", "", Group::K7},       {1, "corvelle", "QR Tlm", Group::K7},
                 {1, "Tlm", "", Group::Tlm},           {1, "NX", "", Group::Tlm},
                 {1, "Corvelle2", "", Group::Unknown}, {0, "Corvelle", "", Group::Unknown},
                 {0, "", "QR K7", Group::K7},          {0, "", "qr tlm", Group::Tlm},
                 {0, "", "QR NX", Group::Tlm},         {0, "", "QR K7 ", Group::Unknown}};
    for (const auto& c : cases)
        EXPECT_EQ(GroupOf(c.overIrDA, QString::fromLatin1(c.model), QString::fromLatin1(c.bt)), c.group)
            << c.model << "/" << c.bt;
    EXPECT_EQ(IdentityBlockCount(Group::K7), 5);
    EXPECT_EQ(IdentityBlockCount(Group::Tlm), 6);
    EXPECT_EQ(IdentityBlockCount(Group::Unknown), 0);
    EXPECT_EQ(DownloadIdentityPosition(Group::Tlm, 4), 90);
    EXPECT_EQ(BlockName(5), QStringLiteral("COMMU"));
    EXPECT_TRUE(BlockName(7).isEmpty());
}

namespace {

std::vector<std::pair<std::int64_t, std::int64_t>> pieces(std::int64_t logged, const Area& area,
                                                          std::vector<int>* percents = nullptr)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    const std::int64_t n = ClampLogged(logged, area);
    for (std::int64_t done = 0; done < n && out.size() < 1000;) {
        const Piece p = NextPiece(n, done, area);
        out.emplace_back(p.address, p.address + p.length);
        done += p.length;
        if (percents)
            percents->push_back(DownloadPercent(done, n));
    }
    return out;
}

using Ranges = std::vector<std::pair<std::int64_t, std::int64_t>>;

} // namespace

TEST(LinkRules, FlashPiecesOfTheWorkedExamples)
{
    std::vector<int> percents;
    EXPECT_EQ(pieces(0x2800, {0x1000, 0x9000, 0x2000}, &percents),
              (Ranges{{0x7800, 0x8800}, {0x8800, 0x9000}, {0x1000, 0x2000}}));
    EXPECT_EQ(percents, (std::vector<int>{40, 60, 100}));
    percents.clear();
    EXPECT_EQ(pieces(0x1800, {0x1000, 0x9000, 0x5000}, &percents),
              (Ranges{{0x3800, 0x4800}, {0x4800, 0x5000}}));
    EXPECT_EQ(percents, (std::vector<int>{66, 100}));
}

TEST(LinkRules, LoggedCountsOutsideTheArea)
{
    const Area area{0x1000, 0x3000, 0x1800};
    // More than the area: the whole area, ending at the write address.
    EXPECT_EQ(ClampLogged(0x9000, area), 0x2000);
    EXPECT_EQ(pieces(0x9000, area), (Ranges{{0x1800, 0x2800}, {0x2800, 0x3000}, {0x1000, 0x1800}}));
    EXPECT_EQ(ClampLogged(-5, area), 0);
    EXPECT_TRUE(pieces(0, area).empty());
    EXPECT_TRUE(IsUsableArea(area));
    EXPECT_FALSE(IsUsableArea({0x3000, 0x1000, 0x2000}));
    EXPECT_FALSE(IsUsableArea({0x1000, 0x3000, 0x3001}));
    EXPECT_TRUE(IsUsableArea({0x1000, 0x3000, 0x3000})); // the write address at the area's end
    // The whole log memory, and no more: damaged hardware information naming 2 GiB is refused.
    EXPECT_TRUE(IsUsableArea({0x100000, 0x100000 + kLogMemoryBytes, 0x100000}));
    EXPECT_FALSE(IsUsableArea({0x100000, 0x100000 + kLogMemoryBytes + 1, 0x100000}));
    EXPECT_FALSE(IsUsableArea({0, 0x80000000, 0x1000}));
}

TEST(LinkRules, RingRecordsOldestFirstAndWrapping)
{
    EXPECT_EQ(RingRecordOffsets(54, 18, 180, 36), (std::vector<int>{162, 0, 18}));
    EXPECT_TRUE(RingRecordOffsets(10, 18, 180, 36).empty());
    QByteArray ring(10, '\0');
    for (int i = 0; i < 10; ++i)
        ring[i] = char('a' + i);
    // One whole record of 4 in the 6 bytes before position 2: it starts at offset 6.
    EXPECT_EQ(RingRecords(ring, 6, 4, 2), QByteArray("ghij"));
    // Two records before position 1: offsets 3 and 7, the second wrapping at the ring's end.
    EXPECT_EQ(RingRecords(ring, 8, 4, 1), QByteArray("defghija"));
}

TEST(LinkRules, WriteOrders)
{
    EXPECT_EQ(WriteOrder(false, true), (std::vector<int>{1, 4}));
    EXPECT_EQ(WriteOrder(false, false), (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(WriteOrder(true, true), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(WriteOrder(true, false), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(LinkRules, BlockChecksumGoesIntoBytesZeroAndOne)
{
    QByteArray b = QByteArray::fromHex("00000102");
    ASSERT_TRUE(StoreBlockCrc(b));
    EXPECT_EQ(b.toHex(), QByteArray("73130102"));
    QByteArray one("x");
    EXPECT_FALSE(StoreBlockCrc(one));
    QByteArray none;
    EXPECT_FALSE(StoreBlockCrc(none));
}
