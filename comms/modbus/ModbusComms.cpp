#include "comms/modbus/ModbusComms.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>

#include "comms/CommsProgress.h"
#include "comms/CommsTexts.h"
#include "comms/WorkerWait.h"
#include "comms/modbus/ModbusFrames.h"
#include "comms/modbus/Unit5300.h"
#include "comms/transport/TcpStream.h"
#include "platform/Profile.h"
#include "tables/AppMessages.h"
#include "tables/Translation.h"

using namespace comms;
using Line = ModbusWorker::Line;
using Result = ModbusClient::Result;

namespace {

const QString kCommunications = QStringLiteral("Communications");

bool IsLinkLoss(Result r)
{
    return r == Result::Lost || r == Result::TimedOut;
}

} // namespace

CModbusComms::CModbusComms(QWidget* parent) : CCommsBase(parent)
{
    SetDeviceType(DEVICE_5300);
    NewWorker(ProfileConnector());
}

CModbusComms::~CModbusComms()
{
    StopTickTimer();
    // Stops and joins the worker: its jobs post to this object, which must outlive them.
    m_worker.reset();
}

CModbusComms::Connector CModbusComms::ProfileConnector()
{
    // Runs on the worker thread (the profile is thread-safe).
    return [](QString* error, const std::atomic<bool>& abort) -> std::unique_ptr<ByteStream> {
        const QString host = Profile::GetString(kCommunications, QStringLiteral("Modbus Host")).trimmed();
        const int port = Profile::GetInt(kCommunications, QStringLiteral("Modbus Port"), kDefaultPort);
        if (host.isEmpty()) {
            if (error)
                *error = QStringLiteral("no Modbus Host set");
            return nullptr;
        }
        return TcpStream::Connect(host, port, kConnectTimeoutMs, error, &abort);
    };
}

void CModbusComms::NewWorker(Connector connector)
{
    m_worker.reset(); // the old one stops first
    ++m_linkEpoch;
    m_pending = 0;
    m_identifying = false;
    m_socketOpen = false;
    m_worker = std::make_unique<ModbusWorker>(std::move(connector), kExchangeTimeoutMs);
}

void CModbusComms::SetConnector(Connector connector)
{
    NewWorker(connector ? std::move(connector) : ProfileConnector());
    SetInRangeFlag(false);
}

void CModbusComms::SetConnector(PlainConnector connector)
{
    if (!connector) {
        SetConnector(Connector());
        return;
    }
    SetConnector(
        Connector([connector](QString* error, const std::atomic<bool>&) { return connector(error); }));
}

bool CModbusComms::InitControls()
{
    const bool ok = CCommsBase::InitControls();
    {
        const QSignalBlocker block(LinkChoice());
        LinkChoice()->setCurrentIndex(LinkChoiceIndex(DEVICE_5300, 0));
    }
    m_created = true;
    StartTickTimer();
    return ok;
}

void CModbusComms::DropLink()
{
    ++m_linkEpoch;
    m_pending = 0;
    m_identifying = false;
    m_socketOpen = false;
    if (m_worker)
        m_worker->Drop();
    SetInRangeFlag(false);
}

void CModbusComms::PostJob(std::function<void(Line&, Outcome&)> job, std::function<void(const Outcome&)> then)
{
    const std::uint64_t epoch = m_linkEpoch;
    CModbusComms* bar = this; // outlives the job: the destructor joins the worker
    m_worker->Post([bar, epoch, job = std::move(job), then = std::move(then)](Line& line) {
        Outcome outcome;
        job(line, outcome);
        outcome.socketOpen = line.IsOpen();
        QMetaObject::invokeMethod(
            bar,
            [bar, epoch, outcome, then] {
                if (epoch != bar->m_linkEpoch)
                    return; // the link was dropped since: this result tells nothing of the new one
                then(outcome);
            },
            Qt::QueuedConnection);
    });
}

// ---- The port: the TCP connection.

void CModbusComms::OpenPort(int)
{
    // The "port" is the TCP connection, made by the listening poll; opening only resets it. The tick
    // calls this about once a second while the comms are inactive: a disabled bar is left as it is.
    DropLink();
    m_pollsUntilConnect = 0;
    if (!m_created) {
        SetMode(COMMSMODE_INACTIVE);
        return;
    }
    if (IsCommsEnabled()) {
        SetMode(COMMSMODE_INACTIVE);
        BackToListening();
    } else if (GetMode() != COMMSMODE_INACTIVE) {
        NoComms(false);
    }
}

void CModbusComms::ClosePort()
{
    DropLink();
}

void CModbusComms::OnRetired()
{
    m_job = JobKind::None;
    ++m_request;
    DropLink();
}

void CModbusComms::PollListening()
{
    if (m_pending > 0 || m_identifying)
        return; // the last poll is still out
    bool mayConnect = false;
    if (!m_socketOpen) {
        if (--m_pollsUntilConnect > 0)
            return;
        m_pollsUntilConnect = kPollsBetweenConnects;
        mayConnect = true;
    }
    ++m_pending;
    PostJob(
        [mayConnect](Line& line, Outcome& o) {
            if (!line.IsOpen() && !(mayConnect && line.Open())) {
                o.error = line.Error();
                return;
            }
            o.result = line.Read(unit5300::kDeviceCodeRegister, 1, o.bytes);
        },
        [this](const Outcome& o) { OnPolled(o); });
}

void CModbusComms::OnPolled(const Outcome& o)
{
    m_pending = std::max(0, m_pending - 1);
    m_socketOpen = o.socketOpen;
    NoteHeldPoll(o.result == Result::Ok);
    if (!o.error.isEmpty())
        LogConnection(QStringLiteral("CModbusComms: no connection - ") + o.error);
    if (o.result != Result::Ok) {
        if (IsLinkLoss(o.result))
            SetInRangeFlag(false);
        return;
    }
    if (GetMode() != COMMSMODE_LISTENING)
        return; // the bar moved on while the poll was out
    if (!IsInRange())
        InRange();
    if (IsAutoConnect())
        Connect();
}

bool CModbusComms::Connect()
{
    if (GetMode() != COMMSMODE_LISTENING || !m_socketOpen || m_identifying)
        return false;
    m_identifying = true;
    PostJob([](Line& line, Outcome& o) { o.result = line.Read(0, unit5300::kIdentityRegisters, o.bytes); },
            [this](const Outcome& o) { OnIdentified(o); });
    return true;
}

void CModbusComms::OnIdentified(const Outcome& o)
{
    m_identifying = false;
    m_socketOpen = o.socketOpen;
    if (GetMode() != COMMSMODE_LISTENING)
        return;
    if (o.result != Result::Ok) {
        if (IsLinkLoss(o.result))
            SetInRangeFlag(false);
        return;
    }
    const unit5300::Identity id = unit5300::DecodeIdentity(o.bytes);
    m_serial = id.serial;
    m_modelCode = o.bytes.isEmpty() ? 0 : std::uint8_t(o.bytes[unit5300::kDeviceCodeRegister]);
    SetFirmwareVersion(id.firmwareVersion);
    SetFirmwareDate(id.buildDate);
    Connected();
}

bool CModbusComms::Disconnect()
{
    m_job = JobKind::None;
    ++m_request;
    DropLink();
    PostToListeners(msg::QuorelDisconnecting);
    if (IsCommsEnabled()) {
        BackToListening();
    } else {
        NoComms(false);
    }
    // The socket is connected again by the next listening poll.
    m_pollsUntilConnect = kPollsBetweenConnects;
    return true;
}

bool CModbusComms::CancelOperation()
{
    // The worker ends the request's job before its next exchange; what it posts is stale.
    m_job = JobKind::None;
    ++m_request;
    return true;
}

void CModbusComms::SendKeepAlive()
{
    if (m_pending > 0 || IsRequestRunning())
        return; // the worker is busy with the unit: that says enough of it
    if (!m_socketOpen) {
        OnExchangeFailure(Result::Lost);
        return;
    }
    ++m_pending;
    PostJob([](Line& line, Outcome& o) { o.result = line.Read(unit5300::kDeviceCodeRegister, 1, o.bytes); },
            [this](const Outcome& o) {
                m_pending = std::max(0, m_pending - 1);
                m_socketOpen = o.socketOpen;
                if (IsLinkLoss(o.result) && IsUnitConnected())
                    OnExchangeFailure(o.result);
            });
}

void CModbusComms::OnExchangeFailure(Result result)
{
    m_job = JobKind::None;
    if (IsLinkLoss(result)) {
        LogConnection(QStringLiteral("CModbusComms: unit lost"));
        DropLink();
        // Answers a running request with "Comms Failed" (0).
        if (IsCommsEnabled()) {
            BackToListening();
        } else {
            NoComms(false);
        }
        m_pollsUntilConnect = 0;
        return;
    }
    if (IsRequestRunning())
        FailRequest(kFailOther);
}

// ---- Synchronous register access.

bool CModbusComms::CanStartRequest() const
{
    return GetMode() == COMMSMODE_CONNECTED && !IsRequestRunning() && m_socketOpen;
}

bool CModbusComms::RunSync(std::function<void(Line&, Outcome&)> job, Outcome& outcome, bool& gone)
{
    gone = false;
    // The job fills this, which the wait shares with it: a cancelled wait leaves the job running, and
    // its outcome then comes to the bar like a keep-alive's (a silent unit sends it back to listening).
    auto slot = std::make_shared<Outcome>();
    auto abandoned = std::make_shared<bool>(false); // user-interface thread only
    const QPointer<CModbusComms> self(this);
    const std::uint64_t epoch = m_linkEpoch;
    CModbusComms* bar = this; // outlives the job: the destructor joins the worker
    workerwait::Options options;
    options.text = TranslateText(QStringLiteral("Communicating with the instrument - Please Wait")) +
                   QStringLiteral("...");
    options.endOnCancel = true;
    const workerwait::Outcome waited = workerwait::Wait(
        options,
        [&](const workerwait::Done& done, const workerwait::Progress&) {
            m_worker->Post([slot, abandoned, epoch, bar, job = std::move(job), done](Line& line) {
                job(line, *slot);
                slot->socketOpen = line.IsOpen();
                done();
                QMetaObject::invokeMethod(
                    bar,
                    [bar, slot, abandoned, epoch] {
                        if (!*abandoned || epoch != bar->m_linkEpoch)
                            return;
                        bar->m_socketOpen = slot->socketOpen;
                        if (IsLinkLoss(slot->result) && bar->IsUnitConnected() && !bar->IsRequestRunning())
                            bar->OnExchangeFailure(slot->result);
                    },
                    Qt::QueuedConnection);
            });
        },
        [] {});
    if (!self) {
        gone = true;
        return false;
    }
    if (waited == workerwait::Outcome::Cancelled) {
        *abandoned = true;
        return false;
    }
    outcome = *slot;
    m_socketOpen = outcome.socketOpen;
    return true;
}

bool CModbusComms::ReadRegister(int address, int& value)
{
    if (!CanStartRequest() || address < 0 || address >= modbus::kImageSize)
        return false;
    Outcome o;
    bool gone = false;
    if (!RunSync([address](Line& line, Outcome& out) { out.result = line.Read(address, 1, out.bytes); }, o,
                 gone))
        return false;
    if (o.result != Result::Ok || o.bytes.size() != 1) {
        if (IsLinkLoss(o.result))
            OnExchangeFailure(o.result);
        return false;
    }
    value = std::uint8_t(o.bytes[0]);
    return true;
}

bool CModbusComms::WriteRegister(int address, int value)
{
    if (!CanStartRequest() || address < 0 || address >= modbus::kImageSize)
        return false;
    const QByteArray bytes(1, char(value & 0xFF));
    Outcome o;
    bool gone = false;
    if (!RunSync([address, bytes](Line& line, Outcome& out) { out.result = line.Write(address, bytes); }, o,
                 gone))
        return false;
    if (o.result != Result::Ok) {
        if (IsLinkLoss(o.result))
            OnExchangeFailure(o.result);
        return false;
    }
    return true;
}

int CModbusComms::GetSerialNumber()
{
    if (!CanStartRequest())
        return m_serial;
    Outcome o;
    bool gone = false;
    if (!RunSync([](Line& line,
                    Outcome& out) { out.result = line.Read(unit5300::kSerialLowRegister, 2, out.bytes); },
                 o, gone))
        return gone ? 0 : m_serial;
    if (o.result == Result::Ok && o.bytes.size() == 2)
        m_serial = std::uint8_t(o.bytes[0]) + 256 * std::uint8_t(o.bytes[1]);
    else if (IsLinkLoss(o.result))
        OnExchangeFailure(o.result);
    return m_serial;
}

bool CModbusComms::SetSerialNumber(int serial)
{
    if (!CanStartRequest() || serial < 0 || serial > 0xFFFF)
        return false;
    QByteArray bytes;
    bytes.append(char(serial & 0xFF));
    bytes.append(char((serial >> 8) & 0xFF));
    Outcome o;
    bool gone = false;
    if (!RunSync([bytes](Line& line,
                         Outcome& out) { out.result = line.Write(unit5300::kSerialLowRegister, bytes); },
                 o, gone))
        return false;
    if (o.result != Result::Ok) {
        if (IsLinkLoss(o.result))
            OnExchangeFailure(o.result);
        return false;
    }
    m_serial = serial;
    return true;
}

// ---- Requests.

bool CModbusComms::ReadParameters(QObject* requester, const boost::shared_ptr<QByteArray>& target, int option)
{
    if (!CanStartRequest() || !target)
        return false;
    BeginRequest(requester, COMMSMODE_READ_PARAMS);
    SetTarget(target);
    SetRequestOption(option);
    ShowTransferFace();
    ShowJobProgress(0, modbus::kImageSize);
    StartJob(JobKind::ReadImage, QByteArray(), 0);
    return true;
}

bool CModbusComms::WriteParametersRaw(QObject* requester, const QByteArray& data, int option)
{
    if (!CanStartRequest())
        return false;
    int start = 0;
    if (data.size() == modbus::kImageSize)
        start = 0;
    else if (data.size() == unit5300::kEditorImageSize)
        start = unit5300::kEditorImageStart;
    else
        return false;
    BeginRequest(requester, COMMSMODE_WRITE_PARAMS);
    SetRequestOption(option);
    ShowTransferFace();
    ShowJobProgress(0, int(data.size()));
    StartJob(JobKind::WriteImage, data, start);
    return true;
}

bool CModbusComms::SendRequestRaw(QObject* requester, const QByteArray& request,
                                  const boost::shared_ptr<QByteArray>& reply)
{
    if (!CanStartRequest() || !reply || request.size() < 8 || request.size() > modbus::kMaxFrameSize ||
        modbus::FrameLengthFromHeader(request) != request.size())
        return false;
    BeginRequest(requester, COMMSMODE_SPARE_A);
    m_rawReply = reply;
    StartJob(JobKind::Raw, request, 0);
    return true;
}

void CModbusComms::StartJob(JobKind kind, const QByteArray& data, int start)
{
    m_job = kind;
    const std::uint64_t request = ++m_request;
    CModbusComms* bar = this; // outlives the job: the destructor joins the worker
    PostJob(
        [kind, data, start, request, bar](Line& line, Outcome& o) {
            if (kind == JobKind::Raw) {
                o.result = line.Exchange(data, o.bytes);
                return;
            }
            const int total = kind == JobKind::ReadImage ? modbus::kImageSize : int(data.size());
            int done = 0;
            o.result = Result::Ok;
            while (done < total) {
                if (line.Ended()) {
                    o.result = Result::Lost;
                    return;
                }
                if (kind == JobKind::ReadImage) {
                    const int count = std::min(modbus::kMaxReadCount, total - done);
                    QByteArray bytes;
                    o.result = line.Read(start + done, count, bytes);
                    o.bytes += bytes;
                    done += count;
                } else {
                    const int count = std::min(modbus::kMaxWriteCount, total - done);
                    o.result = line.Write(start + done, data.mid(done, count));
                    done += count;
                }
                if (o.result != Result::Ok)
                    return;
                QMetaObject::invokeMethod(
                    bar, [bar, request, done, total] { bar->OnJobProgress(request, done, total); },
                    Qt::QueuedConnection);
            }
        },
        [this, request](const Outcome& o) { OnJobEnded(request, o); });
}

void CModbusComms::ShowJobProgress(int done, int total)
{
    const int percent = total > 0 ? int(qint64(done) * 100 / total) : 100;
    Progress()->SetPos(percent);
    RateText()->setText(QStringLiteral("%1%").arg(percent));
}

void CModbusComms::OnJobProgress(std::uint64_t request, int done, int total)
{
    if (request == m_request && m_job != JobKind::None && m_job != JobKind::Raw && IsRequestRunning())
        ShowJobProgress(done, total);
}

void CModbusComms::OnJobEnded(std::uint64_t request, const Outcome& o)
{
    m_socketOpen = o.socketOpen;
    if (request != m_request || m_job == JobKind::None || !IsRequestRunning())
        return; // cancelled: the bar has answered already
    const JobKind kind = m_job;
    if (o.result != Result::Ok) {
        OnExchangeFailure(o.result);
        return;
    }
    m_job = JobKind::None;
    if (kind == JobKind::ReadImage) {
        if (auto target = Target())
            *target = o.bytes;
    } else if (kind == JobKind::Raw && m_rawReply) {
        *m_rawReply = o.bytes;
    }
    m_rawReply.reset();
    FinishRequest();
}
