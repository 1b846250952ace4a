// The rules the graph options and styles dialogs share with the view: the zoom-type entry read as
// the view reads it, time-offset cells, the stored range defaults under the device suffix, and which
// clones go back.
#include <gtest/gtest.h>

#include "graph/dialogs/GraphDialogRules.h"
#include "graph/records/GraphProfileKeys.h"
#include "graph/records/GraphState.h"
#include "graph/records/GraphTrace.h"
#include "platform/Profile.h"

using namespace graphdialogs;

namespace {

class RangeDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override { Profile::DeleteSection(QString::fromLatin1(graphkeys::kStyle)); }
    void TearDown() override { Profile::DeleteSection(QString::fromLatin1(graphkeys::kStyle)); }
};

GraphTrace Trace(int gas, int type, double max, double min)
{
    GraphTrace t;
    t.gasIndex = gas;
    t.userRangeType = std::uint8_t(type);
    t.userMaximum = max;
    t.userMinimum = min;
    return t;
}

} // namespace

TEST(GraphDialogRules, ZoomTypeEntryRoundTripsThroughTheView)
{
    // The page writes the entry; the view's defaults read it into the horizontal-only byte.
    for (const int radio : {0, 1}) {
        const int entry = ZoomEntryFromRadio(radio);
        EXPECT_EQ(ZoomRadioFromEntry(entry), radio);
        Profile::WriteInt(QString::fromLatin1(graphkeys::kMainPrefs),
                          QString::fromLatin1(graphkeys::kZoomType), entry);
        GraphState state;
        graphstate::LoadGraphPrefs(state, 0);
        EXPECT_EQ(state.options.zoomType, radio == 0 ? 1 : 0) << radio;
    }
    Profile::DeleteSection(QString::fromLatin1(graphkeys::kMainPrefs));
    EXPECT_EQ(ZoomRadioFromEntry(graphkeys::kZoomTypeDefault), 0); // no entry: "Horizontal Only"
}

TEST(GraphDialogRules, OffsetCellsSplitAndJoin)
{
    struct Case
    {
        double days;
        OffsetCells cells;
    };
    const Case cases[] = {
        {0.0, {0, 0, 0, 0}},
        {1.0 + 2.0 / 24 + 3.0 / 1440 + 4.0 / 86400, {1, 2, 3, 4}},
        {-(1.0 + 1.0 / 24), {-1, -1, 0, 0}},
        {0.4999 / 86400, {0, 0, 0, 0}},
        {0.5 / 86400, {0, 0, 0, 1}}, // halves away from zero
        {-0.5 / 86400, {0, 0, 0, -1}},
        {3.0 - 1e-9, {3, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitOffset(c.days), c.cells) << c.days;

    double days = 0;
    // More than 24 hours in the hours cell, empty cells as 0.
    ASSERT_TRUE(JoinOffset({QStringLiteral("1"), QStringLiteral("30"), QString(), QStringLiteral("")}, days));
    EXPECT_DOUBLE_EQ(days, 1.0 + 30.0 / 24);
    ASSERT_TRUE(JoinOffset(
        {QStringLiteral("-2"), QStringLiteral("0"), QStringLiteral("90"), QStringLiteral("0")}, days));
    EXPECT_DOUBLE_EQ(days, -2.0 + 90.0 / 1440);
    EXPECT_FALSE(JoinOffset({QStringLiteral("3615898"), QString(), QString(), QString()}, days));
    EXPECT_TRUE(JoinOffset({QStringLiteral("-3615897"), QString(), QString(), QString()}, days));
}

TEST_F(RangeDefaultsTest, SetAsDefaultKeepsOtherGasesEntries)
{
    // An empty profile reads the defaults.
    GraphTrace a = Trace(1, 0, 0, 0), b = Trace(5, 0, 0, 0);
    RestoreRangeDefaults(140, {&a, &b});
    EXPECT_EQ(a.userRangeType, 1);
    EXPECT_EQ(a.userMaximum, 110.0);
    EXPECT_EQ(b.userMinimum, 10.0);

    // Another session of the same device stored gas 7 earlier.
    const GraphTrace other = Trace(7, 2, 55.5, -3.0);
    SaveRangeDefaults(140, {&other});
    const GraphTrace x = Trace(1, 2, 500.0, 20.0), y = Trace(5, 0, 80.0, 1.0);
    SaveRangeDefaults(140, {&x, &y});

    const QString style = QString::fromLatin1(graphkeys::kStyle);
    QByteArray types, maxima;
    ASSERT_TRUE(Profile::GetBinary(style, QStringLiteral("Trace User Range Type 5300"), types));
    ASSERT_TRUE(Profile::GetBinary(style, QStringLiteral("Trace User Max Range 5300"), maxima));
    EXPECT_EQ(types.size(), 80);
    EXPECT_EQ(maxima.size(), 160);
    EXPECT_EQ(types[4], 2); // gas 1, little-endian
    EXPECT_EQ(types[7 * 4], 2);
    EXPECT_FALSE(Profile::Contains(style, QStringLiteral("Trace User Range Type TA")));

    const RangeDefaults d = ReadRangeDefaults(140);
    EXPECT_EQ(d.type[1], 2);
    EXPECT_EQ(d.maximum[1], 500.0);
    EXPECT_EQ(d.type[5], 0);
    EXPECT_EQ(d.minimum[5], 1.0);
    EXPECT_EQ(d.maximum[7], 55.5); // kept
    EXPECT_EQ(d.minimum[7], -3.0);
    EXPECT_EQ(d.type[0], 1); // never written: the default
    EXPECT_EQ(d.maximum[19], 110.0);

    // The view's defaults read the same entries for its traces.
    GraphTrace r = Trace(5, 1, 0, 0);
    RestoreRangeDefaults(140, {&r});
    EXPECT_EQ(r.userRangeType, 0);
    EXPECT_EQ(r.userMaximum, 80.0);
}

TEST(GraphDialogRules, ClonesGoBackOnlyToTracesOfTheView)
{
    EXPECT_TRUE(CloneGoesBack(0, 3));
    EXPECT_TRUE(CloneGoesBack(2, 3));
    EXPECT_FALSE(CloneGoesBack(3, 3));
    EXPECT_FALSE(CloneGoesBack(-1, 3));
    EXPECT_FALSE(CloneGoesBack(0, 0));
}
