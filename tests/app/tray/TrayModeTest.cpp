// Tray mode against a recording frame host and a fake comms object.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/TrayHost.h"
#include "app/TrayMode.h"
#include "comms/CommsBase.h"
#include "comms/CommsProgress.h"
#include "controls/BalloonHelp.h"
#include "controls/TextButton.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "tables/AppMessages.h"
#include "tests/controls/LeftClick.h"

namespace {

class FakeComms : public CCommsBase
{
public:
    int disconnects = 0;
    // A request the link took (the tray's settings read or download), or one it refused.
    void Take(bool accepted)
    {
        if (accepted)
            BeginRequest(nullptr, comms::COMMSMODE_READ_PARAMS);
        else
            EndRequestQuietly();
    }
    bool Disconnect() override
    {
        ++disconnects;
        return true;
    }
};

// The main window: forwards "Tray Menu Option" to the tray mode, as the frame does.
class FakeFrame : public QWidget, public MessageReceiver
{
public:
    CTrayMode* tray = nullptr;
    LPARAM_T onRegisteredMessage(const RegisteredMessage& m) override
    {
        return m.id == msg::TrayMenuOption && tray ? tray->OnTrayMenuOption(m.wParam) : 0;
    }

protected:
    void customEvent(QEvent* e) override { dispatchRegistered(e); }
};

class FakeTrayHost : public TrayHost
{
public:
    FakeFrame frame;
    FakeComms* comms = nullptr;
    bool trayAvailable = true;
    bool connected = false;
    int chooseCommand = 0; // the tray menu item the user picks; 0 dismisses the menu
    QStringList calls;
    QStringList lastMenu; // the items of the last tray menu shown, "text:id[:checked]"

    QWidget* FrameWindow() override { return &frame; }
    CCommsBase* Comms() override { return comms; }
    bool IsUnitConnected() override { return connected; }
    void ShowMainWindowMaximised() override { calls << "ShowMainWindowMaximised"; }
    void SetForegroundWindow() override { calls << "SetForegroundWindow"; }
    void PostCloseMainWindow() override { calls << "PostCloseMainWindow"; }
    bool accepts = true; // the link takes the settings read and the download
    void ShowConfigPage(int flag) override
    {
        calls << QStringLiteral("ShowConfigPage(%1)").arg(flag);
        if (comms)
            comms->Take(accepts);
    }
    void DownloadLog(int flag) override
    {
        calls << QStringLiteral("DownloadLog(%1)").arg(flag);
        if (comms)
            comms->Take(accepts);
    }
    void OnAppAbout() override { calls << "OnAppAbout"; }
    bool IsSystemTrayAvailable() override { return trayAvailable; }
    QPoint CursorPos() override { return {500, 400}; }
    QAction* TrackPopupMenu(QMenu* menu, QPoint) override
    {
        calls << "TrackPopupMenu";
        lastMenu.clear();
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) {
                lastMenu << "-";
                continue;
            }
            lastMenu << a->text() + ":" + QString::number(a->data().toInt()) +
                            (a->isChecked() ? ":checked" : "");
            if (a->data().toInt() == chooseCommand)
                chosen = a;
        }
        return chosen;
    }
};

void RunDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList ChoiceLines(const CBalloonHelp* b)
{
    QStringList out;
    for (int i = 0; i < b->ChoiceCount(); ++i)
        out << b->Choice(i)->text();
    return out;
}

class TrayModeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Profile::DeleteSection(QStringLiteral("Tray Prefs Key"));
        host.comms = &comms;
        host.frame.tray = &tray;
        CBalloonHelp::SetWorkAreaOverride(QRect(0, 0, 1024, 768));
    }
    void TearDown() override { CBalloonHelp::SetWorkAreaOverride({}); }

    ScriptedPrompt prompt;
    FakeComms comms;
    FakeTrayHost host;
    CTrayMode tray{host, 1};
};

} // namespace

TEST(TrayModeOff, NothingHappensOutsideTrayMode)
{
    FakeTrayHost host;
    CTrayMode tray(host, 0);
    EXPECT_FALSE(tray.Start());
    EXPECT_FALSE(tray.IsTrayMode());
    EXPECT_FALSE(tray.UpdateTrayIcon(CTrayIcon::NIM_ADD, 128));
    EXPECT_EQ(tray.GetTrayAnchor(), QPoint(0, 0));
    tray.ShowChoiceBalloon();
    tray.ShowTrayBalloon("t", "x", 5000, true);
    EXPECT_EQ(tray.CurrentBalloon(), nullptr);
    // The options that reach a balloon skip it when there is none.
    for (WPARAM_T option : {1u, 2u, 4u, 6u, 7u, 8u})
        EXPECT_EQ(tray.OnTrayMenuOption(option), 0);
    EXPECT_EQ(tray.CurrentBalloon(), nullptr);
    EXPECT_FALSE(tray.HideOnClose());
}

TEST_F(TrayModeTest, RefusedWithAMessageWhereTheDesktopHasNoTray)
{
    host.trayAvailable = false;
    EXPECT_FALSE(tray.Start());
    EXPECT_FALSE(tray.IsTrayMode());
    EXPECT_FALSE(tray.TrayIcon().IsAdded());
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].kind, QStringLiteral("warning"));
    EXPECT_TRUE(prompt.calls()[0].text.contains(QStringLiteral("no system tray")));
    // The window then closes normally: it is never hidden with no icon to bring it back.
    EXPECT_FALSE(tray.HideOnClose());
}

TEST_F(TrayModeTest, IconFollowsTheConnection)
{
    ASSERT_TRUE(tray.Start());
    EXPECT_TRUE(tray.TrayIcon().IsAdded());
    EXPECT_EQ(tray.TrayIcon().IconResource(), 128);
    EXPECT_EQ(tray.TrayIcon().Icon()->toolTip(), QStringLiteral("Trelvix"));
    EXPECT_FALSE(tray.TrayIcon().Icon()->icon().isNull());
    EXPECT_FALSE(tray.UpdateTrayIcon(CTrayIcon::NIM_ADD, 128)); // only once

    host.connected = true;
    tray.OnQuorelConnected();
    EXPECT_EQ(tray.TrayIcon().IconResource(), 429);
    ASSERT_TRUE(tray.CurrentBalloon());
    EXPECT_EQ(tray.CurrentBalloon()->windowTitle(), QStringLiteral("Found new Quorel instrument..."));
    tray.OnUnitDisconnected();
    EXPECT_EQ(tray.TrayIcon().IconResource(), 128);
    // Where the desktop gives no icon position the balloon points into the screen's tray corner.
    EXPECT_NE(tray.GetTrayAnchor(), QPoint(0, 0));
}

TEST_F(TrayModeTest, ChoiceBalloonByConnection)
{
    ASSERT_TRUE(tray.Start());
    host.connected = false;
    tray.ShowChoiceBalloon();
    CBalloonHelp* b = tray.CurrentBalloon();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("No Quorel currently connected..."));
    EXPECT_EQ(ChoiceLines(b),
              QStringList({"Which operation would you like to perform?", "Open Trelvix", "Do Nothing"}));
    EXPECT_TRUE(b->Choice(0)->IsHeading());
    EXPECT_EQ(b->TimeLimit(), 100000u);
    EXPECT_EQ(b->Options() & CTrayMode::kBalloonOptions, CTrayMode::kBalloonOptions);
    EXPECT_EQ(b->Owner(), &host.frame);

    b->HideBalloon();
    host.connected = true;
    tray.ShowChoiceBalloon();
    EXPECT_EQ(ChoiceLines(tray.CurrentBalloon()),
              QStringList({"Which operation would you like to perform?", "Get Instrument Settings",
                           "Download Log", "Disconnect", "Open Trelvix", "Do Nothing"}));
}

TEST_F(TrayModeTest, OneBalloonAtATimeDeletedExactlyOnce)
{
    ASSERT_TRUE(tray.Start());
    tray.ShowTrayBalloon("first", "one", 5000, false);
    QPointer<CBalloonHelp> first = tray.CurrentBalloon();
    ASSERT_TRUE(first);
    tray.ShowTrayBalloon("second", "two", 5000, false); // dropped: the first is still active
    EXPECT_EQ(tray.CurrentBalloon(), first.data());

    first->close(); // closing only hides it
    RunDeferredDeletes();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->IsActive());
    tray.ShowTrayBalloon("third", "three", 5000, false);
    EXPECT_NE(tray.CurrentBalloon(), first.data());
    RunDeferredDeletes();
    EXPECT_FALSE(first); // the previous balloon went, once
    EXPECT_EQ(tray.CurrentBalloon()->windowTitle(), QStringLiteral("third"));
}

struct OptionStep
{
    WPARAM_T option;
    const char* title; // the current balloon's title afterwards (null: no new balloon expected)
    const char* text;
    unsigned timeLimit;
    bool progress;
    int trayOperation;
    QStringList calls;
};

TEST_F(TrayModeTest, TrayMenuOptionsAndTheirBalloons)
{
    host.connected = true;
    const std::vector<std::vector<OptionStep>> sequences = {
        {{1,
          "Downloading...",
          "Downloading instrument settings.  Please Wait...",
          1000000,
          true,
          1,
          {"ShowConfigPage(1)"}},
         {6, "Download Complete", "Click here to view instrument settings.", 1000000, false, 1, {}}},
        {{2,
          "Downloading...",
          "Downloading logged data.  Please Wait...",
          1000000,
          true,
          2,
          {"DownloadLog(0)"}},
         {6, "Download Complete", "Click here to view downloaded log files.", 1000000, false, 2, {}},
         {4, "Download Complete", nullptr, 0, false, 2, {"ShowMainWindowMaximised"}}},
        {{7, "Uploading...", "Writing instrument settings.  Please Wait...", 1000000, true, 7, {}},
         {6, "Upload Complete", "Instrument settings written successfully.", 5000, false, 7, {}},
         {4, nullptr, nullptr, 0, false, 0, {}}}, // after an upload, 4 closes the balloon
        {{8,
          "Comms Warning...",
          "Communications is blocked...\r\nPlease take Quorel instrument out of\r\nIR LINK mode and "
          "reconnect.",
          5000,
          false,
          0,
          {}},
         {5, "Comms Warning...", nullptr, 0, false, 0, {}},
         {99, "Comms Warning...", nullptr, 0, false, 0, {}}},
    };
    int n = 0;
    for (const auto& sequence : sequences) {
        CTrayMode fresh(host, 1);
        host.frame.tray = &fresh;
        ASSERT_TRUE(fresh.Start());
        for (const OptionStep& step : sequence) {
            SCOPED_TRACE("sequence " + std::to_string(n) + " option " + std::to_string(step.option));
            host.calls.clear();
            EXPECT_EQ(fresh.OnTrayMenuOption(step.option), 0);
            EXPECT_EQ(fresh.GetTrayOperation(), step.trayOperation);
            EXPECT_EQ(host.calls, step.calls);
            CBalloonHelp* b = fresh.CurrentBalloon();
            if (!step.title) {
                ASSERT_TRUE(b);
                EXPECT_FALSE(b->IsActive());
                continue;
            }
            ASSERT_TRUE(b);
            EXPECT_EQ(b->windowTitle(), QString::fromLatin1(step.title));
            if (step.text) {
                EXPECT_TRUE(b->IsActive());
                EXPECT_EQ(b->accessibleDescription(), QString::fromLatin1(step.text));
                EXPECT_EQ(b->TimeLimit(), step.timeLimit);
                EXPECT_EQ(b->ProgressBar() != nullptr, step.progress);
                if (step.progress) {
                    EXPECT_EQ(comms.Progress()->MirrorWindow(), b); // the bar's progress shows in it
                }
            }
        }
        ++n;
    }
    host.frame.tray = &tray;
}

TEST_F(TrayModeTest, OpenTrelvixInTheChoiceBalloonOpensTheWindowAfterAWrite)
{
    // After a write, a click on "Upload Complete" closes it; once it has gone, "Open Trelvix" chosen in
    // the next choice balloon opens the window at the first click, the write ended well or not.
    for (const bool written : {true, false}) {
        SCOPED_TRACE(written ? "written" : "failed");
        CTrayMode fresh(host, 1);
        host.frame.tray = &fresh;
        ASSERT_TRUE(fresh.Start());
        host.connected = true;
        fresh.OnTrayMenuOption(7);
        fresh.OnTrayMenuOption(written ? 6 : msg::kTrayTransferFailed);
        if (CBalloonHelp* last = fresh.CurrentBalloon())
            last->close(); // its time ran out
        RunDeferredDeletes();
        fresh.ShowChoiceBalloon();
        CBalloonHelp* choice = fresh.CurrentBalloon();
        ASSERT_TRUE(choice);
        ASSERT_EQ(ChoiceLines(choice).at(4), QStringLiteral("Open Trelvix"));
        host.calls.clear();
        LeftClick(choice->Choice(4), QPoint(5, 5));
        EXPECT_EQ(host.calls, QStringList({"ShowMainWindowMaximised"}));
        RunDeferredDeletes();
    }
    host.frame.tray = &tray;
}

TEST_F(TrayModeTest, OptionThreeDisconnects)
{
    ASSERT_TRUE(tray.Start());
    tray.OnTrayMenuOption(3);
    EXPECT_EQ(comms.disconnects, 1);
}

TEST_F(TrayModeTest, BalloonChoiceComesBackAsTheOption)
{
    ASSERT_TRUE(tray.Start());
    host.connected = true;
    tray.ShowChoiceBalloon();
    CBalloonHelp* b = tray.CurrentBalloon();
    ASSERT_TRUE(b);
    LeftClick(b->Choice(2), QPoint(5, 5)); // "Download Log"
    EXPECT_EQ(host.calls, QStringList({"DownloadLog(0)"}));
    EXPECT_EQ(tray.GetTrayOperation(), CTrayMode::TRAY_DOWNLOAD_LOG);
    ASSERT_TRUE(tray.CurrentBalloon());
    EXPECT_EQ(tray.CurrentBalloon()->windowTitle(), QStringLiteral("Downloading..."));
    RunDeferredDeletes(); // the choice balloon went once its click handler had returned
}

TEST_F(TrayModeTest, IconClicks)
{
    ASSERT_TRUE(tray.Start());
    // A click while the comms object is busy shows the download's progress.
    comms.SetBusy(true);
    tray.OnIconActivated(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(tray.CurrentBalloon());
    EXPECT_EQ(tray.CurrentBalloon()->windowTitle(), QStringLiteral("Downloading..."));
    EXPECT_EQ(comms.Progress()->MirrorWindow(), tray.CurrentBalloon());
    tray.CurrentBalloon()->HideBalloon();

    comms.SetBusy(false);
    tray.OnIconActivated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(tray.CurrentBalloon()->windowTitle(), QStringLiteral("No Quorel currently connected..."));
    tray.CurrentBalloon()->HideBalloon();

    host.calls.clear();
    tray.OnIconActivated(QSystemTrayIcon::DoubleClick); // no restore
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_FALSE(tray.CurrentBalloon()->IsActive());

    tray.OnIconActivated(QSystemTrayIcon::Context);
    EXPECT_EQ(host.calls, QStringList({"SetForegroundWindow", "TrackPopupMenu"}));
}

TEST_F(TrayModeTest, TrayMenuItemsAndCommands)
{
    ASSERT_TRUE(tray.Start());
    tray.ShowTrayMenu();
    EXPECT_EQ(host.lastMenu,
              QStringList({"Automatically Open Trelvix On Connect:32993", "-", "Disconnect...:32992", "-",
                           "About:32990", "Open Trelvix:32991", "-", "Exit:32989"}));

    struct Case
    {
        int command;
        QStringList calls;
        int disconnects;
    };
    const Case cases[] = {
        {0, {"SetForegroundWindow", "TrackPopupMenu"}, 0},
        {CTrayMode::ID_TRAY_ABOUT, {"SetForegroundWindow", "TrackPopupMenu", "OnAppAbout"}, 0},
        {CTrayMode::ID_TRAY_OPEN, {"SetForegroundWindow", "TrackPopupMenu", "ShowMainWindowMaximised"}, 0},
        {CTrayMode::ID_TRAY_DISCONNECT, {"SetForegroundWindow", "TrackPopupMenu"}, 1},
    };
    for (const Case& c : cases) {
        host.calls.clear();
        comms.disconnects = 0;
        host.chooseCommand = c.command;
        tray.ShowTrayMenu();
        EXPECT_EQ(host.calls, c.calls) << c.command;
        EXPECT_EQ(comms.disconnects, c.disconnects) << c.command;
        EXPECT_FALSE(tray.IsQuitting());
    }

    // The auto-open item shows and toggles "Tray Prefs Key"/"Tray Auto Open".
    host.chooseCommand = CTrayMode::ID_TRAY_AUTO_OPEN;
    tray.ShowTrayMenu();
    EXPECT_EQ(Profile::GetInt("Tray Prefs Key", "Tray Auto Open", 0), 1);
    tray.ShowTrayMenu();
    EXPECT_EQ(host.lastMenu.first(), QStringLiteral("Automatically Open Trelvix On Connect:32993:checked"));
    EXPECT_EQ(Profile::GetInt("Tray Prefs Key", "Tray Auto Open", 0), 0);
}

TEST_F(TrayModeTest, CloseHidesUntilExitAndTheIconGoesOnlyAfterTheSaveQuestions)
{
    ASSERT_TRUE(tray.Start());
    EXPECT_TRUE(tray.HideOnClose());

    host.chooseCommand = CTrayMode::ID_TRAY_EXIT;
    tray.ShowTrayMenu();
    EXPECT_TRUE(tray.IsQuitting());
    EXPECT_EQ(host.calls.last(), QStringLiteral("PostCloseMainWindow"));
    EXPECT_FALSE(tray.HideOnClose());
    EXPECT_TRUE(tray.TrayIcon().IsAdded()); // still there while the save questions run

    tray.OnCloseAbandoned(); // the user cancelled a save question
    EXPECT_TRUE(tray.TrayIcon().IsAdded());
    EXPECT_TRUE(tray.HideOnClose());

    tray.ShowTrayMenu();
    tray.OnCloseConfirmed();
    EXPECT_FALSE(tray.TrayIcon().IsAdded());
}

// A unit taken away in the middle of a transfer: the "Please Wait..." balloon goes at once (it used to
// stay for its 1000-second limit, its bar standing still, and kept the next unit's choice balloon
// away); a download whose data had all arrived still reports its end.
TEST_F(TrayModeTest, UnitGoneMidTransferClosesTheProgressBalloon)
{
    ASSERT_TRUE(tray.Start());
    host.connected = true;
    tray.OnQuorelConnected();
    ASSERT_TRUE(tray.CurrentBalloon());
    tray.CurrentBalloon()->HideBalloon(); // the choice line's click closes the choice balloon...
    tray.OnTrayMenuOption(2);             // ...and asks for "Download Log"
    QPointer<CBalloonHelp> progress = tray.CurrentBalloon();
    ASSERT_TRUE(progress);
    ASSERT_TRUE(progress->IsProgressMode());
    ASSERT_TRUE(progress->isVisible());

    host.connected = false;
    tray.OnUnitDisconnected();
    EXPECT_FALSE(progress->IsActive());
    EXPECT_FALSE(progress->isVisible()) << "the download's balloon still on screen after the unit went";
    EXPECT_EQ(tray.GetTrayOperation(), CTrayMode::TRAY_DOWNLOAD_LOG);

    host.connected = true;
    tray.OnQuorelConnected();
    ASSERT_TRUE(tray.CurrentBalloon());
    EXPECT_EQ(tray.CurrentBalloon()->windowTitle(), QStringLiteral("Found new Quorel instrument..."));
    EXPECT_TRUE(tray.CurrentBalloon()->isVisible()) << "the unit's return offers its choices again";

    // A balloon that is not following a transfer stays when the unit goes.
    tray.CurrentBalloon()->HideBalloon();
    tray.OnTrayMenuOption(6);
    CBalloonHelp* done = tray.CurrentBalloon();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->windowTitle(), QStringLiteral("Download Complete"));
    tray.OnUnitDisconnected();
    EXPECT_TRUE(done->IsActive());
    EXPECT_TRUE(done->isVisible());
}

// "Automatically Open Trelvix On Connect" opens the window when a unit connects, and only when ticked;
// the choice balloon shows either way.
TEST_F(TrayModeTest, AutoOpenBringsTheWindowWhenAUnitConnects)
{
    ASSERT_TRUE(tray.Start());
    host.connected = true;
    for (const int autoOpen : {0, 1}) {
        SCOPED_TRACE("Tray Auto Open " + std::to_string(autoOpen));
        Profile::WriteInt("Tray Prefs Key", "Tray Auto Open", autoOpen);
        if (CBalloonHelp* b = tray.CurrentBalloon())
            b->HideBalloon();
        host.calls.clear();
        tray.OnQuorelConnected();
        EXPECT_EQ(host.calls.contains("ShowMainWindowMaximised"), autoOpen == 1);
        ASSERT_TRUE(tray.CurrentBalloon());
        EXPECT_EQ(tray.CurrentBalloon()->windowTitle(), QStringLiteral("Found new Quorel instrument..."));
        EXPECT_TRUE(tray.CurrentBalloon()->IsActive());
    }
    // Outside tray mode nothing opens.
    FakeTrayHost other;
    CTrayMode off(other, 0);
    off.OnQuorelConnected();
    EXPECT_TRUE(other.calls.isEmpty());
}

// The transfer balloons' bars show the transfer: "Get Instrument Settings" starts the read before its
// balloon shows (the read's range has gone to the comms bar already), and the serial settings read
// and write move the bar without the mirror's messages; both balloons' bars stood empty throughout.
TEST_F(TrayModeTest, SettingsBalloonFollowsAReadAlreadyUnderWay)
{
    ASSERT_TRUE(tray.Start());
    host.connected = true;
    CCommsProgress* bar = comms.Progress();
    ASSERT_TRUE(bar);
    bar->SetRange(0, 4096); // what the read told the bar before the balloon existed
    bar->SetPos(1024);
    tray.OnTrayMenuOption(1);
    CBalloonHelp* b = tray.CurrentBalloon();
    ASSERT_TRUE(b && b->ProgressBar());
    EXPECT_EQ(b->ProgressBar()->maximum(), 4096);
    EXPECT_EQ(b->ProgressBar()->value(), 1024);
    bar->SetPos(3072);
    EXPECT_EQ(b->ProgressBar()->value(), 3072) << "the read's next steps show in the balloon";

    // A serial settings write moves the bar itself (64 steps), not through the mirror's messages.
    b->HideBalloon();
    tray.OnTrayMenuOption(7);
    CBalloonHelp* upload = tray.CurrentBalloon();
    ASSERT_TRUE(upload && upload != b && upload->ProgressBar());
    bar->setRange(0, 64);
    bar->setValue(40);
    EXPECT_EQ(upload->ProgressBar()->maximum(), 64);
    EXPECT_EQ(upload->ProgressBar()->value(), 40) << "the write's progress shows in its balloon";
}

// A transfer that failed while the unit stayed connected: its "Please Wait..." balloon goes (it stayed
// for its 1000-second limit, and a click on the icon then showed nothing, the choice balloon being kept
// away by it); a balloon that is not following a transfer stays.
TEST_F(TrayModeTest, AFailedTransferClosesItsProgressBalloonOnly)
{
    ASSERT_TRUE(tray.Start());
    host.connected = true;
    tray.OnQuorelConnected();
    QPointer<CBalloonHelp> choice = tray.CurrentBalloon();
    ASSERT_TRUE(choice && choice->isVisible());
    tray.OnTrayMenuOption(msg::kTrayTransferFailed);
    EXPECT_TRUE(choice->isVisible()) << "the choice balloon closed by another transfer's failure";

    for (const int option : {1, 2}) { // "Get Instrument Settings", "Download Log"
        SCOPED_TRACE(option);
        tray.CurrentBalloon()->HideBalloon();
        tray.OnTrayMenuOption(option);
        QPointer<CBalloonHelp> progress = tray.CurrentBalloon();
        ASSERT_TRUE(progress && progress->IsProgressMode() && progress->isVisible());
        tray.OnTrayMenuOption(msg::kTrayTransferFailed);
        ASSERT_TRUE(progress);
        EXPECT_FALSE(progress->isVisible()) << "\"Please Wait...\" still shown after the failure";
        tray.OnIconActivated(QSystemTrayIcon::Trigger);
        ASSERT_TRUE(tray.CurrentBalloon());
        EXPECT_EQ(tray.CurrentBalloon()->windowTitle(), QStringLiteral("Found new Quorel instrument..."));
        EXPECT_TRUE(tray.CurrentBalloon()->isVisible()) << "a click on the icon offers the choices again";
    }

    // Refused at once (the unit went while the choice balloon was up): the editor's box or nothing
    // tells it, and no "Please Wait..." balloon is left waiting.
    host.accepts = false;
    for (const int option : {1, 2}) {
        SCOPED_TRACE("refused " + std::to_string(option));
        tray.CurrentBalloon()->HideBalloon();
        tray.OnTrayMenuOption(option);
        CBalloonHelp* left = tray.CurrentBalloon();
        EXPECT_FALSE(left && left->IsProgressMode() && left->isVisible());
        tray.OnIconActivated(QSystemTrayIcon::Trigger);
        ASSERT_TRUE(tray.CurrentBalloon());
        EXPECT_TRUE(tray.CurrentBalloon()->isVisible());
        EXPECT_FALSE(tray.CurrentBalloon()->IsProgressMode());
    }
}
