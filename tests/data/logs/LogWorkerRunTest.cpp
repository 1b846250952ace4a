// The hand-over between a log worker and the user-interface thread.
#include <atomic>
#include <thread>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <gtest/gtest.h>

#include "data/logs/LogWorkerRun.h"

TEST(LogWorkerRun, AWaitThatBeginsAfterTheWorkerEndedReturnsAtOnce)
{
    LogWorkerRunPtr run(new LogWorkerRun);
    std::thread([run] { run->Finish(); }).join();
    EXPECT_TRUE(run->WaitForFinish(std::chrono::milliseconds(0)));
}

TEST(LogWorkerRun, AQuestionAskedAfterTheWaitEndedIsRunByTheEventLoop)
{
    LogWorkerRunPtr run(new LogWorkerRun);
    std::atomic<bool> release{false};
    std::atomic<bool> answeredOnUserThread{false};
    std::thread worker([&, run] {
        while (!release)
            std::this_thread::yield();
        const bool ok = run->RunOnUserThread([&] {
            answeredOnUserThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        });
        EXPECT_TRUE(ok);
        run->Finish();
    });
    // The entry point's wait gives up before the worker asks.
    EXPECT_FALSE(run->WaitForFinish(std::chrono::milliseconds(0)));
    release = true;
    // The user-interface thread goes back to its event loop, which answers the question.
    while (!run->IsFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_TRUE(answeredOnUserThread);
}

TEST(LogWorkerRun, ATaskThatThrowsIsReportedToTheWorker)
{
    LogWorkerRunPtr run(new LogWorkerRun);
    bool ok = true;
    std::thread worker([&, run] {
        ok = run->RunOnUserThread([] { throw std::runtime_error("no"); });
        run->Finish();
    });
    EXPECT_TRUE(run->WaitForFinish(std::chrono::seconds(30)));
    worker.join();
    EXPECT_FALSE(ok);
}
