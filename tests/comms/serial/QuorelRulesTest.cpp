// The pure wire rules of the serial loggers: reply values, commands, address lists, serial-number
// texts, clock texts, block-flow arithmetic and the XMODEM block check.
#include <gtest/gtest.h>

#include "comms/serial/QuorelRules.h"
#include "comms/serial/XmodemBlock.h"

using namespace quorel;

TEST(QuorelRules, ReplyValuesAtFixedPlacesAndAtTheTail)
{
    const QByteArray a("R000 )=123;z");   // 12 bytes: Type A
    const QByteArray b("r0000 =  045;z"); // 14 bytes: Type B-D
    EXPECT_EQ(ValueAt(a, kValueOffset), 123);
    EXPECT_EQ(TailValue(a), 123);
    EXPECT_EQ(ValueAt(b, kTypeBIdentValueOffset), 45);
    EXPECT_EQ(TailValue(b), 45);
    // An 11-byte reply gives 0 from ReplyValue, while a bad field gives -1 from ValueAt, so the
    // two kinds of failure stay apart.
    EXPECT_EQ(ReplyValue(a.left(11)), 0); // fewer than 12 bytes
    EXPECT_EQ(ValueAt(QByteArray("R000 )=1x3;z"), 7), -1);
    EXPECT_EQ(ValueAt(a, 10), -1); // runs past the end
    EXPECT_TRUE(EndsWithZ(a));
    EXPECT_FALSE(EndsWithZ(QByteArray()));
}

TEST(QuorelRules, CommandTexts)
{
    // Query prints the number as it is, while Query3 pads it to three digits.
    EXPECT_EQ(Query(0), "#0?");
    EXPECT_EQ(Query(300), "#300?");
    EXPECT_EQ(Query3(7), "#007?");
    // Type A writes pad both numbers to three digits and end with '!'; Type B writes pad the first
    // number to four digits and end with '$'.
    EXPECT_EQ(TypeAWrite(5, 14), "#005#014!");
    EXPECT_EQ(TypeBWrite(30, 255), "#0030#255$");
    EXPECT_EQ(BlockRequest(1), "#001>");
    // Type A clear steps put 7 plus the step in the second field, so step 1 gives 8; Type B puts
    // 22 plus the step in the first field.
    EXPECT_EQ(ClearStep(true, 0), "#0#7!");
    EXPECT_EQ(ClearStep(true, 1), "#0#8!");
    EXPECT_EQ(ClearStep(false, 0), "#22#0$");
    EXPECT_EQ(ClearStep(false, 1), "#23#0$");
    // The fields run year, month, day, hour, minute, second; 2024 goes to Type A as 17 (2024 -
    // 2007) and to Type B as 25 (2024 - 1999).
    EXPECT_EQ(SetClockCommand(OleDateTime(2024, 3, 9, 14, 5, 59), true), "#017#003#009#014#005#059*");
    EXPECT_EQ(SetClockCommand(OleDateTime(2024, 3, 9, 14, 5, 59), false), "#025#003#009#014#005#059*");
}

TEST(QuorelRules, ClockYearsAndReplies)
{
    struct Case
    {
        int year;
        bool typeA;
        bool allowed;
    } cases[] = {{2006, true, false}, {2007, true, true},  {1999, false, true}, {1998, false, false},
                 {2098, true, true},  {2099, true, false}, {2099, false, false}};
    // Type A years run from 2007 to 2098 and Type B years from 1999 to 2098; each case sits just
    // inside or just outside one end of a range.
    for (const auto& c : cases)
        EXPECT_EQ(ClockYearAllowed(c.year, c.typeA), c.allowed) << c.year << " " << c.typeA;

    const OleDateTime a = ParseClockReply("T:014:005:059 009/003/017", true);
    EXPECT_EQ(a, OleDateTime(2024, 3, 9, 14, 5, 59));
    // Type B replies list hour, minute, second, day, month and year, separated by commas and
    // spaces, and use the same 1999 year base as the command.
    const OleDateTime b = ParseClockReply("T: 014, 005, 059, 009, 003, 025", false);
    EXPECT_EQ(b, OleDateTime(2024, 3, 9, 14, 5, 59));
    // An impossible date gives an invalid time rather than one rolled into March.
    EXPECT_FALSE(ParseClockReply("T:014:005:059 031/002/017", true).isValid()); // 31 February
    EXPECT_FALSE(ParseClockReply("T:0x4:005:059 009/003/017", true).isValid());
}

TEST(QuorelRules, TypeAAddressLists)
{
    // The short image already maps index 20 to address 65, while the long image reaches 65 only at
    // index 43, 23 entries later; from there both run one address per index up to 128 (index 21 +
    // 62 = 83 gives 66 + 62 = 128).
    EXPECT_EQ(TypeAReadAddress(0, kTypeAImageSize), 0);
    EXPECT_EQ(TypeAReadAddress(20, kTypeAImageSize), 65);
    EXPECT_EQ(TypeAReadAddress(21, kTypeAImageSize), 66);
    EXPECT_EQ(TypeAReadAddress(83, kTypeAImageSize), 128);
    EXPECT_EQ(TypeAReadAddress(43, kTypeAImageSizeLong), 65);
    EXPECT_EQ(TypeAReadAddress(106, kTypeAImageSizeLong), 128);

    // Each pair holds an index into the image and the address that entry is written to, so 79
    // entries give 79 pairs.
    const auto plan = TypeAWritePlan(79, 0);
    ASSERT_EQ(plan.size(), 79u);
    EXPECT_EQ(plan.front(), std::make_pair(0, 14));
    EXPECT_EQ(plan[15], std::make_pair(15, 65));
    EXPECT_EQ(plan[16], std::make_pair(16, 66));
    EXPECT_EQ(plan.back(), std::make_pair(78, 128));
    // A second argument of 3 removes three pairs, and the loop checks that no remaining pair
    // writes to 230, 231 or 232.
    const auto noCal = TypeAWritePlan(79, 3);
    EXPECT_EQ(noCal.size(), 76u);
    for (const auto& [index, address] : noCal)
        EXPECT_TRUE(address < 230 || address > 232) << address;
}

TEST(QuorelRules, TypeBWriteList)
{
    const auto& list = TypeBWriteAddresses();
    // The list holds 97 addresses between 30 and 318, so it has gaps; the loop checks that each
    // listed gap is absent.
    ASSERT_EQ(list.size(), 97u);
    EXPECT_EQ(list.front(), 30);
    EXPECT_EQ(list.back(), 318);
    for (int skipped : {33, 34, 35, 37, 39, 203, 205, 206, 207, 303})
        EXPECT_EQ(std::count(list.begin(), list.end(), skipped), 0) << skipped;
}

TEST(QuorelRules, TypeASerialTexts)
{
    struct Case
    {
        std::uint8_t kind;
        std::uint16_t word, unit;
        const char* text;
        bool valid;
    } cases[] = {
        {'A', 0, 1234, "QR0001234", false},  // QR00001234: third and fourth both '0'
        {'<', 0, 1234, "JVL00001234", true}, // third character 'L'
        {'=', 1, 0, "JVL00065536", true},          {'A', 2, 0x2B80, "QR0142208", false}, // QR00142208
        {'A', 300, 0, "QR9660800", false},         // QR19660800: fifth and sixth "66" > 12
        {'A', 200, 0, "QR13107200", true},         // fifth and sixth "07"
        {'A', 0xFFFF, 0xFFFF, "QR-0000001", true}, // a negative signed number stays as printed
    };
    // Word and unit combine as word × 65536 + unit, so word 200 gives 13107200; each invalid case
    // shows its ten-character form with the third character removed.
    for (const auto& c : cases) {
        // Valid starts true, so the false cases show that the function clears it and the true
        // cases show that it leaves it set.
        bool valid = true;
        EXPECT_EQ(TypeASerialText(c.kind, c.word, c.unit, valid), QString::fromLatin1(c.text)) << c.text;
        EXPECT_EQ(valid, c.valid) << c.text;
    }
}

// Each text is a prefix, a two-digit word, a two-digit month, a year digit, then the unit padded
// to three digits or longer (1234 keeps all four).
TEST(QuorelRules, TypeBSerialTextsByModel)
{
    // date code 0x35: month 5, year digit 3 - 1 = 2; high nibble 0 gives 9.
    struct Case
    {
        int model;
        std::uint8_t date, kind;
        std::uint16_t word, unit;
        const char* text;
    } cases[] = {
        {128, 0x35, 'A', 12, 34, "QR12052034"},
        {129, 0x35, 'A', 12, 34, "QD12052034"},
        {130, 0x35, 'A', 12, 34, "QM12052034"},
        {137, 0x35, 'A', 12, 34, "QM12052034"},
        {131, 0x35, 'A', 12, 34, "QS12052034"},
        {135, 0x05, 'A', 12, 34, "QS12059034"},
        {132, 0x35, 'A', 12, 34, "Q12052034"},
        {128, 0x35, 'A', 7, 1234, "QR070521234"},
        // Type D: code 0x13 is March 2000 in the old scheme (year 1999 + 1); kind '4' gives ZRM.
        {133, 0x13, 'A', 12, 34, "QR12030034"},
        {133, 0x13, '4', 12, 34, "ZRM52030034"},
        {133, 0x03, 'A', 12, 34, "QR12039034"}, // March 1999: year digit 9
    };
    // The date code is cast to int so that a failure prints it as a number and not as a character.
    for (const auto& c : cases)
        EXPECT_EQ(TypeBSerialText(c.model, c.date, c.kind, c.word, c.unit), QString::fromLatin1(c.text))
            << c.model << " " << int(c.date);
}

TEST(QuorelRules, BlockFlowArithmetic)
{
    struct Case
    {
        int sizeWords, writeAddress;
        int start, blockCount, startBlock;
        bool whole;
    } cases[] = {
        // Wraps (5000 - 6000 < 4096): from block 473 (60416-60543, which holds 60440) to block 520,
        // which holds 66440-66441 (the newest word, at 5000 in the ring).
        {3000, 5000, 60440, 48, 473, false},
        {1000, 10000, 8000, 17, 63, false},     // 8000 lies in block 63 (7936-8063), 10001 in 79
        {1024, 10112, 8064, 17, 64, false},     // the newest word starts block 80 (10112-10239)
        {64, 4096 + 128, 4096, 2, 33, false},   // a start on a block boundary, the end on the next
        {1000, 4096 + 2000, 4096, 16, 33, false}, // exactly 4096 does not wrap
        {150 * 64, 40000, 40000 - 19200, 151, 20800 / 128 + 1, false},
        {399 * 64, 59872, 59872 - 51072, 400, 8800 / 128 + 1, false}, // blocks 69-468: 400
        {400 * 64, 60000, 60000 - 51200, 512, 8800 / 128 + 1, true},  // 401 blocks: the whole memory
    };
    for (const auto& c : cases) {
        // For 1024 words at 10112, the start is 10112 - 2 × 1024 = 8064 = 63 × 128, which is block
        // 64 when blocks count from 1; the newest word at 10112 opens block 80, so 80 - 64 + 1 =
        // 17 blocks.
        const BlockFlowPlan p = PlanBlockFlow(c.sizeWords, c.writeAddress);
        EXPECT_EQ(p.start, c.start) << c.sizeWords << "@" << c.writeAddress;
        EXPECT_EQ(p.blockCount, c.blockCount) << c.sizeWords << "@" << c.writeAddress;
        EXPECT_EQ(p.startBlock, c.startBlock) << c.sizeWords << "@" << c.writeAddress;
        EXPECT_EQ(p.wholeMemory, c.whole) << c.sizeWords << "@" << c.writeAddress;
    }
}

namespace {
// Fills 128 bytes from the seed so that blocks built from different seeds carry different data;
// seed 5 gives 155 at byte 0.
QByteArray data128(int seed)
{
    QByteArray d(128, '\0');
    for (int i = 0; i < 128; ++i)
        d[i] = char((seed * 31 + i * 7) & 0xFF);
    return d;
}
} // namespace

TEST(XmodemBlock, GoodBadRepeatAndOutOfSequence)
{
    const QByteArray good = MakeXmodemBlock(5, data128(5));
    // The size is checked first so that every offset spoil touches, up to 131, lies inside the
    // block.
    ASSERT_EQ(good.size(), kXmodemBlockSize);
    auto spoil = [&](int offset) {
        QByteArray b = good;
        // XOR with 0x40 always changes the byte, so each spoiled copy differs from the good block
        // in exactly one place.
        b[offset] = char(b.at(offset) ^ 0x40);
        return b;
    };
    struct Case
    {
        const char* name;
        QByteArray bytes;
        std::uint8_t expected;
        XmodemResult result;
    } cases[] = {
        {"good", good, 5, XMODEM_GOOD},
        {"good after EOT", QByteArray(1, char(EOT)) + good, 5, XMODEM_GOOD},
        {"not SOH", spoil(0), 5, XMODEM_BAD},
        {"complement", spoil(2), 5, XMODEM_BAD},
        {"data", spoil(60), 5, XMODEM_BAD},
        {"checksum", spoil(131), 5, XMODEM_BAD},
        {"short", good.left(131), 5, XMODEM_BAD},
        {"repeat", good, 6, XMODEM_REPEAT},
        {"repeat 255 when 0 awaited", MakeXmodemBlock(255, data128(1)), 0, XMODEM_REPEAT},
        {"out of sequence", good, 4, XMODEM_OUT_OF_SEQUENCE},
        {"sequence checked before complement", spoil(2), 9, XMODEM_OUT_OF_SEQUENCE},
        {"wrap 255 -> 0", MakeXmodemBlock(0, data128(2)), 0, XMODEM_GOOD},
    };
    // Going by the cases, byte 0 is SOH, byte 2 the complement and byte 131 the checksum; a block
    // one below the awaited number is a repeat, with 255 counting as one below 0, and any other
    // mismatch is out of sequence even when the complement is also wrong.
    for (const auto& c : cases)
        EXPECT_EQ(CheckXmodemBlock(c.bytes, c.expected).result, c.result) << c.name;
    // A leading EOT is skipped, so the data starts after it and the three header bytes, at offset
    // 4.
    EXPECT_EQ(CheckXmodemBlock(QByteArray(1, char(EOT)) + good, 5).dataOffset, 4);
}
