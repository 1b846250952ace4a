// The linearisation analysis rules as tables: the onset, the windows, the averages, both flags, the
// factors and their normalisation, the step labels, and the worked examples of the procedure.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "graph/LinearAnalysis.h"

namespace la = linearanalysis;

namespace {

constexpr double kSecond = 1.0 / 86400.0;

la::ReadingAt From(const std::vector<float>& values)
{
    return [values](int k) { return k >= 0 && k < int(values.size()) ? values[std::size_t(k)] : 0.0f; };
}

} // namespace

TEST(LinearAnalysis, OnsetIsTheFirstRiseThatIsStillThereAMinuteLater)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, float>> set; // position, reading; others 0
        int size;
        double threshold;
        int onset;
    };
    const Case cases[] = {
        // Full scale 50: threshold 1.0. The 1.2 at 1 falls to 0.9 sixty readings on; the 1.1 at 2 is
        // followed by exactly 1.0, which is not below the threshold.
        {"worked example", {{0, 0.5f}, {1, 1.2f}, {61, 0.9f}, {2, 1.1f}, {62, 1.0f}}, 200, 1.0, 2},
        {"a reading at the threshold is not above it", {{5, 1.0f}, {65, 3.0f}}, 200, 1.0, -1},
        {"past the end counts as 0", {{190, 2.0f}}, 200, 1.0, -1},
        {"the 60th reading on is the last one", {{139, 2.0f}, {199, 1.0f}}, 200, 1.0, 139},
        {"no readings", {}, 0, 1.0, -1},
        {"full scale 0: any rise, and 0 is not below 0", {{3, 0.5f}}, 10, 0.0, 3},
    };
    for (const Case& c : cases) {
        std::vector<float> readings(std::size_t(c.size), 0.0f);
        for (const auto& [p, v] : c.set)
            readings[std::size_t(p)] = v;
        EXPECT_EQ(la::Onset(readings, c.threshold), c.onset) << c.name;
    }
    EXPECT_DOUBLE_EQ(la::OnsetThreshold(50.0f), 1.0);
    EXPECT_DOUBLE_EQ(la::OnsetThreshold(1000.0f), 20.0);
}

TEST(LinearAnalysis, WindowsFollowTheOnsetAndTheIntervals)
{
    const double t0 = 45000.25; // the session start
    const std::array<std::uint16_t, 5> intervals{180, 180, 180, 180, 180};
    struct Case
    {
        const char* name;
        std::array<float, 5> levels;
        int onset;
        std::array<int, 5> starts; // seconds after the session start
    };
    const Case cases[] = {
        {"level 0 not 0: interval 0 added", {10, 20, 30, 40, 50}, 300, {420, 600, 780, 960, 1140}},
        {"level 0 is 0: window 0 one minute before the onset",
         {0, 20, 30, 40, 50},
         300,
         {240, 420, 600, 780, 960}},
        {"an onset inside the first minute starts before the session",
         {0, 20, 30, 40, 50},
         20,
         {-40, 140, 320, 500, 680}},
    };
    for (const Case& c : cases) {
        const auto windows = la::PlaceWindows(t0, c.onset, intervals, c.levels);
        for (int s = 0; s < 5; ++s) {
            const la::Window& w = windows[std::size_t(s)];
            EXPECT_NEAR((w.start - t0) * 86400.0, c.starts[std::size_t(s)], 1e-4) << c.name << " step " << s;
            EXPECT_DOUBLE_EQ(w.end, w.start + 0.0002314814814814815) << c.name;
            EXPECT_DOUBLE_EQ(w.low, double(c.levels[std::size_t(s)]) * 0.8) << c.name;
            EXPECT_DOUBLE_EQ(w.high, double(c.levels[std::size_t(s)]) * 1.2) << c.name;
        }
    }
    // Intervals that differ: each step adds its own.
    const auto w = la::PlaceWindows(t0, 100, {60, 120, 30, 300, 90}, {5, 10, 15, 20, 25});
    const int expected[5] = {100, 220, 250, 550, 640};
    for (int s = 0; s < 5; ++s)
        EXPECT_NEAR((w[std::size_t(s)].start - t0) * 86400.0, expected[s], 1e-4);

    SSNLinearParamsBlock record;
    la::StoreWindows(record, 1, w);
    EXPECT_EQ(record.windowStarts[5], w[0].start);
    EXPECT_EQ(record.windowEnds[9], w[4].end);
    EXPECT_EQ(record.highLines[6], w[1].high);
    EXPECT_EQ(record.windowStarts[0], 0.0); // gas 0's slots untouched
}

TEST(LinearAnalysis, CalStepStartPositionAndAverage)
{
    EXPECT_EQ(la::CalStep({10, 20, 30, 40, 50}, 30.0f, 0), 2);
    EXPECT_EQ(la::CalStep({10, 20, 20, 40, 50}, 20.0f, 0), 2);      // the last equal one
    EXPECT_EQ(la::CalStep({10, 20, 30, 40, 50}, 30.000001f, 4), 4); // none equal: kept

    const double start = 45000.0;
    struct Position
    {
        double seconds;
        int position;
    };
    for (const Position& p : {Position{10.5, 11}, Position{10.4, 10}, Position{-0.6, -1}, Position{-0.4, 0},
                              Position{3600.0, 3600}})
        EXPECT_EQ(la::StartPosition(start + p.seconds * kSecond, start), p.position) << p.seconds;

    const std::vector<float> tenFours(10, 4.0f);
    EXPECT_FLOAT_EQ(la::WindowAverage(From(tenFours), 0), 2.0f);  // ten readings past the end are 0
    EXPECT_FLOAT_EQ(la::WindowAverage(From(tenFours), -5), 2.0f); // five before the start too
    std::vector<float> ramp(40);
    for (int k = 0; k < 40; ++k)
        ramp[std::size_t(k)] = float(k);
    EXPECT_FLOAT_EQ(la::WindowAverage(From(ramp), 10), 19.5f); // 10 .. 29
}

TEST(LinearAnalysis, ToleranceAndFactorFlags)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float level, average;
        bool tolerance;
        float factor;
        bool factorFlag;
    };
    const Case cases[] = {
        {10, 7.9f, true, 25886.72f, true},  // below the low line 8.0
        {10, 8.0f, false, 26214.4f, false}, // on it
        // On the high line; the float factor 1.2f x 32768 = 39321.6016 is just above its limit.
        {10, 12.0f, false, 39321.6f, true},
        {10, 12.1f, true, 39649.28f, true}, // worked example: above 39321.6
        {10, 10.0f, false, 32768.0f, false},
        {0, 0.0f, false, 32768.0f, false}, // level 0: the flat factor, never flagged
        {0, 0.2f, true, 32768.0f, false},
        {10, nan, true, nan, true}, // not a number: neither within tolerance nor within limits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(la::OutsideTolerance(c.average, c.level), c.tolerance) << c.level << " " << c.average;
        const float f = la::Factor(c.average, c.level);
        if (std::isnan(c.factor))
            EXPECT_TRUE(std::isnan(f));
        else
            EXPECT_NEAR(f, c.factor, 0.01) << c.level << " " << c.average;
        EXPECT_EQ(la::FactorOutOfLimits(f, c.level), c.factorFlag) << c.level << " " << c.average;
    }
    EXPECT_TRUE(la::FactorOutOfLimits(inf, 10.0f));
    EXPECT_FALSE(la::FactorOutOfLimits(inf, 0.0f));
}

namespace {

// A record whose five gas-0 windows start at positions 100, 200, ... of a gas starting at `start`,
// and readings holding `averages[s]` through window s.
struct AnalysisFixture
{
    explicit AnalysisFixture(std::array<float, 5> levels, std::array<float, 5> averages, int calStep)
    {
        record.calStep = std::uint16_t(calStep);
        readings.assign(700, 0.0f);
        for (int s = 0; s < 5; ++s) {
            record.appliedLevels[std::size_t(s)] = levels[std::size_t(s)];
            record.windowStarts[std::size_t(s)] = start + (100 + 100 * s) * kSecond;
            for (int k = 0; k < 20; ++k)
                readings[std::size_t(100 + 100 * s + k)] = averages[std::size_t(s)];
        }
    }
    la::Analysis Run(int gases = 1) const
    {
        return la::Analyse(record, gases, {From(readings), From(readings)}, {start, start});
    }
    double start = 45000.5;
    SSNLinearParamsBlock record;
    std::vector<float> readings;
};

} // namespace

TEST(LinearAnalysis, FactorsAreNormalisedOnTheCalStep)
{
    // Worked example: cal step 2 reads 49.0 at level 50; every factor is multiplied by 50 / 49 and
    // the cal step's becomes exactly 32768.
    AnalysisFixture f({10, 25, 50, 75, 100}, {10, 25, 49, 75, 100}, 2);
    const la::Analysis a = f.Run();
    EXPECT_FLOAT_EQ(a.ratios[0], 50.0f / 49.0f);
    EXPECT_EQ(a.factors[2], 32768.0f);
    for (int s : {0, 1, 3, 4})
        EXPECT_NEAR(a.factors[std::size_t(s)], 32768.0 * 50.0 / 49.0, 0.01) << s;
    EXPECT_FLOAT_EQ(a.averages[2], 49.0f);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(a.toleranceFlags[std::size_t(i)], 0) << i;
        EXPECT_EQ(a.factorFlags[std::size_t(i)], 0) << i;
    }

    // Exact at other cal steps and levels too.
    for (int cal = 0; cal < 5; ++cal) {
        AnalysisFixture g({2.5f, 7.5f, 12.5f, 17.5f, 22.5f}, {2.6f, 7.3f, 12.9f, 17.1f, 23.4f}, cal);
        EXPECT_EQ(g.Run().factors[std::size_t(cal)], 32768.0f) << cal;
    }
}

TEST(LinearAnalysis, FlagsAreRecomputedAndLevelZeroKeepsTheFlatFactor)
{
    AnalysisFixture f({0, 20, 30, 40, 50}, {0.4f, 20, 30, 40, 61}, 2);
    f.record.toleranceFlags.fill(1); // from an earlier window position
    f.record.factorFlags.fill(1);
    f.record.factorFlags[7] = 1;
    f.record.factors[7] = 1234.0f;
    const la::Analysis a = f.Run();
    EXPECT_EQ(a.factors[0], 32768.0f);
    EXPECT_EQ(a.factorFlags[0], 0);
    EXPECT_EQ(a.toleranceFlags[0], 1); // 0.4 is outside +-20 % of 0
    for (int s : {1, 2, 3}) {
        EXPECT_EQ(a.toleranceFlags[std::size_t(s)], 0) << s;
        EXPECT_EQ(a.factorFlags[std::size_t(s)], 0) << s;
    }
    EXPECT_EQ(a.toleranceFlags[4], 1); // 61 above the high line 60
    EXPECT_EQ(a.factorFlags[4], 1);    // 39976.96 before normalisation
    // Gas 1 was not analysed: its slots keep what the record held.
    EXPECT_EQ(a.factorFlags[7], 1);
    EXPECT_EQ(a.factors[7], 1234.0f);
}

TEST(LinearAnalysis, BothRunsOfALinearisationLogUseGasZerosRatio)
{
    AnalysisFixture f({10, 20, 30, 40, 50}, {10, 20, 29, 40, 50}, 2);
    for (int s = 0; s < 5; ++s) {
        f.record.appliedLevels[std::size_t(5 + s)] = f.record.appliedLevels[std::size_t(s)];
        f.record.windowStarts[std::size_t(5 + s)] = f.record.windowStarts[std::size_t(s)];
    }
    std::vector<float> verification(700, 0.0f);
    const float second[5] = {10, 20, 31, 40, 50};
    for (int s = 0; s < 5; ++s)
        for (int k = 0; k < 20; ++k)
            verification[std::size_t(100 + 100 * s + k)] = second[s];
    const la::Analysis a =
        la::Analyse(f.record, 2, {From(f.readings), From(verification)}, {f.start, f.start});
    EXPECT_FLOAT_EQ(a.ratios[0], 30.0f / 29.0f);
    EXPECT_FLOAT_EQ(a.ratios[1], 30.0f / 31.0f);
    EXPECT_FLOAT_EQ(a.averages[7], 31.0f);
    EXPECT_NEAR(a.factors[7], 31.0 / 30.0 * 32768.0 * 30.0 / 29.0, 0.01);
    EXPECT_NEAR(a.factors[5], 32768.0 * 30.0 / 29.0, 0.01);
}

TEST(LinearAnalysis, ACalStepReadingZeroLeavesNoFactorWithinLimits)
{
    AnalysisFixture f({10, 20, 30, 40, 50}, {10, 20, 0, 40, 50}, 2);
    const la::Analysis a = f.Run();
    EXPECT_TRUE(std::isinf(a.ratios[0]));
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(a.factorFlags[std::size_t(s)], 1) << s;
}

TEST(LinearAnalysis, LabelTexts)
{
    const QLocale c = QLocale::c();
    la::LabelInput base;
    base.factor = 33437.0f;
    base.ratio = 50.0f / 49.0f;
    base.average = 49.0f;
    base.level = 50.0f;
    base.nfDecimals = 2;
    base.decimals = 1;
    struct Case
    {
        const char* name;
        bool cal, log;
        int gas, phase;
        QString text;
        bool known = true; // the factor given is one the unit holds
    };
    const Case cases[] = {
        {"cal step, log, gas 1", true, true, 1, 0,
         "(N/F: 2.04%)\r\nGas Reading Average = 49.0\r\nApplied Gas = 50.0"},
        {"cal step, log, gas 0", true, true, 0, 1,
         "Calculated Factor Value = 33437 (N/F: 2.04%)\r\nGas Reading Average = 49.0\r\nApplied Gas = 50.0"},
        {"cal step, second phase", true, false, 0, 0,
         "Calculated Factor Value = 33437 (N/F: 2.04%)\r\nGas Reading Average = 49.0\r\nApplied Gas = 50.0"},
        {"cal step, final phase", true, false, 0, 1,
         "Stored Factor Value = 33437 (N/F: 2.04%)\r\nGas Reading Average = 49.0\r\nApplied Gas = 50.0"},
        {"other step, log, gas 1", false, true, 1, 0, "Gas Reading Average = 49.0\r\nApplied Gas = 50.0"},
        {"other step, log, gas 0", false, true, 0, 1,
         "Calculated Factor Value = 33437\r\nGas Reading Average = 49.0\r\nApplied Gas = 50.0"},
        {"other step, second phase", false, false, 0, 0,
         "Calculated Factor Value = 33437\r\nGas Reading Average = 49.0\r\nApplied Gas = 50.0"},
        {"other step, final phase", false, false, 0, 1,
         "Stored Factor Value = 33437\r\nGas Reading Average = 49.0\r\nApplied Gas = 50.0"},
        // A stored factor no one knows is said to be unknown, never shown as a number.
        {"cal step, final phase, stored factor not known", true, false, 0, 1,
         "Stored Factor Value not known (N/F: 2.04%)\r\nGas Reading Average = 49.0\r\nApplied Gas = 50.0", false},
        {"other step, final phase, stored factor not known", false, false, 0, 1,
         "Stored Factor Value not known\r\nGas Reading Average = 49.0\r\nApplied Gas = 50.0", false},
        {"other step, second phase (the new factor is always known)", false, false, 0, 0,
         "Calculated Factor Value = 33437\r\nGas Reading Average = 49.0\r\nApplied Gas = 50.0", false},
    };
    for (const Case& k : cases) {
        la::LabelInput in = base;
        in.calStep = k.cal;
        in.linearisationLog = k.log;
        in.gas = k.gas;
        in.phase = k.phase;
        in.factorKnown = k.known;
        EXPECT_EQ(la::LabelText(in, c), k.text) << k.name;
    }
    // The factor is whole; N/F with gas 0's places, the rest with the gas's own; the user's decimal
    // point.
    la::LabelInput in = base;
    in.calStep = true;
    in.factor = 32767.6f;
    in.decimals = 2;
    in.nfDecimals = 0;
    EXPECT_EQ(la::LabelText(in, QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("Calculated Factor Value = 32768 (N/F: 2%)\r\nGas Reading Average = 49,00\r\n"
                             "Applied Gas = 50,00"));

    EXPECT_EQ(la::LabelXOffset(0), -140);
    EXPECT_EQ(la::LabelYOffset(0), -10);
    EXPECT_EQ(la::LabelXOffset(4), -100);
    EXPECT_EQ(la::LabelYOffset(4), -130);
}

TEST(LinearAnalysis, ADamagedRecordFlagsItsStepsInsteadOfReadingAnywhere)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        double windowStart; // of step 1; the others stay good
        bool readable;
    };
    const double start = 45000.5;
    const Case cases[] = {
        {"not a number", nan, false},
        {"infinite", inf, false},
        {"68 years after the gas start", start + 68 * 365.25, true},
        {"68 years before it", start - 68 * 365.25, true},
        {"the largest double", std::numeric_limits<double>::max(), true},
    };
    for (const Case& c : cases) {
        AnalysisFixture f({10, 20, 30, 40, 50}, {10, 20, 30, 40, 50}, 2);
        f.record.windowStarts[1] = c.windowStart;
        EXPECT_EQ(la::StepReadable(f.record, 1), c.readable) << c.name;
        EXPECT_EQ(la::RecordReadable(f.record, 1), c.readable) << c.name;
        const la::Analysis a = f.Run();
        // Step 1 has no readings in its window (or no window): out of tolerance and out of limits;
        // the cal step and the other steps are analysed as before.
        EXPECT_EQ(a.toleranceFlags[1], 1) << c.name;
        EXPECT_EQ(a.factorFlags[1], 1) << c.name;
        EXPECT_EQ(a.factors[2], 32768.0f) << c.name;
        for (int s : {0, 2, 3, 4})
            EXPECT_EQ(a.toleranceFlags[std::size_t(s)], 0) << c.name << " " << s;
    }
    EXPECT_FALSE(la::StartPosition(nan, start).has_value());
    EXPECT_EQ(la::StartPosition(start + 68 * 365.25, start), la::kPositionLimit);
    EXPECT_EQ(la::StartPosition(start - 68 * 365.25, start), -la::kPositionLimit);
    // The last position of a window at the limit is still an int.
    std::vector<int> asked;
    la::WindowAverage([&](int k) { asked.push_back(k); return 1.0f; }, la::kPositionLimit);
    ASSERT_EQ(asked.size(), 20u);
    EXPECT_EQ(asked.back(), la::kPositionLimit + 19);
    EXPECT_FALSE(la::StepReadable(SSNLinearParamsBlock{}, SSNLinearParamsBlock::kSlots));
}
