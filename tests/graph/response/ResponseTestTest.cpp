// The response-time test: thresholds, crossings, counts, label texts and offsets as a table; the
// level never reached and the threshold never crossed measuring nothing; the record's fields; and the
// T100 dialog's preset and refusal offscreen.
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "controls/ControlId.h"
#include "graph/GasT100Dlg.h"
#include "graph/GraphView.h"
#include "graph/ResponseTest.h"
#include "platform/ScriptedPrompt.h"

using namespace responsetest;

namespace {

// 0 for three readings, a rise of 10 per reading to 100, then a fall of 10 per reading to 0.
std::vector<float> Step()
{
    std::vector<float> r{0, 0, 0};
    for (int v = 10; v <= 100; v += 10)
        r.push_back(float(v));
    for (int v = 90; v >= 0; v -= 10)
        r.push_back(float(v));
    return r;
}

} // namespace

TEST(ResponseTest, ThresholdsOfTheAppliedLevel)
{
    EXPECT_EQ(Thresholds(50), (std::array<double, 5>{45, 40, 25, 10, 5}));
    EXPECT_EQ(Thresholds(7), (std::array<double, 5>{6.3, 5.6, 3.5, 1.4, 0.7}));
    EXPECT_EQ(AppliedLevel(49.9), 49u);
    EXPECT_EQ(AppliedLevel(-3), 0u);
}

TEST(ResponseTest, CrossingsCountsLabelsAndOffsets)
{
    const std::vector<float> r = Step();
    struct Case
    {
        int mode, clicked, interval;
        std::array<int, 3> counts;
        std::array<int, 4> positions;
        std::array<std::pair<int, int>, 4> offsets;
        const char* origin;
    } cases[] = {
        // Incline from reading 2 (value 0) at level 100: 90 at 11, 80 at 10, 50 at 7.
        {1,
         2,
         10,
         {9, 8, 5},
         {11, 10, 7, 2},
         {{{0, -180}, {-30, -140}, {-60, -100}, {-90, -60}}},
         "T0 @ 0 seconds (FS:100.0)"},
        // Decline from the peak (reading 12): 10 at 21, 20 at 20, 50 at 17.
        {2,
         12,
         1,
         {9, 8, 5},
         {21, 20, 17, 12},
         {{{180, -40}, {140, -60}, {100, -80}, {60, -100}}},
         "T100 @ 0 seconds (FS:100.0)"},
    };
    for (const Case& c : cases) {
        const Result res = Measure(r, c.clicked, 100, c.mode, 100, c.interval, 1);
        ASSERT_EQ(res.outcome, Outcome::Measured) << c.mode;
        EXPECT_EQ(res.counts, c.counts) << c.mode;
        ASSERT_EQ(res.labels.size(), 4u);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(res.labels[std::size_t(k)].position, c.positions[std::size_t(k)]) << c.mode << " " << k;
            EXPECT_EQ((std::pair{res.labels[std::size_t(k)].xOffset, res.labels[std::size_t(k)].yOffset}),
                      c.offsets[std::size_t(k)])
                << c.mode << " " << k;
        }
        EXPECT_EQ(res.labels[3].text, QString::fromLatin1(c.origin));
    }
    // Times are counts x the logging interval, through the window's duration text.
    const Result inc = Measure(r, 2, 100, 1, 100, 10, 0);
    EXPECT_EQ(inc.labels[0].text, QStringLiteral("T90 @ ") + CGraphView::FormatDuration(90));
    EXPECT_EQ(inc.labels[1].text, QStringLiteral("T80 @ ") + CGraphView::FormatDuration(80));
    EXPECT_EQ(inc.labels[2].text, QStringLiteral("T50 @ ") + CGraphView::FormatDuration(50));
    EXPECT_EQ(inc.labels[3].text, QStringLiteral("T0 @ 0 seconds (FS:100)"));
    const Result dec = Measure(r, 12, 100, 2, 100, 1, 2);
    EXPECT_EQ(dec.labels[0].text, QStringLiteral("T10 @ ") + CGraphView::FormatDuration(9));
    EXPECT_EQ(dec.labels[3].text, QStringLiteral("T100 @ 0 seconds (FS:100.00)"));
}

TEST(ResponseTest, NeverReachedOrNeverCrossedMeasuresNothing)
{
    const std::vector<float> r = Step();
    EXPECT_EQ(Measure(r, 2, 112, 1, 100, 1, 1).outcome, Outcome::NeverReached); // 90 % is 100.8
    EXPECT_EQ(Measure(r, 2, 111, 1, 100, 1, 1).outcome, Outcome::Measured);     // 90 % is 99.9

    // A rise cut off before 90 %: no crossing after the click.
    const std::vector<float> cut(r.begin(), r.begin() + 11); // up to 80
    const Result res = Measure(cut, 2, 100, 1, 100, 1, 1);
    EXPECT_EQ(res.outcome, Outcome::NoCrossing);
    EXPECT_EQ(res.missedPercent, 90);
    EXPECT_TRUE(res.labels.empty());
    SSNT90Block record;
    record.partB.incline90 = 7;
    Store(record, res, 1, 100);
    EXPECT_EQ(record.partB.incline90, 7);
    EXPECT_EQ(record.partB.inclineConcentration, 0u);
    // A decline clicked after the readings fell already crosses at once (count 0).
    EXPECT_EQ(Measure(r, 22, 100, 2, 100, 1, 1).counts, (std::array<int, 3>{0, 0, 0}));
}

TEST(ResponseTest, StoreFillsTheIdentityOfEachDirection)
{
    const std::vector<float> r = Step();
    SSNT90Block record;
    Store(record, Measure(r, 2, 100, 1, 100, 1, 1), 1, 100);
    Store(record, Measure(r, 12, 100, 2, 100, 1, 1), 2, 98);
    EXPECT_EQ(record.partB.incline90, 9);
    EXPECT_EQ(record.partB.incline80, 8);
    EXPECT_EQ(record.partB.incline50, 5);
    EXPECT_EQ(record.partB.inclineConcentration, 100u);
    EXPECT_EQ(record.partB.decline10, 9);
    EXPECT_EQ(record.partB.decline20, 8);
    EXPECT_EQ(record.partB.decline50, 5);
    EXPECT_EQ(record.partB.declineConcentration, 98u);
}

TEST(GasT100Dlg, PresetSelectionAndNumberCheck)
{
    ScriptedPrompt prompt;
    CGasT100Dlg dlg;
    for (const char* n : {"CO", "H2S", "O2"})
        dlg.AddName(QString::fromLatin1(n));
    dlg.m_selection = 3; // not below the count: the first trace
    dlg.m_concentration = 49.9;
    dlg.OnInitDialog();
    auto* gas = qobject_cast<QComboBox*>(FindControl(&dlg, CGasT100Dlg::IDC_GAS));
    auto* value = qobject_cast<QLineEdit*>(FindControl(&dlg, CGasT100Dlg::IDC_CONCENTRATION));
    EXPECT_EQ(gas->currentIndex(), 0);
    EXPECT_EQ(value->text(), QStringLiteral("49.9"));
    value->setText(QStringLiteral("abc"));
    dlg.accept();
    EXPECT_EQ(prompt.calls().back().text, QStringLiteral("Enter a number."));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    gas->setCurrentIndex(2);
    value->setText(QStringLiteral("250"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_selection, 2);
    EXPECT_EQ(dlg.m_concentration, 250.0);
}

// A picture of the dialog for a look by eye: written only when TRELVIX_SCREENSHOT_DIR is set.
TEST(GasT100Dlg, Screenshot)
{
    const QString folder = qEnvironmentVariable("TRELVIX_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "TRELVIX_SCREENSHOT_DIR not set";
    CGasT100Dlg dlg;
    dlg.AddName(QStringLiteral("CO"));
    dlg.AddName(QStringLiteral("H2S"));
    dlg.m_concentration = 50;
    dlg.OnInitDialog();
    dlg.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dlg.grab().save(folder + QStringLiteral("/t100.png")));
}
