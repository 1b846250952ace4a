/*
 * Checks GraphTrace saving to and loading from a FileMan container of four blocks. In order, these
 * are label records, the main record, zoom history and user range, each at fixed byte offsets. The
 * tests cover the round trip, the 20-entry zoom history, blocks of the wrong size being ignored,
 * text cut to its field size, Clone, and GraphLabel::FullPointIndex. BlockOf pulls one block out
 * of a saved container, and ContainerOf builds containers holding only chosen blocks.
 */
#include <gtest/gtest.h>

#include "data/core/FileMan.h"
#include "graph/records/GraphTrace.h"
#include "tests/data/model/RecordFixture.h"

namespace {

// A missing block yields an empty array, which the size assertions in the callers then report.
QByteArray BlockOf(const QByteArray& container, const char* name)
{
    FileMan f;
    EXPECT_TRUE(f.Parse(container));
    const QByteArray* b = f.FindBlockData(QString::fromLatin1(name));
    return b ? *b : QByteArray();
}

// Puts the named blocks in the given order, so a test can feed LoadFromBlocks blocks of exact
// sizes without the rest.
QByteArray ContainerOf(std::initializer_list<std::pair<const char*, QByteArray>> blocks)
{
    FileMan f(0);
    for (const auto& [name, bytes] : blocks)
        f.AddBlock(QString::fromLatin1(name), bytes);
    QByteArray out;
    f.Serialize(out);
    return out;
}

// Every field gets a distinct nonzero value so each can be found at its offset in the label
// record; secondText is text plus " 2".
GraphLabel MakeLabel(const QString& text, int point)
{
    GraphLabel l;
    l.text = text;
    l.secondText = text + QStringLiteral(" 2");
    l.pointIndex = point;
    l.byteField = 0x5A;
    l.xValue = 45000.25;
    l.yValue = -12.5;
    l.xOffset = -50;
    l.yOffset = 50;
    l.serviceEventFlag = 1;
    l.productionLabelFlag = 1;
    l.slotNumber = 7;
    l.lastField = 0xBEEF;
    l.subsetIndex = 3;
    return l;
}

// maximum 12.7f and minimum -3.7f show the main record storing whole numbers cut toward zero, 12
// and -3.
GraphTrace MakeTrace()
{
    GraphTrace t;
    t.name = QStringLiteral("Carbon Monoxide");
    t.shortName = QStringLiteral("CO");
    t.yAxisIndex = 2;
    t.hidden = 1;
    t.secondFlag = true;
    t.maximum = 12.7f;
    t.maximumTime = OleDateTime(45000.5);
    t.minimum = -3.7f;
    t.minimumTime = OleDateTime(45000.75);
    t.SetStartOffset(0.125);
    t.timeOffset = -0.5;
    t.colourCode = 19; // stored as given
    t.symbolCode = 4;
    t.gasIndex = 5;
    t.userRangeType = 2;
    t.userMaximum = 110.0;
    t.userMinimum = 10.0;
    t.labels.push_back(MakeLabel(QStringLiteral("peak"), 12));
    // Each step sets its own history entry, so levels 0 to 2 exist and level i spans x from 45000
    // + i to 45001 + i and y from -i to 100 + i.
    for (int i = 0; i < 3; ++i) {
        t.zoomLevel = i;
        t.SetCurrentZoom(45000 + i, 45001 + i, -i, 100 + i);
    }
    return t;
}

} // namespace

TEST(GraphTrace, MainBlockIsByteExact)
{
    QByteArray out;
    MakeTrace().SaveToBlocks(out);
    const QByteArray main = BlockOf(out, "TraceMainBlock");
    // 1046 bytes: 46 bytes of fixed fields, the short name at 46 in a 500-byte field, and the name
    // at 546 in another 500-byte field.
    ASSERT_EQ(main.size(), 1046);
    EXPECT_EQ(std::uint8_t(main[0]), 2);           // y-axis index
    EXPECT_EQ(std::uint8_t(main[1]), 1);           // hidden
    EXPECT_EQ(std::uint8_t(main[2]), 1);           // second flag
    EXPECT_EQ(ValueAt<std::int32_t>(main, 3), 12); // 12.7 truncated
    EXPECT_EQ(ValueAt<double>(main, 7), 45000.5);
    EXPECT_EQ(ValueAt<std::int32_t>(main, 15), -3); // the signed form
    EXPECT_EQ(ValueAt<double>(main, 19), 45000.75);
    EXPECT_EQ(ValueAt<double>(main, 27), 0.125);
    EXPECT_EQ(ValueAt<double>(main, 35), -0.5);
    EXPECT_EQ(std::uint8_t(main[43]), 19);
    EXPECT_EQ(std::uint8_t(main[44]), 4);
    EXPECT_EQ(std::uint8_t(main[45]), 5);
    EXPECT_EQ(main.mid(46, 3), QByteArray("CO\0", 3));
    EXPECT_EQ(main.mid(546, 16), QByteArray("Carbon Monoxide\0", 16));
    // The rest of the name field after the text is zero-filled.
    EXPECT_EQ(main.mid(546 + 15), QByteArray(500 - 15, '\0'));
}

TEST(GraphTrace, LabelZoomAndRangeBlocksAreByteExact)
{
    GraphTrace t = MakeTrace();
    GraphLabel event = MakeLabel(QStringLiteral("event"), 1);
    event.systemEventFlag = 1;
    GraphLabel detail = MakeLabel(QStringLiteral("detail"), 2);
    detail.eventDetailFlag = 1;
    t.labels.insert(t.labels.begin(), event);
    t.labels.push_back(detail);
    QByteArray out;
    t.SaveToBlocks(out);

    // Event labels are made afresh from the session's events: never saved.
    const QByteArray labels = BlockOf(out, "TraceLabelBlock");
    // One 1032-byte record: 32 bytes of fixed fields, text at 32 and second text at 532, each in a
    // 500-byte field. Only "peak" is written; both the system-event label and the event-detail
    // label are left out.
    ASSERT_EQ(labels.size(), 1032);
    EXPECT_EQ(ValueAt<std::uint16_t>(labels, 0), 12);
    EXPECT_EQ(std::uint8_t(labels[2]), 0x5A);
    EXPECT_EQ(ValueAt<double>(labels, 3), 45000.25);
    EXPECT_EQ(ValueAt<double>(labels, 11), -12.5);
    EXPECT_EQ(ValueAt<std::int16_t>(labels, 19), -50);
    EXPECT_EQ(ValueAt<std::int16_t>(labels, 21), 50);
    EXPECT_EQ(std::uint8_t(labels[23]), 0); // event detail
    EXPECT_EQ(std::uint8_t(labels[24]), 1); // service event
    EXPECT_EQ(std::uint8_t(labels[25]), 0); // system event
    EXPECT_EQ(std::uint8_t(labels[26]), 1); // production label
    EXPECT_EQ(ValueAt<std::uint16_t>(labels, 27), 7);
    EXPECT_EQ(ValueAt<std::uint16_t>(labels, 29), 0xBEEF);
    EXPECT_EQ(std::uint8_t(labels[31]), 3);
    EXPECT_EQ(labels.mid(32, 5), QByteArray("peak\0", 5));
    EXPECT_EQ(labels.mid(532, 7), QByteArray("peak 2\0", 7));

    const QByteArray zoom = BlockOf(out, "TraceZoomBlock");
    // Each entry is four doubles (x min, x max, y min, y max); entry 2 starts at 64 and holds
    // 45002, 45003, -2 and 102.
    ASSERT_EQ(zoom.size(), 3 * 32); // entries 0..level
    EXPECT_EQ(ValueAt<double>(zoom, 64), 45002.0);
    EXPECT_EQ(ValueAt<double>(zoom, 72), 45003.0);
    EXPECT_EQ(ValueAt<double>(zoom, 80), -2.0);
    EXPECT_EQ(ValueAt<double>(zoom, 88), 102.0);

    const QByteArray range = BlockOf(out, "TraceRangeBlock");
    // One type byte followed by the maximum and minimum as doubles, 1 + 8 + 8.
    ASSERT_EQ(range.size(), 17);
    EXPECT_EQ(std::uint8_t(range[0]), 2);
    EXPECT_EQ(ValueAt<double>(range, 1), 110.0);
    EXPECT_EQ(ValueAt<double>(range, 9), 10.0);

    // Block order of the trace container.
    FileMan f;
    ASSERT_TRUE(f.Parse(out));
    ASSERT_EQ(f.GetBlockCount(), 4);
    EXPECT_EQ(f.GetBlockAt(0)->GetName(), QStringLiteral("TraceLabelBlock"));
    EXPECT_EQ(f.GetBlockAt(3)->GetName(), QStringLiteral("TraceRangeBlock"));
}

TEST(GraphTrace, SaveAndLoadKeepEveryStoredMember)
{
    const GraphTrace original = MakeTrace();
    QByteArray out;
    original.SaveToBlocks(out);
    GraphTrace back;
    ASSERT_TRUE(back.LoadFromBlocks(out));
    EXPECT_EQ(back.name, original.name);
    EXPECT_EQ(back.shortName, original.shortName);
    EXPECT_EQ(back.yAxisIndex, 2);
    EXPECT_EQ(back.hidden, 1);
    EXPECT_TRUE(back.secondFlag);
    // The maximum comes back as 12.0, not 12.7, because the main record stores it as an integer.
    EXPECT_EQ(back.maximum, 12.0f);
    EXPECT_EQ(back.minimum, -3.0f);
    EXPECT_EQ(back.maximumTime.value(), 45000.5);
    EXPECT_EQ(back.startOffset, 0.125);
    EXPECT_TRUE(back.startOffsetValid);
    EXPECT_EQ(back.timeOffset, -0.5);
    EXPECT_EQ(back.colourCode, 19);
    EXPECT_EQ(back.zoomLevel, 2);
    EXPECT_EQ(back.GetZoomAt(2).yMax, 102.0);
    EXPECT_EQ(back.userRangeType, 2);
    ASSERT_EQ(back.labels.size(), 1u);
    EXPECT_EQ(back.labels[0].text, QStringLiteral("peak"));
    EXPECT_EQ(back.labels[0].secondText, QStringLiteral("peak 2"));
    EXPECT_EQ(back.labels[0].xOffset, -50);
    EXPECT_EQ(back.labels[0].lastField, 0xBEEF);
    EXPECT_EQ(back.labels[0].subsetIndex, 3);

    // Saved again, the blocks are the same bytes.
    QByteArray again;
    back.SaveToBlocks(again);
    // The reloaded trace saves to the very same bytes, so no stored member is lost or altered on
    // load.
    EXPECT_EQ(again, out);
}

TEST(GraphTrace, ZoomLevelsStayInTheHistory)
{
    struct Case
    {
        int steps;        // zoom steps taken before the save
        int savedEntries; // entries in the block
        int loadedLevel;
    };
    // The block holds entries 0 to the current level, capped at 20: 25 steps save 20 entries and
    // reload at level 19.
    for (const Case c : {Case{0, 1, 0}, Case{1, 2, 1}, Case{19, 20, 19}, Case{25, 20, 19}}) {
        GraphTrace t;
        for (int i = 0; i <= c.steps; ++i) {
            t.zoomLevel = i;
            t.SetCurrentZoom(i, i + 1, 0, 1);
        }
        QByteArray out;
        t.SaveToBlocks(out);
        EXPECT_EQ(BlockOf(out, "TraceZoomBlock").size(), c.savedEntries * 32) << c.steps;
        GraphTrace back;
        back.LoadFromBlocks(out);
        EXPECT_EQ(back.zoomLevel, c.loadedLevel) << c.steps;
    }
    // Blocks written elsewhere: more than 20 entries keep the first 20; an empty block level 0.
    for (const auto& [entries, level] : {std::pair{25, 19}, std::pair{0, 0}, std::pair{3, 2}}) {
        QByteArray zoom;
        for (int i = 0; i < entries; ++i)
            for (int k = 0; k < 4; ++k) {
                // Entry i holds i * 10 + k, so the loaded level's xMin is level * 10, for example
                // 190 for level 19.
                const double v = i * 10 + k;
                zoom.append(reinterpret_cast<const char*>(&v), 8);
            }
        GraphTrace back;
        // The preset level 7 shows the load replaces the level even when the block is empty, which
        // yields 0.
        back.zoomLevel = 7;
        back.LoadFromBlocks(ContainerOf({{"TraceZoomBlock", zoom}}));
        EXPECT_EQ(back.zoomLevel, level) << entries;
        if (entries > 0) {
            EXPECT_EQ(back.GetZoomAt(level).xMin, level * 10.0);
        }
    }
}

TEST(GraphTrace, ShortLongAndMissingBlocksLeaveMembers)
{
    GraphTrace t;
    t.userRangeType = 9;
    t.name = QStringLiteral("kept");
    t.labels.push_back(MakeLabel(QStringLiteral("kept"), 1));
    // Range blocks of 16 and 18 bytes, a 1045-byte main block: ignored.
    t.LoadFromBlocks(ContainerOf(
        {{"TraceRangeBlock", QByteArray(16, '\x01')}, {"TraceMainBlock", QByteArray(1045, 'x')}}));
    EXPECT_EQ(t.userRangeType, 9);
    EXPECT_EQ(t.name, QStringLiteral("kept"));
    EXPECT_EQ(t.labels.size(), 1u); // no label block: labels kept
    t.LoadFromBlocks(ContainerOf({{"TraceRangeBlock", QByteArray(18, '\x01')}}));
    EXPECT_EQ(t.userRangeType, 9);
    // A label block with a trailing part: whole records only. An empty one empties the labels.
    t.LoadFromBlocks(ContainerOf({{"TraceLabelBlock", QByteArray(1032 + 500, '\0')}}));
    EXPECT_EQ(t.labels.size(), 1u);
    t.LoadFromBlocks(ContainerOf({{"TraceLabelBlock", QByteArray()}}));
    EXPECT_TRUE(t.labels.empty());
    // Not a container: refused, nothing changed.
    EXPECT_FALSE(t.LoadFromBlocks(QByteArray("\x01\x02\x03", 3)));
    EXPECT_EQ(t.name, QStringLiteral("kept"));
}

TEST(GraphTrace, StartOffsetOutsideTheDateRangeIsInvalid)
{
    // Offsets up to 3615897 days either way stay valid after a round trip, while half a day
    // beyond, or further, loads as invalid.
    for (const auto& [days, valid] : {std::pair{3615897.0, true}, std::pair{-3615897.0, true},
                                      std::pair{3615897.5, false}, std::pair{-4e6, false}}) {
        GraphTrace t;
        t.SetStartOffset(days);
        QByteArray out;
        t.SaveToBlocks(out);
        GraphTrace back;
        back.LoadFromBlocks(out);
        EXPECT_EQ(back.startOffsetValid, valid) << days;
    }
}

TEST(GraphTrace, LongTextsAreCutAtACharacterBoundary)
{
    GraphTrace t;
    // 499 characters fit the 500-byte field with its terminator; the 700-character text is cut to
    // 499.
    t.labels.push_back(MakeLabel(QString(499, QLatin1Char('a')), 0));
    t.labels.push_back(MakeLabel(QString(700, QLatin1Char('b')), 0));
    t.name = QString(600, QChar(0x00E9)); // two bytes each in UTF-8, one in the ANSI page
    QByteArray out;
    t.SaveToBlocks(out);
    const QByteArray labels = BlockOf(out, "TraceLabelBlock");
    EXPECT_EQ(labels.mid(32, 499), QByteArray(499, 'a'));
    EXPECT_EQ(labels[32 + 499], '\0');
    EXPECT_EQ(labels[1032 + 32 + 499], '\0');
    GraphTrace back;
    back.LoadFromBlocks(out);
    EXPECT_EQ(back.labels[0].text, QString(499, QLatin1Char('a')));
    EXPECT_EQ(back.labels[1].text, QString(499, QLatin1Char('b')));
    EXPECT_FALSE(back.name.contains(QChar(0xFFFD))); // never half a character
    // The name is cut at 499 bytes on a character boundary, so its length ranges from 249 to 499
    // characters depending on the code page.
    EXPECT_LE(back.name.size(), 499);
    EXPECT_GE(back.name.size(), 249);
}

TEST(GraphTrace, CloneCopiesAllButTheExtremeDatesAndTheAxis)
{
    GraphTrace t = MakeTrace();
    t.marked = 1;
    t.readings.reset(new Readings{1, 2, 3});
    // The clone shares the readings pointer and copies labels and zoom history, but it resets both
    // extreme times to 0 and the y-axis index to 0.
    const auto c = t.Clone();
    EXPECT_EQ(c->name, t.name);
    EXPECT_EQ(c->readings, t.readings); // shared
    EXPECT_EQ(c->maximum, t.maximum);
    EXPECT_EQ(c->marked, 1);
    EXPECT_EQ(c->labels.size(), 1u);
    EXPECT_EQ(c->zoomLevel, t.zoomLevel);
    EXPECT_EQ(c->GetZoomAt(2).xMax, t.GetZoomAt(2).xMax);
    EXPECT_EQ(c->colourCode, 19);
    EXPECT_EQ(c->maximumTime.value(), 0.0);
    EXPECT_EQ(c->minimumTime.value(), 0.0);
    EXPECT_EQ(c->yAxisIndex, 0);
}

TEST(GraphTrace, CurrentZoomClampsTheLevel)
{
    GraphTrace t;
    t.zoomLevel = 25;
    // Setting the zoom clamps level 25 to 19 and stores the entry there.
    t.SetCurrentZoom(1, 2, 3, 4);
    EXPECT_EQ(t.zoomLevel, 19);
    EXPECT_EQ(t.GetZoomAt(19).yMax, 4.0);
    t.zoomLevel = -3;
    // Reading at level -3 clamps the level to 0 and writes the clamped level back to zoomLevel.
    EXPECT_EQ(t.GetCurrentZoom().xMin, 0.0);
    EXPECT_EQ(t.zoomLevel, 0);
}

TEST(GraphLabel, FullPointIndexTakesThePointOfTheSavedTimeAmongThoseWithTheStoredLowBits)
{
    // Points one minute apart from day 45000: point k at 45000 + k / 1440.
    const auto timeOf = [](int k) { return 45000.0 + double(k) / 1440.0; };
    // The stored value keeps the low 16 bits, so the candidates are stored + n * 65536 below
    // count. Among these, the one whose time matches the saved time is chosen, even when the time
    // is 0.1 minute off. A saved time of 0, a single candidate, or a stored value of 65536 or more
    // returns the stored value unchanged.
    const struct
    {
        int stored;
        double savedTime;
        int count;
        int expected;
    } cases[] = {
        {10, timeOf(10), 200000, 10},                      // the first of its kind
        {10, timeOf(65546), 200000, 65546},                // one wrap on
        {10, timeOf(131082) + 0.1 / 1440, 200000, 131082}, // two on, the saved time a little off
        {10, timeOf(196618), 200000, 196618},              // the last that fits
        {10, 0.0, 200000, 10},                             // saved without a time: as stored
        {10, timeOf(65546), 60000, 10},                    // one point only has those bits
        {65000, timeOf(130536), 100000, 65000},            // the later one is past the end
        {70000, timeOf(70000), 100000, 70000},             // bits naming no point stay as they are
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(GraphLabel::FullPointIndex(c.stored, c.savedTime, c.count, timeOf), c.expected);
    }
}
