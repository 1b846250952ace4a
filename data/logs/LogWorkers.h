#pragma once
// The log-parse workers running in the process. Every worker thread is tracked from its start to its
// end, whether or not the entry point that started it is still waiting for it (Log::Launch waits a
// bounded time; a worker that outlasts that wait stays here, it is never detached and forgotten).
//
// Shut-down: before the application object is destroyed it calls StopAll. Each running worker's run
// is told to stop (LogWorkerRun::RequestStop): the workers leave at their next check between sessions,
// a question they ask from then on gets the silent answer without being shown, and nothing more they
// post is delivered. StopAll then joins them within a bounded wait. A worker still running when that
// wait runs out stays tracked (its thread object is never destroyed while it runs); it ends at its
// next check. The application object's destruction runs StopAll too, for programs that never call it.
//
// Thread rules: Start and StopAll on the user-interface thread; a worker thread marks itself done
// when its body has returned (finished threads are joined by the next Start or StopAll).

#include <chrono>
#include <functional>

#include "data/logs/LogWorkerRun.h"

namespace LogWorkers {

// The wait of StopAll at the application's exit.
inline constexpr std::chrono::milliseconds ExitWait{5000};

// Runs `body` on a new tracked thread, then finishes `run` (LogWorkerRun::Finish), however `body`
// ends. False when no thread could be made: nothing runs then.
bool Start(const LogWorkerRunPtr& run, std::function<void()> body);

// Workers started whose body has not returned yet.
int RunningCount();

// Tells every running worker to stop and waits at most `timeout` for all of them to end. True when
// none is left running.
bool StopAll(std::chrono::milliseconds timeout);

} // namespace LogWorkers
