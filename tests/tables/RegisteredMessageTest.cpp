#include <atomic>
#include <thread>

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <gtest/gtest.h>

#include "platform/RegisteredMessage.h"
#include "tables/AppMessages.h"

namespace {

class Recorder : public QObject, public MessageReceiver
{
public:
    std::vector<RegisteredMessage> received;
    QThread* deliveredOn = nullptr;
    LPARAM_T onRegisteredMessage(const RegisteredMessage& m) override
    {
        received.push_back(m);
        deliveredOn = QThread::currentThread();
        return LPARAM_T(m.wParam) + 1;
    }

protected:
    void customEvent(QEvent* e) override
    {
        if (!dispatchRegistered(e))
            QObject::customEvent(e);
    }
};

} // namespace

TEST(RegisteredMessage, SameTextSameNumberDifferentTextDifferentNumber)
{
    const auto atRunTime = RegisterMessage(QStringLiteral("Comms Finished"));
    EXPECT_EQ(atRunTime, msg::CommsFinished);
    EXPECT_GE(atRunTime, 0xC000u);
    EXPECT_NE(msg::QuorelInRangeOnStartUp, msg::QuorelInRange);
    EXPECT_NE(RegisterMessage(QStringLiteral("comms finished")), msg::CommsFinished)
        << "names are case-sensitive";
    EXPECT_EQ(RegisteredMessageName(msg::QuorelInRangeOnStartUp),
              QStringLiteral("Quorel in Range On StartUp"));
    EXPECT_TRUE(RegisteredMessageName(1).isEmpty());
}

TEST(RegisteredMessage, ConcurrentRegistrationAgrees)
{
    std::vector<std::uint32_t> ids(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&ids, i] { ids[i] = RegisterMessage(QStringLiteral("Concurrent Name")); });
    for (auto& t : threads)
        t.join();
    for (auto id : ids)
        EXPECT_EQ(id, ids[0]);
}

TEST(RegisteredMessage, PostFromWorkerArrivesOnReceiverThreadWithPayload)
{
    Recorder r;
    auto payload = boost::make_shared<int>(42);
    std::thread worker([&] { PostRegisteredMessage(&r, msg::LogProcessFinished, 7, -3, payload); });
    worker.join();
    EXPECT_TRUE(r.received.empty()) << "a posted message waits for the receiver's event loop";
    QCoreApplication::sendPostedEvents(&r);
    ASSERT_EQ(r.received.size(), 1u);
    EXPECT_EQ(r.received[0].id, msg::LogProcessFinished);
    EXPECT_EQ(r.received[0].wParam, 7u);
    EXPECT_EQ(r.received[0].lParam, -3);
    EXPECT_EQ(*boost::static_pointer_cast<int>(r.received[0].payload), 42);
    EXPECT_EQ(r.deliveredOn, QThread::currentThread());
}

TEST(RegisteredMessage, SendOnSameThreadIsImmediateAndReturnsResult)
{
    Recorder r;
    EXPECT_EQ(SendRegisteredMessage(&r, msg::RangeProgress, 9, 0), 10);
    ASSERT_EQ(r.received.size(), 1u);
    EXPECT_FALSE(PostRegisteredMessage(nullptr, msg::RangeProgress));
}
