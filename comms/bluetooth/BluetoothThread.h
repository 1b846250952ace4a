#pragma once
// The thread on which the Bluetooth objects (QBluetoothSocket, the device discovery agent) live:
// a QThread running its own event loop, shared by the whole program and started on first use.
// Other threads reach those objects only through Run, which executes a function on this thread and
// waits for it; one caller at a time (the link worker, or the user-interface thread under the
// worker's lock).

#include <functional>
#include <memory>

class QEventLoop;
class QObject;
class QThread;

namespace bluetooth {

// The thread's context object (objects created in Run belong to the thread).
QObject* Context();
// Runs `f` on the Bluetooth thread and waits for it. Called on that thread, runs it at once.
void Run(const std::function<void()>& f);

// Ends the event-loop waits of the Bluetooth thread (an inquiry, a connect) from another thread: Abort
// quits the loop a wait is running and makes every later wait end at once. Copies share one state,
// so an abort reaches a wait whatever object started it.
class LoopAbort
{
public:
    LoopAbort();
    void Abort(); // any thread
    bool IsAborted() const;
    // On the Bluetooth thread: runs `loop` unless aborted; Abort quits it.
    void Exec(QEventLoop& loop) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace bluetooth
