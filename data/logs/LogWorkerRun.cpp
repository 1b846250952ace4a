#include "data/logs/LogWorkerRun.h"

#include <algorithm>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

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

void LogWorkerRun::RequestStop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
}

bool LogWorkerRun::StopRequested() const
{
    std::lock_guard lock(m_mutex);
    return m_stop;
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
    QCoreApplication* const app = QCoreApplication::instance();
    if (app && app->thread() == QThread::currentThread()) {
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
        if (!app || m_stop)
            return false; // no event loop will answer: the silent answer
        m_tasks.push_back(task);
    }
    m_changed.notify_all();
    // In case the entry point's wait is already over: the event loop runs it.
    boost::shared_ptr<LogWorkerRun> self = shared_from_this();
    QMetaObject::invokeMethod(
        app, [self] { self->RunPending(); }, Qt::QueuedConnection);

    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return task->done || (m_stop && !task->started); });
    if (!task->done) {
        // Told to stop before the task began: it is dropped unrun.
        m_tasks.erase(std::remove(m_tasks.begin(), m_tasks.end(), task), m_tasks.end());
        return false;
    }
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
            task->started = true;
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
