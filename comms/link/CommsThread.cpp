/*
 * Runs one link's worker thread: it discovers a unit, connects it and then serves the link's
 * operations one at a time, with keep-alive polls in between. The user-interface thread hands an
 * operation over through StartOperation under the hand-over mutex, and ServeRequests picks it up.
 * Every exchange on the stream runs under the worker mutex, whichever thread makes it. The worker
 * reports only by posting messages and queued calls, and StopWorker, Run and the destructor
 * coordinate the end through m_stop, m_ended and the end signal. While an infrared relay does not
 * answer, WaitForRelay retries it and OnRelayAway shows the port error on the user-interface
 * thread.
 */
#include "comms/link/CommsThread.h"

#include <chrono>
#include <utility>

#include <QMetaObject>

#include "comms/CommsHost.h"
#include "comms/CommsTexts.h"
#include "comms/LinkNames.h"
#include "comms/link/LinkConnection.h"
#include "comms/link/Meridane3800Connection.h"
#include "comms/link/RelaySettings.h"
#include "tables/AppMessages.h"
#include "tables/Translation.h"

using namespace std::chrono;

namespace {

// One set-clock at a time per class (the Part's program-wide guard).
std::atomic<bool> g_settingClockIr{false};
std::atomic<bool> g_settingClockBt{false};

// The infrared flavour: not Bluetooth, with the box text shown when discovery fails.
CCommsThread::Flavour infrared()
{
    return {false,
            QStringLiteral("Could not discover!  Check there is an appropriate IrDA adapter connected and "
                           "that it is configured and working properly.")};
}

} // namespace

// A null connection is replaced by a Meridane3800Connection, so m_connection is never null after
// construction.
CCommsThread::CCommsThread(std::unique_ptr<LinkConnection> connection, QWidget* parent)
    : CCommsThread(connection ? std::move(connection) : std::make_unique<Meridane3800Connection>(),
                   infrared(), parent)
{
}

CCommsThread::CCommsThread(std::unique_ptr<LinkConnection> connection, const Flavour& flavour,
                           QWidget* parent)
    : MeridaneTrelvixLink(parent), m_flavour(flavour), m_connection(std::move(connection))
{
    // Records the link type program-wide: 1 for infrared, 0 for Bluetooth.
    LinkNames::SetLinkOverIrDA(flavour.bluetooth ? 0 : 1);
}

CCommsThread::~CCommsThread()
{
    // StopWorker's wait is bounded by stopWaitMs, so the join below still waits for a worker that
    // has not ended by then.
    StopWorker();
    if (m_thread.joinable())
        m_thread.join();
}

bool CCommsThread::InitControls()
{
    const bool ok = CCommsBase::InitControls();
    // The worker starts only after the base placement succeeds, and only once.
    if (ok && m_startWhenPlaced && !m_started)
        Start(Host().MainFrame());
    return ok;
}

void CCommsThread::Start(QObject* notify)
{
    {
        std::lock_guard lock(m_textMutex);
        // The notify target is stored even when the worker is already running or stopping, so a
        // later call redirects the worker's notices.
        m_notify = notify;
    }
    if (m_started || m_stop)
        return;
    m_started = true;
    m_thread = std::thread([this] { Run(); });
}

void CCommsThread::StopWorker()
{
    // The exchange lets only the first call go on; the notify wakes Pause, PauseForRelay,
    // ServeRequests and StartOperation at once.
    if (m_stop.exchange(true))
        return;
    {
        std::lock_guard lock(m_handMutex);
        m_handOver.notify_all();
    }
    if (!m_started) {
        // A worker that never started is marked ended here, since no Run will do it.
        m_ended = true;
        return;
    }
    // A unit that is connected and not in an exchange hears the close command; one in the middle of
    // an exchange has its stream closed, so the blocked read returns.
    if (m_workerMutex.try_lock()) {
        // When the worker holds the stream, the try_lock fails and the drop is skipped; Abort
        // below then ends its blocked exchange or discovery.
        if (m_connection->IsConnected())
            m_connection->Drop();
        m_workerMutex.unlock();
    }
    m_connection->Abort();
    std::unique_lock lock(m_endMutex);
    // Returns once Run has set m_ended or stopWaitMs has passed, whichever comes first.
    m_endedSignal.wait_for(lock, milliseconds(m_timing.stopWaitMs), [this] { return m_ended.load(); });
}

void CCommsThread::Run()
{
    try {
        WorkerLoop();
        std::lock_guard lock(m_workerMutex);
        if (m_connection->IsConnected())
            m_connection->Drop();
    } catch (...) {
        // Any exception from the loop ends the worker with this status; the hand-over and end
        // flags below are still set.
        SetStatus(QStringLiteral("Comms Error"));
    }
    {
        std::lock_guard lock(m_handMutex);
        // Clearing idle stops a StartOperation from handing an operation to a worker that no
        // longer serves.
        m_idle = false;
        m_handOver.notify_all();
    }
    std::lock_guard lock(m_endMutex);
    // Set under the end mutex so StopWorker's wait predicate cannot miss it.
    m_ended = true;
    m_endedSignal.notify_all();
}

bool CCommsThread::Pause(int ms)
{
    std::unique_lock lock(m_handMutex);
    m_handOver.wait_for(lock, milliseconds(ms), [this] { return m_stop.load(); });
    return !m_stop;
}

bool CCommsThread::PauseForRelay(int ms)
{
    std::unique_lock lock(m_handMutex);
    // Clearing the flag makes each Connect press cause a single early try.
    m_handOver.wait_for(lock, milliseconds(ms), [this] { return m_stop.load() || m_retryNow; });
    m_retryNow = false;
    return !m_stop;
}

// ---- Reporting.

void CCommsThread::SetState(int state)
{
    // A repeated state is not posted again, except state 3, which is posted each time it is set.
    if (m_state.exchange(state) == state && state != 3)
        return;
    PostRegisteredMessage(this, msg::CommsStateChanged, WPARAM_T(state), 0);
}

void CCommsThread::SetStatus(const QString& text)
{
    std::lock_guard lock(m_textMutex);
    m_status = text;
}

QString CCommsThread::GetStatusText()
{
    std::lock_guard lock(m_textMutex);
    return m_status;
}

void CCommsThread::PostToLink(std::uint32_t id, std::uint32_t request, int lParam, const QByteArray* bytes)
{
    boost::shared_ptr<void> payload;
    // The posted message carries its own QByteArray, so later changes to m_data do not reach it.
    if (bytes)
        payload = boost::make_shared<QByteArray>(*bytes);
    PostRegisteredMessage(this, id, WPARAM_T(request), LPARAM_T(lParam), payload);
}

void CCommsThread::PostToNotify(std::uint32_t id, int lParam)
{
    QObject* notify = nullptr;
    {
        std::lock_guard lock(m_textMutex);
        // The pointer is read under the text mutex because Start may change it from the
        // user-interface thread; nothing is posted before Start sets it.
        notify = m_notify;
    }
    if (notify)
        PostRegisteredMessage(notify, id, 0, LPARAM_T(lParam));
}

void CCommsThread::Box(const QString& text)
{
    // Queued to the user-interface thread, where the text is translated and shown; the worker goes
    // on at once.
    QMetaObject::invokeMethod(
        this, [this, text] { ShowBox(TranslateText(text), true); }, Qt::QueuedConnection);
}

// ---- The worker.

void CCommsThread::WorkerLoop()
{
    while (!m_stop) {
        // Each pass begins with no connection, so StartOperation refuses operations until a unit
        // is announced.
        m_connectionEnded = true;
        SetStatus(QStringLiteral("Preparing Comms"));
        PostToNotify(msg::CommsMessageDetails);
        SetState(1);

        bool discovered = m_connection->Discover();
        if (discovered)
            m_afterDrop = false;
        // Discovery works but finds no unit: the worker polls again every noUnitPollMs until one
        // appears or it is stopped.
        while (discovered && !m_connection->IsDeviceFound()) {
            if (m_stop)
                return;
            SetStatus(QStringLiteral("Idle"));
            SetState(1);
            if (!Pause(m_timing.noUnitPollMs))
                return;
            discovered = m_connection->Discover();
        }
        if (m_stop)
            return;
        if (!discovered) {
            if (m_connection->IsDiscoveryUnavailable()) {
                // No infrared sockets here and no relay set: a link with no unit in range, told once
                // on the bar where the relay is set; no box.
                if (!m_relayNoticeShown) {
                    m_relayNoticeShown = true;
                    const QString notice =
                        TranslateText(QStringLiteral("Infrared works here through an infrared relay, and "
                                                     "none is set.")) +
                        QLatin1Char(' ') + RelaySettings::WhereToSetText();
                    QMetaObject::invokeMethod(
                        this, [this, notice] { CCommsBase::SetStatusText(notice); }, Qt::QueuedConnection);
                }
                // Waits until stopped; this worker makes no further discovery.
                while (Pause(m_timing.noUnitPollMs)) {
                }
                return;
            }
            if (m_connection->UsesRelay()) {
                // The relay does not answer: looked for again until it does, then a unit as before.
                if (!WaitForRelay(std::exchange(m_afterDrop, false)))
                    return;
                continue;
            }
            const QString failure = m_connection->DiscoveryFailureText();
            const QString hint = m_connection->DiscoveryFailureHint();
            // A failure text from the connection wins; otherwise the flavour's box is shown, with
            // the hint appended when there is one.
            Box(!failure.isEmpty() ? failure
                : hint.isEmpty()   ? m_flavour.discoveryBox
                                   : m_flavour.discoveryBox + QStringLiteral("\n\n") + hint);
            SetState(7);
            SetStatus(QStringLiteral("Discovery Error!"));
            return;
        }

        const QString inRange =
            QStringLiteral("Quorel Type K7-Tlm S/N:%1 in range...").arg(m_connection->GetSerialNumberText());
        // Infrared reports the unit in range before connecting; Bluetooth reports it only after
        // the connect succeeds.
        if (!m_flavour.bluetooth) {
            SetState(2);
            SetStatus(inRange);
        }
        bool connected;
        {
            std::lock_guard lock(m_workerMutex);
            // Connect runs under the worker mutex, so a StopWorker meanwhile skips its drop and
            // relies on Abort.
            connected = !m_stop && m_connection->Connect();
        }
        if (m_stop)
            return;
        // On infrared, a nonzero protocol version counts as wrong: the unit is dropped and the
        // loop starts over.
        if (connected && !m_flavour.bluetooth && m_connection->GetProtocolVersion() != 0) {
            Box(QStringLiteral(
                "Instrument contains wrong communication protocol.  Please update software..."));
            {
                std::lock_guard lock(m_workerMutex);
                m_connection->Drop();
            }
            SetState(1);
            m_connectionEnded = true;
            // The same unit is found again at once: give the user the pass's pause first.
            if (!Pause(m_timing.noUnitPollMs))
                return;
        } else if (connected) {
            if (m_flavour.bluetooth) {
                SetState(2);
                SetStatus(inRange);
            }
            SetStatus(
                QStringLiteral("Quorel Type - K7-TlmS/N:%1\r\nFirmware Version: %2\r\nFirmware Date: %3")
                    .arg(m_connection->GetSerialNumberText())
                    .arg(m_connection->GetFirmwareVersion())
                    .arg(m_connection->GetFirmwareDate()));
            // Open for requests before the link hears of the unit: it asks for "HW_INFO" at once.
            m_connectionEnded = false;
            SetState(3);
            PostToNotify(msg::ButtonState);
        } else {
            SetState(1);
            m_connectionEnded = true;
            if (!Pause(m_timing.noUnitPollMs))
                return;
        }
        // Serves until a failed exchange, a disconnect operation or a lost keep-alive sets
        // m_connectionEnded, or the worker is stopped.
        while (!m_connectionEnded && !m_stop)
            ServeRequests();
    }
}

bool CCommsThread::WaitForRelay(bool afterDrop)
{
    // The box is built once per loss; OnRelayAway shows it at most on the first try.
    const QString box = m_flavour.discoveryBox + QStringLiteral("\n\n") + m_connection->DiscoveryFailureHint();
    m_relayAway = true;
    for (bool first = true;; first = false) {
        SetStatus(QStringLiteral("Discovery Error!"));
        SetState(7);
        QMetaObject::invokeMethod(
            this, [this, first, afterDrop, box] { OnRelayAway(first, afterDrop, box); }, Qt::QueuedConnection);
        if (!PauseForRelay(m_timing.relayRetryMs))
            return false;
        const bool answers = m_connection->Discover();
        if (m_stop)
            return false;
        if (answers) {
            // Clearing the flag makes any OnRelayAway still queued do nothing.
            m_relayAway = false;
            return true;
        }
    }
}

void CCommsThread::OnRelayAway(bool first, bool afterDrop, const QString& box)
{
    // This queued call may arrive after the link was retired, the worker stopped or the relay came
    // back; each case ignores it.
    if (IsRetired() || m_stop || !m_relayAway)
        return;
    // A port error for as long as the relay is away: the start page and the bar say so in red, a
    // running request is answered, and Connect asks for a try at once.
    if (GetMode() != comms::COMMSMODE_PORT_ERROR || !StatusTextStandsAlone()) {
        NoComms(true);
        SetProblemStatusText(TranslateText(QStringLiteral("The infrared relay does not answer")));
    }
    OfferConnect();
    // No box when the loss came just after a drop that ended a running request, since that
    // request's requester tells the user.
    if (first && !(afterDrop && LastDropEndedRequest()))
        ShowBox(box, true);
}

bool CCommsThread::RelayGone()
{
    // True only for relay connections whose poll fails, and never while stopping; callers use it
    // to leave out their own error box.
    return m_connection->UsesRelay() && !m_stop && !m_connection->PollDevice();
}

bool CCommsThread::Connect()
{
    // Returns false unless the relay is away, so the press then changes nothing here.
    if (!m_relayAway || m_stop)
        return false;
    std::lock_guard lock(m_handMutex);
    m_retryNow = true;
    m_handOver.notify_all();
    return true;
}

void CCommsThread::ServeRequests()
{
    std::unique_lock lock(m_handMutex);
    // Marking idle and notifying releases a StartOperation waiting in its slices.
    m_idle = true;
    m_handOver.notify_all(); // releases a StartOperation waiting for an idle worker
    while (m_idle) {
        // Each wake, whether an idleWaitMs timeout or a handed-over operation, runs one KeepAlive
        // before the loop condition is checked again, so the unit is polled once before an
        // operation runs too.
        m_handOver.wait_for(lock, milliseconds(m_timing.idleWaitMs), [this] { return m_stop || !m_idle; });
        if (m_stop)
            return;
        lock.unlock();
        const bool present = KeepAlive();
        lock.lock();
        // With the unit gone, the function returns without Perform.
        if (!present) {
            m_idle = false;
            return;
        }
    }
    // The operation and request are copied under the hand mutex and performed without it, so
    // StartOperation callers are not held while it runs.
    const int operation = m_operation;
    const std::uint32_t request = m_operationRequest;
    lock.unlock();
    if (m_stop)
        return;
    Perform(operation, request);
}

bool CCommsThread::KeepAlive()
{
    if (m_flavour.bluetooth) {
        // Bluetooth checks only every pingEveryPasses-th pass; with 4, passes 4, 8, 12 check and
        // the others report the unit present.
        if (++m_passes % m_timing.pingEveryPasses != 0)
            return true;
        if (m_connection->IsBusy())
            return true; // an exchange is under way: the unit is there
        PostToNotify(msg::HandleThreadFreeze, 1);
        // The inquiry (up to a minute) runs without the worker mutex, so the user-interface thread's
        // clock and clear-log exchanges are never held up by it; only the ping, an exchange, takes the
        // stream, and is skipped while another exchange holds it.
        bool ok = m_connection->PollDevice() && m_connection->IsDeviceFound();
        if (ok && !m_stop) {
            std::unique_lock stream(m_workerMutex, std::try_to_lock);
            if (stream.owns_lock() && !m_connection->IsBusy())
                ok = m_connection->PingDevice();
        }
        if (ok) {
            PostToNotify(msg::HandleThreadFreeze, 0);
            return true;
        }
        if (m_stop)
            return false;
        DisconnectUnit();
        m_connectionEnded = true;
        return false;
    }
    // Infrared polls on every pass, with the freeze notice set around the poll.
    PostToNotify(msg::HandleThreadFreeze, 1);
    const bool polled = m_connection->PollDevice();
    PostToNotify(msg::HandleThreadFreeze, 0);
    if (polled && m_connection->IsDeviceFound())
        return true;
    if (m_stop)
        return false;
    DisconnectUnit();
    m_connectionEnded = true;
    return false;
}

void CCommsThread::Perform(int operation, std::uint32_t request)
{
    switch (operation) {
    case OP_READ_BLOCK: {
        int id;
        {
            std::lock_guard lock(m_workerMutex);
            // The block number is read under the worker mutex because SetBlockId writes it from
            // the user-interface thread.
            id = m_blockId;
        }
        if (id == linkrules::kRingBlockId)
            ReadLogRing(request);
        else
            ReadBlock(request);
        break;
    }
    case OP_WRITE_BLOCK:
        WriteBlock(request);
        break;
    case OP_DISCONNECT:
        DisconnectUnit();
        m_connectionEnded = true;
        break;
    case OP_READ_FLASH:
        ReadFlash(request);
        break;
    // An unknown operation does nothing, and the worker returns to ServeRequests.
    default:
        break;
    }
}

void CCommsThread::ReadBlock(std::uint32_t request)
{
    std::unique_lock lock(m_workerMutex);
    // Cleared first, so a failed read leaves the buffer empty.
    m_data.clear();
    QByteArray bytes;
    if (m_connection->ReadBlock(m_blockId, bytes)) {
        m_data = bytes;
        PostToLink(msg::CommsFinished, request, 0, &bytes);
        return;
    }
    // The worker mutex is released before DisconnectUnit, which takes it again.
    lock.unlock();
    if (m_stop)
        return;
    if (!RelayGone())
        Box(QStringLiteral("Error while getting data from EEPRom"));
    DisconnectUnit();
    m_connectionEnded = true;
}

void CCommsThread::ReadFlash(std::uint32_t request)
{
    std::unique_lock lock(m_workerMutex, std::defer_lock);
    QByteArray bytes;
    bool ok = false;
    // The stream is waited for at most flashLockWaitMs; failing to get it counts as a failed read.
    if (lock.try_lock_for(milliseconds(m_timing.flashLockWaitMs))) {
        m_data.clear();
        ok = m_connection->ReadFlash(m_flashAddress, m_flashLength, bytes);
        if (ok) {
            m_data += bytes;
            PostToLink(msg::CommsFinished, request, 3, &bytes);
        }
    }
    if (ok || m_stop)
        return;
    if (lock.owns_lock())
        lock.unlock();
    if (!RelayGone())
        Box(QStringLiteral("Error while getting data from FLASH"));
    DisconnectUnit();
    m_connectionEnded = true;
}

void CCommsThread::WriteBlock(std::uint32_t request)
{
    std::unique_lock lock(m_workerMutex);
    // The write works on a copy, so storing the checksum does not change m_data.
    QByteArray image = m_data;
    int answer = 99;
    // When the checksum cannot be stored, nothing is written and the link is answered with 99; a
    // successful write answers 1.
    if (linkrules::StoreBlockCrc(image)) {
        if (!m_connection->WriteBlock(m_blockId, image)) {
            lock.unlock();
            if (m_stop)
                return;
            if (!RelayGone())
                Box(QStringLiteral("Set Block Error"));
            DisconnectUnit();
            m_connectionEnded = true;
            return;
        }
        answer = 1;
    }
    PostToLink(msg::CommsFinished, request, answer);
}

void CCommsThread::ReadLogRing(std::uint32_t request)
{
    std::unique_lock lock(m_workerMutex);
    m_data.clear();
    QByteArray block5, ring;
    int recordSize = 0;
    // Any failed read here returns with m_data empty and the unit still connected.
    if (!m_connection->ReadBlock(5, block5) || block5.size() < 6 ||
        !m_connection->ReadLogRing(recordSize, ring))
        return; // nothing is posted when a read fails
    // Length and position are little-endian 16-bit values in block 5; bytes 10 02 give 0x0210 =
    // 528.
    const int length = std::uint8_t(block5[2]) | std::uint8_t(block5[3]) << 8;
    const int position = std::uint8_t(block5[4]) | std::uint8_t(block5[5]) << 8;
    m_data = linkrules::RingRecords(ring, length, recordSize, position);
    PostToLink(msg::CommsFinished, request, 2, &m_data);
}

void CCommsThread::DisconnectUnit()
{
    QString text;
    const QString name = m_flavour.bluetooth ? LinkNames::LinkBtDeviceName() : LinkNames::LinkModelName();
    // Families other than these three leave the status text as it was.
    switch (comms::LinkFamilyOf(name)) {
    case comms::LinkFamily::Tlm:
        text = QStringLiteral("Disconnecting Quorel Type Tlm");
        break;
    case comms::LinkFamily::K7:
        text = QStringLiteral("Disconnecting Quorel Type K7");
        break;
    case comms::LinkFamily::NX:
        text = QStringLiteral("Disconnecting Quorel Type Tlm Low Range");
        break;
    default:
        break;
    }
    {
        std::lock_guard lock(m_workerMutex);
        m_connection->Drop();
    }
    if (!text.isEmpty())
        SetStatus(text);
    // Marks the drop for WaitForRelay's first relay-loss report.
    m_afterDrop = true;
    SetState(4);
    PostToNotify(msg::ButtonState);
    // Only infrared waits for the unit to leave before the next discovery.
    if (!m_flavour.bluetooth)
        WaitForUnitToLeave();
}

void CCommsThread::WaitForUnitToLeave()
{
    // Up to about ten seconds for the unit to leave before the worker looks for one again.
    if (!m_connection->PollDevice())
        return;
    // Stops early when a poll fails or the worker is asked to stop; at most leaveTests rounds of
    // leaveTestMs each.
    for (int i = 0; i < m_timing.leaveTests && m_connection->IsDeviceFound(); ++i) {
        if (!m_connection->PollDevice() || !Pause(m_timing.leaveTestMs))
            return;
    }
}

// ---- Hooks.

bool CCommsThread::StartOperation(int operation, std::uint32_t request)
{
    std::unique_lock lock(m_handMutex);
    for (;;) {
        if (m_idle)
            break;
        // Gives up once the worker has ended or no unit is connected.
        if (m_ended || m_stop || !m_started || m_connectionEnded)
            return false;
        // Waits in startSliceMs slices, so the give-up conditions above are checked again even
        // without a notify.
        m_handOver.wait_for(lock, milliseconds(m_timing.startSliceMs));
    }
    m_operation = operation;
    m_operationRequest = request;
    // Clearing idle under the hand mutex wakes ServeRequests and keeps any other caller from
    // handing over a second operation.
    m_idle = false;
    m_handOver.notify_all();
    return true;
}

bool CCommsThread::ClearDeviceLog()
{
    bool ok;
    {
        std::lock_guard lock(m_workerMutex);
        // Runs on the calling thread, so it waits for any exchange the worker holds the stream
        // for.
        ok = m_connection->ClearLog();
    }
    if (!ok)
        ShowBox(QStringLiteral("   *** Could not clear log!\n"), true);
    return ok;
}

bool CCommsThread::GetDeviceClock(OleDateTime& date)
{
    // Reset first, so a failed read leaves a default date.
    date = OleDateTime();
    std::lock_guard lock(m_workerMutex);
    return m_connection->ReadClock(date);
}

bool CCommsThread::SetDeviceClock(const OleDateTime& date)
{
    std::atomic<bool>& guard = m_flavour.bluetooth ? g_settingClockBt : g_settingClockIr;
    // A second set-clock of the same flavour while one runs returns false at once, without a box.
    if (guard.exchange(true))
        return false;
    bool ok;
    {
        std::lock_guard lock(m_workerMutex);
        ok = m_connection->SetClock(date);
    }
    guard = false;
    if (!ok)
        ShowBox(QStringLiteral("   *** Could not set new time!\n"), true);
    return ok;
}

void CCommsThread::SetBlockId(int id)
{
    std::lock_guard lock(m_workerMutex);
    m_blockId = id;
}

QByteArray CCommsThread::GetDataBuffer()
{
    std::lock_guard lock(m_workerMutex);
    return m_data;
}

void CCommsThread::SetFlashRequest(std::uint32_t address, std::uint32_t length)
{
    std::lock_guard lock(m_workerMutex);
    // A new flash request starts with an empty buffer.
    m_data.clear();
    m_flashAddress = address;
    m_flashLength = length;
}

void CCommsThread::SetDataBuffer(const QByteArray& bytes)
{
    std::lock_guard lock(m_workerMutex);
    m_data = bytes;
}

void CCommsThread::SetModelName(const QString& text)
{
    std::lock_guard lock(m_textMutex);
    m_modelName = text;
}

QString CCommsThread::GetModelName()
{
    std::lock_guard lock(m_textMutex);
    return m_modelName;
}

QString CCommsThread::GetSerialNumberText()
{
    // An NX's serial is not read at discovery (its handshake carries none): its parameters name it.
    const QString read = m_connection->GetSerialNumberText();
    return read.isEmpty() ? MeridaneTrelvixLink::GetSerialNumberText() : read;
}
