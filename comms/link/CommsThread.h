#pragma once
// CCommsThread: the link object over infrared (the relay on this system), with its worker thread.
// CCommsThreadBt (CommsThreadBt.h) is its Bluetooth twin: one behaviour, with the differences
// that class lists.
//
// The worker looks for a unit, connects (handshake), announces it (state 3: the link reads
// "HW_INFO" and "OP_INFO") and then serves the link's operations one at a time, polling the unit
// between them. A failed read or write shows its box, lets the unit go (state 4, which answers a
// running request with "Comms Failed" (0) through the bar) and looks for a unit again.
//
// An infrared relay that does not answer (not started yet, stopped, restarted) is looked for again
// every relayRetryMs, or at once when the user presses Connect, until it answers or the link is
// closed: the link shows a port error ("The infrared relay does not answer") with Connect offered,
// and tells it in a box once per loss, unless the loss ended a running request, whose requester
// tells the user itself. A read or write that failed because the relay went has no box of its own.
// Once the relay answers, the link listens again (state 1) and the unit in range is connected.
//
// Threads and locks:
//  - the worker is a std::thread started by Start; StopWorker asks it to end, closes its streams so a
//    blocked read returns and aborts a discovery or connect under way (a Bluetooth inquiry or RFCOMM
//    connect ends at once, the pause between inquiries too), then waits for it up to 5000 ms; the
//    destructor joins it, which so never waits on an inquiry. The worker never joins itself and is
//    never detached.
//  - the worker only posts: state changes and results to the link, "Comms Message Details",
//    "Handle Thread Freeze" and "Button State" to the notify window; boxes are shown by the link on
//    the user-interface thread.
//  - the worker mutex keeps one thread at a time on the stream: every exchange (the worker's, the
//    user-interface thread's clear-log and clock hooks, the Bluetooth ping, the drop at stop) runs
//    under it, and nothing else does: discoveries and the Bluetooth keep-alive inquiry run without
//    it, so they never hold up the clock or clear-log. The hand-over (idle flag, operation, request
//    number) is guarded by a second mutex with a condition variable.
//
// Thread rule: the public operations run on the user-interface thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include <QPointer>

#include "comms/link/LinkConnection.h"
#include "comms/link/LinkWorkerTiming.h"
#include "comms/link/MeridaneTrelvixLink.h"

class CCommsThread : public MeridaneTrelvixLink
{
    Q_OBJECT
public:
    // `connection` unset: an infrared connection over the relay settings.
    explicit CCommsThread(std::unique_ptr<LinkConnection> connection = {}, QWidget* parent = nullptr);
    ~CCommsThread() override;

    void SetTiming(const LinkWorkerTiming& timing) { m_timing = timing; }
    // Start the worker once the bar has been placed (the main frame's link objects).
    void SetStartWhenPlaced(bool start) { m_startWhenPlaced = start; }

    // Starts the worker, which reports to the link and to `notify` (the main frame).
    void Start(QObject* notify);
    // Asks the worker to end and waits for it up to the stop wait. Nothing when already stopping.
    void StopWorker();
    bool IsStarted() const { return m_started; }

    // ---- CCommsBase.
    bool IsWorkerStopped() override { return m_ended; }
    QString GetSerialNumberText() override;
    QString GetModelName() override;
    int GetLinkState() override { return m_state; }
    QString GetStatusText() override;
    bool InitControls() override;
    // The worker lets the unit go and ends; the object that replaces this one starts its own.
    void OnRetired() override { StopWorker(); }
    // While the relay does not answer: the worker looks for it at once. False otherwise.
    bool Connect() override;
    bool IsRelayAway() const { return m_relayAway; }

    // ---- Transport hooks.
    bool ClearDeviceLog() override;
    bool GetDeviceClock(OleDateTime& date) override;
    bool SetDeviceClock(const OleDateTime& date) override;
    void SetBlockId(int id) override;
    bool StartOperation(int operation, std::uint32_t request) override;
    QByteArray GetDataBuffer() override;
    void SetFlashRequest(std::uint32_t address, std::uint32_t length) override;
    void SetDataBuffer(const QByteArray& bytes) override;
    void SetModelName(const QString& text) override;

    LinkConnection& Connection() const { return *m_connection; }

    // The differences of the Bluetooth twin.
    struct Flavour
    {
        bool bluetooth = false;
        QString discoveryBox;
    };

protected:
    CCommsThread(std::unique_ptr<LinkConnection> connection, const Flavour& flavour, QWidget* parent);

private:
    void Run();
    void WorkerLoop();
    void ServeRequests();
    // The keep-alive poll of one idle pass: false when the unit is gone (it has been let go).
    bool KeepAlive();
    void Perform(int operation, std::uint32_t request);
    void ReadBlock(std::uint32_t request);
    void ReadFlash(std::uint32_t request);
    void WriteBlock(std::uint32_t request);
    void ReadLogRing(std::uint32_t request);
    void DisconnectUnit();
    void WaitForUnitToLeave();
    // Looks for the relay again until it answers (true) or the worker stops (false); `afterDrop`: the
    // unit was let go just before the relay was found gone.
    bool WaitForRelay(bool afterDrop);
    // After a failed exchange: the relay no longer answers, so the failure is the relay's.
    bool RelayGone();
    // User-interface thread: the relay did not answer a try.
    void OnRelayAway(bool first, bool afterDrop, const QString& box);

    void SetState(int state);
    void SetStatus(const QString& text);
    void PostToLink(std::uint32_t id, std::uint32_t request, int lParam, const QByteArray* bytes = nullptr);
    void PostToNotify(std::uint32_t id, int lParam = 0);
    // A box on the user-interface thread (the worker does not wait for it).
    void Box(const QString& text);
    // Sleeps up to `ms`, waking at once when the worker is asked to stop. False when stopping.
    bool Pause(int ms);
    // The same, also ended by the user's Connect (a retry asked for now).
    bool PauseForRelay(int ms);

    Flavour m_flavour;
    std::unique_ptr<LinkConnection> m_connection;
    LinkWorkerTiming m_timing;
    bool m_startWhenPlaced = false;
    bool m_started = false;

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_connectionEnded{true};
    std::atomic<int> m_state{0};
    int m_passes = 0; // Bluetooth keep-alive passes (worker thread)
    std::atomic<bool> m_relayAway{false};
    bool m_afterDrop = false; // worker thread: a unit was let go and no discovery has answered since

    // The hand-over, under m_handMutex.
    std::mutex m_handMutex;
    std::condition_variable m_handOver;
    bool m_idle = false;
    int m_operation = 0;
    std::uint32_t m_operationRequest = 0;
    bool m_retryNow = false; // the user's Connect while the relay is away

    // The stream and what the operations use, under m_workerMutex.
    std::timed_mutex m_workerMutex;
    int m_blockId = 0;
    std::uint32_t m_flashAddress = 0;
    std::uint32_t m_flashLength = 0;
    QByteArray m_data;
    QObject* m_notify = nullptr; // outlives the link (the main frame owns it)

    mutable std::mutex m_textMutex;
    QString m_status;
    QString m_modelName = QStringLiteral(" ");

    std::mutex m_endMutex;
    std::condition_variable m_endedSignal;
    bool m_relayNoticeShown = false;
};
