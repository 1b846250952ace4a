// The bar's face: control texts, the two faces, the link choice, Connect, the popup menu, and the
// messages by which a download's Log reports its parsing.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolBar>
#include <gtest/gtest.h>

#include "comms/CommsProgress.h"
#include "comms/LinkNames.h"
#include "controls/ControlId.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "tests/comms/bar/CommsTestKit.h"

using namespace comms;

namespace {

// Fixture shared by the bar tests. Each test starts with LinkNames reset and three profile entries
// removed, so the bar sees its defaults rather than values left by another test or an earlier run.
class CommsBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LinkNames::Reset();
        // With no "Auto Connect" entry the Connect caption reads "Auto Connect", as
        // FirstInitialisationFillsTheBar expects. With no "Quorel Type" entry,
        // LinkChoiceIsRefusedWhileConnected can check that a refused choice wrote nothing.
        Profile::DeleteEntry("Communications", "Auto Connect");
        Profile::DeleteEntry("Communications", "Quorel Type");
        Profile::DeleteEntry("Miscellaneous", "SysTrayMode");
        // The bar reports to the fake host, which records created kinds, link-control visibility,
        // preferences and the connection log. Its announcements are posted to the "frame"
        // recorder, and Deliver collects them.
        bar.SetHost(&host);
        bar.AddListener(&frame);
    }
    void TearDown() override
    {
        // Posted events are delivered here so nothing queued by one test reaches a recorder in the
        // next. LinkNames is reset again because tests change it and it outlives the fixture.
        Deliver();
        LinkNames::Reset();
    }

    // Declared before the bar so it is destroyed after it; the bar keeps a pointer to it from
    // SetHost.
    FakeHost host;
    TestComms bar;
    // Its name "frame" is the one the tests pass to H when matching what it heard.
    Recorder frame{"frame"};
};

} // namespace

// Each accessor's widget must also be found by its numeric control id. The label with id 208 has
// no accessor, so only its presence is checked.
TEST_F(CommsBar, ControlsCarryTheirIds)
{
    bar.InitControls();
    EXPECT_EQ(FindControlAs<QComboBox>(&bar, 1333), bar.LinkChoice());
    EXPECT_EQ(FindControlAs<CCommsProgress>(&bar, 1227), bar.Progress());
    EXPECT_EQ(FindControlAs<QLabel>(&bar, 1226), bar.RateText());
    EXPECT_EQ(FindControlAs<QLabel>(&bar, 1292), bar.StatusText());
    EXPECT_EQ(FindControlAs<QPushButton>(&bar, 1228), bar.CancelButton());
    EXPECT_EQ(FindControlAs<QPushButton>(&bar, 1001), bar.ConnectButton());
    EXPECT_NE(FindControlAs<QLabel>(&bar, 208), nullptr);
}

// After the first InitControls the combo holds four link entries in a fixed order with entry 0
// selected. LinkOverIrDA reads 1 after a reset. The bar shows the not-connected face with Connect
// and Disconnect disabled.
TEST_F(CommsBar, FirstInitialisationFillsTheBar)
{
    EXPECT_TRUE(bar.InitControls());
    ASSERT_EQ(bar.LinkChoice()->count(), 4);
    EXPECT_EQ(bar.LinkChoice()->itemText(0), "IR Comms - Type A - D");
    EXPECT_EQ(bar.LinkChoice()->itemText(1), "IR Comms - K7/Tlm");
    EXPECT_EQ(bar.LinkChoice()->itemText(2), "BT Comms - K7/Tlm");
    EXPECT_EQ(bar.LinkChoice()->itemText(3), "IR Comms - 5300");
    EXPECT_EQ(bar.LinkChoice()->currentIndex(), 0);
    EXPECT_EQ(LinkNames::LinkOverIrDA(), 1);
    EXPECT_EQ(bar.CancelButton()->text(), "Cancel");
    EXPECT_EQ(bar.Progress()->minimum(), 0);
    EXPECT_EQ(bar.Progress()->maximum(), 100);
    EXPECT_EQ(bar.StatusText()->text(), "Invalid Comms");
    EXPECT_EQ(bar.ConnectButton()->text(), "Auto Connect");
    EXPECT_FALSE(bar.ConnectButton()->isEnabled());
    ASSERT_NE(bar.MenuAction(CCommsBase::ID_DISCONNECT), nullptr);
    EXPECT_EQ(bar.MenuAction(CCommsBase::ID_DISCONNECT)->text(), "Disconnect");
    EXPECT_FALSE(bar.MenuAction(CCommsBase::ID_DISCONNECT)->isEnabled());
    EXPECT_EQ(bar.MenuAction(CCommsBase::ID_PREFERENCES)->text(), "Preferences");
    EXPECT_EQ(bar.CurrentAnimation(), CCommsBase::ANIM_NOT_CONNECTED);
    // The idle face.
    EXPECT_EQ(Deliver(), (std::vector<Heard>{H("frame", "Comms Idle")}));
    // The idle face shows the status text and hides the progress bar; the busy face in
    // BusyAndIdleFaces swaps them.
    EXPECT_FALSE(bar.StatusText()->isHidden());
    EXPECT_TRUE(bar.Progress()->isHidden());
}

// The caption follows the profile: 0 gives "Connect" and 1 gives "Auto Connect". BackToListening
// reads the setting again, so a later change shows without a new InitControls.
TEST_F(CommsBar, ConnectCaptionFollowsTheAutoConnectSetting)
{
    Profile::WriteInt("Communications", "Auto Connect", 0);
    bar.InitControls();
    EXPECT_EQ(bar.ConnectButton()->text(), "Connect");
    Profile::WriteInt("Communications", "Auto Connect", 1);
    bar.BackToListening();
    EXPECT_EQ(bar.ConnectButton()->text(), "Auto Connect");
}

// A link selects its entry from LinkOverIrDA at its first initialisation, leaving the flag as it
// was. For example, overIrDA 0 selects entry 2, "BT Comms - K7/Tlm". Each pass uses a fresh bar so
// every pass is a first initialisation.
TEST_F(CommsBar, LinkSelectsItsEntryAtFirstInitialisation)
{
    for (int overIrDA : {1, 0}) {
        TestComms link;
        link.SetType(DEVICE_LINK);
        LinkNames::SetLinkOverIrDA(overIrDA);
        link.InitControls();
        EXPECT_EQ(link.LinkChoice()->currentIndex(), overIrDA ? 1 : 2);
        EXPECT_EQ(LinkNames::LinkOverIrDA(), overIrDA);
    }
}

TEST_F(CommsBar, BusyAndIdleFaces)
{
    bar.InitControls();
    Deliver();
    bar.SetBusy(true);
    // The widget's object name goes into the failure message, so a failing check names the control
    // that is wrongly shown or hidden.
    for (QWidget* w : {static_cast<QWidget*>(bar.Progress()), static_cast<QWidget*>(bar.CancelButton()),
                       static_cast<QWidget*>(bar.RateText())})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    for (QWidget* w : {static_cast<QWidget*>(bar.ConnectButton()), static_cast<QWidget*>(bar.StatusText()),
                       static_cast<QWidget*>(bar.LinkChoice())})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    // Leaving busy restores the idle face, and each change of face posts its own announcement in
    // order.
    bar.SetBusy(false);
    EXPECT_TRUE(bar.Progress()->isHidden());
    EXPECT_FALSE(bar.LinkChoice()->isHidden());
    EXPECT_EQ(Deliver(), (std::vector<Heard>{H("frame", "Comms Busy"), H("frame", "Comms Idle")}));
}

TEST_F(CommsBar, StateTexts)
{
    bar.InitControls();
    bar.SetType(DEVICE_TYPE_B);
    bar.BackToListening();
    // For a non-link type the status names the device type and entry 0 of the combo becomes the
    // bare type name. LinkStateTexts shows that a link keeps its entries instead.
    EXPECT_EQ(bar.StatusText()->text(), "Listening for Quorel Type A - D");
    EXPECT_EQ(bar.LinkChoice()->itemText(0), "Type A - D");
    bar.Connected();
    // The serial number in the text comes from TestComms.
    EXPECT_EQ(bar.StatusText()->text(), "Connected: Serial # 12345");
    EXPECT_TRUE(bar.MenuAction(CCommsBase::ID_DISCONNECT)->isEnabled());
    // NoComms(false) gives the inactive mode and text, while NoComms(true) reports a port error.
    // Both disable Disconnect again.
    bar.NoComms(false);
    EXPECT_EQ(bar.StatusText()->text(), "Communications Inactive");
    EXPECT_EQ(bar.GetMode(), COMMSMODE_INACTIVE);
    bar.NoComms(true);
    EXPECT_EQ(bar.StatusText()->text(), "ERROR: Communications now Inactive");
    EXPECT_EQ(bar.GetMode(), COMMSMODE_PORT_ERROR);
    EXPECT_FALSE(bar.MenuAction(CCommsBase::ID_DISCONNECT)->isEnabled());
    // Each state change is also written to the host's connection log.
    EXPECT_TRUE(host.connectionLog.contains("CCommsBase::BackToListening()"));
    EXPECT_TRUE(host.connectionLog.contains("mode = COMMSMODE_LISTENING"));
    EXPECT_TRUE(host.connectionLog.contains("CCommsBase::NoComms - No Comms"));
}

TEST_F(CommsBar, LinkStateTexts)
{
    bar.SetType(DEVICE_LINK);
    bar.InitControls();
    LinkNames::SetLinkOverIrDA(0);
    LinkNames::SetLinkBtDeviceName("QR K7");
    bar.BackToListening();
    // With LinkOverIrDA 0 the link listens over BT. The host's last request for the link control
    // was to show it.
    EXPECT_EQ(bar.StatusText()->text(), "Listening for K7/Tlm");
    EXPECT_EQ(host.linkControlShown.back(), true);
    EXPECT_EQ(bar.LinkChoice()->itemText(0), "IR Comms - Type A - D"); // the link keeps its entries
    bar.Connected();
    // The connected text joins the type name with the model name taken from LinkNames' BT device
    // name.
    EXPECT_EQ(bar.StatusText()->text(), "Connected to Type K7: Model QR K7 Serial # 12345");
    EXPECT_EQ(bar.GetDeviceTypeName(), "Type K7");
}

// While connected, a link choice is undone: the combo goes back to its entry, no comms object is
// requested and the profile is not written.
TEST_F(CommsBar, LinkChoiceIsRefusedWhileConnected)
{
    bar.InitControls();
    bar.Connected();
    bar.LinkChoice()->setCurrentIndex(2);
    bar.OnLinkChoiceChanged();
    Deliver();
    EXPECT_EQ(bar.LinkChoice()->currentIndex(), 0);
    EXPECT_TRUE(host.createdKinds.empty());
    EXPECT_FALSE(Profile::Contains("Communications", "Quorel Type"));

    TestComms link;
    link.SetHost(&host);
    link.SetType(DEVICE_LINK);
    LinkNames::SetLinkOverIrDA(0);
    link.InitControls();
    // ForceMode sets download mode directly. The link's selected entry is 2 because LinkOverIrDA
    // is 0, so choosing 0 reverts to 2.
    link.ForceMode(COMMSMODE_DOWNLOAD);
    link.LinkChoice()->setCurrentIndex(0);
    link.OnLinkChoiceChanged();
    Deliver();
    EXPECT_EQ(link.LinkChoice()->currentIndex(), 2);
    EXPECT_TRUE(host.createdKinds.empty());
}

// In listening, inactive and port-error modes a choice is taken. Entry 1 asks the host for kind 2
// and stores 2 as "Quorel Type", and afterwards LinkOverIrDA reads 0 although it was set to 1. In
// the rebuild test below, entry 2 asks for kind 3.
TEST_F(CommsBar, LinkChoiceBuildsTheChosenCommsWhenNothingIsConnected)
{
    for (int mode : {COMMSMODE_LISTENING, COMMSMODE_INACTIVE, COMMSMODE_PORT_ERROR}) {
        // The recorded kinds are cleared on each pass so each mode is checked on its own. The same
        // bar is initialised again.
        host.createdKinds.clear();
        bar.InitControls();
        bar.ForceMode(mode);
        LinkNames::SetLinkOverIrDA(1);
        bar.LinkChoice()->setCurrentIndex(1);
        bar.OnLinkChoiceChanged();
        // The host is asked at once; it builds the new object from its event loop (CommsHost).
        EXPECT_EQ(host.createdKinds, std::vector<int>{2}) << mode;
        EXPECT_EQ(Profile::GetInt("Communications", "Quorel Type", 0), 2);
        EXPECT_EQ(LinkNames::LinkOverIrDA(), 0);
    }
}

TEST_F(CommsBar, ConnectButton)
{
    bar.InitControls();
    bar.ForceMode(COMMSMODE_LISTENING);
    // With auto connect on by default and nothing in range, the click leaves the mode unchanged.
    bar.OnConnectClicked(); // nothing in range: nothing happens
    EXPECT_EQ(bar.GetMode(), COMMSMODE_LISTENING);
    bar.SetAutoConnect(false);
    bar.InRange();
    // With auto connect off and a unit in range, the click starts identifying and disables the
    // button until the state changes.
    bar.OnConnectClicked();
    EXPECT_EQ(bar.GetMode(), COMMSMODE_IDENTIFYING);
    EXPECT_EQ(bar.ConnectButton()->text(), "Connecting..");
    EXPECT_FALSE(bar.ConnectButton()->isEnabled());
    bar.Connected();
    // Cleared so that front() is the request made by the disconnect click below.
    host.linkControlShown.clear();
    // A click while connected disconnects once and asks the host to show the link control again.
    bar.OnConnectClicked();
    EXPECT_EQ(bar.disconnects, 1);
    EXPECT_EQ(host.linkControlShown.front(), true);
}

TEST_F(CommsBar, PopupMenuLeavesTheGripperToTheDock)
{
    // The rectangle spans x 100 to 499 and y 50 to 69. Points with x below 108 are the gripper, so
    // 107 gives false and 108 gives true. At y 70 the point lies below the bottom edge and gives
    // false.
    const QRect window(100, 50, 400, 20);
    EXPECT_FALSE(CCommsBase::IsPopupPoint(window, {100, 60}));
    EXPECT_FALSE(CCommsBase::IsPopupPoint(window, {107, 60}));
    EXPECT_TRUE(CCommsBase::IsPopupPoint(window, {108, 60}));
    EXPECT_TRUE(CCommsBase::IsPopupPoint(window, {499, 69}));
    EXPECT_FALSE(CCommsBase::IsPopupPoint(window, {300, 70}));

    bar.InitControls();
    bar.resize(400, 20);
    // A right press in the gripper is refused, leaving it to the dock. A left press inside the bar
    // is taken and opens the popup menu.
    EXPECT_FALSE(bar.OnRButtonDown(bar.mapToGlobal(QPoint(3, 5))));
    EXPECT_TRUE(bar.OnLButtonDown(bar.mapToGlobal(QPoint(200, 5))));
    EXPECT_TRUE(bar.PopupMenu()->isVisible());
    // Hidden so the open menu does not outlast the test.
    bar.PopupMenu()->hide();
}

namespace {

// A main window that notes every context-menu event reaching it (its own would show the menu of
// bars, "Toolbar" and "Communications").
class WindowOfBars : public QMainWindow
{
public:
    // The number of context-menu events that reached the window.
    int contextMenus = 0;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        ++contextMenus;
        // Accepting stops the event here, so the window's own menu of bars is never opened during
        // the test.
        event->accept();
    }
};

} // namespace

TEST_F(CommsBar, ARightClickOnTheBarShowsItsOwnMenuNotTheWindowsMenuOfBars)
{
    WindowOfBars window;
    window.resize(900, 200);
    bar.InitControls();
    bar.setParent(&window);
    bar.setGeometry(200, 30, 600, 24);
    window.show();
    // Processing events lets the window show and lay out the bar, so the mappings to global
    // coordinates below use real positions.
    QApplication::processEvents();

    // A right click on the status text, as the desktop delivers it: the press, then the
    // context-menu event, each passed from the text (which takes neither) to the bar.
    QLabel* status = bar.StatusText();
    // The middle of the status label, well outside the bar's gripper.
    const QPoint at(status->width() / 2, status->height() / 2);
    const QPoint global = status->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(global), Qt::RightButton,
                      Qt::RightButton, {});
    QApplication::sendEvent(status, &press);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, global);
    QApplication::sendEvent(status, &menu);
    EXPECT_TRUE(bar.PopupMenu()->isVisible());
    // The bar took the event and accepted it, so it never reached the window.
    EXPECT_EQ(window.contextMenus, 0);
    bar.PopupMenu()->hide();

    // In the gripper the bar shows nothing and the event goes on to the window as before.
    const QPoint grip(3, 10);
    QContextMenuEvent gripMenu(QContextMenuEvent::Mouse, grip, bar.mapToGlobal(grip));
    QApplication::sendEvent(&bar, &gripMenu);
    // In the gripper the bar leaves the event unaccepted and it reaches the window.
    EXPECT_EQ(window.contextMenus, 1);

    window.hide();
    // The bar is unparented before the window goes out of scope. Otherwise the window would delete
    // its child, and the fixture would then destroy the same bar again.
    bar.setParent(nullptr);
}

// In a window too narrow for it the bar goes behind its tool bar's overflow button; once its text or
// face is short enough again it comes back (it stayed behind the button until the window was
// resized: the tool bar does not measure a hidden bar again by itself).
TEST_F(CommsBar, ABarThatFitsAgainComesBackFromTheToolBarsOverflow)
{
    QMainWindow window;
    window.resize(1024, 300);
    // The tool bars are children of the window, which owns and frees them; no delete is needed.
    auto* tools = new QToolBar(&window); // the main tool bar, in the same row
    for (int i = 0; i < 8; ++i)
        tools->addAction(QStringLiteral("Tool %1").arg(i));
    window.addToolBar(tools);
    // The spacer expands and pushes the bar to the right end of the second tool bar.
    auto* dock = new QToolBar(&window); // as the main window holds the bar: at the right end
    window.addToolBar(dock);
    auto* spacer = new QWidget(dock);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    dock->addWidget(spacer);
    // addWidget gives the tool bar ownership of the bar, so the test never deletes it.
    auto* held = new TestComms; // the tool bar's, as the main window's bar is
    held->SetHost(&host);
    held->InitControls();
    held->ShowStatus(QStringLiteral("Connected: Serial # K7-012345"));
    dock->addWidget(held);
    window.show();
    // Events are processed twice so that work posted while the first pass runs is also done before
    // the check. The bar counts as shown only if it is visible and lies wholly inside the dock,
    // not behind the overflow button.
    const auto shownWhole = [&] {
        QApplication::processEvents();
        QApplication::processEvents();
        return held->isVisible() && dock->rect().contains(held->geometry());
    };
    ASSERT_TRUE(shownWhole());

    // 150 characters of text makes the bar wider than the 1024-pixel window, so it moves behind
    // the overflow button.
    held->ShowStatus(QString(150, QLatin1Char('x'))); // wider than the window
    EXPECT_FALSE(shownWhole());
    held->ShowStatus(QStringLiteral("Connected: Serial # K7-012345"));
    EXPECT_TRUE(shownWhole()) << "the bar stayed behind the overflow button after its text got short";

    held->ShowStatus(QString(150, QLatin1Char('x')));
    EXPECT_FALSE(shownWhole());
    // Going busy hides the status text, so the bar fits again with its long text unchanged.
    held->SetBusy(true); // the busy face hides the long status text
    EXPECT_TRUE(shownWhole()) << "the busy face fits but stayed behind the overflow button";
}

// Each menu action reaches its handler exactly once: Preferences goes to the host and Disconnect
// to the bar.
TEST_F(CommsBar, MenuCommands)
{
    bar.InitControls();
    bar.Connected();
    bar.MenuAction(CCommsBase::ID_PREFERENCES)->trigger();
    EXPECT_EQ(host.preferences, 1);
    bar.MenuAction(CCommsBase::ID_DISCONNECT)->trigger();
    EXPECT_EQ(bar.disconnects, 1);
}

// Session messages carry the session number as their parameter and are answered with 1. The status
// text names the number and the step.
TEST_F(CommsBar, SessionProgressTexts)
{
    bar.InitControls();
    EXPECT_EQ(SendRegisteredMessage(&bar, msg::LogSessionAdded, 3), 1);
    EXPECT_EQ(bar.StatusText()->text(), "Session 3 Added");
    EXPECT_EQ(SendRegisteredMessage(&bar, msg::LogSessionProcessed, 14), 1);
    EXPECT_EQ(bar.StatusText()->text(), "Session 14 Processed");
}

// A failure code of 1 gives a stop box with its own text and caption; codes 0 and 2 give the same
// information box with no caption. In every case the connected text comes back and the log is
// released.
TEST_F(CommsBar, LogProcessFailedBoxes)
{
    struct Case
    {
        WPARAM_T code;
        const char* kind;
        const char* text;
        const char* caption;
    } cases[] = {{1, "stop", "Log too small!\r\nNo log to download", "Trelvix"},
                 {0, "information", "Log process failed", ""},
                 {2, "information", "Log process failed", ""}};
    bar.InitControls();
    bar.SetType(DEVICE_TYPE_B);
    bar.Connected();
    for (const auto& c : cases) {
        // A fresh prompt per case holds only that case's box, so calls() has exactly one entry.
        ScriptedPrompt prompt;
        // A new log is set each time because the failure releases it, as the last check shows.
        bar.SetLog(StandInLog());
        EXPECT_EQ(SendRegisteredMessage(&bar, msg::LogProcessFailed, c.code), 1);
        ASSERT_EQ(prompt.calls().size(), 1u);
        EXPECT_EQ(prompt.calls()[0].kind, c.kind);
        EXPECT_EQ(prompt.calls()[0].text, c.text);
        EXPECT_EQ(prompt.calls()[0].caption, c.caption);
        EXPECT_EQ(bar.StatusText()->text(), "Connected: Serial # 12345");
        EXPECT_FALSE(bar.GetLog());
    }
}

// Once a log is done the bar names the connected unit; a log that came with no unit connected (one
// loaded from the telemetry server) leaves the bar saying what it said before, never "Connected".
TEST_F(CommsBar, AfterALogTheBarClaimsNoUnitThatIsNotConnected)
{
    struct Case
    {
        const char* what;
        bool connected;
        std::uint32_t end;
        const char* says;
    };
    const Case cases[] = {
        {"finished, unit connected", true, msg::LogProcessFinished, "Connected: Serial # 12345"},
        {"failed, unit connected", true, msg::LogProcessFailed, "Connected: Serial # 12345"},
        {"finished, no unit", false, msg::LogProcessFinished, "Listening for Quorel Type A - D"},
        {"failed, no unit", false, msg::LogProcessFailed, "Listening for Quorel Type A - D"},
    };
    bar.InitControls();
    bar.SetType(DEVICE_TYPE_B);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompt prompt;
        // Each case starts from listening, so a Connected from the previous case does not carry
        // over.
        bar.BackToListening();
        if (c.connected)
            bar.Connected();
        bar.SetLog(StandInLog());
        SendRegisteredMessage(&bar, msg::LogSessionAdded, 1);
        SendRegisteredMessage(&bar, msg::LogSessionProcessed, 1);
        // During parsing the status shows the session progress. The end message then restores the
        // connected text or the listening text, depending only on whether a unit is connected.
        EXPECT_EQ(bar.StatusText()->text(), "Session 1 Processed");
        SendRegisteredMessage(&bar, c.end, 2);
        EXPECT_EQ(bar.StatusText()->text(), QString::fromLatin1(c.says));
        // Posts are drained so they do not mix into the next case.
        Deliver();
    }
}

// A downloaded log that could not be read ends the tray's transfer as a failure: its "Please Wait..."
// balloon closes (it stayed), and its box says why.
TEST_F(CommsBar, LogProcessFailedInTrayModeEndsTheTraysTransfer)
{
    Recorder mainFrame("main");
    host.mainFrame = &mainFrame;
    bar.InitControls();
    // The Comms Idle posted by InitControls is drained here so only the failure's posts are
    // compared.
    Deliver();
    for (const bool trayMode : {false, true}) {
        SCOPED_TRACE(trayMode ? "tray" : "window");
        host.trayMode = trayMode;
        ScriptedPrompt prompt;
        bar.SetLog(StandInLog());
        SendRegisteredMessage(&bar, msg::LogProcessFailed, 1);
        EXPECT_EQ(prompt.calls().size(), 1u);
        const auto heard = Deliver();
        std::vector<Heard> expected;
        if (trayMode)
            expected.push_back(Heard{"main", "Tray Menu Option", msg::kTrayTransferFailed, 0, {}});
        EXPECT_EQ(heard, expected);
    }
}

TEST_F(CommsBar, LogProcessFinishedHandsTheLogToTheSelector)
{
    ScriptedPrompt prompt;
    Recorder selector("selector"), mainFrame("main");
    host.selectorView = &selector;
    host.mainFrame = &mainFrame;
    host.trayMode = true;
    // With these host error flags, the one box shown is the "too small" warning checked below.
    host.errorFlags = 16;
    bar.InitControls();
    Deliver();
    const auto log = StandInLog();
    bar.SetLog(log);
    EXPECT_EQ(SendRegisteredMessage(&bar, msg::LogProcessFinished), 1);
    // Finishing hands the log to the host to save and show the selector once each, and the bar
    // lets go of it.
    EXPECT_EQ(host.savedLogs, 1);
    EXPECT_EQ(host.selectorShown, 1);
    EXPECT_FALSE(bar.GetLog());
    ASSERT_EQ(prompt.calls().size(), 1u); // no K7 on the link: no clear question
    EXPECT_EQ(prompt.calls()[0].text, "One or more sessions were too small to display");
    const auto heard = Deliver();
    // The tray option is sent at once; the selector's Log is posted.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], (Heard{"main", "Tray Menu Option", 6, 0, {}}));
    EXPECT_EQ(heard[1], H("selector", "Log Process Finished"));
    // The selector receives the same log object the bar held, not a copy.
    EXPECT_EQ(heard[1].payload.get(), log.get());
}

TEST_F(CommsBar, AfterAK7LinkDownloadTheBarOffersToClearTheLog)
{
    Recorder mainFrame("main");
    host.mainFrame = &mainFrame;
    bar.InitControls();
    LinkNames::SetLinkOverIrDA(1);
    LinkNames::SetLinkModelName("Corvelle");
    // Once LinkNames holds a model name, finishing a log asks a yes/no question about clearing
    // memory. The queued answer decides whether ClearLog runs.
    for (auto answer : {Prompt::Answer::No, Prompt::Answer::Yes}) {
        ScriptedPrompt prompt;
        prompt.queueAnswer(answer);
        bar.SetLog(StandInLog());
        SendRegisteredMessage(&bar, msg::LogProcessFinished);
        ASSERT_EQ(prompt.calls().size(), 1u);
        EXPECT_EQ(prompt.calls()[0].kind, "yesNo");
        EXPECT_EQ(prompt.calls()[0].text, "Do you wish to clear the Quorel's memory?");
        EXPECT_EQ(prompt.calls()[0].caption, "Clear Log");
    }
    // There were two rounds but only the Yes answer cleared the log, and the main frame is named
    // as the requester.
    EXPECT_EQ(bar.clearLogs, 1);
    EXPECT_EQ(bar.clearLogRequester, &mainFrame);
}

TEST_F(CommsBar, AHostThatQueuesTheRebuildDestroysTheBarAfterItsHandler)
{
    // The main frame destroys the old bar when it builds the new comms object, from its event loop.
    struct Replacing : FakeHost
    {
        // It owns the bar; the queued reset destroys it only after the current handler has
        // returned.
        std::unique_ptr<TestComms> current;
        void CreateComms(int kind) override
        {
            FakeHost::CreateComms(kind);
            QMetaObject::invokeMethod(
                qApp, [this] { current.reset(); }, Qt::QueuedConnection);
        }
    } replacing;
    replacing.current = std::make_unique<TestComms>();
    // The QPointer turns null when the bar is destroyed, so the test can observe that without
    // touching freed memory.
    QPointer<TestComms> old = replacing.current.get();
    old->SetHost(&replacing);
    old->InitControls();
    old->ForceMode(COMMSMODE_LISTENING);
    old->LinkChoice()->setCurrentIndex(2);
    // Emitting the combo's own signal goes through the bar's connected slot, as a user's choice
    // would.
    emit old->LinkChoice()->activated(2); // the user's choice, through the combo's own signal
    // The bar is still alive once its handler returns; it is destroyed only when Deliver runs the
    // queued reset. Entry 2 asks for kind 3.
    EXPECT_FALSE(old.isNull());
    Deliver();
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(replacing.createdKinds, std::vector<int>{3});
}
