#pragma once
// The road of each family through the application, as a user walks it: the real application object
// and main frame (offscreen) with the real comms object of the family, against a simulated unit of
// tests/sim/SimUnits.h. Each step is one helper; each family's test strings them together.
//
// Steps: the unit connects (and the start page's clock check finds nothing to warn about); Download
// Log saves the raw file and lists the sessions in the session selector; Display opens a ticked
// session's window in front with one trace per gas; the graph window's CSV export writes the
// readings; "Print Graph" prints to a PDF; the parameter editor reads the unit, writes a changed
// site text and reads it back; the set-time dialog sets the unit's clock.

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/MainFrame.h"
#include "app/TrelvixApp.h"
#include "comms/CommsBase.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "platform/OleDateTime.h"
#include "platform/Profile.h"
#include "platform/ScriptedChooser.h"
#include "platform/ScriptedPrompt.h"
#include "sessions/SessionList.h"
#include "sessions/SessionSelector.h"
#include "tests/sessions/ftp/TlmFtpTestKit.h"

class CConfig;

namespace roads {

QString TestRoot();

// Acts on the next modal window of a type while the code under test waits in it.
using TlmFtpTestKit::OnWindow;

class RoadTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the application (the profile as the test left it); fails the test when it does not run.
    void StartApp();
    // Runs the event loop until `done` (up to `seconds`).
    static bool RunUntil(const std::function<bool()>& done, int seconds = 60);
    static void Spin(int ms);

    CMainFrame* Frame() const { return app->GetMainFrame(); }
    CCommsBase* Comms() const { return Frame() ? Frame()->m_comms.get() : nullptr; }
    CSessionSelector* Selector() const;
    CConfig* Editor() const;

    // ---- The steps.
    // The unit connected and the start page's checks after connecting done, with no clock warning.
    void ExpectConnected();
    // Download Log: the raw file saved in the .qel folder and `sessions` session rows listed under
    // the log's row.
    void DownloadAndList(int sessions);
    // Session `number` ticked in the selector (row = log row + number), then Display: its window opens
    // in front with one trace per gas. Returns its view.
    CGraphView* Display(int logRow, int number);
    // The window of `view` is the active one and nothing lies over it (see kWindowInFrontChecked).
    void ExpectInFront(CGraphView* view);
    void CheckInFront(CGraphView* view);
    // Every gas of the session is drawn with its readings (`drawn` traces when not every gas is: a
    // channel without a sensor shows only in service mode).
    void ExpectTraces(CGraphView* view, int drawn = -1);
    // The graph window's CSV export: a UTF-16 file with a line per reading; its path.
    QString ExportCsv(CGraphView* view);
    // "Print Graph" with the graph window in front: a PDF of at least one page; its path.
    QString PrintGraph(CGraphView* view);
    // The parameter editor reads the unit; `edit` changes one field on the page in front; Write; the
    // editor reads the unit again and `check` finds the change on the page.
    void ReadWriteReadBack(const std::function<void(CConfig&)>& edit, const std::function<void(CConfig&)>& check);
    void ReadParameters();
    // The set-time dialog (start page "Set Date and Time") sets the unit's clock to `when`.
    void SetClockThroughDialog(const QDateTime& when);

    // The profile entries every road starts from: folders under the test's root, no save questions,
    // sessions listed without opening ("Open QEL Options" 2), messages without delay.
    void WriteRoadProfile();
    // What the user was told so far, one line each.
    std::string Told() const;

    CTrelvixApp* app = nullptr;
    bool running = false;
    ScriptedPrompt prompt;
    std::unique_ptr<ScriptedChooser> chooser;
    QString root, qelFolder, qrgFolder;
};

} // namespace roads
