#include "data/logs/LogWorkers.h"

#include <condition_variable>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>

#include <QCoreApplication>

namespace LogWorkers {
namespace {

struct Worker
{
    LogWorkerRunPtr run;
    std::thread thread;
    bool done = false;
};

struct Registry
{
    std::mutex mutex;
    std::condition_variable changed;
    std::list<Worker> workers;
    bool exitHookAdded = false;
};

// Never destroyed: a worker that outlasts the exit wait keeps its thread object, and a joinable
// std::thread must not be destroyed.
Registry& registry()
{
    static Registry* r = new Registry;
    return *r;
}

// Joins and drops the workers whose body has returned. Called with the registry's mutex held; a
// done worker no longer needs the mutex, so the join cannot wait on it.
void reap(Registry& r)
{
    for (auto it = r.workers.begin(); it != r.workers.end();) {
        if (it->done) {
            if (it->thread.joinable())
                it->thread.join();
            it = r.workers.erase(it);
        } else {
            ++it;
        }
    }
}

// The application object's destruction: the last moment to stop the workers before it is gone.
void stopAtExit()
{
    StopAll(ExitWait);
}

} // namespace

bool Start(const LogWorkerRunPtr& run, std::function<void()> body)
{
    if (!run)
        return false;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    reap(r);
    if (!r.exitHookAdded && QCoreApplication::instance()) {
        qAddPostRoutine(&stopAtExit);
        r.exitHookAdded = true;
    }
    Worker& worker = r.workers.emplace_back();
    worker.run = run;
    Worker* const self = &worker; // list elements keep their address
    try {
        worker.thread = std::thread([&r, self, run, body = std::move(body)]() mutable {
            try {
                body();
            } catch (...) {
                // The body reports its own failures; nothing may escape the thread.
            }
            body = nullptr; // what the body holds (the Log) goes on this thread, before the run ends
            run->Finish();
            {
                std::lock_guard done(r.mutex);
                self->done = true;
            }
            r.changed.notify_all();
        });
    } catch (const std::system_error&) {
        r.workers.pop_back();
        return false;
    }
    return true;
}

int RunningCount()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    int running = 0;
    for (const Worker& w : r.workers)
        running += w.done ? 0 : 1;
    return running;
}

bool StopAll(std::chrono::milliseconds timeout)
{
    Registry& r = registry();
    std::unique_lock lock(r.mutex);
    for (Worker& w : r.workers)
        w.run->RequestStop();
    const auto allDone = [&] {
        for (const Worker& w : r.workers)
            if (!w.done)
                return false;
        return true;
    };
    const bool stopped = r.changed.wait_for(lock, timeout, allDone);
    reap(r);
    return stopped;
}

} // namespace LogWorkers
