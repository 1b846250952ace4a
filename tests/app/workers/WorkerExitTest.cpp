// The application closing while a log worker parses, and while one waits on a question: the process
// ends cleanly and at once, the worker stopped and joined, and no box shown from a worker's thread.
#include <QProcess>
#include <gtest/gtest.h>

TEST(WorkerExit, TheProgramClosesCleanlyWhileAWorkerRuns)
{
    struct Case
    {
        const char* mode;
        QByteArray output;
    } cases[] = {
        {"parsing", "worker stopped\n"},
        {"question", "worker stopped\nquestion not shown\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        QProcess child;
        child.start(QStringLiteral(WORKER_EXIT_CHILD), {QString::fromLatin1(c.mode)});
        ASSERT_TRUE(child.waitForStarted(10000));
        const bool ended = child.waitForFinished(30000); // the exit wait is 5 s at most
        if (!ended)
            child.kill();
        ASSERT_TRUE(ended) << "the program hung at exit";
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        EXPECT_EQ(child.readAllStandardOutput(), c.output);
    }
}
