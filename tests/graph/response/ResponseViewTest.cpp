// The graph window's side of the response-time test offscreen: the commands start, cancel and check
// the test, the T100 dialog's Cancel ends it, and a click measures, stores the counts and labels the
// trace; a level never reached changes nothing.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include "controls/ControlId.h"
#include "docview/CommandIds.h"
#include "graph/GasT100Dlg.h"
#include "graph/ResponseTest.h"
#include "platform/ScriptedPrompt.h"
#include "tests/graph/view/GraphViewFixture.h"

namespace {

// Answers the next T100 dialog: OK with `concentration`, or Cancel when it is negative.
void AnswerT100(double concentration)
{
    QTimer::singleShot(0, [concentration] {
        auto* dlg = qobject_cast<CGasT100Dlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        if (concentration < 0) {
            dlg->reject();
            return;
        }
        qobject_cast<QLineEdit*>(FindControl(dlg, CGasT100Dlg::IDC_CONCENTRATION))
            ->setText(QString::number(concentration));
        dlg->accept();
    });
}

QLabel* Banner(CGraphView& view)
{
    return view.findChild<QLabel*>(QStringLiteral("responseBanner"), Qt::FindDirectChildrenOnly);
}

} // namespace

TEST(ResponseView, CommandsStartCancelAndCheck)
{
    GraphViewFixture f(Gases({0, 0}));
    f.host.serviceLevel = 1; // the commands need service feature 0
    CGraphView& view = *f.view;
    AnswerT100(-1);
    view.OnCommand(cmd::ID_RESPONSE_INCLINE);
    EXPECT_EQ(view.ResponseMode(), 0); // Cancel ends the test
    EXPECT_FALSE(Banner(view) && Banner(view)->isVisible());

    AnswerT100(20);
    view.OnCommand(cmd::ID_RESPONSE_DECLINE);
    EXPECT_EQ(view.ResponseMode(), 2);
    ASSERT_TRUE(Banner(view));
    EXPECT_TRUE(Banner(view)->isVisible());
    EXPECT_EQ(Banner(view)->text(), QStringLiteral("Click where selected gas first starts to decline."));
    EXPECT_EQ(view.State().t90.partA.appliedConcentration, 20u);
    bool enabled = false, checked = false;
    QString text;
    view.OnUpdateCommand(cmd::ID_RESPONSE_DECLINE, enabled, checked, text);
    EXPECT_TRUE(checked);
    view.OnUpdateCommand(cmd::ID_RESPONSE_INCLINE, enabled, checked, text);
    EXPECT_FALSE(checked);
    view.OnCommand(cmd::ID_RESPONSE_DECLINE); // the same command again cancels
    EXPECT_EQ(view.ResponseMode(), 0);
    EXPECT_FALSE(Banner(view)->isVisible());

    EXPECT_TRUE(CGraphView::ResponseKeysAllowed(0, true));
    EXPECT_FALSE(CGraphView::ResponseKeysAllowed(1, true));
    EXPECT_FALSE(CGraphView::ResponseKeysAllowed(0, false));
}

TEST(ResponseView, ClickMeasuresStoresAndLabels)
{
    ScriptedPrompt prompt;
    GraphViewFixture f(Gases({0}));
    f.host.serviceLevel = 1;
    CGraphView& view = *f.view;
    GraphTrace& trace = *view.State().traces[0];
    const unsigned level = unsigned(trace.maximum);
    AnswerT100(level);
    view.OnCommand(cmd::ID_RESPONSE_INCLINE);
    ASSERT_EQ(view.ResponseMode(), 1);
    const std::size_t before = trace.labels.size();
    view.MeasureResponseTimes(0);
    EXPECT_EQ(view.ResponseMode(), 0);
    EXPECT_TRUE(prompt.calls().empty());
    ASSERT_EQ(trace.labels.size(), before + 4);
    EXPECT_TRUE(trace.labels[before].text.startsWith(QStringLiteral("T90 @ ")));
    EXPECT_EQ(trace.labels[before].yOffset, -180);
    EXPECT_TRUE(trace.labels[before + 3].text.startsWith(QStringLiteral("T0 @ 0 seconds (FS:")));
    EXPECT_EQ(view.State().t90.partB.inclineConcentration, level);
    EXPECT_EQ(view.State().options.showLabels, 1);
    // Thirty-second readings: the label's time is the count times 30 s.
    EXPECT_EQ(trace.labels[before].text,
              QStringLiteral("T90 @ ") + CGraphView::FormatDuration(view.State().t90.partB.incline90 * 30));

    // A level whose 90 % the trace never reaches: the message, nothing stored.
    AnswerT100(level * 2 + 10);
    view.OnCommand(cmd::ID_RESPONSE_INCLINE);
    const SSNT90Block kept = view.State().t90;
    view.MeasureResponseTimes(0);
    EXPECT_EQ(prompt.calls().back().text,
              QStringLiteral("Actual Gas Reading never reached 90% of applied gas concentration level"));
    EXPECT_EQ(view.State().t90.partB.incline90, kept.partB.incline90);
    EXPECT_EQ(trace.labels.size(), before + 4);
    EXPECT_EQ(view.ResponseMode(), 0);
}
