// The parameter document's logic: raw images and user parameter files of the serial families, the
// 5400 and Corvelle containers, the accessors and their writable ranges, and refused input.

#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "data/core/FileMan.h"
#include "params/core/ConfigDocCore.h"
#include "tables/NameTables.h"
#include "tables/Translation.h"
#include "tests/params/support/ParamFileBuilder.h"

using namespace ParamFixtures;

namespace {

class ConfigDocTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res")); }

    // A document loaded from a raw image of the image's type, as from the unit.
    static void LoadRaw(ConfigDocCore& doc, const RawImage& raw)
    {
        doc.SetInstrumentType(raw.deviceType());
        ASSERT_EQ(doc.LoadImage(raw.image(), false), ImageLoad::Loaded);
    }

    struct Snapshot
    {
        int type;
        QByteArray image, loaded;
        std::vector<int> tables;
        bool fromInstrument;
        bool operator==(const Snapshot&) const = default;
    };
    static Snapshot Take(const ConfigDocCore& doc)
    {
        Snapshot s{doc.GetInstrumentType(), doc.GetImage(), doc.GetLoadedImage(), {}, doc.IsFromInstrument()};
        for (int ch = 0; ch < 12; ++ch)
            s.tables.insert(s.tables.end(), {doc.GetChannelSensorCode(ch), doc.GetChannelDecimals(ch),
                                             doc.GetChannelGasCode(ch), doc.GetChannelUnitCode(ch),
                                             int(doc.GetChannelRangeValue(ch))});
        return s;
    }
};

RawImage TypeAImage()
{
    RawImage raw(1);
    raw.typeASensor(3, 1).text(20, QStringLiteral("Shaft 4"), 64);
    return raw;
}

RawImage TypeBImage()
{
    RawImage raw(2);
    raw.u8(0, 136).typeBChannel(0, 0, 0, 1).typeBChannel(1, 2, 7, 2).typeBChannel(2, 0, 4, 1);
    return raw.text(42, QStringLiteral("Tank farm"), 64);
}

RawImage Q5300Image()
{
    RawImage raw(4);
    raw.q5300Channel(0, 0, 0, 1, 2, 250);
    raw.q5300Channel(1, 3, 12, 2, 1, 5000).q5300Dates(1, {15, 6, 24}, {1, 1, 23}, {31, 12, 25});
    raw.q5300Channel(2, 5, 0, 0, 0, 100); // gas code 0: no sensor fitted
    for (int ch = 3; ch < 7; ++ch)
        raw.q5300Channel(ch, 0, 9, 0, 0, 0); // sensor index 0: none
    raw.q5300Label(1, 130, 0, 131);
    return raw.text(71, QStringLiteral("Line one"), 64).text(144, QString(), 112);
}

} // namespace

TEST_F(ConfigDocTest, EachUserParameterFileLoadsAndStoresBackByteForByte)
{
    const std::vector<RawImage> images = {TypeAImage(), TypeBImage(), RawImage(3, 40), Q5300Image()};
    for (const RawImage& raw : images) {
        SCOPED_TRACE(raw.deviceType());
        ConfigDocCore doc;
        ASSERT_EQ(doc.LoadUserParamFile(raw.file()), ParamFileLoad::Loaded);
        EXPECT_EQ(doc.GetInstrumentType(), raw.deviceType());
        EXPECT_TRUE(doc.WasLastFileRecognised());
        EXPECT_FALSE(doc.IsFromInstrument());
        EXPECT_EQ(doc.GetImage(), raw.image());
        QByteArray stored;
        ASSERT_TRUE(doc.StoreUserParamFile(stored));
        EXPECT_EQ(stored, raw.file());
    }
}

TEST_F(ConfigDocTest, AFileTruncatedAtAnyLengthChangesNothing)
{
    for (const RawImage& raw : {TypeAImage(), Q5300Image()}) {
        ConfigDocCore doc;
        LoadRaw(doc, TypeBImage());
        const Snapshot before = Take(doc);
        const QByteArray file = raw.file();
        for (int length = 0; length < file.size(); ++length) {
            SCOPED_TRACE(length);
            ASSERT_EQ(doc.LoadUserParamFile(Truncated(file, length)), ParamFileLoad::TooShort);
            ASSERT_TRUE(Take(doc) == before);
            ASSERT_FALSE(doc.WasLastFileRecognised());
        }
        EXPECT_EQ(doc.LoadUserParamFile(file + QByteArray("trailing")), ParamFileLoad::Loaded);
        EXPECT_EQ(doc.GetImage(), raw.image());
    }
}

TEST_F(ConfigDocTest, AnUnknownTagIsRefusedAndLeavesTheFlagClear)
{
    ConfigDocCore doc;
    ASSERT_EQ(doc.LoadUserParamFile(TypeAImage().file()), ParamFileLoad::Loaded);
    const Snapshot before = Take(doc);
    for (std::uint16_t tag : {0, 5989, 5993, 5301, 0xFFFF}) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(doc.LoadUserParamFile(WithTag(Q5300Image().file(), tag)), ParamFileLoad::UnknownTag);
        EXPECT_FALSE(doc.WasLastFileRecognised());
        EXPECT_TRUE(Take(doc) == before);
    }
}

TEST_F(ConfigDocTest, StoringWritesExactlyTheTagsImageLength)
{
    ConfigDocCore doc; // a fresh document holds 4096 bytes
    doc.SetInstrumentType(1);
    QByteArray out;
    ASSERT_TRUE(doc.StoreUserParamFile(out));
    EXPECT_EQ(out.size(), 2 + 84);

    // A type-2 document whose working image is short (a Type B image of 600 bytes from the unit).
    doc.SetInstrumentType(2);
    const QByteArray shortImage = TypeBImage().image().left(600);
    ASSERT_EQ(doc.LoadImage(shortImage, false), ImageLoad::Loaded);
    ASSERT_TRUE(doc.StoreUserParamFile(out));
    ASSERT_EQ(out.size(), 2 + 4096);
    EXPECT_EQ(out.mid(2, 600), shortImage);
    EXPECT_EQ(out.mid(602), QByteArray(4096 - 600, '\0'));
    ConfigDocCore reread;
    EXPECT_EQ(reread.LoadUserParamFile(out), ParamFileLoad::Loaded);

    for (int type : {6, 7}) {
        doc.SetInstrumentType(type);
        QByteArray none("x");
        EXPECT_FALSE(doc.StoreUserParamFile(none));
        EXPECT_EQ(none, "x");
    }
}

TEST_F(ConfigDocTest, ShortImagesAreIgnored)
{
    struct Case
    {
        int type;
        int needed;
    };
    for (Case c : {Case{1, 84}, Case{2, 512}, Case{3, 512}, Case{4, 4096}}) {
        SCOPED_TRACE(c.type);
        ConfigDocCore doc;
        LoadRaw(doc, TypeAImage());
        doc.SetInstrumentType(c.type);
        const Snapshot before = Take(doc);
        const QByteArray image = RawImage(c.type == 1 ? 1 : c.type).image().left(c.needed);
        EXPECT_EQ(doc.LoadImage(image.left(c.needed - 1), true), ImageLoad::TooShort);
        EXPECT_TRUE(Take(doc) == before);
        EXPECT_EQ(doc.LoadImage(image, true), ImageLoad::Loaded);
        EXPECT_EQ(doc.GetImage().size(), c.needed);
    }
}

TEST_F(ConfigDocTest, WritableRangesOfEachType)
{
    struct Case
    {
        int type;
        qsizetype offset;
        bool writes;
    };
    const Case cases[] = {
        {1, 4, false},  {1, 5, true},    {1, 83, true},    {1, 84, false},  {1, -1, false},   {2, 4, false},
        {2, 5, true},   {2, 4095, true}, {2, 4096, false}, {3, 5, true},    {4, 63, false},   {4, 64, true},
        {4, 703, true}, {4, 704, false}, {6, 0, true},     {7, 4095, true}, {7, 4096, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " offset " << c.offset);
        ConfigDocCore doc;
        doc.SetInstrumentType(c.type);
        doc.LoadImage(c.type == 1                  ? TypeAImage().image()
                      : c.type == 7 || c.type == 6 ? QByteArray(4096, 'x')
                                                   : RawImage(c.type).image(),
                      false);
        if (c.type >= 6) { // a container that does not parse leaves the fresh 4096 zero bytes
            EXPECT_EQ(doc.GetImage().size(), 4096);
        }
        const std::uint8_t old = doc.GetImageByte(c.offset);
        doc.SetImageByte(c.offset, std::uint8_t(old ^ 0xA5));
        EXPECT_EQ(doc.GetImageByte(c.offset), c.writes ? std::uint8_t(old ^ 0xA5) : old);
        EXPECT_EQ(ConfigDocCore::IsWritableOffset(c.type, doc.GetImage().size(), c.offset), c.writes);
    }
}

TEST_F(ConfigDocTest, WritableImageAndRevert)
{
    ConfigDocCore doc;
    LoadRaw(doc, TypeAImage());
    QByteArray out;
    doc.GetWritableImage(out);
    EXPECT_EQ(out, TypeAImage().image().mid(5, 79));

    LoadRaw(doc, Q5300Image());
    doc.SetImageByte(100, 0x42);
    doc.GetWritableImage(out);
    ASSERT_EQ(out.size(), 640);
    EXPECT_EQ(std::uint8_t(out[100 - 64]), 0x42);
    doc.RevertToLoadedImage();
    EXPECT_EQ(doc.GetImage(), Q5300Image().image());

    LoadRaw(doc, TypeBImage());
    doc.GetWritableImage(out);
    EXPECT_EQ(out, TypeBImage().image());
}

TEST_F(ConfigDocTest, ChannelTablesOfEachFamily)
{
    ConfigDocCore doc;
    LoadRaw(doc, TypeAImage());
    EXPECT_EQ(doc.GetChannelSensorCode(0), 3);
    EXPECT_EQ(doc.GetChannelDecimals(0), 1);
    EXPECT_EQ(doc.GetChannelGasCode(0), GetFamilySensorGasCode(3, 1));
    EXPECT_EQ(doc.GetChannelSensorCode(1), 255);

    const int lastB = GetFamilySensorLastIndex(2);
    ASSERT_GE(lastB, 2);
    LoadRaw(doc, TypeBImage());
    EXPECT_EQ(doc.GetChannelSensorCode(0), lastB);
    EXPECT_EQ(doc.GetChannelGasCode(0), 0);
    EXPECT_EQ(doc.GetChannelSensorCode(1), 2);
    EXPECT_EQ(doc.GetChannelGasCode(1), 7);
    EXPECT_EQ(doc.GetChannelDecimals(1), 2);
    EXPECT_EQ(doc.GetChannelSensorCode(2), 255); // sensor index 0: none
    EXPECT_EQ(doc.GetChannelSensorCode(5), 255);
    EXPECT_EQ(doc.GetChannelDecimals(5), 255);

    // Type D parameter files 53 and 54 show every channel without decimals.
    for (std::uint8_t file : {52, 53, 54}) {
        RawImage d = TypeBImage();
        d.typeDModel(file);
        LoadRaw(doc, d);
        EXPECT_EQ(doc.GetChannelDecimals(1), file == 52 ? 2 : 0) << int(file);
    }

    // A sensor index above the family's last index is no sensor.
    RawImage beyond = TypeBImage();
    beyond.typeBChannel(1, std::uint8_t(lastB + 1), 7, 2);
    LoadRaw(doc, beyond);
    EXPECT_EQ(doc.GetChannelSensorCode(1), 255);

    LoadRaw(doc, Q5300Image());
    EXPECT_EQ(doc.GetChannelSensorCode(0), GetFamilySensorLastIndex(4));
    EXPECT_EQ(doc.GetChannelUnitCode(0), 2); // stored as 7
    EXPECT_EQ(doc.GetChannelSensorCode(1), 3);
    EXPECT_EQ(doc.GetChannelGasCode(1), 12);
    EXPECT_EQ(doc.GetChannelUnitCode(1), 1);
    EXPECT_EQ(doc.GetChannelRangeValue(1), 5000u);
    EXPECT_FLOAT_EQ(doc.GetChannelPower10(1), 100.0f);
    EXPECT_FLOAT_EQ(doc.GetChannelScaledValue(1), 50.0f);
    EXPECT_EQ(doc.GetChannelSensorCode(2), 255); // gas code 0
    EXPECT_EQ(doc.GetChannelDateA(1).format(QStringLiteral("%Y-%m-%d %H:%M")), "2024-06-15 00:00");
    EXPECT_EQ(doc.GetChannelDateB(1).format(QStringLiteral("%Y-%m-%d")), "2023-01-01");
    EXPECT_EQ(doc.GetChannelDateC(1).format(QStringLiteral("%Y-%m-%d")), "2025-12-31");
    RawImage badDate = Q5300Image();
    badDate.q5300Dates(1, {31, 2, 24}, {0, 0, 0}, {1, 13, 20});
    LoadRaw(doc, badDate);
    EXPECT_FALSE(doc.GetChannelDateA(1).isValid());
    EXPECT_FALSE(doc.GetChannelDateB(1).isValid());
    EXPECT_FALSE(doc.GetChannelDateC(1).isValid());

    // Channels past the records.
    EXPECT_EQ(doc.GetChannelUnitCode(7), 0);
    EXPECT_FLOAT_EQ(doc.GetChannelPower10(8), 1.0f);
    EXPECT_EQ(doc.GetChannelSensorFlags(9), 1);
    EXPECT_EQ(doc.GetChannelSensorName(7), "???");
    EXPECT_EQ(doc.GetChannelGasListText(11), "???");
    EXPECT_EQ(doc.GetChannelSensorCode(-1), 255);
    EXPECT_EQ(doc.GetChannelSensorCode(12), 255);
}

TEST_F(ConfigDocTest, ChannelTexts)
{
    ConfigDocCore doc;
    RawImage q = Q5300Image();
    q.q5300Channel(0, 0, 0, 1, 2, 250); // sensor index of channel 0 is set from the table anyway
    LoadRaw(doc, q);
    EXPECT_EQ(doc.GetChannelText(0), q.image().mid(256, 64));
    EXPECT_EQ(doc.GetChannelText(1), q.image().mid(256 + 64, 64));
    const QByteArray none = doc.GetChannelText(3); // sensor index 255
    EXPECT_EQ(std::uint8_t(none[0]), 255);
    EXPECT_EQ(none.mid(1), QByteArray(63, '\0'));
    EXPECT_EQ(std::uint8_t(doc.GetChannelText(7)[0]), 255);

    doc.SetChannelTextByte(1, 5, 0x99);
    EXPECT_EQ(doc.GetImageByte(5 * 64 + 5), 0x99);
    doc.SetChannelTextByte(7, 0, 0x11); // the 5300 has channel blocks 0..6 only
    EXPECT_EQ(doc.GetImage(), [&] {
        QByteArray b = q.image();
        b[325] = char(0x99);
        return b;
    }());
    doc.SetChannelTextByte(1, 64, 0x11);
    doc.SetChannelTextByte(-1, 0, 0x11);

    LoadRaw(doc, TypeBImage());
    EXPECT_EQ(doc.GetChannelText(1), TypeBImage().image().mid(300, 64));
    doc.SetChannelTextByte(11, 63, 0x77);
    EXPECT_EQ(doc.GetImageByte(200 + 1100 + 63), 0x77);

    LoadRaw(doc, TypeAImage());
    EXPECT_EQ(std::uint8_t(doc.GetChannelText(0)[0]), 255);
    doc.SetChannelTextByte(0, 0, 1);
    EXPECT_EQ(doc.GetImage(), TypeAImage().image());
}

TEST_F(ConfigDocTest, GasNamesAndLabelCodes)
{
    ConfigDocCore doc;
    RawImage c(3);
    c.typeBChannel(1, 1, 3, 0);
    for (auto [byte, expected] : std::vector<std::pair<std::uint8_t, QString>>{
             {0x08, "LEL"}, {0x04, "CH4"}, {0x00, GetGasShortName(3)}, {0x0C, GetGasShortName(3)}}) {
        c.u8(302, byte);
        LoadRaw(doc, c);
        EXPECT_EQ(doc.GetChannelGasName(1), expected) << int(byte);
    }
    EXPECT_EQ(doc.GetChannelGasName(7), "???");

    RawImage q = Q5300Image();
    LoadRaw(doc, q);
    EXPECT_EQ(doc.GetChannelGasName(1), "TWADEG C");
    q.q5300Label(1, 'C', 'O', 127);
    LoadRaw(doc, q);
    EXPECT_EQ(doc.GetChannelGasName(1), "COPPM");

    struct Code
    {
        std::uint8_t code;
        const char* text;
    };
    for (Code k : {Code{127, "PPM"}, Code{128, "%"}, Code{129, "STEL"}, Code{130, "TWA"}, Code{131, "DEG C"},
                   Code{132, "DEG F"}, Code{133, "2"}, Code{134, "4"}, Code{135, "%"}, Code{136, "^"},
                   Code{137, "v"}, Code{'H', "H"}, Code{0, ""}, Code{138, "\xc2\x8a"}})
        EXPECT_EQ(UnitCodeToText(k.code), QString::fromUtf8(k.text)) << int(k.code);

    ASSERT_EQ(doc.LoadImage(CorvelleContainer(false), true), ImageLoad::TooShort); // type is 4
    doc.SetInstrumentType(7);
    ASSERT_EQ(doc.LoadImage(CorvelleContainer(false), true), ImageLoad::Loaded);
    EXPECT_EQ(doc.GetChannelGasName(0), "CO");
    EXPECT_EQ(doc.GetChannelGasName(11), "CO");
}

TEST_F(ConfigDocTest, UserTexts)
{
    ConfigDocCore doc;
    LoadRaw(doc, TypeAImage());
    EXPECT_EQ(doc.GetUserText(), "Shaft 4");
    doc.SetUserText(QStringLiteral("Pump room"));
    EXPECT_EQ(doc.GetUserText(), "Pump room");
    EXPECT_EQ(doc.GetImage().mid(20, 10), QByteArray("Pump room\0", 10));
    EXPECT_EQ(doc.GetImage().mid(29, 55), QByteArray(55, '\0'));

    // Cut on a character boundary: 31 two-byte characters and one more do not fit in 64 bytes.
    const QString umlauts = QString(40, QChar(0x00E4));
    doc.SetUserText(umlauts);
    EXPECT_EQ(doc.GetUserText(), QString(32, QChar(0x00E4)));
    doc.SetUserText(QStringLiteral("x") + umlauts);
    EXPECT_EQ(doc.GetUserText(), QStringLiteral("x") + QString(31, QChar(0x00E4)));
    EXPECT_EQ(doc.GetImageByte(83), 0);

    LoadRaw(doc, TypeBImage());
    EXPECT_EQ(doc.GetUserText(), "Tank farm");

    LoadRaw(doc, Q5300Image());
    EXPECT_EQ(doc.GetUserText(), "Line one");
    const QString longText = QString(100, QLatin1Char('a'));
    doc.SetUserText(longText);
    EXPECT_EQ(doc.GetUserText(), longText); // 64 at 71, the rest at 144
    EXPECT_EQ(doc.GetImage().mid(144, 37), QByteArray(36, 'a') + QByteArray(1, '\0'));
    doc.SetUserText(QString(200, QLatin1Char('b')));
    EXPECT_EQ(doc.GetUserText(), QString(175, QLatin1Char('b')));
    EXPECT_EQ(doc.GetImageByte(255), 0);
    EXPECT_EQ(doc.GetImageByte(256), Q5300Image().image()[256]);

    doc.SetInstrumentType(6);
    EXPECT_EQ(doc.GetUserText(), "");
    doc.SetInstrumentType(7);
    EXPECT_EQ(doc.GetUserText(), " ");
}

TEST_F(ConfigDocTest, CompatibilityOfARawFileWithTheLoadedUnit)
{
    ConfigDocCore doc;
    LoadRaw(doc, TypeAImage());
    EXPECT_TRUE(doc.IsImageCompatible(TypeAImage().image()));
    EXPECT_FALSE(doc.IsImageCompatible(RawImage(1).typeASensor(4, 1).image()));
    EXPECT_FALSE(doc.IsImageCompatible(QByteArray()));

    LoadRaw(doc, TypeBImage());
    EXPECT_TRUE(doc.IsImageCompatible(TypeBImage().image()));
    EXPECT_TRUE(doc.IsImageCompatible(TypeBImage().image().left(801)));
    EXPECT_FALSE(doc.IsImageCompatible(TypeBImage().image().left(800)));
    RawImage other = TypeBImage();
    other.u8(300, 1);
    EXPECT_FALSE(doc.IsImageCompatible(other.image()));
    other = TypeBImage();
    other.u8(400, 9); // channel 2 has no sensor loaded: anything goes
    EXPECT_TRUE(doc.IsImageCompatible(other.image()));

    LoadRaw(doc, Q5300Image());
    EXPECT_TRUE(doc.IsImageCompatible(Q5300Image().image()));
    const auto changed = [](auto edit) {
        RawImage q = Q5300Image();
        edit(q);
        return q.image();
    };
    EXPECT_FALSE(doc.IsImageCompatible(changed([](RawImage& q) { q.q5300Channel(1, 3, 12, 1, 1, 5000); })));
    EXPECT_FALSE(doc.IsImageCompatible(changed([](RawImage& q) { q.q5300Channel(1, 3, 12, 2, 2, 5000); })));
    EXPECT_FALSE(doc.IsImageCompatible(changed([](RawImage& q) { q.q5300Channel(1, 3, 13, 2, 1, 5000); })));
    EXPECT_FALSE(doc.IsImageCompatible(changed([](RawImage& q) { q.q5300Channel(1, 3, 12, 2, 1, 5001); })));
    EXPECT_TRUE(doc.IsImageCompatible(changed([](RawImage& q) { q.u8(769 + 64, 44); }))); // channel 2: no gas
    EXPECT_FALSE(doc.IsImageCompatible(Q5300Image().image().left(1203)));

    doc.SetInstrumentType(6);
    EXPECT_TRUE(doc.IsImageCompatible(QByteArray()));
}

TEST_F(ConfigDocTest, Q5400ContainerRoundTripsByteForByte)
{
    const QByteArray kept = QByteArray("unknown block bytes\x01\x02", 21);
    for (int channels : {0, 1, 4, 6}) {
        SCOPED_TRACE(channels);
        const QByteArray input = Q5400Container(channels, QStringLiteral("Site \u00e4"), {{"FUTURE", kept}});
        ConfigDocCore doc;
        doc.SetInstrumentType(6);
        ASSERT_EQ(doc.LoadImage(input, false), ImageLoad::Loaded);
        EXPECT_EQ(doc.Q5400Blocks().chConfigCount, channels);
        EXPECT_EQ(doc.ExUserText(), QStringLiteral("Site \u00e4"));
        ASSERT_EQ(doc.KeptBlocks().GetBlockCount(), 1);
        QByteArray built;
        doc.BuildQR5400Container(built);
        EXPECT_EQ(built, input);
        EXPECT_EQ(doc.GetImage(), input);
    }
}

TEST_F(ConfigDocTest, Q5400SlotsHoldOnlyTheLastContainersChannels)
{
    ConfigDocCore doc;
    doc.SetInstrumentType(6);
    ASSERT_EQ(doc.LoadImage(Q5400Container(6), false), ImageLoad::Loaded);
    EXPECT_EQ(doc.Q5400Blocks().chConfig[5].gasName, "NO2 ");
    const QByteArray four = Q5400Container(4, QStringLiteral("B"), {}, 9);
    ASSERT_EQ(doc.LoadImage(four, false), ImageLoad::Loaded);
    EXPECT_EQ(doc.Q5400Blocks().chConfigCount, 4);
    EXPECT_EQ(doc.Q5400Blocks().chCalCount, 4);
    EXPECT_EQ(doc.Q5400Blocks().chUserCount, 4);
    EXPECT_EQ(doc.Q5400Blocks().chConfig[4].gasName, ""); // reset, not the old channel 4
    EXPECT_EQ(doc.Q5400Blocks().chConfig[0].gasName, "CO  ");
    EXPECT_EQ(doc.KeptBlocks().GetBlockCount(), 0);
    QByteArray built;
    doc.BuildQR5400Container(built);
    EXPECT_EQ(built, four);
}

TEST_F(ConfigDocTest, SeventhChannelIsDroppedAndUnknownBlocksFollowError)
{
    ContainerBuilder c(139);
    c.add("INST_INFO", Q5400Block("INST_INFO")).add("FUTURE", "abc");
    for (int i = 0; i < 7; ++i)
        c.add("CH_CONFIG", Q5400ChConfig({'G', char('0' + i), ' ', ' ', 0}, std::uint8_t(i)));
    c.add("ERROR", Q5400Block("ERROR")).add("LATER", "xyz");
    ConfigDocCore doc;
    doc.SetInstrumentType(6);
    ASSERT_EQ(doc.LoadImage(c.bytes(), false), ImageLoad::Loaded);
    EXPECT_EQ(doc.Q5400Blocks().chConfigCount, 6);
    EXPECT_EQ(doc.Q5400Blocks().chConfig[5].gasName, "G5  ");
    QByteArray built;
    doc.BuildQR5400Container(built);
    FileMan out;
    ASSERT_TRUE(out.Parse(built));
    EXPECT_EQ(out.GetVersion(), 139);
    EXPECT_EQ(out.CountBlocks("CH_CONFIG"), 6);
    QStringList names;
    for (int i = 0; i < out.GetBlockCount(); ++i)
        names << out.GetBlockAt(i)->GetName();
    // Only what the container brought, in the container order; no block of its own is made up.
    EXPECT_EQ(names, (QStringList{"INST_INFO", "CH_CONFIG", "CH_CONFIG", "CH_CONFIG", "CH_CONFIG",
                                  "CH_CONFIG", "CH_CONFIG", "ERROR", "FUTURE", "LATER"}));
    EXPECT_EQ(out.FindBlock("FUTURE")->GetData(), "abc");
    EXPECT_EQ(out.FindBlock("EX_USER"), nullptr); // none loaded: none written
}

TEST_F(ConfigDocTest, ExUserTextIsCutToItsBlockWithItsZero)
{
    ConfigDocCore doc;
    doc.SetInstrumentType(6);
    ASSERT_EQ(doc.LoadImage(Q5400Container(2), false), ImageLoad::Loaded);
    // 300 three-byte characters do not fit: 149 do (447 bytes), then the zero.
    doc.ExUserText() = QString(300, QChar(0x20AC));
    QByteArray built;
    doc.BuildQR5400Container(built);
    FileMan out;
    ASSERT_TRUE(out.Parse(built));
    const QByteArray exUser = out.FindBlock("EX_USER")->GetData();
    ASSERT_EQ(exUser.size(), 448);
    EXPECT_EQ(QString::fromUtf8(exUser.left(447)), QString(149, QChar(0x20AC)));
    EXPECT_EQ(exUser[447], '\0');

    // An oversized stored block: its first 448 bytes up to the zero.
    ContainerBuilder c(139);
    c.add("EX_USER", QByteArray(600, 'z'));
    ASSERT_EQ(doc.LoadImage(c.bytes(), false), ImageLoad::Loaded);
    EXPECT_EQ(doc.ExUserText(), QString(448, QLatin1Char('z')));
    doc.BuildQR5400Container(built);
    ASSERT_TRUE(out.Parse(built));
    EXPECT_EQ(out.FindBlock("EX_USER")->GetData(), QByteArray(447, 'z') + QByteArray(1, '\0'));
}

TEST_F(ConfigDocTest, AContainerThatDoesNotParseChangesNothing)
{
    for (int type : {6, 7}) {
        ConfigDocCore doc;
        doc.SetInstrumentType(type);
        const QByteArray good = type == 6 ? Q5400Container(3) : CorvelleContainer(true);
        ASSERT_EQ(doc.LoadImage(good, false), ImageLoad::Loaded);
        QByteArray before;
        type == 6 ? doc.BuildQR5400Container(before)
                  : (void)doc.BuildCorvelleContainer(before, CorvelleTarget::File);
        for (const QByteArray& bad : {QByteArray(), QByteArray("\xff\x8b"), Truncated(good, good.size() - 1),
                                      Truncated(good, 40), QByteArray(good).replace(0, 1, "\x00")}) {
            EXPECT_EQ(doc.LoadImage(bad, true), ImageLoad::NotContainer);
            EXPECT_EQ(doc.GetImage(), good);
            EXPECT_TRUE(doc.IsFromInstrument());
            QByteArray after;
            type == 6 ? doc.BuildQR5400Container(after)
                      : (void)doc.BuildCorvelleContainer(after, CorvelleTarget::File);
            EXPECT_EQ(after, before);
        }
    }
}

TEST_F(ConfigDocTest, CorvelleContainersAndTheCommuBlock)
{
    bool tlm = false;
    ConfigDocCore doc;
    doc.SetTlmOrNxSource([&] { return tlm; });
    doc.SetInstrumentType(7);
    for (bool withCommu : {false, true}) {
        SCOPED_TRACE(withCommu);
        const QByteArray input = CorvelleContainer(withCommu);
        ASSERT_EQ(doc.LoadImage(input, true), ImageLoad::Loaded);
        QByteArray file;
        EXPECT_EQ(doc.BuildCorvelleContainer(file, CorvelleTarget::File), withCommu);
        EXPECT_EQ(file, input);
        QByteArray unit;
        EXPECT_FALSE(doc.BuildCorvelleContainer(unit, CorvelleTarget::Unit)); // no Tlm connected
        EXPECT_EQ(unit, CorvelleContainer(false));
    }

    // COMMU is read whatever unit is connected: a second file's settings replace the first's.
    ASSERT_EQ(doc.LoadImage(CorvelleContainer(true, 77), true), ImageLoad::Loaded);
    QByteArray file;
    doc.BuildCorvelleContainer(file, CorvelleTarget::File);
    EXPECT_EQ(file, CorvelleContainer(true, 77));

    // A Tlm unit connected: the COMMU block read goes to the unit as well.
    tlm = true;
    QByteArray unit;
    EXPECT_TRUE(doc.BuildCorvelleContainer(unit, CorvelleTarget::Unit));
    FileMan out;
    ASSERT_TRUE(out.Parse(unit));
    ASSERT_EQ(out.GetBlockCount(), 6);
    EXPECT_EQ(out.GetBlockAt(5)->GetName(), "COMMU");
    EXPECT_EQ(out.GetVersion(), 140);

    // A load without COMMU: none is written, to a file or to the Tlm unit, whatever an earlier load read.
    ASSERT_EQ(doc.LoadImage(CorvelleContainer(false), false), ImageLoad::Loaded);
    EXPECT_FALSE(doc.BuildCorvelleContainer(unit, CorvelleTarget::Unit));
    EXPECT_EQ(unit, CorvelleContainer(false));
    EXPECT_FALSE(doc.BuildCorvelleContainer(file, CorvelleTarget::File));
    EXPECT_EQ(file, CorvelleContainer(false));
}

TEST_F(ConfigDocTest, ABlockTheLoadDidNotBringIsNeverWrittenFromAnEarlierLoad)
{
    // The first load (unit or file) brings every block, the COMMU block with an account and passwords;
    // the second brings only some. Nothing of the first may reach what the second is built into.
    const auto blocksOf = [](const QByteArray& container) {
        FileMan c;
        EXPECT_TRUE(c.Parse(container));
        QStringList names;
        for (int i = 0; i < c.GetBlockCount(); ++i)
            names << c.GetBlockAt(i)->GetName();
        return names;
    };
    {
        SCOPED_TRACE("Corvelle");
        ConfigDocCore doc;
        doc.SetTlmOrNxSource([] { return true; }); // a Tlm unit is connected
        doc.SetInstrumentType(7);
        ASSERT_EQ(doc.LoadImage(CorvelleContainer(true, 91), false), ImageLoad::Loaded);
        ContainerBuilder c(140);
        c.add("HW_INFO", CorvelleBlock("HW_INFO", 7))
            .add("CH_CONFIG", CorvelleChConfig(QStringLiteral("H2S"), 7));
        ASSERT_EQ(doc.LoadImage(c.bytes(), true), ImageLoad::Loaded);
        for (CorvelleTarget target : {CorvelleTarget::File, CorvelleTarget::Unit}) {
            QByteArray built;
            EXPECT_FALSE(doc.BuildCorvelleContainer(built, target));
            EXPECT_EQ(blocksOf(built), (QStringList{"HW_INFO", "CH_CONFIG"}));
            EXPECT_EQ(built, c.bytes());
        }
        // The pages show a clean block, not the earlier unit's.
        QByteArray fresh;
        TlmCommsBlock().ToBytes(fresh);
        QByteArray shown;
        doc.CorvelleBlocks().commu.ToBytes(shown);
        EXPECT_EQ(shown, fresh);
    }
    {
        SCOPED_TRACE("5400");
        ConfigDocCore doc;
        doc.SetInstrumentType(6);
        ASSERT_EQ(doc.LoadImage(Q5400Container(3, QStringLiteral("Old site")), false), ImageLoad::Loaded);
        ContainerBuilder c(139);
        c.add("INST_INFO", Q5400Block("INST_INFO", 4))
            .add("CH_CONFIG", Q5400ChConfig({'C', 'O', ' ', ' ', 0}, 4));
        ASSERT_EQ(doc.LoadImage(c.bytes(), true), ImageLoad::Loaded);
        QByteArray built;
        doc.BuildQR5400Container(built);
        EXPECT_EQ(blocksOf(built), (QStringList{"INST_INFO", "CH_CONFIG"}));
        EXPECT_EQ(built, c.bytes());
        EXPECT_TRUE(doc.ExUserText().isEmpty());
    }
}

TEST_F(ConfigDocTest, TlmAndNxKinds)
{
    struct Case
    {
        const char* infrared;
        const char* bluetooth;
        bool overInfrared;
        bool tlmOrNx;
    };
    const Case cases[] = {
        {"Tlm", "", true, true},       {"nx", "", true, true},      {"Corvelle", "", true, false},
        {"QR Tlm", "", true, false},   {"", "QR Tlm", true, false}, {"", "qr tlm", false, true},
        {"", "QR NX", false, true},    {"", "QR K7", false, false}, {"Tlm", "", false, false},
        {"", "QR Tlm2", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsTlmOrNxKind(c.infrared, c.bluetooth, c.overInfrared), c.tlmOrNx)
            << c.infrared << "|" << c.bluetooth << "|" << c.overInfrared;
}

TEST_F(ConfigDocTest, TypeIsOneToSevenAndFlagsStartAsSpecified)
{
    ConfigDocCore doc;
    EXPECT_EQ(doc.GetInstrumentType(), 7);
    EXPECT_EQ(doc.GetImage().size(), 4096);
    EXPECT_EQ(doc.IsManufactureInfoCurrent(), 1);
    EXPECT_TRUE(doc.KeptDueDate().isValid());
    EXPECT_EQ(doc.KeptDueDate().value(), 0.0);
    for (int bad : {0, 8, -1})
        doc.SetInstrumentType(bad);
    EXPECT_EQ(doc.GetInstrumentType(), 7);
    doc.SetInstrumentType(5);
    EXPECT_EQ(doc.GetInstrumentType(), 5);
}
