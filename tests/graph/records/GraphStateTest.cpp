/*
 * Checks how graphstate builds a graph's display state. Defaults come from the session info,
 * entries in the main-prefs and style profile sections override them, and a saved graph-data
 * container overrides both. Further tests cover the options block's fixed byte layout and the key
 * and code rules the loader uses. Each fixture test deletes both profile sections before and after
 * it runs, so profile writes never reach another test. StateOf gives traces whose gasIndex is
 * their position, and Info gives a session whose names become the default titles.
 */
#include <gtest/gtest.h>

#include "data/core/FileMan.h"
#include "graph/records/GraphProfileKeys.h"
#include "graph/records/GraphState.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "tables/Translation.h"
#include "tests/data/model/RecordFixture.h"

namespace {

// Decodes a 500-byte text field through the language code page, the same conversion the loader
// uses, so expectations compare decoded text rather than raw bytes.
QString Text(const TextField<500>& f)
{
    return CodePage::fieldToString(f, GetLanguageCodePage());
}

// Encodes text into the field with the same code page, letting a test plant a title before writing
// the options block.
void SetText(TextField<500>& f, const QString& text)
{
    CodePage::stringToField(text, f, GetLanguageCodePage());
}

// A state of `traces` fresh traces.
GraphState StateOf(int traces)
{
    GraphState s;
    for (int i = 0; i < traces; ++i) {
        s.traces.push_back(std::make_unique<GraphTrace>());
        // gasIndex is the trace's position, which SavedStateOverridesTheDefaults expects a loaded
        // trace to keep over the saved value.
        s.traces.back()->gasIndex = i;
    }
    return s;
}

GraphSessionInfo Info()
{
    // The instrument name and display name are what the default main title and subtitle become.
    // deviceCode 129 selects the " TB" profile entries for user ranges, as
    // RangeKeySuffixByDeviceCode shows for codes 128 to 132.
    GraphSessionInfo info;
    info.instrumentName = QStringLiteral("QD Logger");
    info.displayName = QStringLiteral("Unit 12: Morning run");
    info.deviceCode = 129;
    info.firstGasFamily = 2;
    return info;
}

// Every test starts from an empty profile and leaves one.
class GraphStateTest : public ::testing::Test
{
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    // Only the two sections the loader reads are removed; a test that writes elsewhere would leak
    // its entries.
    static void Clear()
    {
        Profile::DeleteSection(QString::fromLatin1(graphkeys::kMainPrefs));
        Profile::DeleteSection(QString::fromLatin1(graphkeys::kStyle));
    }
};

// Packs each double as 8 raw bytes in native order, the layout of the binary range entries;
// Doubles({500.0}) is one 8-byte entry, so it sets trace 0 only.
QByteArray Doubles(std::initializer_list<double> values)
{
    QByteArray b;
    for (double v : values)
        b.append(reinterpret_cast<const char*>(&v), 8);
    return b;
}

// Same as Doubles with 4-byte integers, for the range-type arrays.
QByteArray Ints(std::initializer_list<std::int32_t> values)
{
    QByteArray b;
    for (std::int32_t v : values)
        b.append(reinterpret_cast<const char*>(&v), 4);
    return b;
}

} // namespace

TEST_F(GraphStateTest, DefaultsOfAnEmptyProfile)
{
    GraphState s = StateOf(3);
    // Empty graph data and an empty profile, so every value checked below is a built-in default or
    // comes from Info.
    graphstate::LoadGraphData(s, {}, Info());
    const GraphOptions& o = s.options;
    EXPECT_EQ(o.zoomType, 1);
    EXPECT_EQ(o.plotMethod, 2);
    EXPECT_EQ(o.printBlackWhite, 1);
    EXPECT_EQ(o.verticalGrid, 0);
    EXPECT_EQ(o.horizontalGrid, 1);
    EXPECT_EQ(o.cursorLines, 1);
    EXPECT_EQ(o.dayTransition, 1);
    EXPECT_EQ(o.showLabels, 1);
    EXPECT_EQ(o.showEvents, 1);
    EXPECT_EQ(o.showGasStatistics, 1);
    EXPECT_EQ(o.statisticsScope, 0); // "Show Stats for entire session" 1 = "Use Screen Data Only"
    EXPECT_EQ(o.borderStyle, 1);
    EXPECT_EQ(o.graphStyle, 1);
    EXPECT_EQ(o.timeAxisMode, 0);
    EXPECT_EQ(s.colours.graphBack, 8);
    EXPECT_EQ(s.colours.deskBack, 1);
    EXPECT_EQ(s.colours.gasTrace, 7);
    EXPECT_EQ(s.overlayFonts.size, 2);
    EXPECT_EQ(s.separateFonts.mainTitle.bold, 1);
    EXPECT_EQ(s.separateFonts.label.italic, 0);
    EXPECT_EQ(Text(s.overlayFonts.labelFace), QStringLiteral("Arial"));
    EXPECT_EQ(Text(o.mainTitle), QStringLiteral("QD Logger"));
    EXPECT_EQ(Text(o.subTitle), QStringLiteral("Unit 12: Morning run"));
    EXPECT_EQ(s.gasAction.gasActionLevel, 10.0);
    EXPECT_EQ(s.gasAction.decayEndLevel, 50.0);
    // "Trace Color Type" default: trace 0 colour 13, trace 1 colour 3; symbols 0, 1, 2.
    EXPECT_EQ(s.traces[0]->colourCode, 13);
    EXPECT_EQ(s.traces[1]->colourCode, 3);
    EXPECT_EQ(s.traces[2]->symbolCode, 2);
    // With no range entries in the profile, every trace gets type 1 with a 10 to 110 range.
    for (const auto& t : s.traces) {
        EXPECT_EQ(t->userRangeType, 1);
        EXPECT_EQ(t->userMaximum, 110.0);
        EXPECT_EQ(t->userMinimum, 10.0);
    }
}

TEST_F(GraphStateTest, ProfileValuesAreTaken)
{
    const QString style = QString::fromLatin1(graphkeys::kStyle);
    const QString prefs = QString::fromLatin1(graphkeys::kMainPrefs);
    Profile::WriteInt(prefs, QStringLiteral("Graph Zoom Type"), 2); // lowest bit: 0, both directions
    // Writing 0 here loads as statisticsScope 1, so the scope is the inverse of the stored flag.
    Profile::WriteInt(prefs, QStringLiteral("Show Stats for entire session"), 0);
    // 3 loads as 1: the option is kept as a flag, not as the stored number.
    Profile::WriteInt(prefs, QStringLiteral("Negative Suppress"), 3);
    Profile::WriteInt(style, QStringLiteral("Overlay Graph Style"), 4);
    // Both style entries are written, so the later expectation shows which one the loader prefers.
    Profile::WriteInt(style, QStringLiteral("Separate Graph Style"), 6);
    Profile::WriteInt(style, QStringLiteral("Label Title Separate Underline"), 1);
    Profile::WriteString(style, QStringLiteral("Overlay Main Title Font"), QStringLiteral("Courier"));
    Profile::WriteString(style, QStringLiteral("Graph Main Title"), QStringLiteral("Site A"));
    // Read two digits per trace: "09" gives trace 0 colour 9 and "11" gives trace 1 colour 11.
    Profile::WriteString(style, QStringLiteral("Trace Color Type"), QStringLiteral("0911x5"));
    // Read through the " TB" suffix because deviceCode is 129. 0x102 keeps its low byte, so trace
    // 0 gets type 2 and trace 1 gets 3. Trace 2 has no entry and keeps 1.
    Profile::WriteBinary(style, QStringLiteral("Trace User Range Type TB"), Ints({0x102, 3}));
    Profile::WriteBinary(style, QStringLiteral("Trace User Max Range TB"), Doubles({500.0}));
    // Three entries set the minimum of all three traces, while the one-entry maximum array leaves
    // traces 1 and 2 at 110.
    Profile::WriteBinary(style, QStringLiteral("Trace User Min Range TB"), Doubles({-5.0, -6.0, -7.0}));
    GraphState s = StateOf(3);
    graphstate::LoadGraphData(s, {}, Info());
    EXPECT_EQ(s.options.zoomType, 0);
    EXPECT_EQ(s.options.statisticsScope, 1);
    EXPECT_EQ(s.options.negativeSuppress, 1);
    EXPECT_EQ(s.options.graphStyle, 6); // the separate value replaces the overlay one
    EXPECT_EQ(s.separateFonts.label.underline, 1);
    EXPECT_EQ(s.overlayFonts.label.underline, 0);
    EXPECT_EQ(Text(s.overlayFonts.mainTitleFace), QStringLiteral("Courier"));
    EXPECT_EQ(Text(s.options.mainTitle), QStringLiteral("Site A"));
    // Pairs: "09", "11", then "x5" is not digits and the default's pair 10 is taken.
    EXPECT_EQ(s.traces[0]->colourCode, 9);
    EXPECT_EQ(s.traces[1]->colourCode, 11);
    EXPECT_EQ(s.traces[2]->colourCode, 10);
    // Short range arrays set only their entries.
    EXPECT_EQ(s.traces[0]->userRangeType, 2); // low byte
    EXPECT_EQ(s.traces[1]->userRangeType, 3);
    EXPECT_EQ(s.traces[2]->userRangeType, 1);
    EXPECT_EQ(s.traces[0]->userMaximum, 500.0);
    EXPECT_EQ(s.traces[1]->userMaximum, 110.0);
    EXPECT_EQ(s.traces[2]->userMinimum, -7.0);
}

TEST_F(GraphStateTest, TheDefaultsFollowEveryProfileChangeAndTheLanguage)
{
    // The defaults are kept between loads: every change made through the profile is seen at the next.
    const QString style = QString::fromLatin1(graphkeys::kStyle);
    const QString prefs = QString::fromLatin1(graphkeys::kMainPrefs);
    GraphState s = StateOf(2);
    // The first load uses an empty profile, giving the defaults that the later loads are compared
    // against.
    graphstate::LoadGraphData(s, {}, Info());
    EXPECT_EQ(s.options.horizontalGrid, 1);
    EXPECT_EQ(Text(s.options.mainTitle), QStringLiteral("QD Logger"));
    EXPECT_EQ(s.traces[1]->userMaximum, 110.0);

    // These writes come after a load. The next load sees them, so the first load left no copy of
    // the profile that stays in use.
    Profile::WriteInt(prefs, QStringLiteral("Horizontal Grid Lines"), 0);
    Profile::WriteString(style, QStringLiteral("Graph Main Title"), QStringLiteral("Site B"));
    Profile::WriteBinary(style, QStringLiteral("Trace User Max Range TB"), Doubles({1.0, 2.0}));
    graphstate::LoadGraphData(s, {}, Info());
    EXPECT_EQ(s.options.horizontalGrid, 0);
    EXPECT_EQ(Text(s.options.mainTitle), QStringLiteral("Site B"));
    EXPECT_EQ(s.traces[1]->userMaximum, 2.0);
    // Another device reads its own range entries.
    GraphSessionInfo ta = Info();
    // deviceCode 5 maps to " TA", whose maximum entry was never written, so trace 1 falls back to
    // 110 while the " TB" entry still holds 2.0.
    ta.deviceCode = 5;
    graphstate::LoadGraphData(s, {}, ta);
    EXPECT_EQ(s.traces[1]->userMaximum, 110.0);

    // Once the entry is gone, the title reverts to the instrument name from Info.
    Profile::DeleteEntry(style, QStringLiteral("Graph Main Title"));
    graphstate::LoadGraphData(s, {}, Info());
    EXPECT_EQ(Text(s.options.mainTitle), QStringLiteral("QD Logger"));

    // The font face default goes with the language asked for.
    graphstate::LoadGraphPrefs(s, 4);
    // Language 4 picks the Gulim face; switching back to 0 restores Arial, so the face is
    // re-derived on each call.
    EXPECT_EQ(Text(s.overlayFonts.labelFace), QStringLiteral("Gulim"));
    graphstate::LoadGraphPrefs(s, 0);
    EXPECT_EQ(Text(s.overlayFonts.labelFace), QStringLiteral("Arial"));
}

TEST_F(GraphStateTest, RangeTypesOfMixedGasesAndCsvLogs)
{
    // Both traces store type 2, so the overrides below come from the session info, not the
    // profile.
    Profile::WriteBinary(QString::fromLatin1(graphkeys::kStyle), QStringLiteral("Trace User Range Type TB"),
                         Ints({2, 2}));
    GraphSessionInfo mixed = Info();
    // With mixed gases, trace 0 loads type 1 despite the stored 2.
    mixed.mixedGases = true;
    GraphState s = StateOf(2);
    graphstate::LoadGraphData(s, {}, mixed);
    EXPECT_EQ(s.traces[0]->userRangeType, 1);
    GraphSessionInfo csv = Info();
    // A first gas family of 99999 is the CSV-log case: trace 1 loads type 0 instead of the stored
    // 2.
    csv.firstGasFamily = 99999;
    graphstate::LoadGraphData(s, {}, csv);
    EXPECT_EQ(s.traces[1]->userRangeType, 0);
}

TEST(GraphStateRules, RangeKeySuffixByDeviceCode)
{
    // Codes 0 to 127 map to " TA" and 128 to 132 to " TB". 133 maps to " TD", and 135 and 137 map
    // to " TC". 134, 136, 139 and 255 map to " 5300".
    const std::pair<int, const char*> cases[] = {{0, " TA"},   {127, " TA"},   {128, " TB"},  {132, " TB"},
                                                 {133, " TD"}, {134, " 5300"}, {135, " TC"},  {136, " 5300"},
                                                 {137, " TC"}, {139, " 5300"}, {255, " 5300"}};
    for (const auto& [code, suffix] : cases)
        EXPECT_EQ(graphstate::RangeKeySuffix(code), QString::fromLatin1(suffix)) << code;
}

TEST(GraphStateRules, TraceCodesAndFaces)
{
    // TraceCodeAt reads the two-digit pair at a trace index. Index 0 of the default gives 13 and
    // index 19 gives 19. Empty text, a single digit, or a pair that is not two digits falls back
    // to the default's pair at that index.
    const QString def = QString::fromLatin1(graphkeys::kTraceColourDefault);
    EXPECT_EQ(graphstate::TraceCodeAt(def, def, 0), 13);
    EXPECT_EQ(graphstate::TraceCodeAt(def, def, 19), 19);
    EXPECT_EQ(graphstate::TraceCodeAt(QString(), def, 1), 3);
    EXPECT_EQ(graphstate::TraceCodeAt(QStringLiteral("1"), def, 0), 13); // half a pair
    EXPECT_EQ(graphstate::TraceCodeAt(QStringLiteral("+1"), def, 0), 13);
    EXPECT_EQ(graphstate::DefaultFontFace(4), QStringLiteral("Gulim"));
    EXPECT_EQ(graphstate::DefaultFontFace(5), QStringLiteral("SimSun"));
    EXPECT_EQ(graphstate::DefaultFontFace(1), QStringLiteral("Arial"));
    // The serial is printed as its full unsigned decimal value, with no sign and no wrap at 32
    // bits.
    EXPECT_EQ(graphstate::LinearisationTitle(0xFFFFFFF0ull),
              QStringLiteral("Linearisation Complete: QR4294967280"));
}

TEST_F(GraphStateTest, OptionsBlockOffsets)
{
    // Every field is set to a distinct value so its offset in the 4098-byte block can be found.
    // The expectations pin the layout: the gas-action flag at 0, the level at 2, the percentage at
    // 34 and the title at 36. The option bytes start 1000 bytes after the title, the view mode is
    // at 1067 to 1069, the colours begin at 1070, and the separate font size is at 2588.
    GraphState s = StateOf(0);
    s.gasAction.gasActionFlag = 1;
    s.gasAction.gasActionLevel = 12.5;
    s.gasAction.gasActionPercentage = 37;
    SetText(s.options.mainTitle, QStringLiteral("Main"));
    s.options.showGasStatistics = 1;
    s.options.statisticsScope = 1;
    s.options.displayAlarms = 1;
    s.options.negativeSuppress = 1;
    s.options.borderStyle = 2;
    s.options.showEvents = 1;
    s.options.timeAxisMode = 2;
    s.options.relativeStart = OleDateTime(45123.5);
    s.viewMode = {1, 4, 3};
    s.colours.gasTrace = 11;
    s.separateFonts.size = 3;
    const QByteArray b = graphstate::WriteOptionsBlock(s);
    ASSERT_EQ(b.size(), 4098);
    EXPECT_EQ(std::uint8_t(b[0]), 1);
    EXPECT_EQ(ValueAt<double>(b, 2), 12.5);
    EXPECT_EQ(ValueAt<std::uint16_t>(b, 34), 37); // the whole percentage
    EXPECT_EQ(b.mid(36, 5), QByteArray("Main\0", 5));
    EXPECT_EQ(std::uint8_t(b[36 + 1000]), 1);
    EXPECT_EQ(std::uint8_t(b[36 + 1001]), 1); // statistics scope
    EXPECT_EQ(std::uint8_t(b[36 + 1002]), 1); // negative suppress (record byte 1003)
    EXPECT_EQ(std::uint8_t(b[36 + 1004]), 2); // border style (record byte 1005)
    EXPECT_EQ(std::uint8_t(b[36 + 1020]), 1); // show events (record byte 1021)
    EXPECT_EQ(std::uint8_t(b[36 + 1021]), 2); // time-axis mode (record byte 1022)
    EXPECT_EQ(ValueAt<double>(b, 36 + 1022), 45123.5);
    EXPECT_EQ(std::uint8_t(b[36 + 1030]), 1); // display alarms (record byte 1002)
    EXPECT_EQ(std::uint8_t(b[1067]), 1);
    EXPECT_EQ(std::uint8_t(b[1068]), 4);
    EXPECT_EQ(std::uint8_t(b[1069]), 3);
    EXPECT_EQ(std::uint8_t(b[1070 + 5]), 11);
    EXPECT_EQ(std::uint8_t(b[2588]), 3);

    GraphState back = StateOf(0);
    // Reading the block back and writing it again gives identical bytes, so every written field is
    // also read.
    ASSERT_TRUE(graphstate::ReadOptionsBlock(back, b));
    EXPECT_EQ(graphstate::WriteOptionsBlock(back), b);
    // A block one byte short of 4098 is refused.
    EXPECT_FALSE(graphstate::ReadOptionsBlock(back, b.left(4097)));
}

TEST_F(GraphStateTest, SavedStateOverridesTheDefaults)
{
    // Five traces are saved with colour codes 10 to 14 and names, and each gasIndex is set to 9.
    GraphState saved = StateOf(5);
    SetText(saved.options.mainTitle, QStringLiteral("Saved title"));
    saved.colours.graphBack = 3;
    saved.overlayFonts.size = 4;
    saved.options.zoomType = 0;
    for (int i = 0; i < 5; ++i) {
        saved.traces[std::size_t(i)]->colourCode = 10 + i;
        saved.traces[std::size_t(i)]->name = QStringLiteral("trace %1").arg(i);
        saved.traces[std::size_t(i)]->gasIndex = 9; // a loaded trace takes its position instead
    }
    saved.linear.phase = 1;
    saved.t90.partA.appliedConcentration = 250;
    // SaveGraphData produces a FileMan container; its block order is checked further down.
    const QByteArray data = graphstate::SaveGraphData(saved);

    // The session now has three gases: traces 0 to 2 load, 3 and 4 are ignored.
    GraphState s = StateOf(3);
    // Only three traces exist in the target state, so the saved traces past index 2 have nowhere
    // to load.
    ASSERT_TRUE(graphstate::LoadGraphData(s, data, Info()));
    EXPECT_EQ(Text(s.options.mainTitle), QStringLiteral("Saved title"));
    EXPECT_EQ(s.colours.graphBack, 3);
    EXPECT_EQ(s.overlayFonts.size, 4);
    EXPECT_EQ(s.options.zoomType, 0);
    ASSERT_EQ(s.traces.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.traces[std::size_t(i)]->colourCode, 10 + i);
        EXPECT_EQ(s.traces[std::size_t(i)]->gasIndex, i);
    }
    EXPECT_EQ(s.linear.phase, 1);
    EXPECT_EQ(s.t90.partA.appliedConcentration, 250u);

    // Block order of the graph data.
    FileMan f;
    // The saved container has eight blocks, with the trace, options, linearisation and T90 blocks
    // last, in that order.
    ASSERT_TRUE(f.Parse(data));
    ASSERT_EQ(f.GetBlockCount(), 8);
    EXPECT_EQ(f.GetBlockAt(4)->GetName(), QStringLiteral("GraphTraceBlock"));
    EXPECT_EQ(f.GetBlockAt(5)->GetName(), QStringLiteral("GraphOptionsBlock"));
    EXPECT_EQ(f.GetBlockAt(6)->GetName(), QStringLiteral("LinearParamsBlock"));
    EXPECT_EQ(f.GetBlockAt(7)->GetName(), QStringLiteral("T90Block"));

    // A linearisation log's title wins over the saved one.
    GraphSessionInfo lin = Info();
    lin.linearisationLog = true;
    lin.firstGasSerial = 4321;
    // Loaded with linearisation set, the title is built from firstGasSerial and replaces the saved
    // "Saved title".
    graphstate::LoadGraphData(s, data, lin);
    EXPECT_EQ(Text(s.options.mainTitle), QStringLiteral("Linearisation Complete: QR4321"));
}

TEST_F(GraphStateTest, DamagedGraphDataKeepsTheDefaults)
{
    GraphState s = StateOf(2);
    // Bytes that are not a container make the load return false and leave the defaults in place.
    EXPECT_FALSE(graphstate::LoadGraphData(s, QByteArray("garbage"), Info()));
    EXPECT_EQ(Text(s.options.mainTitle), QStringLiteral("QD Logger"));
    // A container whose blocks are all short: every record keeps its default.
    FileMan f(0);
    // Each block is the wrong size or shape: 100 bytes where the options block is 4098, 3 bytes of
    // T90 data, and a trace block that is not a container. The load still returns true, and every
    // record keeps its default.
    f.AddBlock(QStringLiteral("GraphOptionsBlock"), QByteArray(100, '\x7f'));
    f.AddBlock(QStringLiteral("T90Block"), QByteArray(3, '\x7f'));
    f.AddBlock(QStringLiteral("GraphTraceBlock"), QByteArray("not a container"));
    QByteArray data;
    f.Serialize(data);
    EXPECT_TRUE(graphstate::LoadGraphData(s, data, Info()));
    EXPECT_EQ(s.options.plotMethod, 2);
    EXPECT_EQ(s.t90.partA.appliedConcentration, 0u);
    EXPECT_EQ(s.traces[0]->colourCode, 13);
}
