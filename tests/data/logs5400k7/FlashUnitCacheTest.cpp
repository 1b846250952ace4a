// The parameter blocks decoded once for the sessions of a run.
#include <gtest/gtest.h>

#include "data/logs/FlashUnitCache.h"

namespace {

// The value the cache keeps, holding the two key blocks as decode saw them, so each step can check
// which bytes were decoded.
struct Unit
{
    QByteArray first;
    QByteArray second;
};

// "B" is added twice and the key takes its occurrence 1, so the "B0" block and the 300-byte
// "FLASH" block never reach the key.
FileMan Params(const QByteArray& first, const QByteArray& second)
{
    FileMan params;
    params.AddBlock(QStringLiteral("FLASH"), QByteArray(300, '\x11'));
    params.AddBlock(QStringLiteral("A"), first);
    params.AddBlock(QStringLiteral("B"), QByteArray("B0"));
    params.AddBlock(QStringLiteral("B"), second);
    return params;
}

FlashUnitCache::Key KeyOf(const FileMan& params)
{
    // The key is the bytes of "A" occurrence 0, then "B" occurrence 1, in that order.
    return FlashUnitCache::BlockBytes(params, {{QStringLiteral("A"), 0}, {QStringLiteral("B"), 1}});
}

} // namespace

TEST(FlashUnitCache, BlocksAreDecodedAgainOnlyWhenTheirBytesDiffer)
{
    FlashUnitCache cache;
    int decoded = 0;
    const auto decode = [&decoded](const FlashUnitCache::Key& blocks) {
        ++decoded;
        return Unit{blocks[0], blocks[1]};
    };
    // decodedAfter is the running count of decode calls after the step: it rises only when a block
    // differs from the step before. For example, "twO" after "two" takes it from 1 to 2, and a
    // shorter or empty block counts as a difference.
    const struct
    {
        const char* name;
        QByteArray first, second;
        int decodedAfter;
    } steps[] = {
        {"first session", "one", "two", 1},        {"same bytes in another container", "one", "two", 1},
        {"second block differs", "one", "twO", 2}, {"same again", "one", "twO", 2},
        {"first block shorter", "on", "twO", 3},   {"empty first block", "", "twO", 4},
    };
    for (const auto& s : steps) {
        const FileMan params = Params(s.first, s.second);
        // Get runs decode only when the key's bytes differ from those it keeps; otherwise it
        // returns the kept unit.
        const Unit& unit = cache.Get<Unit>(KeyOf(params), decode);
        EXPECT_EQ(decoded, s.decodedAfter) << s.name;
        EXPECT_EQ(unit.first, s.first) << s.name;
        EXPECT_EQ(unit.second, s.second) << s.name;
    }
}

TEST(FlashUnitCache, MissingBlocksGiveEmptyBytesAndTheKeptBytesAreTheCachesOwn)
{
    FileMan params;
    params.AddBlock(QStringLiteral("A"), QByteArray("abc"));
    const FlashUnitCache::Key key = KeyOf(params);
    ASSERT_EQ(key.size(), 2u);
    EXPECT_EQ(key[0], QByteArray("abc"));
    EXPECT_TRUE(key[1].isEmpty()); // "B" occurrence 1 is missing

    // The key may borrow bytes that change after the unit is kept: the next look-up sees the change.
    QByteArray buffer("xyz");
    FlashUnitCache cache;
    int decoded = 0;
    const auto decode = [&decoded](const FlashUnitCache::Key& blocks) {
        ++decoded;
        return Unit{blocks[0], {}};
    };
    // fromRawData does not copy, so the key reads buffer itself. Setting buffer[0] to 'w' changes
    // the key's bytes, which makes the second Get decode again.
    const FlashUnitCache::Key borrowed{QByteArray::fromRawData(buffer.constData(), buffer.size())};
    EXPECT_EQ(cache.Get<Unit>(borrowed, decode).first, QByteArray("xyz"));
    buffer[0] = 'w';
    EXPECT_EQ(cache.Get<Unit>(borrowed, decode).first, QByteArray("wyz"));
    EXPECT_EQ(decoded, 2);
}
