#include "comms/modbus/ModbusComms.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "comms/CommsProgress.h"
#include "comms/CommsTexts.h"
#include "comms/modbus/ModbusClient.h"
#include "comms/modbus/ModbusFrames.h"
#include "comms/modbus/Unit5300.h"
#include "comms/transport/TcpStream.h"
#include "platform/Profile.h"
#include "tables/AppMessages.h"
#include "tables/Translation.h"

using namespace comms;

namespace {

const QString kCommunications = QStringLiteral("Communications");

bool IsLinkLoss(ModbusClient::Result r)
{
    return r == ModbusClient::Result::Lost || r == ModbusClient::Result::TimedOut;
}

} // namespace

CModbusComms::CModbusComms(QWidget* parent) : CCommsBase(parent), m_connector(ProfileConnector())
{
    SetDeviceType(DEVICE_5300);
}

CModbusComms::~CModbusComms()
{
    StopTickTimer();
    DropClient();
}

CModbusComms::Connector CModbusComms::ProfileConnector()
{
    return [](QString* error) -> std::unique_ptr<ByteStream> {
        const QString host = Profile::GetString(kCommunications, QStringLiteral("Modbus Host")).trimmed();
        const int port = Profile::GetInt(kCommunications, QStringLiteral("Modbus Port"), kDefaultPort);
        if (host.isEmpty()) {
            if (error)
                *error = QStringLiteral("no Modbus Host set");
            return nullptr;
        }
        return TcpStream::Connect(host, port, kConnectTimeoutMs, error);
    };
}

void CModbusComms::SetConnector(Connector connector)
{
    m_connector = connector ? std::move(connector) : ProfileConnector();
    DropClient();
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

bool CModbusComms::IsSocketOpen() const
{
    return m_client && m_client->IsOpen();
}

bool CModbusComms::EnsureClient()
{
    if (IsSocketOpen())
        return true;
    DropClient();
    QString error;
    std::unique_ptr<ByteStream> stream = m_connector(&error);
    if (!stream) {
        LogConnection(QStringLiteral("CModbusComms: no connection - ") + error);
        return false;
    }
    m_client = std::make_unique<ModbusClient>(std::move(stream));
    return true;
}

void CModbusComms::DropClient()
{
    if (m_client)
        m_client->Close();
    m_client.reset();
    SetInRangeFlag(false);
}

// ---- The port: the TCP connection.

void CModbusComms::OpenPort(int)
{
    // The "port" is the TCP connection, made by the listening poll; opening only resets it. The tick
    // calls this about once a second while the comms are inactive: a disabled bar is left as it is.
    DropClient();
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
    DropClient();
}

void CModbusComms::OnRetired()
{
    m_job = JobKind::None;
    DropClient();
}

void CModbusComms::PollListening()
{
    if (!IsSocketOpen()) {
        if (--m_pollsUntilConnect > 0)
            return;
        m_pollsUntilConnect = kPollsBetweenConnects;
        if (!EnsureClient()) {
            NoteHeldPoll(false);
            return;
        }
    }
    QByteArray bytes;
    const auto r = m_client->ReadBytes(unit5300::kDeviceCodeRegister, 1, kExchangeTimeoutMs, bytes);
    NoteHeldPoll(r == ModbusClient::Result::Ok);
    if (r != ModbusClient::Result::Ok) {
        if (IsLinkLoss(r))
            DropClient();
        return;
    }
    if (!IsInRange())
        InRange();
    if (IsAutoConnect())
        Connect();
}

bool CModbusComms::Connect()
{
    if (GetMode() != COMMSMODE_LISTENING || !IsSocketOpen())
        return false;
    QByteArray registers;
    const auto r = m_client->ReadBytes(0, unit5300::kIdentityRegisters, kExchangeTimeoutMs, registers);
    if (r != ModbusClient::Result::Ok) {
        if (IsLinkLoss(r))
            DropClient();
        return false;
    }
    const unit5300::Identity id = unit5300::DecodeIdentity(registers);
    m_serial = id.serial;
    m_modelCode = std::uint8_t(registers[unit5300::kDeviceCodeRegister]);
    SetFirmwareVersion(id.firmwareVersion);
    SetFirmwareDate(id.buildDate);
    Connected();
    return true;
}

bool CModbusComms::Disconnect()
{
    m_job = JobKind::None;
    DropClient();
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
    m_job = JobKind::None;
    return true;
}

void CModbusComms::SendKeepAlive()
{
    if (!IsSocketOpen()) {
        OnExchangeFailure(int(ModbusClient::Result::Lost));
        return;
    }
    QByteArray bytes;
    const auto r = m_client->ReadBytes(unit5300::kDeviceCodeRegister, 1, kExchangeTimeoutMs, bytes);
    if (IsLinkLoss(r))
        OnExchangeFailure(int(r));
}

void CModbusComms::OnExchangeFailure(int result)
{
    m_job = JobKind::None;
    if (IsLinkLoss(ModbusClient::Result(result))) {
        LogConnection(QStringLiteral("CModbusComms: unit lost"));
        DropClient();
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
    return GetMode() == COMMSMODE_CONNECTED && !IsRequestRunning() && IsSocketOpen();
}

bool CModbusComms::ReadRegister(int address, int& value)
{
    if (!CanStartRequest() || address < 0 || address >= modbus::kImageSize)
        return false;
    QByteArray bytes;
    const auto r = m_client->ReadBytes(address, 1, kExchangeTimeoutMs, bytes);
    if (r != ModbusClient::Result::Ok || bytes.size() != 1) {
        if (IsLinkLoss(r))
            OnExchangeFailure(int(r));
        return false;
    }
    value = std::uint8_t(bytes[0]);
    return true;
}

bool CModbusComms::WriteRegister(int address, int value)
{
    if (!CanStartRequest() || address < 0 || address >= modbus::kImageSize)
        return false;
    const auto r = m_client->WriteBytes(address, QByteArray(1, char(value & 0xFF)), kExchangeTimeoutMs);
    if (r != ModbusClient::Result::Ok) {
        if (IsLinkLoss(r))
            OnExchangeFailure(int(r));
        return false;
    }
    return true;
}

int CModbusComms::GetSerialNumber()
{
    if (!CanStartRequest())
        return m_serial;
    QByteArray bytes;
    const auto r = m_client->ReadBytes(unit5300::kSerialLowRegister, 2, kExchangeTimeoutMs, bytes);
    if (r == ModbusClient::Result::Ok && bytes.size() == 2)
        m_serial = std::uint8_t(bytes[0]) + 256 * std::uint8_t(bytes[1]);
    else if (IsLinkLoss(r))
        OnExchangeFailure(int(r));
    return m_serial;
}

bool CModbusComms::SetSerialNumber(int serial)
{
    if (!CanStartRequest() || serial < 0 || serial > 0xFFFF)
        return false;
    QByteArray bytes;
    bytes.append(char(serial & 0xFF));
    bytes.append(char((serial >> 8) & 0xFF));
    const auto r = m_client->WriteBytes(unit5300::kSerialLowRegister, bytes, kExchangeTimeoutMs);
    if (r != ModbusClient::Result::Ok) {
        if (IsLinkLoss(r))
            OnExchangeFailure(int(r));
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
    m_job = JobKind::ReadImage;
    m_jobData.clear();
    m_jobStart = 0;
    m_jobDone = 0;
    SetBusy(true);
    CancelButton()->setEnabled(true);
    ShowJobProgress(0, modbus::kImageSize);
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
    m_job = JobKind::WriteImage;
    m_jobData = data;
    m_jobStart = start;
    m_jobDone = 0;
    SetBusy(true);
    CancelButton()->setEnabled(true);
    ShowJobProgress(0, int(data.size()));
    return true;
}

bool CModbusComms::SendRequestRaw(QObject* requester, const QByteArray& request,
                                  const boost::shared_ptr<QByteArray>& reply)
{
    if (!CanStartRequest() || !reply || request.size() < 8 || request.size() > modbus::kMaxFrameSize ||
        modbus::FrameLengthFromHeader(request) != request.size())
        return false;
    BeginRequest(requester, COMMSMODE_SPARE_A);
    m_job = JobKind::Raw;
    m_jobData = request;
    m_rawReply = reply;
    return true;
}

void CModbusComms::ShowJobProgress(int done, int total)
{
    const int percent = total > 0 ? int(qint64(done) * 100 / total) : 100;
    Progress()->SetPos(percent);
    RateText()->setText(QStringLiteral("%1%").arg(percent));
}

void CModbusComms::RunJob()
{
    if (m_job == JobKind::None || !IsSocketOpen()) {
        if (IsRequestRunning())
            OnExchangeFailure(int(ModbusClient::Result::Lost));
        return;
    }
    if (m_job == JobKind::Raw) {
        QByteArray reply;
        const auto r = m_client->Exchange(m_jobData, kExchangeTimeoutMs, reply, false);
        if (r != ModbusClient::Result::Ok) {
            OnExchangeFailure(int(r));
            return;
        }
        *m_rawReply = reply;
        EndJob(true);
        return;
    }
    const int total = m_job == JobKind::ReadImage ? modbus::kImageSize : int(m_jobData.size());
    for (int i = 0; i < kExchangesPerTick && m_jobDone < total; ++i) {
        ModbusClient::Result r;
        if (m_job == JobKind::ReadImage) {
            const int count = std::min(modbus::kMaxReadCount, total - m_jobDone);
            QByteArray bytes;
            r = m_client->ReadBytes(m_jobStart + m_jobDone, count, kExchangeTimeoutMs, bytes);
            if (r == ModbusClient::Result::Ok)
                m_jobData += bytes;
            m_jobDone += count;
        } else {
            const int count = std::min(modbus::kMaxWriteCount, total - m_jobDone);
            r = m_client->WriteBytes(m_jobStart + m_jobDone, m_jobData.mid(m_jobDone, count),
                                     kExchangeTimeoutMs);
            m_jobDone += count;
        }
        if (r != ModbusClient::Result::Ok) {
            OnExchangeFailure(int(r));
            return;
        }
    }
    ShowJobProgress(m_jobDone, total);
    if (m_jobDone >= total)
        EndJob(true);
}

void CModbusComms::EndJob(bool ok)
{
    const JobKind kind = m_job;
    m_job = JobKind::None;
    if (!ok) {
        FailRequest(kFailOther);
        return;
    }
    if (kind == JobKind::ReadImage) {
        if (auto target = Target())
            *target = m_jobData;
    }
    m_jobData.clear();
    m_rawReply.reset();
    FinishRequest();
}
