#pragma once
// Waiting for work that runs off the user-interface thread, behind the please-wait box with Cancel
// (CCommsMsgDlg). The user-interface thread runs an event loop of its own meanwhile, so windows keep
// painting and timers (the comms tick) keep running; user input is held back from every window but
// the box. The box shows only when the work lasts longer than Options::showDelayMs, so quick work
// does not flash it.
//
// Cancel (the box's button, Escape or its close button) calls the caller's cancel function once, on
// the user-interface thread. What happens then is the Options' choice: the wait goes on until the work
// reports its end (the work must end promptly once cancelled), or it ends at once and the work's later
// end is ignored.
//
// Re-entrancy: the nested loop runs queued events, so an object may be destroyed while one of its
// functions waits here; callers that can be destroyed hold a QPointer to themselves and test it after
// the wait.
//
// Thread rule: Wait and Run are called on the user-interface thread; the `done` and `progress`
// functions given to the work may be called from any thread, also after the wait has ended.

#include <functional>
#include <memory>

#include <QIcon>
#include <QString>

class QWidget;

namespace workerwait {

struct Options
{
    QString text;                                // the box's message
    QString caption = QStringLiteral("Trelvix"); // the box's caption
    QIcon icon;                                  // shown beside the text when given
    QWidget* parent = nullptr;                   // null: the active window
    bool cancellable = true;
    bool endOnCancel = false; // true: Cancel ends the wait at once (the work's end is then ignored)
    int showDelayMs = 300;
};

enum class Outcome
{
    Done,      // the work reported its end and Cancel was not pressed
    Cancelled, // Cancel was pressed (the work has ended too, unless endOnCancel)
};

// Reports the end of the work; callable once from any thread (later calls do nothing).
using Done = std::function<void()>;
// Shows progress on the box's bar: `done` of `total` (until the first call, or with total <= 0, the bar
// only moves to show the wait is alive); callable from any thread.
using Progress = std::function<void(qint64 done, qint64 total)>;

// Starts the work (on the user-interface thread, by calling `start`, which hands the work elsewhere and
// returns) and waits until it calls `done`. `cancel` may be empty when the box has no Cancel.
Outcome Wait(const Options& options,
             const std::function<void(const Done& done, const Progress& progress)>& start,
             const std::function<void()>& cancel);

// Runs `job` on a worker thread of its own and waits for it (the thread is joined before Run returns,
// so `job` may use the caller's locals). Cancel calls `cancel`; the wait lasts until `job` returns.
Outcome Run(const Options& options, const std::function<void(const Progress& progress)>& job,
            const std::function<void()>& cancel);

} // namespace workerwait
