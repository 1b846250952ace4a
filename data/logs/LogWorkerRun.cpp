#include "data/logs/LogWorkerRun.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace {

bool OnUserThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app == nullptr || app->thread() == QThread::currentThread();
}

} // namespace

void LogWorkerRun::Finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_changed.notify_all();
}

bool LogWorkerRun::IsFinished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}

bool LogWorkerRun::WaitForFinish(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait_until(lock, deadline, [&] { return m_finished || !m_tasks.empty(); });
            if (m_finished)
                return true;
            if (m_tasks.empty() && std::chrono::steady_clock::now() >= deadline)
                return false;
        }
        RunPending();
    }
}

bool LogWorkerRun::RunOnUserThread(const std::function<void()>& work)
{
    if (OnUserThread()) {
        try {
            work();
            return true;
        } catch (...) {
            return false;
        }
    }
    auto task = boost::shared_ptr<Task>(new Task{work});
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(task);
    }
    m_changed.notify_all();
    // In case the entry point's wait is already over: the event loop runs it.
    boost::shared_ptr<LogWorkerRun> self = shared_from_this();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [self] { self->RunPending(); }, Qt::QueuedConnection);

    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return task->done; });
    return task->ok;
}

int LogWorkerRun::RunPending()
{
    int ran = 0;
    for (;;) {
        boost::shared_ptr<Task> task;
        {
            std::lock_guard lock(m_mutex);
            if (m_tasks.empty())
                break;
            task = m_tasks.front();
            m_tasks.pop_front();
        }
        bool ok = true;
        try {
            task->work();
        } catch (...) {
            ok = false;
        }
        {
            std::lock_guard lock(m_mutex);
            task->ok = ok;
            task->done = true;
        }
        m_changed.notify_all();
        ++ran;
    }
    return ran;
}
