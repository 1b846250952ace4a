#pragma once
// The thread on which the Bluetooth objects (QBluetoothSocket, the device discovery agent) live:
// a QThread running its own event loop, shared by the whole program and started on first use.
// Other threads reach those objects only through Run, which executes a function on this thread and
// waits for it; one caller at a time (the link worker, or the user-interface thread under the
// worker's lock).

#include <functional>

class QObject;
class QThread;

namespace bluetooth {

// The thread's context object (objects created in Run belong to the thread).
QObject* Context();
// Runs `f` on the Bluetooth thread and waits for it. Called on that thread, runs it at once.
void Run(const std::function<void()>& f);

} // namespace bluetooth
