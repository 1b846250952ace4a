// The lives of log workers: runs that cannot be read, workers that outlast the entry point's wait,
// and workers told to stop when the program closes.
#include <atomic>
#include <stdexcept>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include "data/logs/Log.h"
#include "data/logs/LogWorkers.h"
#include "platform/ScriptedPrompt.h"
#include "tests/data/logs/MessageRecorder.h"

namespace {

using namespace std::chrono_literals;

LogPtr MakeLog()
{
    return LogPtr(new Log(QStringLiteral("Unit"), QStringLiteral("/tmp/x.qel"), 0));
}

ImagePtr Bytes(qsizetype size)
{
    return ImagePtr(new QByteArray(size, '\0'));
}

// Runs of a log, each a good run or one whose parse throws, cut by a worker the way the family
// workers cut theirs.
const char* g_runs = "";

int RunsWorker(const LogPtr& log)
{
    const QString source = log->GetSourceName();
    int number = 1;
    for (const char* run = g_runs; *run; ++run) {
        SessionPtr session(new Session(number, source, 0));
        if (!log->ParseRun([&] {
                if (*run == 'x')
                    throw std::out_of_range("a record past the end of the run");
                return *run == 'g'; // 'f': parses to nothing
            }))
            continue;
        log->KeepParsedSession(session, number, source);
        ++number;
    }
    log->EndOfRuns(number - 1, false);
    return 0;
}

std::atomic<bool> g_release{false};
std::atomic<bool> g_running{false};
std::atomic<int> g_sessionsParsed{0};

// Goes through "sessions" until told to stop (or released, or a long while has passed).
int LongWorker(const LogPtr& log)
{
    g_running = true;
    for (int session = 0; session < 20000 && !g_release && !log->StopRequested(); ++session) {
        ++g_sessionsParsed;
        std::this_thread::sleep_for(1ms);
    }
    log->PostMessage(msg::LogSessionProcessed, 99);
    return 0;
}

std::atomic<int> g_questionRan{0};
std::atomic<bool> g_questionAnswered{true};

// Asks a question after the entry point's wait has ended.
int LateQuestionWorker(const LogPtr& log)
{
    g_running = true;
    while (!g_release && !log->StopRequested())
        std::this_thread::sleep_for(1ms);
    Prompt::Answer answer = Prompt::Answer::No; // the silent prompt's answer
    g_questionAnswered = log->RunOnUserThread([&] {
        ++g_questionRan;
        answer = Prompt::current().yesNo(QStringLiteral("Keep the faulty sessions?"));
    });
    return answer == Prompt::Answer::No ? 0 : 1;
}

// Keeps one session, then waits (up to 5 s) until the listener has heard of it before it goes on.
std::atomic<bool> g_heard{false};

int KeepThenWaitWorker(const LogPtr& log)
{
    SessionPtr session(new Session(1, log->GetSourceName(), 0));
    session->SetUserMessage(QStringLiteral("Bump test due"));
    log->KeepParsedSession(session, 1, log->GetSourceName());
    for (int i = 0; i < 5000 && !g_heard; ++i)
        std::this_thread::sleep_for(1ms);
    log->EndOfRuns(1, false);
    return 0;
}

// Looks at the log the moment "Log Session Processed" arrives, as a selector or comms bar would.
class LookingRecorder : public MessageRecorder
{
public:
    LogPtr log;
    int sessionsSeen = -1;
    QString parentSeen;
    QString noteSeen;

    LPARAM_T onRegisteredMessage(const RegisteredMessage& m) override
    {
        if (m.id == msg::LogSessionProcessed && log) {
            sessionsSeen = log->GetSessionCount();
            if (sessionsSeen >= int(m.wParam)) {
                parentSeen = log->GetSession(int(m.wParam))->GetParentLogFile();
                noteSeen = log->GetSession(int(m.wParam))->GetUserMessage();
            }
            g_heard = true;
        }
        return MessageRecorder::onRegisteredMessage(m);
    }
};

void WaitFor(const std::atomic<bool>& flag)
{
    for (int i = 0; i < 5000 && !flag; ++i)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(flag);
}

// Runs the event loop until every worker has ended, for up to 10 s by the clock (a count of passes
// ends far sooner when the loop has nothing to do and the worker thread waits for a processor).
void PumpUntilNoWorkerRuns()
{
    QElapsedTimer waited;
    waited.start();
    while (LogWorkers::RunningCount() > 0 && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        std::this_thread::sleep_for(1ms);
    }
}

} // namespace

TEST(LogWorkerLifetime, ARunThatThrowsIsReportedAndTheOthersAreKept)
{
    struct Case
    {
        const char* runs;
        QStringList messages;
        int sessions;
        QStringList boxes;
    } cases[] = {
        {"gxg", {"Processed 1", "Processed 2", "Finished"}, 2, {"1 sessions could not be read"}},
        {"xgxfg", {"Processed 1", "Processed 2", "Finished"}, 2, {"2 sessions could not be read"}},
        {"gfg", {"Processed 1", "Processed 2", "Finished"}, 2, {}},
        // Nothing could be read: the log failed, as a corrupt one.
        {"xx", {"Failed 2"}, 0, {"2 sessions could not be read"}},
        {"f", {"Failed 1"}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runs);
        ScriptedPrompt prompt;
        MessageRecorder rec;
        g_runs = c.runs;
        LogPtr log = MakeLog();
        ASSERT_TRUE(log->StartWorker(&rec, Bytes(10), &RunsWorker));
        EXPECT_EQ(rec.Drain(), c.messages);
        EXPECT_EQ(log->GetSessionCount(), c.sessions);
        QStringList boxes;
        for (const auto& call : prompt.calls())
            boxes << call.text;
        EXPECT_EQ(boxes, c.boxes);
    }
}

TEST(LogWorkerLifetime, AWorkerThatOutlastsTheWaitStaysTrackedAndIsStoppedAtExit)
{
    g_release = false;
    g_running = false;
    g_sessionsParsed = 0;
    MessageRecorder rec;
    LogPtr log = MakeLog();
    ASSERT_TRUE(log->StartWorker(&rec, Bytes(10), &LongWorker, 0ms)); // the wait runs out at once
    WaitFor(g_running);
    EXPECT_EQ(LogWorkers::RunningCount(), 1);

    // The program closes: the worker leaves at its next check between sessions and is joined.
    EXPECT_TRUE(LogWorkers::StopAll(5000ms));
    EXPECT_EQ(LogWorkers::RunningCount(), 0);
    EXPECT_TRUE(log->StopRequested());
    EXPECT_LT(g_sessionsParsed, 20000);
    // What it posted after it was told to stop reaches nobody.
    EXPECT_EQ(rec.Drain(), QStringList{});
}

TEST(LogWorkerLifetime, AQuestionNoEventLoopWillAnswerGetsTheSilentAnswer)
{
    ScriptedPrompt prompt;
    prompt.queueAnswer(Prompt::Answer::Yes);
    g_release = false;
    g_running = false;
    g_questionRan = 0;
    g_questionAnswered = true;
    MessageRecorder rec;
    LogPtr log = MakeLog();
    ASSERT_TRUE(log->StartWorker(&rec, Bytes(10), &LateQuestionWorker, 0ms));
    WaitFor(g_running);
    // The user-interface thread does not go back to its event loop: the program is closing.
    EXPECT_TRUE(LogWorkers::StopAll(5000ms));
    EXPECT_FALSE(g_questionAnswered);
    EXPECT_EQ(g_questionRan, 0); // not shown, on no thread
    EXPECT_TRUE(prompt.calls().empty());
    QCoreApplication::processEvents(); // a late hand-over of the question finds nothing to run
    EXPECT_EQ(g_questionRan, 0);
}

TEST(LogWorkerLifetime, AQuestionAfterTheWaitIsStillAnsweredByTheEventLoop)
{
    ScriptedPrompt prompt;
    prompt.queueAnswer(Prompt::Answer::Yes);
    g_release = false;
    g_running = false;
    g_questionRan = 0;
    g_questionAnswered = false;
    MessageRecorder rec;
    LogPtr log = MakeLog();
    ASSERT_TRUE(log->StartWorker(&rec, Bytes(10), &LateQuestionWorker, 0ms));
    WaitFor(g_running);
    g_release = true;
    PumpUntilNoWorkerRuns();
    EXPECT_EQ(LogWorkers::RunningCount(), 0);
    EXPECT_TRUE(g_questionAnswered);
    EXPECT_EQ(g_questionRan, 1);
    ASSERT_EQ(prompt.calls().size(), 1u);
}

TEST(LogWorkerLifetime, AListenerHearsOfASessionOnlyOnceItIsFinished)
{
    g_heard = false;
    LookingRecorder rec;
    LogPtr log = MakeLog();
    rec.log = log;
    ASSERT_TRUE(log->StartWorker(&rec, Bytes(10), &KeepThenWaitWorker, 0ms)); // messages flow at once
    PumpUntilNoWorkerRuns();
    EXPECT_EQ(LogWorkers::RunningCount(), 0);
    EXPECT_TRUE(g_heard);
    EXPECT_EQ(rec.sessionsSeen, 1);
    EXPECT_EQ(rec.parentSeen, QStringLiteral("/tmp/x.qel"));
    EXPECT_EQ(rec.noteSeen, QStringLiteral("Bump test due"));
}
