// The serial comms' text commands over a real pseudo-terminal against a simulated Type D unit: the
// bytes each command puts on the wire, the reply values, the answers to the requester, the texts
// refused, a short reply asked for again and a silent unit timing out.
#include <gtest/gtest.h>

#include "tests/comms/serial/SerialOverPtyFixture.h"

using namespace comms;

namespace {

class TextCommands : public SerialOverPty
{
protected:
    void StartTypeD()
    {
        Start(Family::TypeBCD, kModelCodeTypeD);
        FindAndConnect();
        ASSERT_EQ(comms->GetDeviceTypeName(), QStringLiteral("Type D"));
    }
    // The '#' commands the unit took after the identification.
    QStringList CommandsSince(int first) const
    {
        QStringList out;
        const QList<QByteArray> all = unit->Commands();
        for (qsizetype i = first; i < all.size(); ++i)
            out << QString::fromLatin1(all[i]);
        return out;
    }
};

} // namespace

TEST_F(TextCommands, QueriesAndWritesGoOutOneCommandEachAndAnswerOnce)
{
    StartTypeD();
    unit->SetRegister(1, 5);
    unit->SetRegister(306, 0xE8);
    unit->SetRegister(307, 0x03);
    unit->SetRegister(302, 0x80);
    const int before = int(unit->Commands().size());

    auto reply = boost::make_shared<QByteArray>("stale");
    ASSERT_TRUE(comms->QueryCommand(&requester, "#1?\r\n#306?\r\n#307?\r\n#302?", reply));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(*reply, QByteArray("\x05\xE8\x03\x80", 4)); // one byte per query, in order
    EXPECT_EQ(CommandsSince(before), QStringList({"#1?", "#306?", "#307?", "#302?"}));
    EXPECT_FALSE(sim->Received().contains("\r\n")); // the line ends are the text's, not the wire's

    // Writes, a negative value among them (a signed character code); the final CR LF ends the text.
    const int writes = int(unit->Commands().size());
    ASSERT_TRUE(comms->WriteCommand(&requester, "#42#80$\r\n#43#-23$\r\n#44#0$\r\n"));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(CommandsSince(writes), QStringList({"#42#80$", "#43#-23$", "#44#0$"}));
    EXPECT_EQ(unit->Register(42), 80);
    EXPECT_EQ(unit->Register(43), 0xE9);
    EXPECT_EQ(unit->Register(44), 0);
    EXPECT_EQ(AnswersToRequester(), std::vector<Heard>(2, H("req", "Comms Finished")));
}

TEST_F(TextCommands, TextOutsideTheGrammarIsRefusedWithNothingSentOrPosted)
{
    StartTypeD();
    const QByteArray sentBefore = sim->Received();
    const char* const refused[] = {
        "",               // no command
        "\r\n",           // only a line end
        "FLT#42#1$",      // a label is no command
        "#1?\n#2?",       // a bare LF
        "#1?\r\n\r\n#2?", // an empty command between two
        "#42#1",          // no terminator
        "#4a?",           // not a number
        "#1#2#3$",        // three fields
        "#123456?",       // six digits
        "#-42#1$",        // a negative parameter
        "#1?;",           // trailing bytes
    };
    auto reply = boost::make_shared<QByteArray>();
    for (const char* text : refused) {
        EXPECT_FALSE(comms->QueryCommand(&requester, text, reply)) << text;
        EXPECT_FALSE(comms->WriteCommand(&requester, text)) << text;
    }
    EXPECT_FALSE(comms->QueryCommand(&requester, "#1?", nullptr)); // no reply array
    EXPECT_TRUE(Idle());
    RunUntil([] { return false; }, 1);
    EXPECT_TRUE(AnswersToRequester().empty());
    EXPECT_EQ(CommandsIn(sim->Received().mid(sentBefore.size())).filter(QStringLiteral("#")), QStringList());

    // A request while another runs is refused too.
    ASSERT_TRUE(comms->QueryCommand(&requester, "#1?", reply));
    EXPECT_FALSE(comms->WriteCommand(&requester, "#42#1$"));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(AnswersToRequester(), std::vector<Heard>({H("req", "Comms Finished")}));
}

TEST_F(TextCommands, TypeAWriteFormReachesATypeAUnit)
{
    Start(Family::TypeA);
    FindAndConnect();
    ASSERT_TRUE(comms->WriteCommand(&requester, "#7#212!\r\n#0#213!"));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(unit->Register(212), 7);
    EXPECT_EQ(unit->Register(213), 0);
    auto reply = boost::make_shared<QByteArray>();
    ASSERT_TRUE(comms->QueryCommand(&requester, "#212?", reply));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(*reply, QByteArray(1, 7));
}

TEST_F(TextCommands, AShortReplyIsAskedForAgain)
{
    StartTypeD();
    unit->SetRegister(306, 200);
    // The first answer loses its value digits: it ends with 'z' but is too short to hold a value.
    sim->InjectFault(sim->RepliesDue(), SimFault::drop(9, 3));
    auto reply = boost::make_shared<QByteArray>();
    ASSERT_TRUE(comms->QueryCommand(&requester, "#306?", reply));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(*reply, QByteArray(1, char(200)));
    EXPECT_EQ(unit->Commands().count(QByteArray("#306?")), 2); // the command and one resend
    EXPECT_EQ(AnswersToRequester(), std::vector<Heard>({H("req", "Comms Finished")}));
}

TEST_F(TextCommands, ASilentUnitTimesOutWithCommsFailed)
{
    StartTypeD();
    sim->SetSilent(true);
    const qsizetype before = sim->Received().size();
    auto reply = boost::make_shared<QByteArray>();
    ASSERT_TRUE(comms->QueryCommand(&requester, "#1?\r\n#2?", reply));
    ASSERT_TRUE(RunUntil([&] { return !comms->IsRequestRunning(); }, 30));
    EXPECT_EQ(AnswersToRequester(), std::vector<Heard>({H("req", "Comms Failed", kFailCancelled)}));
    ASSERT_FALSE(prompt.calls().empty());
    EXPECT_EQ(prompt.calls().back().text, QStringLiteral("Communications Time Out"));
    EXPECT_TRUE(reply->isEmpty());
    // The first query and its six resends; the second never went out. The simulator's thread may
    // still be reading the last of them.
    const auto sent = [&] { return CommandsIn(sim->Received().mid(before)); };
    RunUntil([&] { return sent().count(QStringLiteral("#1?")) >= 7; }, 5);
    EXPECT_EQ(sent().count(QStringLiteral("#1?")), 7);
    EXPECT_EQ(sent().count(QStringLiteral("#2?")), 0);
}
