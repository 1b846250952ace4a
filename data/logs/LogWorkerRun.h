#pragma once
// One run of a log-parse worker, shared by the worker thread and the user-interface thread that
// started it: the worker's end, its stop flag, and the tasks (questions to the user) that the worker
// hands over to the user-interface thread.
//
// Thread rules:
// - The worker calls RunOnUserThread, StopRequested and (through LogWorkers) Finish. RunOnUserThread
//   blocks the worker until the task has run on the user-interface thread; it never blocks the
//   user-interface thread.
// - The starting entry point calls WaitForFinish on the user-interface thread. While it waits it runs
//   every handed-over task itself, so a worker that asks a question is answered during the wait
//   (no deadlock). A task handed over after the wait has ended is run by the user-interface thread's
//   event loop instead (a queued call on the application object); whichever comes first runs it.
// - When no event loop will answer (no application object, or the run has been told to stop because
//   the program is closing) a task is not run at all: the worker gets the silent answer (false, and
//   whatever answer it started from, which is the silent prompt's). A task is never run on the
//   worker's own thread.
// - RequestStop may be called from any thread; a task already running on the user-interface thread
//   is waited for, one not yet started is dropped.
// - The object lives as long as either side holds it (both hold a shared pointer), so the wait stays
//   valid when the thread ends before the wait begins.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

class LogWorkerRun : public boost::enable_shared_from_this<LogWorkerRun>
{
public:
    LogWorkerRun() = default;
    LogWorkerRun(const LogWorkerRun&) = delete;
    LogWorkerRun& operator=(const LogWorkerRun&) = delete;

    // Worker: the run is over (call exactly once, last).
    void Finish();
    bool IsFinished() const;

    // Asks the worker to stop at its next check between sessions; questions from now on are not
    // shown and get the silent answer.
    void RequestStop();
    bool StopRequested() const;

    // User-interface thread: waits until Finish or until `timeout` has passed, running handed-over
    // tasks meanwhile. True when the worker finished in time.
    bool WaitForFinish(std::chrono::milliseconds timeout);

    // Worker: runs `task` on the user-interface thread and returns when it has run. Called on the
    // user-interface thread it runs at once. An exception thrown by the task is caught on the
    // user-interface thread and reported back as false; a task that was not run (no event loop will
    // answer) gives false too.
    bool RunOnUserThread(const std::function<void()>& task);

    // User-interface thread: runs every task waiting; the number run.
    int RunPending();

private:
    struct Task
    {
        std::function<void()> work;
        bool started = false;
        bool done = false;
        bool ok = true;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<boost::shared_ptr<Task>> m_tasks;
    bool m_finished = false;
    bool m_stop = false;
};

using LogWorkerRunPtr = boost::shared_ptr<LogWorkerRun>;
