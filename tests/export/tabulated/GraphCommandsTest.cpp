// The graph window's commands the export layer takes: "Print Graph" (32867, the graph toolbar's
// print button, on the default printer without a dialog), Tabulated and Info through the installed
// export host, and the session information adapter over a real graph view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include "controls/ControlId.h"
#include "docview/CommandIds.h"
#include "export/GraphExportCommands.h"
#include "export/GraphInfoSource.h"
#include "export/SessionDetails.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "tests/export/PdfPrintKit.h"
#include "tests/graph/view/GraphViewFixture.h"

namespace {

const OleDateTime kStart(2024, 3, 12, 8, 0, 0);

struct InstalledCommands
{
    InstalledCommands() { previous = GraphExportHost::install(&commands); }
    ~InstalledCommands() { GraphExportHost::install(previous); }
    GraphExportCommands commands;
    GraphExportHost* previous = nullptr;
};

class GraphCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Message Display Time"), 0);
    }
    ScriptedPrompt prompt;
    InstalledCommands installed;
    QTemporaryDir dir;
};

} // namespace

// 32867 in a graph window prints on the default printer at once (no print dialog), is enabled
// whatever the unit's state, and a missing default printer gives its message.
TEST_F(GraphCommandsTest, PrintGraphUsesTheDefaultPrinter)
{
    GraphViewFixture f(std::vector<GasPlan>(2), {1000, 700});
    const QString pdf = dir.filePath(QStringLiteral("graph.pdf"));
    PdfPrinterSource source(pdf);
    bool enabled = false;
    bool checked = false;
    QString text;
    EXPECT_TRUE(f.view->OnUpdateCommand(cmd::ID_PRINT_GRAPH, enabled, checked, text));
    EXPECT_TRUE(enabled);
    ASSERT_TRUE(f.view->OnCommand(cmd::ID_PRINT_GRAPH));
    EXPECT_EQ(source.asked, 0);
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_TRUE(prompt.calls().empty());

    source.hasDefault = false;
    ASSERT_TRUE(f.view->OnCommand(cmd::ID_PRINT_GRAPH));
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("Could not start print job."));

    // Without the export layer the id is left to the main frame (its Connect).
    GraphExportHost::install(nullptr);
    EXPECT_FALSE(f.view->OnCommand(cmd::ID_PRINT_GRAPH));
    EXPECT_FALSE(f.view->OnUpdateCommand(cmd::ID_PRINT_GRAPH, enabled, checked, text));
    GraphExportHost::install(&installed.commands);
}

// Info on a zoomed window: the adapter reads chart 0's visible range as the chart converts its plot
// edges, the zoomed pass stores its statistics window in the view, and the details dialog opens
// with both texts.
TEST_F(GraphCommandsTest, InfoOverTheGraphView)
{
    GraphViewFixture f(std::vector<GasPlan>(2), {1000, 700});
    CGraphView& view = *f.view;
    const double from = (kStart + OleDateTimeSpan::fromSeconds(20 * 30.0)).value();
    const double to = (kStart + OleDateTimeSpan::fromSeconds(60 * 30.0)).value();
    for (GraphTrace* t : view.DisplayedTraces()) { // overlay: every subset zooms together
        t->zoomLevel = 1;
        t->SetCurrentZoom(from, to, 0, 100);
    }
    view.ApplyZoom(true);
    QCoreApplication::processEvents();

    GraphInfoSource source(view);
    OleDateTime start, end;
    ASSERT_TRUE(source.GetVisibleRange(start, end));
    // The plot's left and right edges are the zoom's ends to well under a second (the last inner
    // pixel of the plot fell short by one pixel's worth of time).
    const double second = 1.0 / 86400.0;
    EXPECT_NEAR(start.value(), from, 0.01 * second);
    EXPECT_NEAR(end.value(), to, 0.01 * second);
    const SessionInfoWindow w = source.GetWindow();
    ASSERT_EQ(w.traces.size(), 2u);
    EXPECT_EQ(w.traces[0].zoomLevel, 1);
    EXPECT_EQ(w.traces[0].zoomXMin, from);
    EXPECT_EQ(source.FormatDuration(90), CGraphView::FormatDuration(90));

    QString shown, screen;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CSessionDetails*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = dialog->ShownText();
        screen = dialog->m_screenDataText;
        const QString shots = qEnvironmentVariable("TRELVIX_SCREENSHOTS");
        if (!shots.isEmpty())
            dialog->grab().save(shots + QStringLiteral("/session_info.png"));
        dialog->reject();
    });
    ASSERT_TRUE(view.OnCommand(cmd::ID_SESSION_INFO));
    EXPECT_TRUE(shown.contains(QStringLiteral("-SESSION DETAILS-"))) << shown.toStdString();
    // The screen text ends at the zoom's end and lasts its 20 minutes (it said 08:29:58 and
    // "19 minutes 58 seconds").
    EXPECT_TRUE(screen.contains(QStringLiteral("Screen End:\t12/03/2024 08:30:00"))) << screen.toStdString();
    EXPECT_TRUE(screen.contains(QStringLiteral("Screen Duration:\t") + CGraphView::FormatDuration(20 * 60)))
        << screen.toStdString();
    EXPECT_NEAR(view.Ranges().statisticsStart.value(), from, 1e-9);
    EXPECT_NEAR(view.Ranges().statisticsEnd.value(), to, 1e-9);
}
