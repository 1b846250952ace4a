// The comms object with no transport: the base answers of every operation, construction, the
// listener list and the state announcements.
#include <functional>

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "tests/comms/bar/CommsTestKit.h"

using namespace comms;

// With no transport, every request answers false except IsWorkerStopped and InitControls, which
// answer true. Arguments are left untouched, getters give zero or empty, and nothing is posted.
TEST(CommsBase, BaseAnswersOfEveryOperation)
{
    CCommsBase bar;
    QObject window;
    // The buffers and date are shared objects, so after the calls their contents can be checked
    // for changes.
    auto bytes = boost::make_shared<QByteArray>("abc");
    QByteArray plain("xyz");
    auto date = boost::make_shared<OleDateTime>(5.0);
    struct Case
    {
        const char* op;
        std::function<bool()> call;
        bool answer;
    } cases[] = {
        {"WriteRegister", [&] { return bar.WriteRegister(1, 2); }, false},
        {"IsWorkerStopped", [&] { return bar.IsWorkerStopped(); }, true},
        {"SendRequest", [&] { return bar.SendRequest(&window, plain, bytes); }, false},
        {"SendRequest empty", [&] { return bar.SendRequest(&window, plain, {}); }, false},
        {"SendRequestRaw", [&] { return bar.SendRequestRaw(&window, plain, bytes); }, false},
        {"ReadParameters", [&] { return bar.ReadParameters(&window, bytes, 0); }, false},
        {"WriteParameters", [&] { return bar.WriteParameters(&window, bytes, 0); }, false},
        {"WriteParameters empty", [&] { return bar.WriteParameters(&window, {}, 0); }, false},
        {"WriteParametersRaw", [&] { return bar.WriteParametersRaw(&window, plain, 0); }, false},
        {"SpareRequestA", [&] { return bar.SpareRequestA(1, 2, 3); }, false},
        {"SpareRequestB", [&] { return bar.SpareRequestB(1, 2, 3); }, false},
        {"ReadClock", [&] { return bar.ReadClock(&window, date); }, false},
        {"SetClock", [&] { return bar.SetClock(&window, OleDateTime(1.0)); }, false},
        {"SpareRequestC", [&] { return bar.SpareRequestC(1, 2); }, false},
        {"WriteCommand", [&] { return bar.WriteCommand(&window, plain); }, false},
        {"ReadUserCalDate", [&] { return bar.ReadUserCalDate(&window, date); }, false},
        {"ReadFactoryCalDate", [&] { return bar.ReadFactoryCalDate(&window, date); }, false},
        {"QueryCommand", [&] { return bar.QueryCommand(&window, plain, bytes); }, false},
        {"DownloadLog", [&] { return bar.DownloadLog(&window, bytes, 0); }, false},
        {"LoadRemoteFiles", [&] { return bar.LoadRemoteFiles(&window, bytes, 0); }, false},
        {"ClearLog", [&] { return bar.ClearLog(&window); }, false},
        {"SpareRequestD", [&] { return bar.SpareRequestD(1); }, false},
        {"CancelOperation", [&] { return bar.CancelOperation(); }, false},
        {"SetSerialNumber", [&] { return bar.SetSerialNumber(7); }, false},
        {"Connect", [&] { return bar.Connect(); }, false},
        {"Disconnect", [&] { return bar.Disconnect(); }, false},
        {"HasValidSerial", [&] { return bar.HasValidSerial(); }, false},
        {"SendCommand", [&] { return bar.SendCommand(true); }, false},
        {"InitControls", [&] { return bar.InitControls(); }, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.call(), c.answer) << c.op;

    // A refused read leaves its output at the value it had, 99 here.
    int value = 99;
    EXPECT_FALSE(bar.ReadRegister(3, value));
    EXPECT_EQ(value, 99);
    EXPECT_EQ(*bytes, "abc");
    EXPECT_EQ(plain, "xyz");
    EXPECT_EQ(date->value(), 5.0);
    // Every numeric getter reads 0 on the base object.
    for (int n : {bar.SearchPort(), bar.GetSerialNumber(), bar.GetModelCode(),
                  bar.GetConnectedFirmwareVersion(), bar.GetLogSize(), bar.GetLinkFlag(), bar.GetLinkState()})
        EXPECT_EQ(n, 0);
    EXPECT_TRUE(bar.GetSerialNumberText().isEmpty());
    EXPECT_TRUE(bar.GetModelName().isEmpty());
    EXPECT_TRUE(bar.GetStatusText().isEmpty());
    // No request was accepted, so nothing may be posted to anyone.
    EXPECT_TRUE(Deliver().empty());
}

// A new object is inactive, has type 0 and no listeners, and has every flag off. Its type name is
// "Type A - D".
TEST(CommsBase, FreshObject)
{
    CCommsBase bar;
    EXPECT_EQ(bar.GetMode(), COMMSMODE_INACTIVE);
    EXPECT_EQ(bar.GetDeviceType(), 0);
    EXPECT_EQ(bar.ListenerCount(), 0);
    EXPECT_FALSE(bar.IsBusy());
    EXPECT_FALSE(bar.IsCommsEnabled());
    EXPECT_FALSE(bar.IsAutoConnect());
    EXPECT_FALSE(bar.IsUnitConnected());
    EXPECT_FALSE(bar.IsRequestRunning());
    EXPECT_EQ(bar.GetDeviceTypeName(), "Type A - D");
    // 2222-02-02 02:02:02 in days since 30 December 1899.
    EXPECT_NEAR(bar.GetFirmwareDate().value(), 117642.0 + 7322.0 / 86400.0, 1e-9);
    EXPECT_TRUE(bar.GetFirmwareDate().isValid());
    bar.SetFirmwareDate(OleDateTime::invalid());
    // Read back after setting an invalid date, the value equals the default. 7322 seconds are 2 h
    // 2 min 2 s, and 7322/86400 is about 0.0847453704, which gives 117642.0847453704.
    EXPECT_NEAR(bar.GetFirmwareDate().value(), 117642.0847453704, 1e-9);
    bar.SetFirmwareVersion(215);
    EXPECT_EQ(bar.GetFirmwareVersion(), 215);
}

// At most 11 listeners are held. Adding one already held answers true without adding a second
// copy; a twelfth listener or a null pointer is refused.
TEST(CommsBase, ListenerLimits)
{
    CCommsBase bar;
    std::vector<std::unique_ptr<Recorder>> windows;
    for (int i = 0; i < 12; ++i)
        windows.push_back(std::make_unique<Recorder>(QString::number(i)));
    for (int i = 0; i < 11; ++i)
        EXPECT_TRUE(bar.AddListener(windows[i].get())) << i;
    EXPECT_TRUE(bar.AddListener(windows[3].get())); // already held: yes, and no second copy
    EXPECT_EQ(bar.ListenerCount(), 11);
    EXPECT_FALSE(bar.AddListener(windows[11].get()));
    EXPECT_FALSE(bar.AddListener(nullptr));
    EXPECT_EQ(bar.ListenerCount(), 11);

    // InRange posts to every held listener, so exactly 11 messages are delivered.
    bar.InRange();
    const auto heard = Deliver();
    ASSERT_EQ(heard.size(), 11u);
    for (int i = 0; i < 11; ++i) // in the order they were added, the refused one not at all
        EXPECT_EQ(heard[i], H(std::to_string(i).c_str(), "Quorel In Range"));
}

// A listener destroyed after being added is skipped when posting, and the listener added after it
// still hears.
TEST(CommsBase, DestroyedListenerIsSkipped)
{
    CCommsBase bar;
    Recorder kept("kept");
    auto gone = std::make_unique<Recorder>("gone");
    bar.AddListener(gone.get());
    bar.AddListener(&kept);
    gone.reset();
    bar.InRange();
    EXPECT_EQ(Deliver(), (std::vector<Heard>{H("kept", "Quorel In Range")}));
}

// The latest announcement of each kind that a listener heard is kept, in the order told, for a window
// that listens later; the frame adds a replaced object's before its successor's.
TEST(CommsBase, AnnouncementsKeepTheLatestOfEachKindHeard)
{
    // Collects the ids of the kept announcements in the order Latest gives them.
    const auto ids = [](const CommsAnnouncements& told) {
        std::vector<std::uint32_t> out;
        for (const CommsAnnouncement& a : told.Latest())
            out.push_back(a.id);
        return out;
    };
    TestComms bar;
    bar.InitControls();
    bar.InRange(); // nobody listens yet: not kept
    EXPECT_TRUE(bar.Announcements().Latest().empty());
    Recorder frame("frame");
    bar.AddListener(&frame);
    bar.InRange();
    bar.Connected();
    bar.SetBusy(true);
    bar.SetBusy(false);
    // InRange was heard twice: its latest copy replaces the first and moves to the end. The told
    // order InRange, Connected, Busy, Idle, InRange keeps Connected, Busy, Idle, InRange.
    bar.InRange();
    Deliver();
    EXPECT_EQ(ids(bar.Announcements()), (std::vector<std::uint32_t>{msg::QuorelConnected, msg::CommsBusy,
                                                                    msg::CommsIdle, msg::QuorelInRange}));

    TestComms successor;
    successor.InitControls();
    successor.AddListener(&frame);
    successor.SetBusy(true);
    successor.NoComms(false); // the busy link lost: idle first, then no comms
    Deliver();
    CommsAnnouncements told = bar.Announcements();
    // Append also keeps one of each kind. The successor's Busy and Idle replace the bar's and
    // follow its InRange, and NoComms comes last.
    told.Append(successor.Announcements());
    EXPECT_EQ(ids(told), (std::vector<std::uint32_t>{msg::QuorelConnected, msg::QuorelInRange, msg::CommsBusy,
                                                     msg::CommsIdle, msg::QuorelNoComms}));
}

// Each case gives the starting mode, the value passed, the expected mode, what is posted and the
// status text afterwards.
TEST(CommsBase, EnableComms)
{
    struct Case
    {
        int startMode;
        bool enable;
        int endMode;
        const char* posted; // to the listener, or "" for nothing
        const char* status;
    } cases[] = {
        {COMMSMODE_INACTIVE, true, COMMSMODE_LISTENING, "Quorel Listening",
         "Listening for Quorel Type A - D"},
        {COMMSMODE_PORT_ERROR, true, COMMSMODE_INACTIVE, "Quorel No Comms", "Communications Inactive"},
        {COMMSMODE_LISTENING, false, COMMSMODE_INACTIVE, "Quorel No Comms", "Communications Inactive"},
        {COMMSMODE_CONNECTED, true, COMMSMODE_CONNECTED, "", "Invalid Comms"},
        {COMMSMODE_CONNECTED, false, COMMSMODE_CONNECTED, "", "Listening for Quorel Type A - D"},
    };
    for (const auto& c : cases) {
        TestComms bar;
        bar.InitControls();
        Recorder frame("frame");
        bar.AddListener(&frame);
        if (!c.enable)
            bar.EnableComms(true);
        // ForceMode sets the mode without texts or posts; Deliver drains what setup posted.
        bar.ForceMode(c.startMode);
        Deliver();
        // From connected, enabling or disabling leaves the mode as it was and posts nothing. The
        // status text stays whatever it was before the call.
        bar.EnableComms(c.enable);
        EXPECT_EQ(bar.IsCommsEnabled(), c.enable);
        EXPECT_EQ(bar.GetMode(), c.endMode) << c.startMode;
        EXPECT_EQ(bar.StatusText()->text(), c.status) << c.startMode;
        const auto heard = Deliver();
        if (*c.posted)
            EXPECT_EQ(heard, (std::vector<Heard>{H("frame", c.posted)})) << c.startMode;
        else
            EXPECT_TRUE(heard.empty()) << c.startMode;
        bar.EnableComms(c.enable); // the same value again: nothing happens
        EXPECT_TRUE(Deliver().empty());
    }
}

// Enabling a link shows the link's listening text and asks the host once to show the link control.
TEST(CommsBase, EnablingTheLinkShowsItsTexts)
{
    TestComms bar;
    FakeHost host;
    bar.SetHost(&host);
    bar.SetType(DEVICE_LINK);
    bar.InitControls();
    bar.EnableComms(true);
    EXPECT_EQ(bar.StatusText()->text(), "Listening for K7/Tlm");
    EXPECT_EQ(host.linkControlShown, std::vector<bool>{true});
}

// With auto connect off, InRange enables Connect but leaves the mode inactive. With auto connect
// on, Connect stays disabled, and NoComms clears the in-range state.
TEST(CommsBase, AutoConnectOffOnlyEnablesConnectWhenInRange)
{
    TestComms bar;
    bar.InitControls();
    bar.SetAutoConnect(false);
    EXPECT_FALSE(bar.ConnectButton()->isEnabled());
    bar.InRange();
    EXPECT_TRUE(bar.IsInRange());
    EXPECT_TRUE(bar.ConnectButton()->isEnabled());
    EXPECT_EQ(bar.GetMode(), COMMSMODE_INACTIVE);

    TestComms automatic;
    automatic.InitControls();
    automatic.SetAutoConnect(true);
    automatic.InRange();
    EXPECT_FALSE(automatic.ConnectButton()->isEnabled());
    automatic.NoComms(false);
    EXPECT_FALSE(automatic.IsInRange());
}
