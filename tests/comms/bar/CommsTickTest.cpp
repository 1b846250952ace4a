// The tick machine: resend limits, the listening poll, the keep-alive cycle, port retries, the
// step dispatch, and a tick that must not run inside itself.
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "platform/Profile.h"
#include "tests/comms/bar/CommsTestKit.h"

using namespace comms;

TEST(CommsTick, ResendLimitsCountTicks)
{
    struct Case
    {
        int mode;
        int limit;
    } cases[] = {{COMMSMODE_READ_PARAMS, 100},
                 {COMMSMODE_DOWNLOAD, 100},
                 {COMMSMODE_READ_FACTORY_CAL, 100},
                 {COMMSMODE_IDENTIFYING, 50}};
    for (const auto& c : cases) {
        TestComms bar;
        bar.resendLimit = 1000;
        bar.ForceMode(c.mode);
        for (int tick = 1; tick < c.limit; ++tick)
            bar.OnTick();
        EXPECT_EQ(bar.sendCommands, 0) << c.mode;
        bar.OnTick();
        EXPECT_EQ(bar.sendCommands, 1) << c.mode;
        EXPECT_EQ(bar.TicksSinceCommand(), 0);
        for (int tick = 0; tick < c.limit; ++tick)
            bar.OnTick();
        EXPECT_EQ(bar.sendCommands, 2) << c.mode;
    }
}

TEST(CommsTick, NoResendsWhileListeningOrConnected)
{
    for (int mode : {COMMSMODE_LISTENING, COMMSMODE_CONNECTED, COMMSMODE_INACTIVE}) {
        TestComms bar;
        bar.ForceMode(mode);
        for (int tick = 0; tick < 300; ++tick)
            bar.OnTick();
        EXPECT_EQ(bar.sendCommands, 0) << mode;
    }
}

TEST(CommsTick, ListeningPollsEveryTwentyTicks)
{
    TestComms bar;
    bar.ForceMode(COMMSMODE_LISTENING);
    for (int tick = 1; tick <= 100; ++tick) {
        bar.OnTick();
        EXPECT_EQ(bar.polls, tick / 20) << tick;
    }
    EXPECT_EQ(bar.readPortCalls, 100);
}

TEST(CommsTick, KeepAliveLeavesAtTwoHundredAndIsJudgedAtTwoFiftyOne)
{
    TestComms bar;
    bar.ForceMode(COMMSMODE_CONNECTED);
    for (int tick = 1; tick <= 199; ++tick)
        bar.OnTick();
    EXPECT_EQ(bar.keepAliveSent, 0);
    bar.OnTick(); // 200
    EXPECT_EQ(bar.keepAliveSent, 1);
    for (int tick = 201; tick <= 250; ++tick)
        bar.OnTick();
    EXPECT_EQ(bar.keepAliveChecked, 0);
    bar.OnTick(); // 251
    EXPECT_EQ(bar.keepAliveChecked, 1);
    EXPECT_EQ(bar.ListenTicks(), 0);
    // The next cycle is 251 ticks long too.
    for (int tick = 1; tick <= 251; ++tick)
        bar.OnTick();
    EXPECT_EQ(bar.keepAliveSent, 2);
    EXPECT_EQ(bar.keepAliveChecked, 2);
}

TEST(CommsTick, ListenCounterRestsOutsideListeningAndConnected)
{
    TestComms bar;
    bar.ForceMode(COMMSMODE_CONNECTED);
    for (int tick = 0; tick < 10; ++tick)
        bar.OnTick();
    EXPECT_EQ(bar.ListenTicks(), 10);
    bar.ForceMode(COMMSMODE_READ_CLOCK);
    bar.OnTick();
    EXPECT_EQ(bar.ListenTicks(), 0);
}

TEST(CommsTick, APortThatWillNotOpenIsTriedAboutOnceASecond)
{
    Profile::WriteInt("Communications", "TypeA COM: Port", 7);
    for (int mode : {COMMSMODE_INACTIVE, COMMSMODE_PORT_ERROR}) {
        TestComms bar;
        bar.ForceMode(mode); // the fake's port never opens: the mode stays
        bar.OnTick();
        EXPECT_EQ(bar.reopened, 1) << mode; // at once on the first tick without a port
        EXPECT_EQ(bar.lastReopenPort, 7);
        for (int tick = 1; tick < 200; ++tick) // two seconds of ticks in all
            bar.OnTick();
        EXPECT_GE(bar.reopened, 2) << mode;
        EXPECT_LE(bar.reopened, 3) << mode;
        EXPECT_EQ(bar.readPortCalls, 0);
    }
}

TEST(CommsTick, TheRetriedPortFollowsTheProfile)
{
    Profile::DeleteEntry("Communications", "TypeA COM: Port");
    TestComms bar;
    bar.ForceMode(COMMSMODE_PORT_ERROR);
    bar.OnTick();
    EXPECT_EQ(bar.lastReopenPort, 1);
    Profile::WriteInt("Communications", "TypeA COM: Port", 4);
    for (int tick = 0; tick < CCommsBase::kReopenTicks; ++tick)
        bar.OnTick();
    EXPECT_EQ(bar.reopened, 2);
    EXPECT_EQ(bar.lastReopenPort, 4);
    // A port that opens and is lost again is tried at once.
    bar.ForceMode(COMMSMODE_LISTENING);
    bar.OnTick();
    bar.ForceMode(COMMSMODE_PORT_ERROR);
    bar.OnTick();
    EXPECT_EQ(bar.reopened, 3);
    Profile::DeleteEntry("Communications", "TypeA COM: Port");
}

TEST(CommsTick, StepRunsForItsMode)
{
    TestComms bar;
    bar.ForceMode(COMMSMODE_READ_PARAMS);
    bar.OnTick();
    EXPECT_EQ(bar.readSteps, 1);
    bar.ForceMode(COMMSMODE_IDENTIFYING);
    bar.OnTick();
    EXPECT_EQ(bar.identifySteps, 1);
    EXPECT_EQ(bar.readSteps, 1);
}

TEST(CommsTick, ATickInsideATickIsDropped)
{
    // A step that shows a message box runs a nested event loop, where the timer keeps firing.
    TestComms bar;
    bar.ForceMode(COMMSMODE_READ_PARAMS);
    int nested = 0;
    bar.onReadStep = [&] {
        if (++nested == 1)
            for (int i = 0; i < 5; ++i)
                bar.OnTick();
    };
    bar.OnTick();
    EXPECT_EQ(bar.readSteps, 1);
    bar.OnTick(); // after the outer tick has ended, ticks run again
    EXPECT_EQ(bar.readSteps, 2);
}

TEST(CommsTick, TheTimerDrivesTheTick)
{
    TestComms bar;
    bar.ForceMode(COMMSMODE_LISTENING);
    bar.RunTimer();
    QElapsedTimer guard; // only against a hung test
    guard.start();
    while (bar.readPortCalls < 3 && guard.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    bar.HaltTimer();
    EXPECT_GE(bar.readPortCalls, 3);
}

TEST(CommsTick, ReceiveBufferHoldsFiveThousandBytes)
{
    TestComms bar;
    EXPECT_TRUE(bar.Receive(QByteArray(4990, 'a')));
    EXPECT_FALSE(bar.Receive(QByteArray(20, 'b')));
    EXPECT_EQ(bar.ReceivedCount(), CCommsBase::kReceiveBufferSize);
    bar.NoComms(false); // clears the receive count
    EXPECT_EQ(bar.ReceivedCount(), 0);
}
