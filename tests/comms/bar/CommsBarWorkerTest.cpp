// A comms bar destroyed while a log worker posts to it: the worker never touches the bar, so nothing
// reaches a bar whose destruction has begun, and what comes later is dropped.
#include <atomic>
#include <thread>

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "data/logs/Log.h"
#include "tests/comms/bar/CommsTestKit.h"

namespace {

// A bar whose destruction, once begun, waits until a worker has posted to it: the moment at which
// a worker that read the bar's guard on its own thread would still find it set and post to a bar
// about to be freed. Whatever was posted to it by then is delivered before it goes.
class DyingBar : public TestComms
{
public:
    explicit DyingBar(QStringList& heard) : m_heard(heard) {}
    ~DyingBar() override
    {
        m_dying = true;
        if (whileDying)
            whileDying();
        QCoreApplication::sendPostedEvents(this);
    }
    LPARAM_T onRegisteredMessage(const RegisteredMessage& m) override
    {
        if (m_dying)
            m_heard << RegisteredMessageName(m.id);
        return 0;
    }
    std::function<void()> whileDying;

private:
    QStringList& m_heard;
    bool m_dying = false;
};

int EndsAtOnce(const LogPtr&)
{
    return 0;
}

} // namespace

TEST(CommsBarWorker, ABarDestroyedWhileAWorkerPostsHearsNothing)
{
    struct Case
    {
        const char* what;
        void (*post)(const LogPtr& log);
    } cases[] = {
        {"a session message", [](const LogPtr& log) { log->PostMessage(msg::LogSessionAdded, 3); }},
        {"the end of the parse", [](const LogPtr& log) { log->PostFinished(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList heard;
        auto* bar = new DyingBar(heard);
        LogPtr log(new Log(QStringLiteral("Unit"), QStringLiteral("/tmp/x.qel"), 0));
        bar->SetLog(log);
        ASSERT_TRUE(log->StartWorker(bar, boost::make_shared<QByteArray>(10, '\0'), &EndsAtOnce));
        Deliver();

        std::atomic<bool> dying{false};
        std::atomic<bool> posted{false};
        std::thread worker([&] {
            while (!dying)
                std::this_thread::yield();
            c.post(log);
            posted = true;
        });
        bar->whileDying = [&] {
            dying = true;
            while (!posted)
                std::this_thread::yield();
        };
        delete bar; // as the main frame does when it builds another comms object
        worker.join();
        Deliver(); // the hand-over finds the bar gone
        EXPECT_TRUE(heard.isEmpty()) << heard.join(QStringLiteral(", ")).toStdString();
    }
}
