// The graph window's linearisation offscreen: the analysis of a logged run (windows, averages, flags,
// factors, labels placed by time and value, step boxes, the linearity report and the write prompt),
// the stops before anything changes, the final phase, "Show Cal Points", the write prompt's two
// cells, the serial-number insert, labels kept in place when a window moves, and a linearisation log
// opened with both runs.
#include <cmath>
#include <functional>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include "chart/ChartProps.h"
#include "controls/ControlId.h"
#include "docview/CommandIds.h"
#include "graph/InsertSN.h"
#include "graph/records/GraphState.h"
#include "platform/ScriptedPrompt.h"
#include "tests/graph/linear/LinearFixture.h"

namespace {

// One second as a fraction of a day, the unit the record's window times use; for example, 30 *
// kSecond moves a window by 30 s.
constexpr double kSecond = 1.0 / 86400.0;

// Serialises the whole record with ToBytes, so a before-and-after comparison catches a change to
// any field, not just the ones a test names.
QByteArray Bytes(const SSNLinearParamsBlock& record)
{
    QByteArray out;
    record.ToBytes(out);
    return out;
}

// Walks every trace in order and keeps only labels with productionLabelFlag set. The result points
// into the traces' label vectors, so any push to those vectors can leave these pointers dangling;
// call it again after each command.
std::vector<const GraphLabel*> StepLabels(CGraphView& view)
{
    std::vector<const GraphLabel*> out;
    for (const auto& trace : view.State().traces)
        for (const GraphLabel& l : trace->labels)
            if (l.productionLabelFlag)
                out.push_back(&l);
    return out;
}

// Reads whether chart 0's table 5 is shown: 1 while the write prompt stands, 0 otherwise, as the
// tests below expect.
int PromptShown(CGraphView& view)
{
    return view.Chart(0)->GetTableInt(5, chartprop::TableShown);
}

} // namespace

// Default fixture: the run reads 10, 21, 29, 38 and 61, and the host's unit reports levels 10 to
// 50 with cal gas 30, so every step can be checked against a hand-worked number.
TEST(LinearView, AnalysisOfALoggedRun)
{
    ScriptedPrompt prompt;
    LinearViewFixture x;
    CGraphView& view = x.view();
    // A user label goes: the step labels replace every label of the window.
    GraphLabel user;
    user.text = QStringLiteral("mine");
    view.State().traces[0]->labels.push_back(user);

    // The unit is connected, the serial matches and the header intervals fit the run, so the
    // command shows no message and no interval dialog, and it runs the unit's check exactly once.
    view.OnCommand(cmd::ID_DO_LINEARISATION);
    EXPECT_TRUE(prompt.calls().empty());
    EXPECT_EQ(x.host.checks, 1);
    EXPECT_EQ(x.host.intervalAsks, 0);

    const SSNLinearParamsBlock& r = x.record();
    EXPECT_EQ(r.phase, 0);
    // Step 2 is the cal step because it is the index of the unit's cal gas 30 in its levels {10,
    // 20, 30, 40, 50}.
    EXPECT_EQ(r.calStep, 2);
    EXPECT_EQ(r.calGas, 30.0f);
    const double t0 = x.f.doc->GetStartTime().value();
    for (int s = 0; s < 5; ++s) {
        const std::size_t i = std::size_t(s);
        EXPECT_EQ(r.stepIntervals[i], 120);
        EXPECT_EQ(r.appliedLevels[i], 10.0f * float(s + 1));
        // Onset 100, level 0 not 0: 100 - 60 + 120 (+ 120 a step).
        EXPECT_NEAR((r.windowStarts[i] - t0) * 86400.0, 160 + 120 * s, 1e-4) << s;
        // Each averaging window is 20 s wide, stored as 20/86400 of a day.
        EXPECT_NEAR((r.windowEnds[i] - r.windowStarts[i]) * 86400.0, 20.0, 1e-4);
        // The high line is 1.2 times the applied level, so 12, 24, 36, 48 and 60.
        EXPECT_DOUBLE_EQ(r.highLines[i], 12.0 * (s + 1));
    }
    // Reads 10, 21, 29, 38, 61 at levels 10 .. 50, normalised on 29 at 30.
    const double ratio = 30.0 / 29.0;
    // Each raw factor is the read divided by the applied level, times 32768; for example, step 1
    // gives 21/20 * 32768 = 34406.4. The loop then scales every factor by 30/29 so that the cal
    // step comes out at exactly 32768; step 0 gives 32768 * 30 / 29, about 33898, the value its
    // label shows.
    const double raw[5] = {32768.0, 21.0 / 20.0 * 32768, 29.0 / 30.0 * 32768, 38.0 / 40.0 * 32768,
                           61.0 / 50.0 * 32768};
    for (int s = 0; s < 5; ++s)
        EXPECT_NEAR(r.factors[std::size_t(s)], raw[s] * ratio, 0.02) << s;
    // After normalisation the cal step's factor must be exact, not merely near.
    EXPECT_EQ(r.factors[2], 32768.0f);
    // Only step 4 is flagged: 61 read at level 50 is 22 % high. Slots 5 to 9 hold a second run's
    // steps (see LinearisationLog), so they stay 0 here.
    EXPECT_EQ(r.factorFlags, (std::array<std::uint8_t, 10>{0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(r.toleranceFlags, (std::array<std::uint8_t, 10>{0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));

    // Five labels on the current chart's trace, placed by time and value.
    EXPECT_EQ(r.labelCount, 5);
    // The label count also lands in the session's own record, not only in the view's copy.
    EXPECT_EQ(x.f.session->GetLinearParams().labelCount, 5);
    const auto labels = StepLabels(view);
    ASSERT_EQ(labels.size(), 5u);
    const std::vector<GraphLabel>& list = view.State().traces[0]->labels;
    // The user label "mine" is gone: only step labels and event labels remain in trace 0's list.
    for (const GraphLabel& l : list)
        EXPECT_TRUE(l.productionLabelFlag || l.IsEventLabel()) << l.text.toStdString();
    for (int s = 0; s < 5; ++s) {
        const GraphLabel& l = *labels[std::size_t(s)];
        // Each labelIndexes entry must name the very label object that StepLabels found, not an
        // equal copy.
        ASSERT_LT(r.labelIndexes[std::size_t(s)], list.size());
        EXPECT_EQ(&list[r.labelIndexes[std::size_t(s)]], &l);
        EXPECT_EQ(l.slotNumber, s);
        // The text boxes are staggered by step, from (-140, -10) at step 0 to (-100, -130) at step
        // 4.
        EXPECT_EQ(l.xOffset, -140 + 10 * s);
        EXPECT_EQ(l.yOffset, -10 - 30 * s);
        // A label is anchored at the middle of its window in time and on the step's high line in
        // value.
        EXPECT_DOUBLE_EQ(l.xValue, (r.windowStarts[std::size_t(s)] + r.windowEnds[std::size_t(s)]) / 2.0);
        EXPECT_DOUBLE_EQ(l.yValue, r.highLines[std::size_t(s)]);
        EXPECT_EQ(l.secondText, l.text);
    }
    // Only the cal step carries the N/F figure: 29 read at 30 is 1/30 off, shown as 3 %.
    EXPECT_EQ(labels[2]->text, QStringLiteral("Calculated Factor Value = 32768 (N/F: 3%)\r\nGas Reading "
                                              "Average = 29\r\nApplied Gas = 30"));
    EXPECT_EQ(labels[0]->text, QStringLiteral("Calculated Factor Value = 33898\r\nGas Reading Average = "
                                              "10\r\nApplied Gas = 10"));
    // Running the analysis switches label display on.
    EXPECT_EQ(view.State().options.showLabels, 1);

    // Step boxes over the windows, the failed one marked; the report from the raw averages.
    ASSERT_EQ(view.StepBoxCount(), 5);
    // The box of step 4, the step with the tolerance flag, is the one marked as failed.
    EXPECT_EQ(view.StepBoxAt(4).failed, 1);
    // Box edges come from the record: x1 is the window start and y2 the low line.
    EXPECT_DOUBLE_EQ(view.StepBoxAt(1).x1, r.windowStarts[1]);
    EXPECT_DOUBLE_EQ(view.StepBoxAt(1).y2, r.lowLines[1]);
    const linearreport::Report& report = view.NataReport();
    // The title is built from the session's serial number, and the insert test further down shows
    // it following a new serial.
    EXPECT_EQ(report.title, QStringLiteral("Quorel 1234 - Nata Report"));
    QStringList averages;
    for (const QStringList& row : report.rows)
        averages << row[1];
    // Column 1 of the report holds the raw averages, not the normalised ones.
    EXPECT_EQ(averages, (QStringList{"10", "21", "29", "38", "61"}));

    // Second phase: the write prompt stands on chart 0 as table 5 with its two hot cells.
    EXPECT_EQ(PromptShown(view), 1);
    CChart* chart = view.Chart(0);
    // The prompt is one row of three cells: the padded text, then OK and CANCEL.
    EXPECT_EQ(chart->GetTableCell(5, chartprop::TableCellText, 0, 0).toString(),
              QStringLiteral("Write factors to instrument       "));
    EXPECT_EQ(chart->GetTableCell(5, chartprop::TableCellText, 0, 1).toString(),
              QStringLiteral("[      OK      ]"));
    EXPECT_EQ(chart->GetTableCell(5, chartprop::TableCellText, 0, 2).toString(),
              QStringLiteral("[   CANCEL   ]"));
    // The hot-spot id of each button cell equals its column, so a click reports 1 for OK and 2 for
    // CANCEL.
    EXPECT_EQ(chart->GetTableCell(5, chartprop::TableCellHotSpot, 0, 1).toInt(), 1);
    EXPECT_EQ(chart->GetTableCell(5, chartprop::TableCellHotSpot, 0, 2).toInt(), 2);
    EXPECT_EQ(chart->GetTableInt(5, chartprop::TablePlacement), 7);
    // Nothing is filed in phase 0; filing happens only in the final phase, which the next tests
    // cover.
    EXPECT_EQ(x.host.filings, 0);
    EXPECT_TRUE(view.IsModified());
}

// Each case changes one precondition on a fresh default fixture. The command must then leave the
// record bytes, labels, prompt and modified flag as they were, while the expected messages and
// host calls are counted.
TEST(LinearView, StopsBeforeAnythingChanges)
{
    const QString tooShort =
        QStringLiteral("Session too small or Step Interval too large.\r\nAborting linearisation function");
    struct Case
    {
        const char* name;
        std::function<void(LinearHost&, Session&)> setUp;
        QStringList messages;
        int intervalAsks;
        int checks;
    };
    const QString noOnset =
        QStringLiteral("No start of the gas exposure was found: no reading of the first gas rises above 2% "
                       "of full scale and is "
                       "still there 60 readings later.\r\nAborting linearisation function");
    // The serial check comes before any dialog or unit check. A run too short for its intervals
    // shows the message and then the interval dialog. Readings that never exceed 2 of full scale
    // 100 find no onset. The last four cases stop silently.
    const Case cases[] = {
        {"another unit on the link",
         [](LinearHost& h, Session&) { h.unitSerial = QStringLiteral("QR1235"); },
         {"SerialNumber mismatch between connected unit and downloaded session.\r\nAborting linearisation "
          "function"},
         0,
         0},
        {"too short, Cancel",
         [](LinearHost& h, Session& s) {
             // Four steps of 120 s plus one of 900 s from the onset at 100 need 1480 readings,
             // against a run of 760.
             s.SetHeaderWord(4, 900);
             h.intervalsOk = false;
         },
         {tooShort},
         1,
         0},
        {"too short, still too short after OK",
         [](LinearHost& h, Session& s) {
             s.SetHeaderWord(4, 900);
             // With the typed intervals the steps end at 100 + 480 + 500 = 1080 s, still past 760,
             // so the message repeats but no second dialog opens.
             h.typedIntervals = {120, 120, 120, 120, 500};
         },
         {tooShort, tooShort},
         1,
         0},
        {"no onset: 2 % of 100 never reached",
         [](LinearHost&, Session& s) { s.GetGas(0)->SetReadings(Readings(760, 2)); },
         {noOnset},
         0,
         0},
        {"the unit's check ends without OK", [](LinearHost& h, Session&) { h.checkOk = false; }, {}, 0, 1},
        {"no unit connected", [](LinearHost& h, Session&) { h.connected = false; }, {}, 0, 0},
        {"no service feature", [](LinearHost& h, Session&) { h.serviceLevel = 0; }, {}, 0, 0},
        {"not a Type D session", [](LinearHost&, Session& s) { s.SetTypeByte(132); }, {}, 0, 0},
        {"a linearisation log", [](LinearHost&, Session& s) { s.SetLinearisationFlag(1); }, {}, 0, 0},
    };
    // Each case gets its own prompt script and fixture, so counts and the record start clean.
    for (const Case& c : cases) {
        ScriptedPrompt prompt;
        LinearViewFixture x;
        c.setUp(x.host, *x.f.session);
        const QByteArray before = Bytes(x.record());
        x.view().OnCommand(cmd::ID_DO_LINEARISATION);
        QStringList messages;
        for (const auto& call : prompt.calls())
            messages << call.text;
        EXPECT_EQ(messages, c.messages) << c.name;
        EXPECT_EQ(x.host.intervalAsks, c.intervalAsks) << c.name;
        EXPECT_EQ(x.host.checks, c.checks) << c.name;
        EXPECT_EQ(Bytes(x.record()), before) << c.name;
        EXPECT_TRUE(StepLabels(x.view()).empty()) << c.name;
        EXPECT_EQ(PromptShown(x.view()), 0) << c.name;
        EXPECT_FALSE(x.view().IsModified()) << c.name;
    }
}

TEST(LinearView, TypedIntervalsAndTheFinalPhase)
{
    ScriptedPrompt prompt;
    LinearViewFixture x;
    x.f.session->SetHeaderWord(4, 900); // too long for the run
    // The dialog opens pre-filled with the header words (see askedWith below), and the typed
    // values replace them in the record.
    x.host.typedIntervals = {60, 120, 120, 120, 120};
    // Setting the unit's phase to 1 makes this the final phase: the record gets phase 1, the
    // labels show stored factors, the run is filed once and no write prompt appears.
    x.host.unit.phase = 1;
    x.record().factors = {30000, 31000, 32000, 33000, 34000};
    x.view().OnCommand(cmd::ID_DO_LINEARISATION);
    EXPECT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(x.host.askedWith, (std::array<std::uint16_t, 5>{120, 120, 120, 120, 900}));
    const SSNLinearParamsBlock& r = x.record();
    EXPECT_EQ(r.stepIntervals[0], 60);
    // Window 0 starts at onset 100 minus 60 plus the typed 60 s interval, that is at 100 s.
    EXPECT_NEAR((r.windowStarts[0] - x.f.doc->GetStartTime().value()) * 86400.0, 100.0, 1e-4);
    // Final phase: the labels show the factors stored before this run, then the run is filed.
    EXPECT_EQ(r.phase, 1);
    EXPECT_TRUE(StepLabels(x.view())[1]->text.startsWith(QStringLiteral("Stored Factor Value = 31000\r\n")));
    EXPECT_EQ(x.host.filings, 1);
    EXPECT_EQ(PromptShown(x.view()), 0);
}

TEST(LinearView, TheFinalPhaseLabelsTheFactorsTheUnitHolds)
{
    // A new window on the verification run: its record holds no factors. The labels name the ones
    // the unit's check read, whatever the record held, and keep naming them when shown again.
    struct Case
    {
        const char* name;
        bool read;                      // the check read the unit's factors
        std::array<float, 5> recorded;  // the record's factor slots before the run
        // These are label prefixes per step; the cal step, step 2, continues with " (N/F" instead
        // of a line break.
        std::array<const char*, 5> shown;
    };
    const Case cases[] = {
        {"read from the unit, a new record", true, {0, 0, 0, 0, 0},
         {"Stored Factor Value = 35702\r\n", "Stored Factor Value = 34694\r\n", "Stored Factor Value = 32768 (N/F",
          "Stored Factor Value = 30823\r\n", "Stored Factor Value = 28854\r\n"}},
        {"read from the unit over other recorded factors", true, {30000, 31000, 32000, 33000, 34000},
         {"Stored Factor Value = 35702\r\n", "Stored Factor Value = 34694\r\n", "Stored Factor Value = 32768 (N/F",
          "Stored Factor Value = 30823\r\n", "Stored Factor Value = 28854\r\n"}},
        {"not read, a new record: no factor is claimed", false, {0, 0, 0, 0, 0},
         {"Stored Factor Value not known\r\n", "Stored Factor Value not known\r\n",
          "Stored Factor Value not known (N/F", "Stored Factor Value not known\r\n",
          "Stored Factor Value not known\r\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompt prompt;
        LinearViewFixture x;
        x.host.unit.phase = 1;
        x.host.unit.factors = {35702, 34694, 32768, 30823, 28854};
        x.host.unit.factorsRead = c.read;
        // The record's factor slots are cleared first, then filled with the case's values.
        x.record().factors = {};
        for (int s = 0; s < 5; ++s)
            x.record().factors[std::size_t(s)] = c.recorded[std::size_t(s)];
        x.view().OnCommand(cmd::ID_DO_LINEARISATION);
        EXPECT_EQ(x.host.filings, 1);
        // Two passes are made, one after the command and one after Show Cal Points rebuilds the
        // labels from the record. The second pass passes only if the run left in the record the
        // same factors, or the same absence of them, that the first pass showed.
        for (int pass = 0; pass < 2; ++pass) {
            const auto labels = StepLabels(x.view());
            ASSERT_EQ(labels.size(), 5u) << pass;
            for (int s = 0; s < 5; ++s)
                EXPECT_TRUE(labels[std::size_t(s)]->text.startsWith(QString::fromLatin1(c.shown[std::size_t(s)])))
                    << pass << " " << s << " " << labels[std::size_t(s)]->text.toStdString();
            // "Show Cal Points" shows them again from the record.
            x.view().OnCommand(cmd::ID_SHOW_CAL_POINTS);
        }
    }
}

// Show Cal Points works without a unit and without the unit's check. The record's applied levels
// and cal gas decide the cal step, here 4 because 50 sits at index 4.
TEST(LinearView, ShowCalPointsUsesTheStoredLevels)
{
    ScriptedPrompt prompt;
    LinearViewFixture x;
    x.host.connected = false; // not needed
    SSNLinearParamsBlock& r = x.record();
    r.appliedLevels = {0, 20, 30, 40, 50};
    r.calGas = 50;
    // A first interval of 2000 s cannot fit the run, so this command opens the interval dialog.
    x.f.session->SetHeaderWord(0, 2000);
    x.host.typedIntervals = {120, 120, 120, 120, 120};
    x.view().OnCommand(cmd::ID_SHOW_CAL_POINTS);
    EXPECT_TRUE(prompt.calls().empty()); // the interval dialog comes at once, without the message
    EXPECT_EQ(x.host.intervalAsks, 1);
    EXPECT_EQ(x.host.checks, 0);
    EXPECT_EQ(r.phase, 1);
    EXPECT_EQ(r.calStep, 4);
    // Level 0 at step 0: window 0 one minute before the onset, unflagged.
    EXPECT_NEAR((r.windowStarts[0] - x.f.doc->GetStartTime().value()) * 86400.0, 40.0, 1e-4);
    EXPECT_EQ(r.factorFlags[0], 0);
    // The labels name stored factors: the record's slots keep them, and a record that holds none
    // says so rather than claiming 0.
    EXPECT_EQ(r.factors[0], 0.0f);
    EXPECT_EQ(r.factors[4], 0.0f);
    ASSERT_EQ(StepLabels(x.view()).size(), 5u);
    EXPECT_TRUE(StepLabels(x.view())[1]->text.startsWith(QStringLiteral("Stored Factor Value not known\r\n")));
    EXPECT_EQ(PromptShown(x.view()), 0);
    // Report row 0, for the zero level, shows "--" in column 4 instead of a number.
    EXPECT_EQ(x.view().NataReport().rows[0][4], QStringLiteral("--"));

    // Cancel in the interval dialog ends the command with the record as it was.
    const QByteArray before = Bytes(r);
    x.host.intervalsOk = false;
    x.view().OnCommand(cmd::ID_SHOW_CAL_POINTS);
    EXPECT_EQ(Bytes(r), before);
}

// Each case clicks one prompt cell: CANCEL (column 2) closes the prompt with no completion, OK
// (column 1) closes it and completes once.
TEST(LinearView, WritePromptCells)
{
    LinearViewFixture x;
    CGraphView& view = x.view();
    CChart* chart = view.Chart(0);
    struct Case
    {
        int column; // the cell clicked (its hot-spot id)
        int completions;
    };
    for (const Case c : {Case{2, 0}, Case{1, 1}}) {
        // The completion counter is reset so that each case counts only its own click.
        x.host.completions = 0;
        view.ShowWriteFactorsPrompt(true);
        ASSERT_TRUE(view.WriteFactorsPromptShown());
        // The chart answers a click on the cell with kind 23 + 5 and the cell's column.
        const QRect cell = chart->TableCellRect(5, 0, c.column);
        ASSERT_FALSE(cell.isEmpty());
        const CChart::HotSpot hot = chart->HitTest(cell.center());
        EXPECT_EQ(hot.kind, 28);
        EXPECT_EQ(hot.data0, c.column);
        view.OnWriteFactorsCell(hot.data0);
        EXPECT_FALSE(view.WriteFactorsPromptShown()) << c.column;
        EXPECT_EQ(x.host.completions, c.completions) << c.column;
    }
    view.ShowWriteFactorsPrompt(true);
    view.OnWriteFactorsCell(0); // the text cell: nothing
    EXPECT_TRUE(view.WriteFactorsPromptShown());
}

TEST(LinearView, ALinearisationLogShowsBothRunsAndItsReport)
{
    LinearViewFixture x(LinearisationLog({10, 20, 30, 41, 50}));
    CGraphView& view = x.view();
    const SSNLinearParamsBlock& r = x.record();
    // Ten labels and ten boxes: slots 0 to 4 belong to the analysed run and slots 5 to 9 to the
    // verification run.
    EXPECT_EQ(r.labelCount, 10);
    const auto labels = StepLabels(view);
    ASSERT_EQ(labels.size(), 10u);
    // Label 7 is the verification cal step: it has no factor line, and its N/F is 0 % because it
    // read 30 at 30.
    EXPECT_EQ(labels[7]->text, QStringLiteral("(N/F: 0%)\r\nGas Reading Average = 30\r\nApplied Gas = 30"));
    // Label 8, a verification step, shows no factor and no N/F line: 41 read at 40.
    EXPECT_EQ(labels[8]->text, QStringLiteral("Gas Reading Average = 41\r\nApplied Gas = 40"));
    EXPECT_TRUE(labels[2]->text.startsWith(QStringLiteral("Calculated Factor Value = 32768 (N/F: 3%)")));
    // The report reads the verification run.
    QStringList averages;
    for (const QStringList& row : view.NataReport().rows)
        averages << row[1];
    EXPECT_EQ(averages, (QStringList{"10", "20", "30", "41", "50"}));
    // One box for each of the ten windows.
    EXPECT_EQ(view.StepBoxCount(), 10);
    // No report window in this shell: the command has nothing to show.
    EXPECT_FALSE(view.NataReportVisible());
}

TEST(LinearView, InsertSerialNumberAndLabelsThatStayWhereTheyWere)
{
    ScriptedPrompt prompt;
    LinearViewFixture x(LinearisationLog({10, 20, 30, 41, 50}));
    CGraphView& view = x.view();
    // A zero-delay timer fires once the modal dialog's event loop runs: it finds the active
    // dialog, checks that the field starts at "0", types the answer and accepts. For a bad answer
    // the reject that follows ends the dialog without a serial.
    const auto answer = [](const QString& text, bool ok) {
        QTimer::singleShot(0, [text, ok] {
            auto* dlg = qobject_cast<CInsertSN*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dlg);
            auto* edit = qobject_cast<QLineEdit*>(FindControl(dlg, CInsertSN::IDC_SERIAL));
            ASSERT_TRUE(edit);
            EXPECT_EQ(edit->text(), QStringLiteral("0"));
            edit->setText(text);
            dlg->accept();
            if (!ok)
                dlg->reject();
        });
    };
    answer(QStringLiteral("12x"), false);
    view.OnCommand(cmd::ID_INSERT_SERIAL_NUMBER);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("Enter a positive integer."));
    // The rejected "12x" leaves the gas serial at 1234 and shows exactly one message.
    EXPECT_EQ(x.f.doc->GetGasSerialNumber(0), 1234u);

    // A step window dragged 30 s later: the label's anchor follows, its text box stays.
    SSNLinearParamsBlock& r = x.record();
    CChart* chart = view.Chart(0);
    const GraphLabel before = *StepLabels(view)[1];
    // Converts a data point to a rounded pixel x on chart 0; a label's text box sits at that pixel
    // plus xOffset.
    const auto pixel = [chart](double x, double y) {
        double px = 0, py = 0;
        chart->ConvertCoords(0, px, py, x, y, 1);
        return std::round(px);
    };
    const double boxBefore = pixel(before.xValue, before.yValue) + before.xOffset;
    // This moves window 1 by 30 s, the way a drag would, before the labels are rebuilt.
    r.windowStarts[1] += 30 * kSecond;
    r.windowEnds[1] += 30 * kSecond;

    answer(QStringLiteral("98765"), true);
    view.OnCommand(cmd::ID_INSERT_SERIAL_NUMBER);
    EXPECT_EQ(x.f.doc->GetGasSerialNumber(0), 98765u);
    EXPECT_EQ(view.NataReport().title, QStringLiteral("Quorel 98765 - Nata Report"));
    EXPECT_TRUE(view.IsModified());
    const auto labels = StepLabels(view);
    // The labels are updated in place, so the count stays at 10 rather than growing.
    ASSERT_EQ(labels.size(), 10u); // updated in place
    const GraphLabel& after = *labels[1];
    EXPECT_DOUBLE_EQ(after.xValue, before.xValue + 30 * kSecond);
    // The anchor moves right by 30 s, and xOffset shrinks by the same pixel distance, so the text
    // box stays within 1 px of where it was.
    EXPECT_LT(after.xOffset, before.xOffset);
    EXPECT_NEAR(pixel(after.xValue, after.yValue) + after.xOffset, boxBefore, 1.0);

    std::uint32_t serial = 0;
    // ReadSerial accepts the full unsigned 32-bit range and parses with the locale it is given;
    // "1.234" under German grouping reads as 1234.
    EXPECT_TRUE(CInsertSN::ReadSerial(QStringLiteral("4294967295"), QLocale::c(), serial));
    EXPECT_EQ(serial, 4294967295u);
    EXPECT_TRUE(CInsertSN::ReadSerial(QStringLiteral("1.234"), QLocale(QLocale::German), serial));
    EXPECT_EQ(serial, 1234u);
    // It rejects empty text, a sign, 2^32, a fraction and letters.
    for (const char* bad : {"", "-1", "4294967296", "1.5", "abc"})
        EXPECT_FALSE(CInsertSN::ReadSerial(QString::fromLatin1(bad), QLocale::c(), serial)) << bad;
}

// Each case gives a command id, a device code and the feature, connection and log flags, and
// states whether the command is offered. For 32968 every flag must hold and the device must be
// 133, and the command must not be a log. 32971 ignores the connection but needs device 133 and no
// log. 32970 and 32995 are offered on logs, and 32995 needs the feature.
TEST(LinearView, CommandRule)
{
    struct Case
    {
        int id;
        unsigned device;
        bool feature, connected, log, shown;
    };
    const Case cases[] = {
        {32968, 133, true, true, false, true},  {32968, 133, true, false, false, false},
        {32968, 132, true, true, false, false}, {32968, 133, false, true, false, false},
        {32968, 133, true, true, true, false},  {32971, 133, true, false, false, true},
        {32971, 133, true, true, true, false},  {32971, 140, true, true, false, false},
        {32970, 140, true, false, true, true},  {32970, 133, true, true, false, false},
        {32995, 133, true, false, true, true},  {32995, 133, false, false, true, false},
        {32972, 133, true, true, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGraphView::LinearCommandRule(c.id, c.device, c.feature, c.connected, c.log), c.shown)
            << c.id << " " << c.device << c.feature << c.connected << c.log;
}
