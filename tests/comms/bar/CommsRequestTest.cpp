// The request contract as listeners and requesters hear it: connect, request, finish, fail, cancel
// and time-out, with the order and wParams of every posted message.
#include <QPushButton>
#include <gtest/gtest.h>

#include "platform/ScriptedPrompt.h"
#include "tests/comms/bar/CommsTestKit.h"

using namespace comms;

namespace {

struct Rig
{
    FakeHost host;
    TestComms bar;
    Recorder frame{"frame"};
    Recorder page{"page"};
    Recorder editor{"editor"};
    boost::shared_ptr<QByteArray> target = boost::make_shared<QByteArray>();

    explicit Rig(int deviceType = DEVICE_TYPE_A)
    {
        bar.SetHost(&host);
        bar.SetType(deviceType);
        bar.AddListener(&frame);
        bar.AddListener(&page);
        bar.InitControls();
        bar.EnableComms(true);
        bar.Connected();
        Deliver();
    }
};

} // namespace

TEST(CommsRequests, ConnectAnnouncesToEveryListener)
{
    TestComms bar;
    Recorder frame("frame"), page("page");
    bar.AddListener(&frame);
    bar.AddListener(&page);
    bar.InitControls();
    Deliver();
    bar.EnableComms(true);
    bar.InRange();
    bar.Connect();
    EXPECT_EQ(bar.GetMode(), COMMSMODE_IDENTIFYING);
    bar.Connected();
    EXPECT_EQ(bar.GetMode(), COMMSMODE_CONNECTED);
    EXPECT_EQ(Deliver(), (std::vector<Heard>{H("frame", "Quorel Listening"), H("page", "Quorel Listening"),
                                             H("frame", "Quorel In Range"), H("page", "Quorel In Range"),
                                             H("frame", "Quorel Connected"), H("page", "Quorel Connected")}));
    EXPECT_EQ(bar.ConnectButton()->text(), "Disconnect");
    EXPECT_TRUE(bar.ConnectButton()->isEnabled());
    EXPECT_EQ(bar.CurrentAnimation(), CCommsBase::ANIM_CONNECTED);
}

TEST(CommsRequests, FinishAnswersTheRequesterOnceAfterIdle)
{
    Rig rig;
    ASSERT_TRUE(rig.bar.ReadParameters(&rig.editor, rig.target, 0));
    EXPECT_TRUE(rig.bar.IsBusy());
    // One request at a time: a second one is refused and the first left alone.
    Recorder other("other");
    EXPECT_FALSE(rig.bar.ReadParameters(&other, rig.target, 0));
    EXPECT_EQ(rig.bar.GetMode(), COMMSMODE_READ_PARAMS);
    rig.bar.Finish();
    rig.bar.Finish(); // a second end finds no request and posts nothing
    EXPECT_EQ(rig.bar.GetMode(), COMMSMODE_CONNECTED);
    EXPECT_FALSE(rig.bar.IsBusy());
    EXPECT_EQ(Deliver(),
              (std::vector<Heard>{H("frame", "Comms Busy"), H("page", "Comms Busy"), H("frame", "Comms Idle"),
                                  H("page", "Comms Idle"), H("editor", "Comms Finished", 0)}));
}

TEST(CommsRequests, FailCarriesItsCode)
{
    for (int code : {kFailOther, kFailNoLog, kFailCancelled, kFailOtherUnit}) {
        Rig rig;
        ASSERT_TRUE(rig.bar.ReadParameters(&rig.editor, rig.target, 0));
        rig.bar.Fail(code);
        EXPECT_EQ(Deliver(), (std::vector<Heard>{H("frame", "Comms Busy"), H("page", "Comms Busy"),
                                                 H("frame", "Comms Idle"), H("page", "Comms Idle"),
                                                 H("editor", "Comms Failed", WPARAM_T(code))}))
            << code;
    }
}

// In tray mode the main window hears of a failed request too (its tray closes the transfer's
// "Please Wait..." balloon), after the requester's answer; a finished request and a failure outside
// tray mode tell it nothing.
TEST(CommsRequests, AFailureInTrayModeIsToldToTheMainWindow)
{
    const auto tray9 = Heard{"main", "Tray Menu Option", msg::kTrayTransferFailed, 0, {}};
    for (const bool trayMode : {false, true})
        for (const bool fails : {false, true}) {
            SCOPED_TRACE(std::string(trayMode ? "tray" : "window") + (fails ? ", failed" : ", finished"));
            Rig rig;
            Recorder main("main");
            rig.host.mainFrame = &main;
            rig.host.trayMode = trayMode;
            ASSERT_TRUE(rig.bar.ReadParameters(&rig.editor, rig.target, 0));
            Deliver();
            if (fails)
                rig.bar.Fail(kFailOther);
            else
                rig.bar.Finish();
            const auto heard = Deliver();
            ASSERT_FALSE(heard.empty());
            EXPECT_EQ(heard.back() == tray9, trayMode && fails);
            if (trayMode && fails) {
                ASSERT_GE(heard.size(), 2u);
                EXPECT_EQ(heard[heard.size() - 2], H("editor", "Comms Failed", kFailOther));
            }
        }
}

TEST(CommsRequests, CancelAnswersOnceWithFourAndReleasesTheSerialUnit)
{
    ScriptedPrompt prompt;
    Rig rig(DEVICE_TYPE_A);
    ASSERT_TRUE(rig.bar.ReadParameters(&rig.editor, rig.target, 0));
    Deliver();
    rig.bar.OnCancelClicked();
    rig.bar.OnCancelClicked(); // pressed again: the requester has had its answer
    EXPECT_EQ(rig.bar.disconnects, 2);
    EXPECT_FALSE(rig.bar.CancelButton()->isEnabled());
    const auto heard = Deliver();
    int failures = 0;
    for (const auto& h : heard)
        if (h.who == "editor") {
            EXPECT_EQ(h, H("editor", "Comms Failed", 4));
            ++failures;
        }
    EXPECT_EQ(failures, 1);
    // The answer follows the bar's idle face, then the serial unit is let go.
    ASSERT_GE(heard.size(), 5u);
    EXPECT_EQ(heard[0], H("frame", "Comms Idle"));
    EXPECT_EQ(heard[1], H("page", "Comms Idle"));
    EXPECT_EQ(heard[2], H("editor", "Comms Failed", 4));
    EXPECT_EQ(heard.back(), H("page", "Quorel Listening"));
    EXPECT_EQ(rig.bar.GetMode(), COMMSMODE_LISTENING);
    EXPECT_TRUE(prompt.calls().empty()); // Type A outside a download: no box
}

TEST(CommsRequests, CancelOfTheLinkAnswersOnceThoughTheLinkFailsItToo)
{
    Rig rig(DEVICE_LINK);
    ASSERT_TRUE(rig.bar.ReadParameters(&rig.editor, rig.target, 0));
    Deliver();
    rig.bar.AbortOperation();
    EXPECT_EQ(rig.bar.cancelOps, 1);
    EXPECT_EQ(rig.bar.GetMode(), COMMSMODE_CONNECTED);
    EXPECT_EQ(Deliver(), (std::vector<Heard>{H("frame", "Comms Idle"), H("page", "Comms Idle"),
                                             H("editor", "Comms Failed", 4)}));
}

TEST(CommsRequests, CancelAsksForTheMainButtonWhereTheUnitNeedsIt)
{
    struct Case
    {
        int type;
        int mode;
        bool box;
    } cases[] = {
        {DEVICE_TYPE_A, COMMSMODE_READ_PARAMS, false}, {DEVICE_TYPE_A, COMMSMODE_DOWNLOAD, true},
        {DEVICE_TYPE_B, COMMSMODE_READ_PARAMS, true},  {DEVICE_TYPE_C, COMMSMODE_CONNECTED, true},
        {DEVICE_LINK, COMMSMODE_DOWNLOAD, false},      {DEVICE_SERIAL_UNKNOWN, COMMSMODE_DOWNLOAD, false},
    };
    for (const auto& c : cases) {
        ScriptedPrompt prompt;
        Rig rig(c.type);
        rig.bar.ForceMode(c.mode);
        rig.bar.OnCancelClicked();
        ASSERT_EQ(prompt.calls().size(), c.box ? 1u : 0u) << c.type << "/" << c.mode;
        if (c.box) {
            EXPECT_EQ(prompt.calls()[0].kind, "information");
            EXPECT_EQ(prompt.calls()[0].text, "Please press Quorel Main Button");
        }
        Deliver();
    }
}

TEST(CommsRequests, TimeOutAfterResendsFailsWithFourOnce)
{
    ScriptedPrompt prompt;
    Rig rig(DEVICE_TYPE_A);
    ASSERT_TRUE(rig.bar.ReadParameters(&rig.editor, rig.target, 0));
    Deliver();
    // Three resends 100 ticks apart, and the fourth overdue answer times out.
    for (int tick = 0; tick < 4 * CCommsBase::kRequestResendTicks; ++tick)
        rig.bar.OnTick();
    EXPECT_EQ(rig.bar.sendCommands, 4);
    const auto heard = Deliver();
    int failures = 0;
    for (const auto& h : heard)
        failures += h.who == "editor";
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(heard[2], H("editor", "Comms Failed", 4));
}

TEST(CommsRequests, IdentifyTimeOutDoesNotReachAnEarlierRequester)
{
    Rig rig(DEVICE_TYPE_A);
    ASSERT_TRUE(rig.bar.ReadParameters(&rig.editor, rig.target, 0));
    rig.bar.Finish();
    rig.bar.BackToListening();
    Deliver();
    rig.bar.Connect();
    for (int tick = 0; tick < 4 * CCommsBase::kIdentifyResendTicks; ++tick)
        rig.bar.OnTick();
    EXPECT_EQ(rig.bar.sendCommands, 4);
    for (const auto& h : Deliver())
        EXPECT_NE(h.who, "editor") << h.message.toStdString();
}

TEST(CommsRequests, LosingThePortAnswersTheRunningRequest)
{
    Rig rig(DEVICE_TYPE_B);
    ASSERT_TRUE(rig.bar.ReadParameters(&rig.editor, rig.target, 0));
    Deliver();
    rig.bar.NoComms(true);
    EXPECT_EQ(rig.bar.GetMode(), COMMSMODE_PORT_ERROR);
    EXPECT_FALSE(rig.bar.IsBusy());
    EXPECT_EQ(Deliver(), (std::vector<Heard>{H("frame", "Comms Idle"), H("page", "Comms Idle"),
                                             H("editor", "Comms Failed", 0), H("frame", "Quorel No Comms"),
                                             H("page", "Quorel No Comms")}));
}

TEST(CommsRequests, ReleasingTheUnitAnswersTheRunningRequest)
{
    Rig rig(DEVICE_TYPE_C);
    ASSERT_TRUE(rig.bar.ReadParameters(&rig.editor, rig.target, 0));
    Deliver();
    rig.bar.BackToListening();
    EXPECT_EQ(Deliver(), (std::vector<Heard>{H("frame", "Comms Idle"), H("page", "Comms Idle"),
                                             H("editor", "Comms Failed", 0), H("frame", "Quorel Listening"),
                                             H("page", "Quorel Listening")}));
}

TEST(CommsRequests, ARequesterThatIsGoneIsNotPosted)
{
    Rig rig;
    auto window = std::make_unique<Recorder>("gone");
    ASSERT_TRUE(rig.bar.ReadParameters(window.get(), rig.target, 0));
    window.reset();
    rig.bar.Fail(0);
    for (const auto& h : Deliver())
        EXPECT_NE(h.who, "gone");
}
