// The 5400 blocks: field decoding at the image offsets, edits that touch only their own bits, the gas
// name, the level texts of a channel.

#include <gtest/gtest.h>

#include <QLocale>

#include "data/params/QR5400ChCfgBlock.h"
#include "data/params/QR5400HWCfgBlock.h"
#include "data/params/QR5400SourceLinkBlock.h"
#include "data/params/QR5400UnitIDBlock.h"
#include "data/params/QR5400UserChSettingsBlock.h"
#include "data/params/QR5400UserSettingsBlock.h"
#include "tests/data/params/ImageBuilder.h"

TEST(QR5400UnitIDBlock, DecodesItsFieldsAndWritesByte3AsZero)
{
    // Byte 3 holds 0x77 so that the write can be seen to clear it. The date bytes E7 07 06 0F give
    // year 0x07E7 = 2023, month 6, day 15.
    const QByteArray image = ImageBuilder(48)
                                 .u8(2, 0x41)
                                 .u8(3, 0x77)
                                 .text(4, "Q54")
                                 .u16(8, 51234)
                                 .text(10, "V2.10")
                                 .text(22, "Quad Unit")
                                 .bytes(44, {0xE7, 0x07, 0x06, 0x0F})
                                 .withChecksum();
    QR5400UnitIDBlock block;
    ASSERT_TRUE(block.FromBytes(image));
    EXPECT_EQ(block.identityByte, 0x41);
    EXPECT_EQ(block.shortIdentity, "Q54");
    EXPECT_EQ(block.serialNumber, 51234);
    EXPECT_EQ(block.firmwareVersion, "V2.10");
    EXPECT_EQ(block.identityText, "Quad Unit");
    EXPECT_EQ(block.manufactureDate, OleDateTime(2023, 6, 15, 0, 0, 0));

    QByteArray out;
    block.ToBytes(out);
    EXPECT_EQ(out[3], 0);
    QByteArray expected = image;
    expected[3] = 0;
    ParameterFields::StoreChecksum(expected);
    // Only byte 3 and the recomputed checksum differ from the image read.
    EXPECT_EQ(out, expected);
}

TEST(QR5400UnitIDBlock, DatesAndTextsAreWrittenOnlyWhenEdited)
{
    // An all-FF date reads as invalid, and the 13-character identity text with its NUL fills bytes
    // 22 to 35.
    const QByteArray image =
        ImageBuilder(48).zero(3, 1).u32(44, 0xFFFFFFFF).text(22, "Long identity").withChecksum();
    QR5400UnitIDBlock block;
    ASSERT_TRUE(block.FromBytes(image));
    EXPECT_FALSE(block.manufactureDate.isValid());

    QByteArray out;
    block.ToBytes(out);
    EXPECT_EQ(Dword(out, 44), 0xFEFEFFFFu)
        << "an erased date read and written back is the units' no-date value";

    block.identityText = "Short";
    block.manufactureDate = OleDateTime(2024, 2, 29, 0, 0, 0);
    block.ToBytes(out);
    EXPECT_EQ(out.mid(22, 6), QByteArray("Short\0", 6));
    EXPECT_EQ(out.mid(28, 8), image.mid(28, 8)) << "bytes after the new terminator keep what they held";
    // 2024-02-29 packs as 0x07E8 in the low word, then month 2, then day 0x1D = 29.
    EXPECT_EQ(Dword(out, 44), 0x1D0207E8u);

    block.manufactureDate = OleDateTime::invalid();
    block.ToBytes(out);
    EXPECT_EQ(Dword(out, 44), 0xFEFEFFFFu) << "a date cleared by an edit packs as the units' no-date value";
}

TEST(QR5400HWCfgBlock, FlagWordBKeepsItsBitsAndTheMandatoryFlagMovesOnlyBit1)
{
    // Word A 0x0100 at 34 has only bit 8 set, and that bit has no flag. Word B 0xFFF5 at 36 has
    // bits 0 and 2 set and bit 1, the mandatory flag, clear.
    const QByteArray image = ImageBuilder(54).u16(34, 0x0100).u16(36, 0xFFF5).withChecksum();
    QR5400HWCfgBlock block;
    ASSERT_TRUE(block.FromBytes(image));
    EXPECT_FALSE(block.hardwareFlagsB[QR5400HWCfgBlock::kUserCalDueAlarmMandatoryBit]);
    EXPECT_TRUE(block.hardwareFlagsB[0]);
    EXPECT_TRUE(block.hardwareFlagsB[2]);
    EXPECT_FALSE(block.hardwareFlagsA[8]) << "bit 8 of word A is not decoded";

    QByteArray out;
    block.ToBytes(out);
    EXPECT_EQ(Word(out, 36), 0xFFF5);
    EXPECT_EQ(Word(out, 34), 0x0100) << "the undecoded bit 8 of word A is kept";

    block.hardwareFlagsB[QR5400HWCfgBlock::kUserCalDueAlarmMandatoryBit] = true;
    block.ToBytes(out);
    // Setting the mandatory flag adds bit 1, so 0xFFF5 becomes 0xFFF7 with every other bit kept.
    EXPECT_EQ(Word(out, 36), 0xFFF7);
}

TEST(QR5400UserSettingsBlock, DecodesFlagsIntervalsAndLelGases)
{
    const float factor = 1.25f;
    std::uint32_t bits;
    std::memcpy(&bits, &factor, 4);
    // LEL factor i sits at 14 + 4i and LEL gas name i at 38 + 20i, so entry 2 is at 22 and 78. The
    // logging word 0xFF13 has bits 0, 1 and 4 set and bits 2-3 clear.
    const QByteArray image = ImageBuilder(158)
                                 .u16(2, 0xFF13)
                                 .u16(4, 0x0045)
                                 .u16(12, 1800)
                                 .u8(10, 255)
                                 .u8(11, 30)
                                 .u32(14 + 4 * 2, bits)
                                 .text(38 + 20 * 2, "Propane")
                                 .withChecksum();
    QR5400UserSettingsBlock block;
    ASSERT_TRUE(block.FromBytes(image));
    EXPECT_TRUE(block.loggingFlags[QR5400UserSettingsBlock::kLogEnabled]);
    EXPECT_TRUE(block.loggingFlags[QR5400UserSettingsBlock::kLogRolling]);
    EXPECT_FALSE(block.loggingFlags[QR5400UserSettingsBlock::kLogAllStelTwa]);
    EXPECT_TRUE(block.loggingFlags[QR5400UserSettingsBlock::kLogBatteryVolts]);
    EXPECT_TRUE(block.displayFlags[QR5400UserSettingsBlock::kDisplayAllPeaks]);
    EXPECT_TRUE(block.displayFlags[QR5400UserSettingsBlock::kDisplayTwa12Hours]);
    EXPECT_TRUE(block.displayFlags[QR5400UserSettingsBlock::kDisplayUserCalDueAlarm]);
    EXPECT_EQ(block.logIntervalSeconds, 1800);
    EXPECT_EQ(block.watchdogSeconds, 255);
    EXPECT_EQ(block.backlightSeconds, 30);
    EXPECT_FLOAT_EQ(block.lelFactor[2], 1.25f);
    EXPECT_EQ(block.lelGasName[2], "Propane");

    // Clearing the enabled flag turns 0xFF13 into 0xFF12, so that flag is bit 0.
    block.loggingFlags[QR5400UserSettingsBlock::kLogEnabled] = false;
    block.lelFactor[2] = 0.5f;
    QByteArray out;
    block.ToBytes(out);
    EXPECT_EQ(Word(out, 2), 0xFF12) << "bits 5-15 of the logging flags are kept";
    // 0.5 as an IEEE-754 single is 0x3F000000, written at 22 for entry 2.
    EXPECT_EQ(Dword(out, 22), 0x3F000000u);
}

TEST(QR5400ChCfgBlock, GasNameTakesTheUnitsSmallDigitsAndIsNeverWrittenBack)
{
    // Byte 26 is 0xF2: its low two bits give 2 places, and its upper six bits must survive an edit
    // of the places.
    const QByteArray image = ImageBuilder(236).bytes(34, {'C', 'O', 134, 0}).u8(26, 0xF2).withChecksum();
    QR5400ChCfgBlock block;
    ASSERT_TRUE(block.FromBytes(image));
    EXPECT_EQ(block.gasName, "CO2");
    EXPECT_EQ(block.firstRangePlaces, 2);

    block.firstRangePlaces = 1;
    block.gasName = "H2S";
    QByteArray out;
    block.ToBytes(out);
    // The gas name was edited to "H2S", but bytes 34-37 still hold what was read.
    EXPECT_EQ(out.mid(34, 4), image.mid(34, 4));
    EXPECT_EQ(std::uint8_t(out[26]), 0xF1) << "only bits 0-1 of byte 26 change";

    // Bytes 132, 134, 141 and 142 read as '0', '2', '9' and ':', each the character 84 below the
    // byte. A name with no NUL takes all four bytes, and a leading NUL gives an empty name.
    struct
    {
        std::initializer_list<std::uint8_t> bytes;
        const char* name;
    } const names[] = {{{'H', 132, 'S', 0}, "H0S"},
                       {{'N', 'O', 141, 0}, "NO9"},
                       {{'A', 142, 'B', 'C'}, "A:BC"},
                       {{0, 'X', 'Y', 'Z'}, ""}};
    for (const auto& n : names) {
        QR5400ChCfgBlock b;
        ASSERT_TRUE(b.FromBytes(ImageBuilder(236).bytes(34, n.bytes).withChecksum()));
        EXPECT_EQ(b.gasName, QString::fromLatin1(n.name));
    }
}

TEST(QR5400ChCfgBlock, SensorFlagsDecodeTheirBitsAndKeepBit12)
{
    // 0x9019 at 16 sets bits 0, 3, 4, 12 and 15, and bit 12 has no flag. 0xFFFA at 18 sets bit 1
    // of the second flags word.
    const QByteArray image = ImageBuilder(236).u16(16, 0x9019).u16(18, 0xFFFA).withChecksum();
    QR5400ChCfgBlock block;
    ASSERT_TRUE(block.FromBytes(image));
    EXPECT_TRUE(block.sensorFlags[QR5400ChCfgBlock::kChannelPresent]);
    EXPECT_TRUE(block.sensorFlags[QR5400ChCfgBlock::kPellistor]);
    EXPECT_TRUE(block.sensorFlags[QR5400ChCfgBlock::kStelTwa]);
    EXPECT_TRUE(block.sensorFlags[QR5400ChCfgBlock::kDualRange]);
    EXPECT_FALSE(block.sensorFlags[QR5400ChCfgBlock::kNdir]);
    EXPECT_FALSE(block.sensorFlags[12]);
    EXPECT_TRUE(block.sensorFlags2[1]);

    block.sensorFlags[QR5400ChCfgBlock::kDualRange] = false;
    QByteArray out;
    block.ToBytes(out);
    // Clearing dual range turns 0x9019 into 0x1019, so dual range is bit 15 and bit 12 is kept.
    EXPECT_EQ(Word(out, 16), 0x1019);
}

TEST(QR5400ChCfgBlock, LevelTextsUseTheChannelsPlacesInTheCLocale)
{
    // The German default uses a decimal comma, yet every text here uses a point, so the
    // conversions must not follow the default locale. The C locale is restored at the end.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct
    {
        std::int32_t level;
        int places;
        const char* text;
    } const toText[] = {
        {1234, 2, "12.34"}, {1234, 0, "1234"}, {5, 3, "0.005"}, {250, 1, "25.0"}, {-15, 1, "-1.5"}};
    // A level is the value times ten to the places: 1234 with 2 places is 12.34, 5 with 3 is 0.005
    // with its leading zeros, and -15 with 1 is -1.5.
    for (const auto& c : toText)
        EXPECT_EQ(QR5400ChCfgBlock::LevelToText(c.level, c.places), c.text) << c.level << " " << c.places;

    struct
    {
        const char* text;
        int places;
        std::int32_t level;
    } const fromText[] = {{"0.29", 2, 29},  {"12.5", 1, 125}, {" 7", 0, 7},   {"abc", 2, 0}, {"", 1, 0},
                          {"12,5", 1, 120}, {"-0.5", 1, -5},  {"1e40", 0, 0}, {"nan", 1, 0}};
    // "0.29" with 2 places gives 29, and a leading space is accepted. "12,5" stops at the comma
    // and gives 12 × 10 = 120. Text that does not parse, is empty, overflows like 1e40 or is nan
    // gives 0.
    for (const auto& c : fromText)
        EXPECT_EQ(QR5400ChCfgBlock::LevelFromText(QString::fromLatin1(c.text), c.places), c.level) << c.text;
    QLocale::setDefault(QLocale::c());
}

TEST(QR5400ChCfgBlock, DualRangeLevelsAboveTheSwitchUseTheSecondRange)
{
    QR5400ChCfgBlock block;
    block.firstRangePlaces = 0;
    block.secondRangePlaces = 1;
    block.rangeSwitchLevel = 1000;
    block.secondRangeDivisor = 10;
    block.sensorFlags[QR5400ChCfgBlock::kDualRange] = true;
    EXPECT_EQ(block.ValueToText(999), "999");
    EXPECT_EQ(block.ValueToText(1000), "1000");
    // 5000 is above the switch level 1000, so it is divided by 10 to 500 and shown with one place
    // as 50.0. 1000 itself stays in the first range.
    EXPECT_EQ(block.ValueToText(5000), "50.0");
    EXPECT_EQ(block.ValueFromText("50.0"), 50) << "entry always uses the first range";

    block.secondRangeDivisor = 0;
    EXPECT_EQ(block.ValueToText(5000), "5000") << "a divisor of 0 is never divided by";

    block.sensorFlags[QR5400ChCfgBlock::kDualRange] = false;
    block.secondRangeDivisor = 10;
    EXPECT_EQ(block.ValueToText(5000), "5000");
}

TEST(QR5400UserChSettingsBlock, LevelsAndOptionFields)
{
    // The options word 0x8E27 at 22 holds 3 in bits 0-1 and 2 in bits 4-5, with bit 2 and bit 15
    // set.
    const QByteArray image =
        ImageBuilder(24).u16(2, 500).u16(4, 250).u16(14, 1000).u16(22, 0x8E27).withChecksum();
    QR5400UserChSettingsBlock block;
    ASSERT_TRUE(block.FromBytes(image));
    EXPECT_EQ(block.highLatchingAlarm, 500);
    EXPECT_EQ(block.highNonLatchingAlarm, 250);
    EXPECT_EQ(block.calibrationLevel, 1000);
    EXPECT_EQ(block.loggedValue, 3);
    EXPECT_EQ(block.stelPeriod, 2);
    EXPECT_TRUE(block.logChannel);

    block.stelPeriod = 1;
    block.loggedValue = 7; // does not fit two bits: cut, never spills into bit 2
    block.logChannel = false;
    QByteArray out;
    block.ToBytes(out);
    // 0x0E17 keeps bit 2 and bits 8-11. It has 1 in bits 4-5 for the STEL period and 3 in bits 0-1
    // from the low two bits of 7, and bit 15 is cleared for the log flag.
    EXPECT_EQ(Word(out, 22), 0x0E17);
}

TEST(QR5400SourceLinkBlock, StoredWordIsKeptAndFeatureFlagsDecoded)
{
    // This block has no checksum, so the word 0xBEEF at 0 is ordinary data and the image is used
    // raw. 0xF208 at 22 has bit 12 set, and that bit has no flag.
    const QByteArray image =
        ImageBuilder(32).u16(0, 0xBEEF).u16(22, 0xF208).text(26, "AB").u16(30, 4711).raw();
    QR5400SourceLinkBlock block;
    ASSERT_TRUE(block.FromBytes(image));
    EXPECT_TRUE(block.featureFlags[QR5400SourceLinkBlock::kStelTwaOptions]);
    EXPECT_TRUE(block.featureFlags[QR5400SourceLinkBlock::kLelSelection]);
    EXPECT_FALSE(block.featureFlags[12]);
    EXPECT_EQ(block.configFileName, "AB");
    EXPECT_EQ(block.sourceRevision, 4711);
    QByteArray out;
    block.ToBytes(out);
    EXPECT_EQ(out, image);
    EXPECT_EQ(Word(out, 0), 0xBEEF);
}
