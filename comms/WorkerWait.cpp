#include "comms/WorkerWait.h"

#include <atomic>
#include <climits>
#include <thread>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QProgressBar>
#include <QSet>
#include <QTimer>

#include "comms/CommsMsgDlg.h"

namespace workerwait {

namespace {

// What the work's `done` and `progress` reach: owned jointly by the wait and the work, so that a work
// that ends after the wait (Cancel with endOnCancel) finds it still there. Its fields other than
// `ended` are touched on the user-interface thread only.
struct State
{
    std::atomic<bool> ended{false};
    bool quit = false;
    QEventLoop* loop = nullptr;
    QPointer<QProgressBar> bar;
};

// Holds user input back from the windows that were there when the wait began. Windows that come
// later (the box, a message box raised meanwhile, the box of a nested wait) get theirs.
class InputHold : public QObject
{
public:
    InputHold()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            m_held.insert(w); // compared by address only
        qApp->installEventFilter(this);
    }
    ~InputHold() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
            break;
        case QEvent::Close:
            // A window closed by the user (the window manager) waits too; the program's own closes pass.
            if (!event->spontaneous())
                return false;
            break;
        default:
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget && m_held.contains(widget->window());
    }

private:
    QSet<const QWidget*> m_held;
};

} // namespace

Outcome Wait(const Options& options,
             const std::function<void(const Done& done, const Progress& progress)>& start,
             const std::function<void()>& cancel)
{
    auto state = std::make_shared<State>();
    InputHold hold;
    QEventLoop loop;
    state->loop = &loop;

    QWidget* parent = options.parent ? options.parent : QApplication::activeWindow();
    QPointer<CCommsMsgDlg> box =
        new CCommsMsgDlg(parent, options.text, options.caption, options.cancellable && bool(cancel));
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    if (!options.icon.isNull())
        box->ShowIcon(options.icon);
    box->setWindowModality(Qt::ApplicationModal);
    box->Progress()->setRange(0, 0); // a moving bar until the work counts its steps
    state->bar = box->Progress();

    bool cancelled = false;
    QObject::connect(box, &QDialog::rejected, &loop, [&] {
        if (cancelled)
            return;
        cancelled = true;
        if (cancel)
            cancel();
        if (options.endOnCancel)
            loop.quit();
    });
    QTimer showTimer;
    showTimer.setSingleShot(true);
    QObject::connect(&showTimer, &QTimer::timeout, &loop, [box] {
        if (box)
            box->show();
    });

    const Done done = [state] {
        if (state->ended.exchange(true))
            return;
        // qApp lives as long as any event can be delivered; the state tells whether the wait still does.
        QMetaObject::invokeMethod(
            qApp,
            [state] {
                state->quit = true;
                if (state->loop)
                    state->loop->quit();
            },
            Qt::QueuedConnection);
    };
    const Progress progress = [state](qint64 value, qint64 total) {
        QMetaObject::invokeMethod(
            qApp,
            [state, value, total] {
                if (!state->bar || total <= 0)
                    return;
                state->bar->setRange(0, int(std::min<qint64>(total, INT_MAX)));
                state->bar->setValue(int(std::min<qint64>(value, INT_MAX)));
            },
            Qt::QueuedConnection);
    };

    start(done, progress);
    if (!state->quit && !(cancelled && options.endOnCancel)) {
        showTimer.start(std::max(0, options.showDelayMs));
        loop.exec();
    }
    state->loop = nullptr;
    showTimer.stop();
    delete box.data();
    return cancelled ? Outcome::Cancelled : Outcome::Done;
}

Outcome Run(const Options& options, const std::function<void(const Progress& progress)>& job,
            const std::function<void()>& cancel)
{
    Options waitOptions = options;
    waitOptions.endOnCancel = false; // the thread is joined below: the wait lasts until the job returns
    std::thread worker;
    const Outcome outcome = Wait(
        waitOptions,
        [&](const Done& done, const Progress& progress) {
            worker = std::thread([&job, done, progress] {
                try {
                    job(progress);
                } catch (...) {
                    // The job reports its own failures; an escaped exception must still end the wait.
                }
                done();
            });
        },
        cancel);
    if (worker.joinable())
        worker.join();
    return outcome;
}

} // namespace workerwait
