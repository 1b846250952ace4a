// The simulated instrument over a real pseudo-terminal: scripted exchanges, standing rules, a
// stateful responder, and each injected fault as the program side sees it.
#include <QSerialPort>
#include <gtest/gtest.h>

#include "tests/sim/FdStream.h"
#include "tests/sim/PtyPair.h"
#include "tests/sim/SimInstrument.h"

namespace {

constexpr int kGuardMs = 5000; // only against a hung test; nothing asserts speed

// Reads from the program side until `end` has arrived (or the guard passes); returns everything.
QByteArray readUntil(FdStream& port, const QByteArray& end)
{
    QByteArray got;
    while (!got.endsWith(end)) {
        const QByteArray part = port.Read(256, kGuardMs);
        if (part.isEmpty())
            break;
        got += part;
    }
    return got;
}

struct Rig
{
    PtyPair pty;
    SimInstrument unit{pty.masterFd()};
    FdStream port{pty.slaveFd()};
};

struct FaultCase
{
    const char* name;
    SimFault fault;
    QByteArray seen; // what the program side receives for the spoiled reply
    SimFault::Kind recorded;
};

class SimFaultTest : public ::testing::TestWithParam<FaultCase>
{
};

TEST_P(SimFaultTest, ProgramSideSeesTheSpoiledReply)
{
    const FaultCase& c = GetParam();
    Rig rig;
    ASSERT_TRUE(rig.pty.IsOpen()) << rig.pty.ErrorText().toStdString();
    rig.unit.Expect("#READ!", "ABCDEFGH");
    rig.unit.Expect("#NEXT!", "<END>");
    rig.unit.InjectFault(0, c.fault);
    rig.unit.Start();

    ASSERT_TRUE(rig.port.Write("#READ!"));
    ASSERT_TRUE(rig.unit.WaitForReceived(6));
    ASSERT_TRUE(rig.port.Write("#NEXT!"));
    // The second, clean reply marks where the spoiled one ended.
    EXPECT_EQ(readUntil(rig.port, "<END>"), c.seen + "<END>");

    const auto applied = rig.unit.FaultsApplied();
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].replyIndex, 0);
    EXPECT_EQ(applied[0].kind, c.recorded);
    EXPECT_TRUE(rig.unit.Unexpected().isEmpty());
}

using K = SimFault::Kind;
INSTANTIATE_TEST_SUITE_P(
    EachFault, SimFaultTest,
    ::testing::Values(FaultCase{"dropFirst", SimFault::drop(0), "BCDEFGH", K::Drop},
                      FaultCase{"dropMiddleThree", SimFault::drop(2, 3), "ABFGH", K::Drop},
                      FaultCase{"dropPastEnd", SimFault::drop(6, 10), "ABCDEF", K::Drop},
                      FaultCase{"corruptFirst", SimFault::corrupt(0, 0x20), "aBCDEFGH", K::Corrupt},
                      FaultCase{"corruptLast", SimFault::corrupt(7, 0xFF), QByteArray("ABCDEFG") + char(~'H'),
                                K::Corrupt},
                      FaultCase{"delayMiddle", SimFault::delay(4, 150), "ABCDEFGH", K::Delay},
                      FaultCase{"silence", SimFault::silence(), "", K::Silence}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimInstrument, ScriptRunsInOrderAndResynchronisesAfterNoise)
{
    Rig rig;
    rig.unit.Expect("?A", "1");
    rig.unit.Expect("?B", "2");
    rig.unit.Start();
    rig.port.Write("xx?A");
    EXPECT_EQ(rig.port.ReadExactly(1, kGuardMs), "1");
    // "?A" again is not the next exchange: dropped as unexpected, then "?B" answers.
    rig.port.Write("?A?B");
    EXPECT_EQ(rig.port.ReadExactly(1, kGuardMs), "2");
    EXPECT_TRUE(rig.unit.WaitForScriptDone());
    EXPECT_EQ(rig.unit.Unexpected(), "xx?A");
    EXPECT_EQ(rig.unit.Received(), "xx?A?A?B");
    EXPECT_EQ(rig.unit.RepliesDue(), 2);
}

TEST(SimInstrument, StandingRuleAnswersEveryPollBetweenScriptedExchanges)
{
    Rig rig;
    rig.unit.Always("P", "p");
    rig.unit.Expect("#ID?", "ID=7");
    rig.unit.Start();
    rig.port.Write("PP#ID?P");
    EXPECT_EQ(rig.port.ReadExactly(7, kGuardMs), "ppID=7p");
}

TEST(SimInstrument, ResponderKeepsItsOwnState)
{
    Rig rig;
    int counter = 0;
    // A unit that answers each complete "n;" with its running count.
    rig.unit.SetResponder([&counter](QByteArray& pending) -> std::optional<QByteArray> {
        const int end = int(pending.indexOf(';'));
        if (end < 0)
            return std::nullopt;
        pending.remove(0, end + 1);
        return QByteArray::number(++counter) + ',';
    });
    rig.unit.Start();
    rig.port.Write("n;n");
    EXPECT_EQ(rig.port.ReadExactly(2, kGuardMs), "1,");
    rig.port.Write(";n;");
    EXPECT_EQ(rig.port.ReadExactly(4, kGuardMs), "2,3,");
}

TEST(SimInstrument, SilentUnitAnswersNothingUntilItWakes)
{
    Rig rig;
    rig.unit.Always("P", "p");
    rig.unit.SetSilent(true);
    rig.unit.Start();
    rig.port.Write("PPP");
    ASSERT_TRUE(rig.unit.WaitForReceived(3));
    rig.unit.SetSilent(false);
    rig.port.Write("P");
    // Only the poll made after waking is answered.
    EXPECT_EQ(rig.port.ReadExactly(1, kGuardMs), "p");
    EXPECT_EQ(rig.unit.RepliesDue(), 1);
}

TEST(SimInstrument, UnaskedBytesReachTheProgram)
{
    Rig rig;
    rig.unit.Start();
    rig.unit.SendUnasked(QByteArray("\x06\x15", 2));
    EXPECT_EQ(rig.port.ReadExactly(2, kGuardMs), QByteArray("\x06\x15", 2));
}

TEST(SimInstrument, EveryByteValuePassesTheTerminalUnchanged)
{
    Rig rig;
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    rig.unit.Expect("\r\n\x11\x13", all);
    rig.unit.Start();
    rig.port.Write("\r\n\x11\x13");
    EXPECT_EQ(rig.port.ReadExactly(256, kGuardMs), all);
    EXPECT_TRUE(rig.unit.Unexpected().isEmpty());
}

TEST(SimInstrument, SerialPortOpensTheTerminalByPath)
{
    Rig rig;
    rig.unit.Expect("#000?", "OK");
    rig.unit.Start();
    QSerialPort port(rig.pty.slavePath());
    ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
    port.setBaudRate(QSerialPort::Baud9600);
    port.write("#000?");
    ASSERT_TRUE(port.waitForBytesWritten(kGuardMs));
    QByteArray got;
    while (got.size() < 2 && port.waitForReadyRead(kGuardMs))
        got += port.readAll();
    EXPECT_EQ(got, "OK");
}

} // namespace
