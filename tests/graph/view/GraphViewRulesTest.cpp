// The graph view's pure rules: time-axis steps and labels, durations, readings, line splitting,
// sensor decay, automatic axis ranges, alike names and the gas-action share.
#include <gtest/gtest.h>

#include <QLocale>

#include "graph/GraphView.h"

namespace {

double Ole(int y, int mo, int d, int h, int mi, int s)
{
    return OleDateTime(y, mo, d, h, mi, s).value();
}

constexpr double kHour = 1.0 / 24.0;
constexpr double kMinute = 1.0 / 1440.0;
constexpr double kSecond = 1.0 / 86400.0;

} // namespace

TEST(GraphViewRules, TimeLabelStepFromWindowPlotAndFont)
{
    const double a = Ole(2024, 3, 12, 8, 17, 40);
    struct Case
    {
        double width; // days
        int plot;
        int font;
        double start;
        double step;
    };
    const Case cases[] = {
        // 3 days: w = 7.2 h -> 8-hour steps from the hour of a; K = 11 keeps them.
        {3.0, 1000, 2, Ole(2024, 3, 12, 8, 0, 0), 8 * kHour},
        // 100 s: w = 10 s -> 10-second steps from the minute of a.
        {100 * kSecond, 1000, 2, Ole(2024, 3, 12, 8, 17, 0), 10 * kSecond},
        // 20 days: daily from midnight; 20 labels on room for 11 -> the step doubles once.
        {20.0, 1000, 2, Ole(2024, 3, 12, 0, 0, 0), 2.0},
        // 50 minutes: w = 5 min -> 5-minute steps from the hour.
        {50 * kMinute, 1000, 2, Ole(2024, 3, 12, 8, 0, 0), 5 * kMinute},
        // w = 7 min stays 7; w = 9 min gives 10; h = 5 gives 6 hours.
        {70 * kMinute, 2000, 2, Ole(2024, 3, 12, 8, 0, 0), 7 * kMinute},
        {90 * kMinute, 2000, 2, Ole(2024, 3, 12, 8, 0, 0), 10 * kMinute},
        {50 * kHour, 2000, 2, Ole(2024, 3, 12, 8, 0, 0), 6 * kHour},
        // Under a second: 1-second steps.
        {5 * kSecond, 2000, 2, Ole(2024, 3, 12, 8, 17, 0), 1 * kSecond},
        // A narrow plot with the large font: room for 0 labels doubles the step at every label.
        {100 * kSecond, 100, 0, Ole(2024, 3, 12, 8, 17, 0), 160 * kSecond},
        // An unknown font size has no room either.
        {3.0, 1000, 7, Ole(2024, 3, 12, 8, 0, 0), 8 * kHour * 16},
    };
    for (const Case& c : cases) {
        const CGraphView::TimeStep s = CGraphView::TimeLabelStep(a, a + c.width, c.plot, c.font);
        EXPECT_NEAR(s.start, c.start, 1e-9) << c.width;
        EXPECT_NEAR(s.step, c.step, 1e-9) << c.width;
    }
}

TEST(GraphViewRules, RelativeAndClockLabels)
{
    EXPECT_EQ(CGraphView::RelativeLabel(0.0), QStringLiteral("(+0H 0M 0S)"));
    EXPECT_EQ(CGraphView::RelativeLabel(1.0 + 2 * kHour), QStringLiteral("(+1D 2H 0M 0S)"));
    EXPECT_EQ(CGraphView::RelativeLabel(59 * kMinute + 59 * kSecond), QStringLiteral("(+0H 59M 59S)"));
    EXPECT_EQ(CGraphView::RelativeLabel(1e9), QStringLiteral("(+0H 0M 0S)")); // an invalid span

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    double position = 0.0;
    EXPECT_EQ(CGraphView::ClockLabel(OleDateTime(2024, 3, 12, 0, 0, 0), position),
              QStringLiteral("12/03/2024"));
    EXPECT_DOUBLE_EQ(position, Ole(2024, 3, 12, 0, 0, 0));
    EXPECT_EQ(CGraphView::ClockLabel(OleDateTime(2024, 3, 12, 8, 30, 5), position),
              QStringLiteral("08:30:05"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(CGraphView::ClockLabel(OleDateTime(2024, 3, 12, 0, 0, 0), position),
              QStringLiteral("12.03.24"));
    QLocale::setDefault(QLocale::c());
}

TEST(GraphViewRules, FormatDuration)
{
    const std::pair<int, const char*> cases[] = {
        {0, "0 seconds"},
        {-7, "0 seconds"},
        {1, "1 second "},
        {59, "59 seconds "},
        {5400, "1 hour 30 minutes 0 seconds "},
        {3661, "1 hour 1 minute 1 second "},
        {86400, "1 day 0 hours 0 minutes 0 seconds "},
        {2 * 86400 + 60, "2 days 0 hours 1 minute 0 seconds "},
        {61, "1 minute 1 second "},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(CGraphView::FormatDuration(seconds), QString::fromLatin1(text)) << seconds;
}

TEST(GraphViewRules, FormatReadingUsesTheCLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(CGraphView::FormatReading(2.5f, 2, QChar('.'), QChar(','), false), QStringLiteral("2.50"));
    EXPECT_EQ(CGraphView::FormatReading(2.5f, 2, QChar('.'), QChar(','), true), QStringLiteral("2,50"));
    EXPECT_EQ(CGraphView::FormatReading(-0.04f, 1, QChar('.'), QChar(','), false), QStringLiteral("-0.0"));
    EXPECT_EQ(CGraphView::FormatReading(17.0f, 0, QChar('.'), QChar(','), true), QStringLiteral("17"));
    QLocale::setDefault(QLocale::c());
}

TEST(GraphViewRules, SplitLines)
{
    struct Case
    {
        const char* text;
        int count;
        const char* l1;
        const char* l2;
        const char* l3;
    };
    const Case cases[] = {
        {"a\r\nb\r\nc\r\nd", 3, "a", "b", "c"},
        {"abc\r\n", 1, "abc", "", ""},
        {"abc", 1, "abc", "", ""},
        {"", 0, "", "", ""},
        {"one\r\ntwo", 2, "one", "two", ""},
        {"x\ny\n", 2, "", "", ""}, // a bare line feed drops the letter before it
    };
    for (const Case& c : cases) {
        QString l1 = "old", l2 = "old", l3 = "old";
        EXPECT_EQ(CGraphView::SplitLines(QString::fromLatin1(c.text), l1, l2, l3), c.count) << c.text;
        EXPECT_EQ(l1, QString::fromLatin1(c.l1)) << c.text;
        EXPECT_EQ(l2, QString::fromLatin1(c.l2)) << c.text;
        EXPECT_EQ(l3, QString::fromLatin1(c.l3)) << c.text;
    }
}

TEST(GraphViewRules, SensorDecay)
{
    struct Case
    {
        float reading;
        int n, count;
        double start, end;
        float expected;
    };
    const Case cases[] = {
        {10.0f, 100, 100, 100.0, 50.0, 20.0f}, // the last sample doubled
        {10.0f, 1, 100, 100.0, 50.0, 10.0f},   // the first unchanged
        {10.0f, 100, 100, 100.0, 80.0, 12.5f}, // x 1.25
        {10.0f, 50, 99, 100.0, 50.0, 15.0f},   // half way
        {-4.0f, 100, 100, 100.0, 50.0, -4.0f}, // negative left alone
        {10.0f, 1, 1, 100.0, 50.0, 10.0f},     // one sample: no gain
        {10.0f, 5, 9, 0.0, 50.0, 10.0f},       // start level 0 (the default)
        {10.0f, 5, 9, 100.0, 0.0, 10.0f},      // end level 0
    };
    for (const Case& c : cases) {
        float v = c.reading;
        CGraphView::SensorDecay(v, c.n, c.count, c.start, c.end);
        EXPECT_FLOAT_EQ(v, c.expected) << c.reading << " " << c.n << "/" << c.count;
    }
}

TEST(GraphViewRules, AutomaticRange)
{
    // A flat oxygen trace at 20.9, one place: 21.15 and 20.6, lowered by 1e-7 of the span.
    auto [lo, hi] = CGraphView::AutomaticRange(20.9, 20.9, true, 1);
    EXPECT_DOUBLE_EQ(hi, 21.15);
    EXPECT_DOUBLE_EQ(lo, 20.6 - 1e-7 * (21.15 - 20.6));
    // A flat trace at 50 without "Oxy", no places: 50 to 55.
    std::tie(lo, hi) = CGraphView::AutomaticRange(50.0, 50.0, false, 0);
    EXPECT_DOUBLE_EQ(hi, 55.0);
    EXPECT_DOUBLE_EQ(lo, 50.0 - 1e-7 * 5.0);
    // 0.02 to 10 at one place: the minimum rounds to 0.0 and keeps its own value.
    std::tie(lo, hi) = CGraphView::AutomaticRange(0.02, 10.0, false, 1);
    EXPECT_DOUBLE_EQ(hi, 11.0);
    const double raw = 0.02 - 1e-7 * (10.998 - 0.02);
    EXPECT_NEAR(lo, raw - 1e-7 * (11.0 - raw), 1e-12);
    // A spread wider than the smallest span is only rounded.
    std::tie(lo, hi) = CGraphView::AutomaticRange(10.0, 20.0, false, 0);
    EXPECT_DOUBLE_EQ(hi, 21.0);
    EXPECT_NEAR(lo, 10.0 - 1e-7 * 11.0, 1e-12);
    EXPECT_DOUBLE_EQ(CGraphView::RoundPlaces(20.65, 1), 20.6); // 20.65 is stored just below
    EXPECT_DOUBLE_EQ(CGraphView::RoundPlaces(1.04, 1), 1.0);
    EXPECT_DOUBLE_EQ(CGraphView::RoundPlaces(-0.06, 1), -0.1);
    EXPECT_DOUBLE_EQ(CGraphView::RoundPlaces(1234.5678, 0), 1235.0);
}

TEST(GraphViewRules, NumberAlikeNamesAndGasAction)
{
    std::vector<QString> names = {"CO", "CO", "H2S", "CO", "CO"};
    CGraphView::NumberAlikeNames(names, {0, 0, 0, 0, 4});
    EXPECT_EQ(names, (std::vector<QString>{"CO", "CO#2", "H2S", "CO#3", "CO"}));
    EXPECT_EQ(CGraphView::GasActionPercentage(0, 0), 0);
    EXPECT_EQ(CGraphView::GasActionPercentage(1, 3), 33);
    EXPECT_EQ(CGraphView::GasActionPercentage(2, 3), 66);
    EXPECT_EQ(CGraphView::GasActionPercentage(3, 3), 100);
}

TEST(GraphViewRules, AUserLabelIsDrawnFortyPixelsInsideThePlot)
{
    // Plot from (100, 50), 600 x 400: its last inner pixels are x 699 and y 449.
    const QRect plot(100, 50, 600, 400);
    const struct
    {
        QPointF at, drawn;
    } cases[] = {
        {{300, 200}, {300, 200}},  // room enough: where its offsets say
        {{140, 90}, {140, 90}},    // exactly 40 pixels inside the top left corner
        {{900, -300}, {659, 90}},  // past the right and the top edge
        {{-50, 1000}, {140, 409}}, // past the left and the bottom edge
        {{659.5, 409.5}, {659, 409}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CGraphView::KeptInsidePlot(c.at, plot), c.drawn) << c.at.x() << "," << c.at.y();
    // A plot narrower or lower than 80 pixels: the near edge (left, top) holds.
    EXPECT_EQ(CGraphView::KeptInsidePlot({500, 500}, QRect(0, 0, 60, 50)), QPointF(40, 40));
}
