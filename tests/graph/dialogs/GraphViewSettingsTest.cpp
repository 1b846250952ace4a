// The graph view's options and styles commands end to end: Cancel leaves view and session as they
// were; "Use" puts the clones in place, copies the records back, moves the session to a new origin or
// gives the gases their offsets (mixed origins), sets the modified flag and recreates the charts.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "controls/AxisListCtrl.h"
#include "docview/CommandIds.h"
#include "graph/dialogs/GraphOptionsDialog.h"
#include "graph/dialogs/GraphOptionsGeneralPage.h"
#include "graph/dialogs/GraphOptionsOverlayPage.h"
#include "graph/dialogs/GraphOptionsRangePage.h"
#include "graph/dialogs/GraphStylesColorPage.h"
#include "graph/dialogs/GraphStylesDialog.h"
#include "tests/graph/dialogs/SettingsDialogKit.h"
#include "tests/graph/view/GraphViewFixture.h"

using namespace settingskit;

namespace {

// One hour in days, the unit that OleDateTime::value() and OleDateTimeSpan(double) use here, so
// adding it moves a time by exactly one hour.
constexpr double kHour = 1.0 / 24.0;

// Records the addresses of the view's trace records, so a test can tell whether "Use" swapped in
// new clones (different addresses) or Cancel kept the originals (same addresses), even where the
// values match.
std::vector<const GraphTrace*> TracePointers(CGraphView& view)
{
    std::vector<const GraphTrace*> out;
    for (const auto& t : view.State().traces)
        out.push_back(t.get());
    return out;
}

} // namespace

// Each dialog edits only its own copies: the session start, one trace's range type and colour, and
// the background colour. After Cancel, none of these edits may reach the view or the document.
TEST(GraphViewSettings, CancelLeavesViewAndSessionUntouched)
{
    CleanProfile profile;
    GraphViewFixture f(Gases({0, 0}));
    const auto before = TracePointers(*f.view);
    const double start = f.doc->GetStartTime().value();
    // The callback is armed again for each command because the zero-delay single-shot timer fires
    // once. It fires inside the dialog's modal loop, which OnCommand blocks in until the dialog
    // closes.
    for (const int command : {cmd::ID_GRAPH_PREFERENCES, cmd::ID_GRAPH_STYLE}) {
        OnModal([](QWidget* w) {
            // One callback serves both commands, so qobject_cast picks the branch that matches the
            // dialog that actually opened.
            if (auto* options = qobject_cast<CGraphOptionsDialog*>(w)) {
                // If Cancel applied this, the document's start would move by an hour; the check on
                // the start time catches that.
                options->m_sessionStart = options->m_sessionStart + OleDateTimeSpan(kHour);
                options->m_traces[0]->userRangeType = 2;
            } else if (auto* styles = qobject_cast<CGraphStylesDialog*>(w)) {
                styles->m_colours.graphBack = 13;
                styles->m_traces[0]->colourCode = 9;
            }
            Click(w, GraphSettingsDialog::IDC_CANCEL);
        });
        // The command still counts as handled (true) even when the dialog is cancelled.
        EXPECT_TRUE(f.view->OnCommand(command));
    }
    // The same pointers in the same order show that no clone replaced any original record.
    EXPECT_EQ(TracePointers(*f.view), before);
    EXPECT_NE(f.view->State().traces[0]->userRangeType, 2);
    EXPECT_NE(f.view->State().traces[0]->colourCode, 9);
    EXPECT_NE(f.view->State().colours.graphBack, 13);
    EXPECT_DOUBLE_EQ(f.doc->GetStartTime().value(), start);
    EXPECT_FALSE(f.view->IsModified());
}

TEST(GraphViewSettings, UseTakesClonesRecordsAndTheNewOrigin)
{
    CleanProfile profile;
    GraphViewFixture f(Gases({0, 0, 0}));
    const auto before = TracePointers(*f.view);
    const double start = f.doc->GetStartTime().value();
    const double end = f.doc->GetEndTime().value();
    OnModal([](QWidget* w) {
        auto* dlg = qobject_cast<CGraphOptionsDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        // With every gas from one origin there are two pages, general and range; the mixed-origin
        // test gets a third, overlay page.
        EXPECT_EQ(dlg->Sheet()->GetPageCount(), 2);
        EXPECT_EQ(dlg->m_traces.size(), 3u);
        QWidget* range = dlg->Sheet()->GetPage(1);
        // Only row 1 is selected, so the user-defined range with maximum 80 lands on the second
        // trace alone, which the checks then read from traces[1].
        SelectRows(Ctl<CAxisListCtrl>(range, CGraphOptionsRangePage::IDC_LIST), {1});
        Click(range, CGraphOptionsRangePage::IDC_USER_DEFINED);
        Ctl<QLineEdit>(range, CGraphOptionsRangePage::IDC_MAXIMUM)->setText(QStringLiteral("80"));
        Ctl<QLineEdit>(dlg->Sheet()->GetPage(0), CGraphOptionsGeneralPage::IDC_MAIN_TITLE)
            ->setText(QStringLiteral("Pump room"));
        // Moving the dialog's session start by kHour makes "Use" shift the whole session, so both
        // the start and the end move by one hour.
        dlg->m_sessionStart = dlg->m_sessionStart + OleDateTimeSpan(kHour); // as "Origin..." leaves it
        Click(w, GraphSettingsDialog::IDC_USE);
    });
    f.view->OnCommand(cmd::ID_GRAPH_PREFERENCES);
    EXPECT_TRUE(f.view->IsModified());
    const GraphTrace* second = f.view->State().traces[1].get();
    EXPECT_NE(second, before[1]); // the clone is in place
    EXPECT_EQ(second->userRangeType, 2);
    EXPECT_DOUBLE_EQ(second->userMaximum, 80.0);
    // The title is stored as a byte buffer, so it is read as a NUL-terminated UTF-8 string before
    // comparing it with the typed text.
    EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char*>(f.view->State().options.mainTitle.data())),
              QStringLiteral("Pump room"));
    EXPECT_NEAR(f.doc->GetStartTime().value(), start + kHour, 1e-9);
    EXPECT_NEAR(f.doc->GetEndTime().value(), end + kHour, 1e-9);
    // "Recreate Graphs" rebuilds the displayed traces and the charts from the new ones.
    QCoreApplication::processEvents();
    ASSERT_EQ(f.view->DisplayedTraces().size(), 3u);
    // The displayed second trace is the very clone object now held in traces[1], not a further
    // copy.
    EXPECT_EQ(f.view->DisplayedTraces()[1], second);
    EXPECT_NE(f.view->Chart(0), nullptr);
}

// Giving gas 1 a different origin text makes HasMixedGases true, which adds the overlay page. An
// offset typed there goes to the gas alone, and the session origin stays where it was.
TEST(GraphViewSettings, MixedOriginsGiveTheGasesTheirOffsets)
{
    CleanProfile profile;
    SessionPtr s = BuildGraphSession(Gases({0, 0}));
    s->GetGas(1)->SetOriginText(QStringLiteral("unit 99"));
    GraphViewFixture f(s);
    ASSERT_TRUE(f.doc->HasMixedGases());
    const double start = f.doc->GetStartTime().value();
    OnModal([](QWidget* w) {
        auto* dlg = qobject_cast<CGraphOptionsDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        ASSERT_EQ(dlg->Sheet()->GetPageCount(), 3);
        auto* overlay = static_cast<CGraphOptionsOverlayPage*>(dlg->Sheet()->GetPage(2));
        Click(overlay, CGraphOptionsOverlayPage::IDC_RELATIVE);
        // The dialog's trace order need not follow gas order, so the row is chosen to be gas 1's.
        // Typing "1" in column 2 of that row then yields a one-hour offset, as both checks after
        // the command expect.
        const int row = dlg->m_traces[0]->gasIndex == 1 ? 0 : 1;
        overlay->EditCell(row, 2);
        overlay->CellEdit()->setText(QStringLiteral("1"));
        Click(w, GraphSettingsDialog::IDC_USE);
    });
    f.view->OnCommand(cmd::ID_GRAPH_PREFERENCES);
    EXPECT_NEAR(f.session->GetGas(1)->GetStoredTimeOffset().value(), kHour, 1e-9);
    EXPECT_NEAR(f.view->State().traces[1]->timeOffset, kHour, 1e-9);
    EXPECT_EQ(f.view->State().options.timeAxisMode, 2);     // "Start from:" is the style shown
    EXPECT_DOUBLE_EQ(f.doc->GetStartTime().value(), start); // the origin does not move
    // Queued work from "Use" runs here, before the gas's offset flag is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.session->GetGas(1)->HasTimeOffset());
}

TEST(GraphViewSettings, AdvancedRangeOptionsOpenOnTheTracesRow)
{
    CleanProfile profile;
    GraphViewFixture f(Gases({0, 0, 0}));
    OnModal([](QWidget* w) {
        auto* dlg = qobject_cast<CGraphOptionsDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->Sheet()->GetActiveIndex(), 1);
        auto* list = Ctl<CAxisListCtrl>(dlg->Sheet()->GetPage(1), CGraphOptionsRangePage::IDC_LIST);
        EXPECT_TRUE(list->topLevelItem(2)->isSelected());
        EXPECT_FALSE(list->topLevelItem(0)->isSelected());
        Click(w, GraphSettingsDialog::IDC_CANCEL);
    });
    // The second argument selects the trace row: the dialog opens on the range page (index 1) with
    // only row 2 selected.
    f.view->ShowGraphOptions(true, 2);
}

TEST(GraphViewSettings, StylesUseTakesColoursFontsAndTraceColours)
{
    CleanProfile profile;
    GraphViewFixture f(Gases({0, 0}));
    OnModal([](QWidget* w) {
        auto* dlg = qobject_cast<CGraphStylesDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->m_traceNames.size(), 2);
        QWidget* colour = dlg->Sheet()->GetPage(2);
        Ctl<QComboBox>(colour, CGraphStylesColorPage::IDC_DESK_BACK)->setCurrentIndex(5);
        // Row 1 is chosen before the colour is set, so "Set" applies colour 12 to that row. The
        // later check reaches the record through the second displayed trace's gasIndex.
        Ctl<QListWidget>(colour, CGraphStylesColorPage::IDC_LIST)->setCurrentRow(1);
        Ctl<QComboBox>(colour, CGraphStylesColorPage::IDC_TRACE_COLOUR)->setCurrentIndex(12);
        Click(colour, CGraphStylesColorPage::IDC_SET_TRACE_COLOUR);
        // The zero font size is written straight into the dialog's record. The test then only
        // requires that "Use" succeeds and that a chart exists after the recreate.
        dlg->m_overlayFonts.size = 0;
        Click(w, GraphSettingsDialog::IDC_USE);
    });
    f.view->OnCommand(cmd::ID_GRAPH_STYLE);
    EXPECT_TRUE(f.view->IsModified());
    EXPECT_EQ(f.view->State().colours.deskBack, 5);
    // Colour 12 appears in both places: the shared gasTrace colour and the chosen trace's own
    // colourCode.
    EXPECT_EQ(f.view->State().colours.gasTrace, 12);
    EXPECT_EQ(f.view->State().traces[f.view->DisplayedTraces()[1]->gasIndex]->colourCode, 12);
    QCoreApplication::processEvents();
    EXPECT_NE(f.view->Chart(0), nullptr);
}
