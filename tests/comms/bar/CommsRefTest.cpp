// The comms object's retirement and the guarded reference held across modal steps: a retired object
// is silent and has let its tick go, a CommsRef reads null once the object is retired or destroyed,
// tells the user "No instrument is connected" when asked for a gone object, and runs its watch once;
// the user's Disconnect holds the link until the user connects or the unit has stayed silent.
#include <gtest/gtest.h>

#include <memory>

#include <QPushButton>
#include <QTimer>

#include "comms/CommsRef.h"
#include "platform/ScriptedPrompt.h"
#include "tests/comms/bar/CommsTestKit.h"

using namespace comms;

namespace {

// A comms object whose state the test sets.
class StateComms : public CCommsBase
{
public:
    int disconnects = 0;
    int connects = 0;
    void Unit(int deviceType, int mode)
    {
        SetDeviceType(deviceType);
        SetMode(mode);
    }
    bool Disconnect() override
    {
        ++disconnects;
        PostToListeners(msg::QuorelDisconnecting);
        BackToListening();
        return true;
    }
    bool Connect() override
    {
        ++connects;
        Connected();
        return true;
    }
    void Poll(bool answered) { NoteHeldPoll(answered); }
    bool TickRunning()
    {
        for (QTimer* t : findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
            if (t->interval() == kTickMs && t->isActive())
                return true;
        return false;
    }
    void StartTicks() { StartTickTimer(); }
};

// A bar with its controls, reporting to a recording shell and listener.
class PlacedBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        comms.SetHost(&host);
        comms.InitControls();
        comms.AddListener(&listener);
    }
    FakeHost host;
    Recorder listener{QStringLiteral("lis")};
    StateComms comms;
};

} // namespace

TEST(CommsRef, ReadsNullOnceTheObjectIsRetiredOrGone)
{
    ScriptedPrompt prompt;
    auto comms = std::make_unique<StateComms>();
    const CommsRef ref(comms.get());
    EXPECT_EQ(ref.get(), comms.get());
    EXPECT_FALSE(ref.HasGone());
    EXPECT_EQ(ref.GetOrTell(), comms.get());

    comms->Retire();
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_TRUE(ref.HasGone());
    EXPECT_EQ(ref.GetOrTell(), nullptr);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].kind, QStringLiteral("warning"));
    EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("No instrument is connected"));

    const CommsRef deleted(comms.get());
    comms.reset();
    EXPECT_EQ(deleted.get(), nullptr);

    // A reference to no object has nothing to lose: it reads null without a word.
    prompt.clear();
    const CommsRef none;
    EXPECT_FALSE(none.HasGone());
    EXPECT_EQ(none.GetOrTell(), nullptr);
    EXPECT_TRUE(prompt.calls().empty());
}

TEST(CommsRef, WatchRunsOnceFromTheEventLoopWhenTheObjectGoes)
{
    auto comms = std::make_unique<StateComms>();
    QObject context;
    int fired = 0;
    const CommsRef ref(comms.get());
    ref.OnGone(&context, [&] { ++fired; });
    comms->Retire();
    EXPECT_EQ(fired, 0); // queued: never inside the frame's rebuild
    comms.reset();       // retired, then destroyed: still once
    Deliver();
    EXPECT_EQ(fired, 1);

    // An object already gone when the watch is set: the watch runs at once (queued).
    ref.OnGone(&context, [&] { ++fired; });
    Deliver();
    EXPECT_EQ(fired, 2);

    // The watcher gone first: nothing runs.
    auto other = std::make_unique<StateComms>();
    auto watcher = std::make_unique<QObject>();
    CommsRef(other.get()).OnGone(watcher.get(), [&] { ++fired; });
    watcher.reset();
    other.reset();
    Deliver();
    EXPECT_EQ(fired, 2);
}

using CommsRetire = PlacedBar;
using UserDisconnect = PlacedBar;

TEST_F(CommsRetire, RetiredObjectIsSilentAndStopsItsTick)
{
    comms.StartTicks();
    ASSERT_TRUE(comms.TickRunning());
    int retiredSignals = 0;
    QObject::connect(&comms, &CCommsBase::retired, [&] { ++retiredSignals; });

    comms.Retire();
    comms.Retire();
    EXPECT_EQ(retiredSignals, 1);
    EXPECT_TRUE(comms.IsRetired());
    EXPECT_FALSE(comms.TickRunning());
    // Its successor speaks for the link: whatever the old object still does is heard by no one.
    comms.Unit(DEVICE_TYPE_B, COMMSMODE_CONNECTED);
    comms.Disconnect();
    comms.InRange();
    EXPECT_TRUE(Deliver().empty());
}

TEST_F(CommsRetire, ModalStepsAreCounted)
{
    EXPECT_FALSE(comms.InModalStep());
    {
        const CCommsBase::ModalStep outer(comms);
        const CCommsBase::ModalStep inner(comms);
        EXPECT_TRUE(comms.InModalStep());
    }
    EXPECT_FALSE(comms.InModalStep());
}

TEST_F(UserDisconnect, HoldsTheLinkUntilTheUserConnectsOrTheUnitStaysSilent)
{
    comms.SetAutoConnect(true);
    comms.Unit(DEVICE_TYPE_B, COMMSMODE_CONNECTED);

    ASSERT_TRUE(comms.UserDisconnect());
    EXPECT_EQ(comms.disconnects, 1);
    EXPECT_TRUE(comms.IsHeldDisconnected());
    EXPECT_FALSE(comms.IsAutoConnect()); // a unit in range is not connected again by itself
    EXPECT_EQ(comms.ConnectButton()->text(), QStringLiteral("Connect"));
    comms.InRange();
    EXPECT_TRUE(comms.ConnectButton()->isEnabled());

    // The unit keeps answering: the hold stays.
    for (int i = 0; i < 3 * CCommsBase::kHoldReleasePolls; ++i)
        comms.Poll(true);
    EXPECT_TRUE(comms.IsHeldDisconnected());
    // Silent polls short of the limit, then an answer: still held.
    for (int i = 0; i + 1 < CCommsBase::kHoldReleasePolls; ++i)
        comms.Poll(false);
    comms.Poll(true);
    EXPECT_TRUE(comms.IsHeldDisconnected());

    // The user connects: the hold ends.
    ASSERT_TRUE(comms.UserConnect());
    EXPECT_FALSE(comms.IsHeldDisconnected());
    EXPECT_TRUE(comms.IsAutoConnect());

    // Held again, then the unit taken away: the limit of silent polls lifts the hold.
    comms.UserDisconnect();
    for (int i = 0; i < CCommsBase::kHoldReleasePolls; ++i)
        comms.Poll(false);
    EXPECT_FALSE(comms.IsHeldDisconnected());
    EXPECT_FALSE(comms.IsInRange());
    EXPECT_EQ(comms.ConnectButton()->text(), QStringLiteral("Auto Connect"));

    // The program's own disconnects hold nothing.
    comms.Unit(DEVICE_TYPE_B, COMMSMODE_CONNECTED);
    comms.Disconnect();
    EXPECT_FALSE(comms.IsHeldDisconnected());
}
